// The video page of a headless menu scene against one stand-in display: what leaving the
// page without Apply keeps and what it throws away, and what each window size it lists
// gives on a display measured in screen points.
#include "game/menus/menu/Menu.h"
#include "game/shell/Config.h"
#include "game/shell/DisplaySource.h"
#include "game/shell/Resolutions.h"
#include "game/shell/app/Program.h"
#include "game/shell/shared/TextMarkup.h"
#include "tests/game/menus/menu/MenuFixture.h"

#include <string>
#include <vector>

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
    // Back to the options page and into the video page again: it shows the stored
    // settings afresh, as the page of the next pass does after Apply.
    void reopen() {
        cancel();
        step(1.5f);
        ASSERT_EQ(menu->currentSubmenu, menu->optionsSubmenu);
        choose(videoRowOnOptions);
        ASSERT_EQ(menu->currentSubmenu, menu->videoSubmenu);
    }
    // The displays become one of 1440 x 900 units (1440 x 875 usable) at the scale, as a
    // start finds them.
    void useDisplay(float scale) {
        displays.displays = {{{1440, 900}, {1440, 875}, {{1440, 900}}, scale}};
        initializeResolutions(&gameData);
    }
    // The stored window as the next pass takes it: accepted by the check of the window
    // against its display, so that no fallback replaces it, and asked of the windowing
    // library at the size that gives the entry's pixels.
    void expectWindowOf(const std::string& entry, float scale) {
        const vn::Vector2<int> pixels = parseResolution(entry);
        const VideoSettings& stored = gameData.config.video;
        EXPECT_EQ(vn::Vector2<int>(stored.x, stored.y), pixels) << entry << " is stored";
        EXPECT_EQ(checkWindowSettings(core.get(), stored), "") << entry;
        chooseWindowSettings(core.get(), gameData, PassState{});
        EXPECT_FALSE(gameData.windowFallback) << entry;
        const vn::Vector2<int> asked = windowSizeOnDisplay(stored);
        EXPECT_EQ(vn::Vector2<int>(static_cast<int>(static_cast<float>(asked.x) * scale),
                                   static_cast<int>(static_cast<float>(asked.y) * scale)),
                  pixels)
            << entry << " is asked for as " << asked.x << " x " << asked.y;
    }
    // Every entry of the window-size row chosen with the keys and applied in turn, from
    // the first to the last and back to the first: each is stored as it reads, gives a
    // window of its pixels that the display takes, and is the entry shown next time.
    void applyEveryEntry(float scale, const std::vector<std::string>& expected) {
        useDisplay(scale);
        open("Video");
        ASSERT_EQ(menu->currentSubmenu, menu->videoSubmenu);
        ASSERT_EQ(row(resolutionRow)->properties.options, expected);
        ASSERT_EQ(row(resolutionRow)->getOptionText(), expected.front());
        const auto applyShown = [this, scale] {
            const std::string entry = row(resolutionRow)->getOptionText();
            ASSERT_TRUE(row(applyRow)->properties.enabled) << entry;
            moveTo(applyRow);
            select();
            step(0.2f);
            EXPECT_TRUE(gameData.restartRequested) << entry;
            gameData.restartRequested = false;
            expectWindowOf(entry, scale);
            reopen();
            EXPECT_EQ(row(resolutionRow)->getOptionText(), entry) << "shown after Apply";
        };
        for (std::size_t i = 1; i < expected.size(); ++i) {
            moveTo(resolutionRow);
            press(Direction::Right);
            ASSERT_EQ(row(resolutionRow)->getOptionText(), expected[i]);
            applyShown();
        }
        moveTo(resolutionRow);
        for (std::size_t i = 1; i < expected.size(); ++i) {
            press(Direction::Left);
        }
        ASSERT_EQ(row(resolutionRow)->getOptionText(), expected.front());
        applyShown();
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

TEST_F(MenuVideoPageTest, EveryWindowSizeListedIsTheWindowAppliedAtScaleTwo) {
    // 2880 x 1800 pixels, 2880 x 1750 usable: the ten sizes from 1280 x 720 to 2560 x 1600.
    applyEveryEntry(2.0f, {"1280 x 720", "1280 x 800", "1366 x 768", "1440 x 900", "1600 x 900",
                           "1680 x 1050", "1920 x 1080", "1920 x 1200", "2560 x 1440",
                           "2560 x 1600"});
}

TEST_F(MenuVideoPageTest, EveryWindowSizeListedIsTheWindowAppliedAtScaleOne) {
    applyEveryEntry(1.0f, {"1280 x 720", "1280 x 800", "1366 x 768"});
}

TEST_F(MenuVideoPageTest, StoredWindowSizesOfAnEarlierVersionAreTakenAsPixels) {
    // An earlier version stored either the size its window had in points (the 1280 x 720
    // of the defaults, or a window as large as the screen) or the entry its list showed,
    // in pixels. Either number is read as pixels: it is shown as the chosen entry and
    // gives a window of that many pixels, which the display takes.
    useDisplay(2.0f);
    open("Video");
    const struct {
        int x;
        int y;
        int index;
    } cases[] = {{1280, 720, 0}, {1440, 900, 3}, {2560, 1440, 8}, {2880, 1800, 10}};
    for (const auto& c : cases) {
        gameData.config.video.x = c.x;
        gameData.config.video.y = c.y;
        reopen();
        const std::string entry = formatResolution(c.x, c.y);
        EXPECT_EQ(row(resolutionRow)->getOptionText(), entry);
        EXPECT_EQ(row(resolutionRow)->properties.index, c.index) << entry;
        EXPECT_FALSE(row(applyRow)->properties.enabled) << entry;
        expectWindowOf(entry, 2.0f);
    }
}

} // namespace
