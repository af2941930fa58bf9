#pragma once

namespace vn {

// Which projection matrix a drawable is drawn with. Any value outside the list
// selects the Window matrix.
enum class Projection : int {
    Window = 0,            // orthographic over the window, in logical window pixels
    Orthographic = 1,      // orthographic over the logical resolution
    Perspective = 2,       // perspective whose plane z = 0 maps 1:1 onto the resolution
    PerspectiveOffset = 3, // Perspective moved by the renderer's projection offset
    WindowUnclipped = 4,   // like Window, never clipped to the letterbox
};

} // namespace vn
