#pragma once

#include "engine/core/Core.h"
#include "game/shell/GameData.h"
#include "game/shell/assets/LoadAssets.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/TemporaryFolder.h"

#include <memory>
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

// The archive the build packs, copied into folder + "/Assets" beside two stand-in sound
// banks; the files to hand to loadAssets. Tests that use it depend on the Content target.
AssetFiles packedAssetFiles(const std::string& folder);

// A core without a window (the GPU layer's null backend) readied as a pass of the game
// readies it: the record as its user data and loadAssets on the shell archive, so that
// the effect programs, the sheets and the render targets exist.
class HeadlessPass {
public:
    explicit HeadlessPass(vn::Vector2<int> resolution);
    ~HeadlessPass();
    HeadlessPass(const HeadlessPass&) = delete;
    HeadlessPass& operator=(const HeadlessPass&) = delete;

    // Advances the tweens by seconds in steps of 1/120 s.
    void advance(float seconds);
    // One frame as the main loop draws it: redraw, then the post-render event.
    void frame();

    GameData data;
    std::unique_ptr<vn::Core> core;
    vn::test::TemporaryFolder folder;
};

} // namespace shelltest
