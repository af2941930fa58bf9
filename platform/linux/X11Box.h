#pragma once

#include "platform/linux/MessageBox.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux {

// A message box drawn with Xlib alone on the X server that DISPLAY names, written in the
// core font "fixed", which every X server has built in: it needs no toolkit, no helper
// program and no font package. Shows the caption as the window's title, the message
// (Latin-1; other characters show as '?') beside an icon, and an OK button; returns when
// the box is closed by Enter, Escape or Space, a click on OK, or the window manager's
// close button, and also, as if OK had been pressed, once the system asks the game to
// close (vn::isCloseRequested). False at once, showing nothing, when there is no X server
// or it has no "fixed" font. The window carries _NET_WM_PID, so that it can be told from
// another program's. Blocks the calling thread; any thread, one box at a time.
[[nodiscard]] bool showX11Box(BoxIcon icon, const std::string& caption, const std::string& message);

// UTF-8 text in Latin-1, each character outside it (and each broken sequence) as '?'.
[[nodiscard]] std::string toLatin1(std::string_view utf8);

// The lines of text as a box shows them: its own lines, each broken at spaces so that no
// line is wider than width (by measure); a word wider than a line is broken where it must.
// Blanks at the breaks are dropped.
[[nodiscard]] std::vector<std::string>
wrapText(std::string_view text, int width, const std::function<int(std::string_view)>& measure);

} // namespace platform::linux
