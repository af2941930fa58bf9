#pragma once

namespace vn {

// The kinds of area that projections and render textures are built for, from the logical
// resolution (resX, resY), with integer division:
enum class Resolution : int {
    Full = 0,       // resX x resY
    Half = 1,       // resX / 2 x resY / 2
    HalfSquare = 2, // resX / 2 x resX / 2
    Window = 3,     // resX x resY placed in the whole window, centred (the letterbox); a
                    // render texture of this kind is as large as the window
};

} // namespace vn
