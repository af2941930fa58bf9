#pragma once

#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Vector.h"
#include "game/shell/Controls.h"

// The named events that input turns keys, mouse and pads into, each with its one set
// of argument types (a name keeps the types of its first use). Scenes and nodes attach
// to these; the input handlers fire them. Main thread only.
namespace gameEvents {

// true on press, false on release: Space, Enter, keypad Enter, the left mouse button,
// the pad's A.
inline vn::Event<bool>* select(vn::Core* core) {
    return core->getEventDispatcher()->get<bool>("Select");
}
// Backspace, the right mouse button, the pad's B.
inline vn::Event<>* cancel(vn::Core* core) {
    return core->getEventDispatcher()->get("Cancel");
}
// Escape, the pad's Start.
inline vn::Event<>* pause(vn::Core* core) {
    return core->getEventDispatcher()->get("Pause");
}
// Any other key, mouse button or pad button.
inline vn::Event<>* skip(vn::Core* core) {
    return core->getEventDispatcher()->get("Skip");
}
// A direction and whether it repeats a held one (false for a fresh press).
inline vn::Event<Direction, bool>* move(vn::Core* core) {
    return core->getEventDispatcher()->get<Direction, bool>("Move");
}
// Left or Right: Page Down / Page Up, the pad's shoulders.
inline vn::Event<Direction>* changeSection(vn::Core* core) {
    return core->getEventDispatcher()->get<Direction>("ChangeSection");
}
// The new control scheme; GameData::controls still holds the old one meanwhile.
inline vn::Event<Controls>* controls(vn::Core* core) {
    return core->getEventDispatcher()->get<Controls>("Controls");
}
// The new logical resolution. Nothing fires it: video changes restart the engine.
inline vn::Event<vn::Vector2<int>>* resolution(vn::Core* core) {
    return core->getEventDispatcher()->get<vn::Vector2<int>>("Resolution");
}

} // namespace gameEvents
