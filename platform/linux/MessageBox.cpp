#include "platform/linux/MessageBox.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <iostream>
#include <mutex>

namespace platform::linux {

namespace {

std::mutex presenterMutex;
BoxPresenter customPresenter;

bool displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

void presentDefault(BoxIcon icon, const std::string& caption, const std::string& message) {
    const Uint32 flags = icon == BoxIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (displayAvailable() &&
        SDL_ShowSimpleMessageBox(flags, caption.c_str(), message.c_str(), nullptr) == 0) {
        return;
    }
    std::cerr << caption << ": " << message << std::endl;
}

} // namespace

BoxPresenter setBoxPresenter(BoxPresenter presenter) {
    std::lock_guard lock(presenterMutex);
    BoxPresenter previous = std::move(customPresenter);
    customPresenter = std::move(presenter);
    return previous;
}

void presentBox(BoxIcon icon, const std::string& caption, const std::string& message) {
    BoxPresenter presenter;
    {
        std::lock_guard lock(presenterMutex);
        presenter = customPresenter;
    }
    if (presenter) {
        presenter(icon, caption, message);
    } else {
        presentDefault(icon, caption, message);
    }
}

} // namespace platform::linux
