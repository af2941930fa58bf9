#pragma once

#include <string>

namespace vn::test {

// Free fonts from Debian's fonts-dejavu-core (scripts/install-deps installs it).
// DejaVu Sans has a kerning table; DejaVu Sans Mono has none.
inline const std::string sansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string monoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The whole file; empty when it is missing.
std::string readFontFile(const std::string& path);

} // namespace vn::test
