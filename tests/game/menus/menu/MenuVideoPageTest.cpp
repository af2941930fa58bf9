// The video page of a headless menu scene against one stand-in display: what leaving the
// page without Apply keeps and what it throws away.
#include "game/menus/menu/Menu.h"
#include "game/shell/Config.h"
#include "game/shell/DisplaySource.h"
#include "game/shell/Resolutions.h"
#include "game/shell/app/Program.h"
#include "tests/game/menus/menu/MenuFixture.h"

#include <string>

namespace {

using menutest::MenuFixture;

constexpr int modeRow = 0;
constexpr int displayRow = 1;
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

// The player's choice names a second display that is not connected: the window opened
// full screen on the first instead. The page shows that window, Apply is for another
// window than it, and the choice stays stored until Apply, a live option changed and saved
// beside it.
TEST_F(MenuVideoPageTest, AFallbackWindowIsShownWhileTheStoredChoiceStays) {
    VideoSettings& video = gameData.config.video;
    video.display = 1;
    video.x = 1024;
    video.y = 600;
    chooseWindowSettings(core.get(), gameData, PassState{});
    ASSERT_TRUE(gameData.windowFallback);
    open("Video");
    ASSERT_EQ(menu->currentSubmenu, menu->videoSubmenu);
    EXPECT_EQ(row(modeRow)->getOptionText(), "Fullscreen");
    EXPECT_EQ(row(displayRow)->getOptionText(), "1");
    EXPECT_EQ(row(resolutionRow)->getOptionText(), "1920 x 1080");
    EXPECT_FALSE(row(resolutionRow)->properties.enabled);
    EXPECT_FALSE(row(applyRow)->properties.enabled);

    // Apply follows the window in use, not the stored choice.
    moveTo(modeRow);
    press(Direction::Left);
    ASSERT_FALSE(menu->pendingVideo.fullscreen);
    EXPECT_EQ(row(resolutionRow)->getOptionText(), "1280 x 720");
    EXPECT_TRUE(row(applyRow)->properties.enabled);
    press(Direction::Right);
    ASSERT_TRUE(menu->pendingVideo.fullscreen);
    EXPECT_FALSE(row(applyRow)->properties.enabled) << "the window in use";
    moveTo(brightnessRow);
    press(Direction::Right);
    cancel();
    step(1.5f);
    ASSERT_EQ(menu->currentSubmenu, menu->optionsSubmenu);
    Config saved;
    saved.load();
    EXPECT_EQ(saved.video.gamma, 1) << "the live option is saved";
    EXPECT_EQ(saved.video.display, 1) << "the choice is kept";
    EXPECT_FALSE(saved.video.fullscreen);
    EXPECT_EQ(saved.video.x, 1024);
    EXPECT_EQ(saved.video.y, 600);

    // Apply stores what the page shows.
    choose(videoRowOnOptions);
    ASSERT_EQ(menu->currentSubmenu, menu->videoSubmenu);
    EXPECT_EQ(row(modeRow)->getOptionText(), "Fullscreen");
    moveTo(modeRow);
    press(Direction::Left);
    moveTo(applyRow);
    select();
    EXPECT_TRUE(gameData.restartRequested);
    EXPECT_EQ(video.display, 0);
    EXPECT_FALSE(video.fullscreen);
    EXPECT_EQ(video.x, 1280);
    EXPECT_EQ(video.y, 720);
    EXPECT_EQ(video.gamma, 1);
    saved.load();
    EXPECT_EQ(saved.video.display, 0);
    EXPECT_EQ(saved.video.x, 1280);
}

} // namespace
