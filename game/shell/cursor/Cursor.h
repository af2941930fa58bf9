#pragma once

namespace vn {
class Scene;
class Sprite;
} // namespace vn

// The game's own pointer: "Cursor" (z 50) and its black "CursorShadow" (z 49), children
// of the scene, drawn in window pixels over everything, the letterbox borders included.
// The image's top-left corner is the hot spot. Stored in GameData::cursor and
// cursorShadow; the input code moves and fades them every frame.
//
// The image follows the logical width: "#Cursor.png" up to 1920 (and always in the
// half-resolution mode), "#Cursor1-5x.png" up to 2560, "#Cursor2x.png" above. Both start
// visible only with the mouse scheme and outside the start screen. Call once while a
// scene initialises, after its other nodes. Returns the cursor. Main thread.
vn::Sprite* initializeCursor(vn::Scene* scene);

// The frame name initializeCursor uses for a logical width.
[[nodiscard]] const char* cursorFrame(float width, bool halfResolution);
