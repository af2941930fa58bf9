#pragma once

#include <functional>
#include <string>

struct GLFWwindow;

namespace platform::macos {

enum class BoxIcon { Error, Information };

// Shows one modal box and returns when the player has closed it.
using BoxPresenter =
    std::function<void(BoxIcon icon, const std::string& caption, const std::string& message)>;

// The error box of macOS, in the order the player meets it: the cursor comes back over
// window (when given); present shows the box, captioned with the game's name; once it
// is closed the message is logged at Error level under category. Fatal: the window is
// destroyed and the process ends with exit code -1 (status 255). Otherwise the cursor
// is hidden again over window. Once the system has asked the game to close
// (vn::isCloseRequested), present is not called: the rest happens as if the player had
// closed the box at once. Main thread.
void showErrorBox(const std::string& category, const std::string& message, bool fatal,
                  GLFWwindow* window, const BoxPresenter& present);

// An information box captioned with the game's name; nothing is logged, and nothing is
// shown once the system has asked the game to close. Main thread.
void showMessageBox(const std::string& message, const BoxPresenter& present);

} // namespace platform::macos
