#include "platform/linux/MessageBox.h"

#include "engine/core/CloseRequest.h"
#include "engine/core/DisplayLoss.h"
#include "platform/linux/X11Box.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// The log takes over the standard error stream (std::cerr) but leaves its descriptor
// alone: written there, the text reaches the terminal the game was started from.
void writeToTerminal(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        done += static_cast<std::size_t>(count);
    }
}

// The text goes to the terminal first, so that it is there while the box waits and also
// when no box can be shown. The box of our own comes before SDL's: SDL (2.26) asks the
// program zenity first and draws its own X11 box only with fonts that a plain X server
// lacks, so on a minimal system it shows nothing. Without X (Wayland alone) SDL's zenity
// box is the one left. Once the system has asked the game to close, no box waits for the
// player: the game is leaving, and the terminal and the log have the message. Once the
// display is lost, none can be shown.
void presentDefault(BoxIcon icon, const std::string& caption, const std::string& message) {
    writeToTerminal(caption + ": " + message + "\n");
    if (vn::isCloseRequested() || vn::isDisplayLost()) {
        return;
    }
    if (showX11Box(icon, caption, message)) {
        return;
    }
    const Uint32 flags = icon == BoxIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (displayAvailable()) {
        SDL_ShowSimpleMessageBox(flags, caption.c_str(), message.c_str(), nullptr);
    }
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
