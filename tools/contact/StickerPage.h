#pragma once

#include "tools/contact/TextPainter.h"

#include <array>
#include <string>

// The contact sheet's page of the album's stickers, read from the sheets "@Stickers/1" to
// "/22" of the archive the engine's asset storage holds: a screen of the album at 1920 x
// 1080 (half size), then every slot's sticker as it shows unlocked, then as it shows locked,
// each labelled with its slot, sticker number and level name. The texels go through the
// "Sticker" program's rule, at the album's opacities. Throws std::runtime_error when a
// sheet or a frame is missing or a frame lies in another sheet than the album's tables say.
namespace tools {

void drawStickerPage(TextPainter& text, const std::array<std::string, 100>& levelNames,
                     const std::string& output);

} // namespace tools
