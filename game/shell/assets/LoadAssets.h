#pragma once

#include <cstdint>
#include <string>

namespace vn {
class Core;
}

// Where the game's data files are and what the archive must check out as.
//
//   {folder}Assets.1.dat.1   the asset archive: a ZIP image XORed with the scramble key
//   {folder}Assets.2.dat     sound banks, which must be there too
//   {folder}Assets.3.dat
struct AssetFiles {
    std::string folder;           // ends with a separator
    std::uint32_t archiveCrc = 0; // CRC-32 of the archive as stored (scrambled)
};

// The engine's assets folder (beside the program, else in the working folder) and the
// archive CRC the build recorded.
[[nodiscard]] AssetFiles shippedAssetFiles();

// Readies one engine pass for the game: the layout values from the core's resolution
// (GameData::resolution, scale, interfaceScale, levelOffset, blurStep), the data files
// (a missing archive or bank, or an archive whose CRC-32 differs, ends the program with
// a fatal error box), the unscrambled archive handed to the engine, the effect
// programs, and, when first, the three texture sheets "@Textures/Textures.1" to ".3" and
// the nine render targets (replacing any the record held). The game calls it with first
// true after each core's initialize and with false when the resolution changes. Main
// thread.
void loadAssets(vn::Core* core, bool first);
void loadAssets(vn::Core* core, bool first, const AssetFiles& files);
