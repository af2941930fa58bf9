#pragma once

#include "game/shell/Stats.h"

#include <array>
#include <cstdint>
#include <string>

class Album;

namespace vn {
class Core;
class Scene;
} // namespace vn

namespace albumtest {

// The stickers of a prepared progress record, by what the player has done:
//
//   seen      1, 2, 4, 5, 6, 8, 9, 10       levels solved with their star, looked at
//   new       3, 7, 11, 20                  levels solved with their star, not yet looked at
//   locked    12 to 19                      levels solved without the star
//             21 to 100                     locked levels (and never unlockable here)
//
// The first new sticker in number order is 3 (slot 27, stage 1).
inline constexpr std::array<int, 8> seenStickers{1, 2, 4, 5, 6, 8, 9, 10};
inline constexpr std::array<int, 4> newStickers{3, 7, 11, 20};
inline constexpr int firstNewSticker = 3;
inline constexpr int firstNewSlot = 27;

// Makes stats such a record: sticker and level states as above, the intro of the first
// chapter seen, level 11 played last, the album's welcome tooltip as given, albumTime
// seconds, and loaded, so that it saves.
void prepareProgress(Stats& stats, bool tooltipSeen, std::uint32_t albumTime = 0);

// Writes the record to the game's progress file in the user's data folder ("Stats" and its
// first backup), as the game saves it. The engine's writable folder must be set (a data
// folder or a display suite).
void writeProgress(Stats& stats);
// The record the game reads back from that folder now, into stats.
void readProgress(Stats& stats);

// How many of the 22 sticker sheets have their texture ("@Stickers/{n}.ktx") registered
// in the core's asset manager, and how many sticker frames ("#Sticker{k}.png").
[[nodiscard]] int stickerTextures(const vn::Core* core);
[[nodiscard]] int stickerFrames(const vn::Core* core);

// The album of a menu scene (its "Album" child), or null.
[[nodiscard]] Album* findAlbum(vn::Scene* scene);
// How many slot nodes of the album carry a sticker sprite.
[[nodiscard]] int stickerSprites(const Album* album);

} // namespace albumtest
