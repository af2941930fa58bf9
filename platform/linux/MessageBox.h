#pragma once

#include <functional>
#include <string>

namespace platform::linux {

enum class BoxIcon { Error, Information };

// Shows one modal box and returns when it was closed.
using BoxPresenter =
    std::function<void(BoxIcon icon, const std::string& caption, const std::string& message)>;

// Replaces the presenter (tests install one that never blocks); an empty function
// restores the default and the previous presenter is returned. The default writes
// "caption: message" to the terminal's standard error (descriptor 2, which the log does
// not take over), then shows the box: its own on an X server (X11Box.h), else SDL's
// where a display is there; no box once the system has asked the game to close
// (vn::isCloseRequested), and the box of X closes then if it waits; none once the display
// is lost (vn::isDisplayLost).
BoxPresenter setBoxPresenter(BoxPresenter presenter);

void presentBox(BoxIcon icon, const std::string& caption, const std::string& message);

} // namespace platform::linux
