// Linux has no native full-screen space: the full-screen window is created on its
// monitor, and nothing keeps it there.
#include "engine/core/detail/NativeWindow.h"

namespace vn::detail {

std::unique_ptr<NativeWindow> platformNativeWindow() {
    return nullptr;
}

} // namespace vn::detail
