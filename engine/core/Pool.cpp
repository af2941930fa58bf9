#include "engine/core/Pool.h"

#include "engine/core/Log.h"

#include <cstdint>
#include <cstdlib>

namespace vn {

namespace detail {

void poolMisuse(const char* type, std::size_t realSize, unsigned reportedSize, unsigned blockSize) {
    if (reportedSize == 0) {
        log<LogLevel::Error>("Pool",
                             "An object of type {} ({} bytes) does not fit a {}-byte block.", type,
                             realSize, blockSize);
    } else {
        log<LogLevel::Error>("Pool",
                             "An object of type {} ({} bytes) reports {} bytes from getSize_ "
                             "but was made in the {}-byte pool; it could never be released.",
                             type, realSize, reportedSize, blockSize);
    }
    std::abort();
}

} // namespace detail

Pool::Pool(unsigned size) : blockSize(size) {}

Pool::~Pool() {
    for (void* block : blocks) {
        ::operator delete(block, blockAlignment);
    }
}

void* Pool::takeBlock() {
    if (used == static_cast<int>(blocks.size())) {
        // A zero-size request still gets a distinct block.
        blocks.push_back(::operator new(blockSize > 0 ? blockSize : 1, blockAlignment));
    }
    return blocks[used++];
}

void* Pool::findBlock(const void* address) const {
    // An object may sit at an offset inside its block (a base class that is not the
    // first), so the search is by range.
    const auto target = reinterpret_cast<std::uintptr_t>(address);
    for (int i = 0; i < used; ++i) {
        const auto start = reinterpret_cast<std::uintptr_t>(blocks[i]);
        if (target >= start && target < start + blockSize) {
            return blocks[i];
        }
    }
    return nullptr;
}

void Pool::free(void* block) {
    for (int i = 0; i < used; ++i) {
        if (blocks[i] == block) {
            --used;
            std::swap(blocks[i], blocks[used]);
            return;
        }
    }
}

} // namespace vn
