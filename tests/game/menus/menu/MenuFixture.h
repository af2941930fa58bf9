#pragma once

#include "engine/vn.h"
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/shell/GameData.h"
#include "game/shell/transitions/SceneMakers.h"
#include "platform/gamepad/FakePad.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace menutest {

// Entries of one level: its file, pictures, light and point sets ("Backgrounds/12.ktx").
[[nodiscard]] bool isLevelEntry(const std::string& name);

// Entries of the album's sticker sheets ("Stickers/3.ktx").
[[nodiscard]] bool isStickerEntry(const std::string& name);

// Small stand-ins for the album's sticker sheets, with their real names and frame layout:
// one 16 x 16 frame per slot, side by side (entries for repackArchive's extra).
[[nodiscard]] std::vector<std::pair<std::string, std::string>> standInStickerSheets();

// The asset archive the build packs, without the levels and their pictures and with the
// stand-in sticker sheets: what the menu draws, small enough to be written and scrambled
// for every test quickly.
[[nodiscard]] const std::vector<char>& menuArchive();

// The archive the build packs, less the entries leaveOut names, plus extra entries
// (name, bytes), as an unscrambled archive for vn::setAssetStorageData.
[[nodiscard]] std::vector<char>
repackArchive(const std::function<bool(const std::string& name)>& leaveOut,
              const std::vector<std::pair<std::string, std::string>>& extra);

// Stands in for the game scene: it only records the level it was made for.
class LevelScene : public vn::Scene {
public:
    LevelScene(vn::Core* core, int level) : vn::Scene(core), level(level) {}
    int level;
};

// A headless core (the GPU layer's null backend) readied as a pass of the game readies
// it, with the menu archive (or another), progress that is saved into a temporary data
// folder (the intro already seen), the keyboard scheme, and stand-ins for the game scene
// that the menu starts levels with and for the intro. Time and input are driven by the
// test.
class MenuFixture : public testing::Test {
protected:
    explicit MenuFixture(vn::Vector2<int> resolution = {1920, 1080},
                         const std::vector<char>& archive = menuArchive());
    ~MenuFixture() override;

    // Ends the pass as closing the window ends it, whatever the scenes are doing: the
    // render targets go, then the core with its scenes, listeners and tweens.
    void closeWindow();

    // A menu scene made current as the game makes one, the marker set first; then steps
    // over its opening. The scenes replaced stay alive (and listening) until the fixture
    // ends, so a test opens a second menu only once the first has left its pages.
    scenes::Menu* open(const std::string& marker, float seconds = 2.0f);

    // Simulates seconds in 60 Hz steps as the main loop does: scheduler, tweener, update,
    // a frame drawn, the post-render event, the frame's actions cleared.
    void step(float seconds);
    // Steps until the current scene is no longer the menu (a transition ran); false when
    // it did not happen within seconds.
    bool stepUntilSceneChanges(float seconds);

    // The shell's named events.
    void switchControls(Controls scheme);
    void move(Direction direction, bool repeat = false);
    void select();
    void cancel();
    void pausePressed();

    // Moves the cursor of the menu's current page to a row with the keys and selects it,
    // then steps over the page switch.
    void choose(int row);

    // The texts of a page's rows, top to bottom ("Play", "Album", ...).
    [[nodiscard]] static std::vector<std::string> rowTexts(const Submenu* page);
    [[nodiscard]] static std::vector<bool> rowsEnabled(const Submenu* page);

    // No pads are plugged in unless a test plugs one: the system's controllers stay
    // untouched.
    platform::gamepad::FakePad pad;
    shelltest::DataFolder dataFolder;
    vn::test::TemporaryFolder assetFolder;
    GameData gameData;
    std::unique_ptr<vn::Core> core;
    scenes::Menu* menu = nullptr; // the menu opened last; owned by the core
    std::vector<int> levelsStarted;
    int introsStarted = 0;

private:
    SceneMakers previousScenes;
};

} // namespace menutest
