#pragma once

#include <functional>
#include <string>

namespace platform::linux {

enum class BoxIcon { Error, Information };

// Shows one modal box and returns when it was closed.
using BoxPresenter =
    std::function<void(BoxIcon icon, const std::string& caption, const std::string& message)>;

// Replaces the presenter (tests install one that never blocks); an empty function
// restores the default and the previous presenter is returned. The default shows
// an SDL message box when a display is there, else writes the box's text to the
// standard error stream.
BoxPresenter setBoxPresenter(BoxPresenter presenter);

void presentBox(BoxIcon icon, const std::string& caption, const std::string& message);

} // namespace platform::linux
