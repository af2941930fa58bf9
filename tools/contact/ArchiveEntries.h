#pragma once

#include "tools/contact/Canvas.h"

#include <string>

// Entries of the packed archive that the engine's asset storage holds, read as the game
// reads them.
namespace tools {

// The bytes of an entry ("@Fonts/Font.otf"); throws std::runtime_error when it is missing.
[[nodiscard]] std::string entry(const std::string& name);

// A texture of the archive, rows top first, its texels as stored (one-channel textures
// become white coverage); throws std::runtime_error when it is missing or cannot be decoded.
[[nodiscard]] Source texture(const std::string& name);

} // namespace tools
