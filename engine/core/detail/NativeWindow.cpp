#include "engine/core/detail/NativeWindow.h"

namespace vn::detail {

namespace {

std::function<std::unique_ptr<NativeWindow>()>& windowReplacement() {
    static std::function<std::unique_ptr<NativeWindow>()> factory;
    return factory;
}

} // namespace

std::unique_ptr<NativeWindow> createNativeWindow() {
    const auto& factory = windowReplacement();
    return factory ? factory() : platformNativeWindow();
}

void replaceNativeWindow(std::function<std::unique_ptr<NativeWindow>()> factory) {
    windowReplacement() = std::move(factory);
}

} // namespace vn::detail
