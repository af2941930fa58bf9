#include "tests/support/RefusedLocks.h"

#include <dlfcn.h>
#include <sys/file.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<int> refusals{0};

} // namespace

// Takes the place of the C library's flock in the whole test program, shared libraries
// included.
extern "C" int flock(int descriptor, int operation) {
    if (refusals.load() > 0) {
        errno = ENOLCK;
        return -1;
    }
    using Flock = int (*)(int, int);
    static const auto system = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    return system(descriptor, operation);
}

namespace vn::test {

RefusedLocks::RefusedLocks() {
    ++refusals;
}

RefusedLocks::~RefusedLocks() {
    --refusals;
}

} // namespace vn::test
