#pragma once

// The engine's one FreeType library instance. Included by the font sources only, so
// that FreeType's headers stay out of the engine's public headers.

#include <ft2build.h>
#include FT_FREETYPE_H

namespace vn::detail {

// The library every face is opened with: initialised on first use, released when the
// engine library is unloaded. Null when FreeType could not be initialised (logged once).
// Main thread.
[[nodiscard]] FT_Library freeTypeLibrary();

// Sets the face's character size to `size` points at 96 x 96 dpi; false when FreeType
// refuses it (a bitmap face without that size).
bool setCharacterSize(FT_Face face, unsigned size);

} // namespace vn::detail
