#pragma once

#include "game/shell/assets/LoadAssets.h"
#include "tests/support/ArchiveBuilder.h"

#include <string>
#include <vector>

namespace shelltest {

// The sprite-sheet frames the shell draws, with their sizes in the test sheets.
struct TestFrame {
    const char* name; // without the "#"
    int width;
    int height;
};
extern const std::vector<TestFrame> sheetFrames1; // "@Textures/Textures.1": linear
extern const std::vector<TestFrame> sheetFrames2; // "@Textures/Textures.2": the cursors
extern const std::vector<TestFrame> sheetFrames3; // "@Textures/Textures.3"

// An archive with everything the shell draws, in small sizes: the three sheets, the
// background texture, and for the menu (0) and levels 1 to 3 a picture (a soft disc, A8),
// its blurred copy and a light.
[[nodiscard]] vn::test::ArchiveBuilder shellArchive();

// The archive as the game ships it in folder (which must end with "/"): scrambled as
// "Assets.1.dat.1" beside two sound banks; the files to hand to loadAssets.
AssetFiles writeAssetFiles(const std::string& folder, const std::vector<char>& archive);

} // namespace shelltest
