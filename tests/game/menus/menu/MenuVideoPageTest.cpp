// The video page of a headless menu scene against one stand-in display: what leaving the
// page without Apply keeps and what it throws away.
#include "game/menus/menu/Menu.h"
#include "game/shell/Config.h"
#include "game/shell/DisplaySource.h"
#include "game/shell/Resolutions.h"
#include "tests/game/menus/menu/MenuFixture.h"

#include <string>

namespace {

using menutest::MenuFixture;

constexpr int modeRow = 0;
constexpr int resolutionRow = 2;
constexpr int brightnessRow = 6;
constexpr int applyRow = 8;
constexpr int videoRowOnOptions = 3;

class MenuVideoPageTest : public MenuFixture {
protected:
    MenuVideoPageTest() : scoped(displays) {
        initializeResolutions(&gameData);
        gameData.config.loaded = true; // as after a start: leaving the page saves
        VideoSettings& video = gameData.config.video;
        video.fullscreen = false;
        video.display = 0;
        video.x = 1280;
        video.y = 720;
        video.gamma = 0;
    }

    Button* row(int position) const {
        return menu->videoSubmenu->buttons[static_cast<std::size_t>(position)];
    }
    // Moves the page's cursor to a row with the keys.
    void moveTo(int position) {
        Submenu* page = menu->videoSubmenu;
        for (int guard = 0; page->index != position && guard < 20; ++guard) {
            move(page->index < position ? Direction::Down : Direction::Up);
            step(0.1f);
        }
        ASSERT_EQ(page->index, position);
    }
    void press(Direction direction) {
        move(direction);
        step(0.3f);
    }

    FixedDisplaySource displays{{{{1920, 1080}, {1920, 1080}, {{1920, 1080}}, 1.0f}}};
    ScopedDisplaySource scoped;
};

TEST_F(MenuVideoPageTest, LeavingWithoutApplyResetsThePendingOptionsAndApply) {
    open("Video");
    ASSERT_EQ(menu->currentSubmenu, menu->videoSubmenu);
    ASSERT_EQ(row(resolutionRow)->getOptionText(), "1280 x 720");

    // A window size and full screen chosen, a live option changed, then Back without Apply.
    moveTo(resolutionRow);
    press(Direction::Right);
    ASSERT_EQ(menu->pendingVideo.y, 800);
    moveTo(modeRow);
    press(Direction::Right);
    ASSERT_TRUE(menu->pendingVideo.fullscreen);
    ASSERT_TRUE(row(applyRow)->properties.enabled);
    moveTo(brightnessRow);
    press(Direction::Right);
    ASSERT_EQ(gameData.config.video.gamma, 1);
    cancel();
    step(1.5f);
    ASSERT_EQ(menu->currentSubmenu, menu->optionsSubmenu);

    choose(videoRowOnOptions);
    ASSERT_EQ(menu->currentSubmenu, menu->videoSubmenu);
    const VideoSettings& pending = menu->pendingVideo;
    EXPECT_FALSE(pending.fullscreen);
    EXPECT_EQ(pending.x, 1280);
    EXPECT_EQ(pending.y, 720);
    EXPECT_FALSE(row(applyRow)->properties.enabled) << "Apply starts disabled again";
    EXPECT_EQ(row(modeRow)->getOptionText(), "Windowed");
    EXPECT_EQ(row(resolutionRow)->getOptionText(), "1280 x 720");
    EXPECT_TRUE(row(resolutionRow)->properties.enabled);

    // The live option stays in effect, in the stored block, the file and its row.
    EXPECT_EQ(pending.gamma, 1);
    EXPECT_EQ(row(brightnessRow)->properties.index, 11);
    Config saved;
    saved.load();
    EXPECT_EQ(saved.video.gamma, 1);
    EXPECT_EQ(saved.video.y, 720) << "the restart options were never stored";
    EXPECT_FALSE(saved.video.fullscreen);
}

} // namespace
