#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vn::test {

// LeakSanitizer looks away while this lives. Display tests run the frames that draw through
// OpenGL inside one: Mesa's llvmpipe allocates from its JIT-compiled code while drawing and
// never frees it, and such code has no module name that tests/lsan.supp could match.
class LeakCheckPause {
public:
    LeakCheckPause() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~LeakCheckPause() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

} // namespace vn::test
