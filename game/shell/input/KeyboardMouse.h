#pragma once

#include "engine/core/Vector.h"

namespace vn {
class Core;
}

// The keyboard and mouse handlers that initializeEvents attaches (key codes and button
// numbers are the windowing library's). Each returns true: input goes on to later
// listeners.
bool onKeyPressed(vn::Core* core, int key);
bool onKeyReleased(vn::Core* core, int key);
bool onMouseButtonPressed(vn::Core* core, int button);
bool onMouseButtonReleased(vn::Core* core, int button);
bool onMouseMoved(vn::Core* core, vn::Vector2<float> position);
