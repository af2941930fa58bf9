#pragma once

#include "tests/support/Pixels.h"

#include <sys/types.h>

#include <chrono>
#include <string>

// Message boxes and windows seen from outside, through the X server: found by the process
// that shows them, read back pixel by pixel, and closed the way a player would close them.
// Xlib's types, without its macros (None, Bool, Status...) in every test that includes this.
using Display = struct _XDisplay;

namespace vn::test {

using XWindow = unsigned long; // Xlib's Window; 0 is None

// The viewable top-level dialog that process pid marked as its own (_NET_WM_PID), once it
// has been drawn (it holds more than its background colour); 0 when none comes within
// wait.
[[nodiscard]] XWindow waitForBoxOf(Display* display, pid_t pid, std::chrono::milliseconds wait);
// The viewable top-level window of process pid that is no dialog (the game's own window); 0
// when none comes within wait.
[[nodiscard]] XWindow waitForWindowOf(Display* display, pid_t pid, std::chrono::milliseconds wait);

// The window's title (WM_NAME); empty when it has none.
[[nodiscard]] std::string windowTitle(Display* display, XWindow window);

// The window's pixels as they are on the screen, rows from the top.
[[nodiscard]] Screenshot grabWindow(Display* display, XWindow window);
// Writes the picture as a PNG file, creating its folder. False when it could not.
bool writeScreenshot(const Screenshot& shot, const std::string& path);

// Whether text, drawn in the X server's core font "fixed", stands somewhere in the
// picture: dark pixels exactly where the font's glyphs put them, and light ones around.
[[nodiscard]] bool showsText(Display* display, const Screenshot& shot, const std::string& text);

// What a player does to the box: a key pressed and released on it (keysym, e.g. XK_Return),
// a click at x, y of the window, or the window manager's close button (WM_DELETE_WINDOW).
// Each is sent through the server and flushed.
void pressKey(Display* display, XWindow window, unsigned long keysym);
void click(Display* display, XWindow window, int x, int y);
void requestClose(Display* display, XWindow window);

} // namespace vn::test
