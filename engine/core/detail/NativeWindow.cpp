#include "engine/core/detail/NativeWindow.h"

namespace vn::detail {

namespace {

std::function<std::unique_ptr<NativeWindow>()>& replacement() {
    static std::function<std::unique_ptr<NativeWindow>()> factory;
    return factory;
}

} // namespace

std::unique_ptr<NativeWindow> createNativeWindow() {
    const auto& factory = replacement();
    return factory ? factory() : platformNativeWindow();
}

void replaceNativeWindow(std::function<std::unique_ptr<NativeWindow>()> factory) {
    replacement() = std::move(factory);
}

} // namespace vn::detail
