// The process id behind log and temporary file names.
#include "engine/core/Platform.h"

#include <unistd.h>

namespace vn {

unsigned long getProcessId() {
    return static_cast<unsigned long>(::getpid());
}

} // namespace vn
