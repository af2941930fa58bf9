// The game scene drawn under Xvfb at 1920 x 1080 with the game's own archive: a push's
// orb burst, the outro of a solved board at its gathering and both end-of-level screens,
// kept as build/tests/screenshots/OrbBurst.png, LevelOutro.png, EndScreenSolved.png,
// EndScreenFailed.png (with the skip-token count) and EndScreenPointerContinue.png (the
// pointer on Continue).
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/shell/ArchiveCrc32.h"
#include "game/shell/assets/LoadAssets.h"
#include "game/shell/input/Input.h"
#include "tests/game/support/InterfaceDisplay.h"

#include <gtest/gtest.h>

namespace {

class GamePresentationDisplayTest : public uitest::InterfaceDisplaySuite {
protected:
    void TearDown() override {
        core->setScene(nullptr);
        gameData.blurTargets = {};
        gameData.renderTarget1.reset();
        gameData.renderTarget2.reset();
        gameData.renderTarget4.reset();
        gameData.renderTarget5.reset();
        gameData.renderTarget6.reset();
        gameData.renderTarget7.reset();
        InterfaceDisplaySuite::TearDown();
    }

    // A retry of level: the board is in place and takes input at once.
    scenes::Game* retry(int level) {
        openInterface<vn::Scene>("Level");
        {
            const vn::test::LeakCheckPause pause;
            loadAssets(core.get(), true, {GLIMMERFALL_ASSETS_DIR "/", archiveCrc32});
        }
        gameData.stats.reset(true);
        gameData.stats.tooltips = {true, true, true, true};
        gameData.controls = Controls::Keyboard;
        gameData.stats.last = level;
        gameData.failures = 1;
        game = new scenes::Game(false, level, core.get());
        core->setScene(game);
        core->skipFrames = 0;
        play(1.0f, 2);
        return game;
    }
    // Steps as the main loop does; the last `drawn` frames are drawn (the snapshot blur
    // takes drawn frames; the others are skipped to keep the software renderer quick).
    void play(float seconds, int drawn = 0) {
        const int frames = std::max(1, static_cast<int>(seconds * 60.0f + 0.5f));
        for (int i = 0; i < frames; ++i) {
            step(1.0f / 60.0f);
            if (frames - i <= drawn) {
                core->refillRequests();
                const vn::test::LeakCheckPause pause;
                core->redraw();
            }
        }
    }
    void pressSelect() {
        auto* event = core->getEventDispatcher()->get<bool>("Select");
        event->dispatch(true);
        event->dispatch(false);
        gameData.actionTaken = false;
    }
    // The average brightness of the picture's centre third.
    static double centreBrightness(const vn::test::Screenshot& shot) {
        double sum = 0.0;
        int count = 0;
        for (int y = shot.height / 3; y < 2 * shot.height / 3; y += 4) {
            for (int x = shot.width / 3; x < 2 * shot.width / 3; x += 4) {
                const vn::test::Pixel c = shot.at(x, y);
                sum += (c.r + c.g + c.b) / 3.0;
                ++count;
            }
        }
        return sum / count;
    }

    scenes::Game* game = nullptr;
};

TEST_F(GamePresentationDisplayTest, APushBurstsOrbsOverTheBoard) {
    retry(2);
    ASSERT_TRUE(game->boardActive);
    ASSERT_NE(game->selectedBlock, nullptr);
    const vn::test::Screenshot before = keepScreenshot("LevelBeforeBurst");
    pressSelect();
    play(0.5f);
    ASSERT_FALSE(game->swarm.orbs.empty()) << "the push changed a charge";
    const vn::test::Screenshot burst = keepScreenshot("OrbBurst");
    EXPECT_NE(before.rgba, burst.rgba);
}

TEST_F(GamePresentationDisplayTest, TheSolvedOutroGathersAndTheSolvedScreenFollows) {
    retry(2);
    game->end(true, false, true); // as a solving push ends it
    play(3.0f);                   // the board has dissolved and the orbs fly to the outline
    EXPECT_FLOAT_EQ(game->swarm.orbSpeed, 0.0f);
    const vn::test::Screenshot outro = keepScreenshot("LevelOutro");
    EXPECT_GT(centreBrightness(outro), 5.0);
    play(3.25f);
    ASSERT_TRUE(game->endScreenReady);
    ASSERT_TRUE(game->skip()) << "Skip brings the screen in";
    ASSERT_TRUE(game->endScreen->showStarted);
    play(0.1f, 6); // the still is taken
    play(4.5f, 30);
    ASSERT_TRUE(game->endScreen->menuShown);
    const vn::test::Screenshot shot = keepScreenshot("EndScreenSolved");
    const int titleText = brightPixels(shot, game->endScreen->title->getBoundingBox(true), 200);
    EXPECT_GT(titleText, 500) << "\"Level completed\" is drawn";
}

TEST_F(GamePresentationDisplayTest, ThePointerLightsContinueOnTheSolvedScreen) {
    retry(2);
    initializeEvents(core.get()); // the pointer reaches the scene as in the game
    game->end(true, false, true);
    play(6.25f);
    ASSERT_TRUE(game->skip()) << "Skip brings the screen in";
    play(0.1f, 6); // the still is taken
    play(4.5f, 2);
    ASSERT_TRUE(game->endScreen->menuShown);
    Submenu* page = game->endScreen->submenu;
    Button* continueRow = page->buttons.front();
    ASSERT_EQ(continueRow->getOptionText(), gameData.texts.menu.continueEntry);

    const vn::Rect<float> hit = continueRow->hitArea;
    const vn::Vector2<float> at{hit.x + hit.width * 0.5f, hit.y + hit.height * 0.5f};
    core->getEventDispatcher()->mouseMoved.dispatch(at + gameData.letterbox);
    EXPECT_EQ(gameData.controls, Controls::Mouse);
    EXPECT_TRUE(continueRow->active) << "Continue lights up under the pointer";
    EXPECT_FALSE(page->buttons.back()->active);
    play(0.75f, 2); // its arrows slide in
    const vn::test::Screenshot shot = keepScreenshot("EndScreenPointerContinue");
    // The lit row's side sprites stand just beside its text; the dark row has none.
    const auto besideText = [&](const Button* row) {
        const vn::Rect<float> text = row->label->getBoundingBox(true);
        const float y = text.y + text.height * 0.5f - 15.0f;
        return brightPixels(shot, {text.x - 45.0f, y, 40.0f, 30.0f}, 200) +
               brightPixels(shot, {text.x + text.width + 5.0f, y, 40.0f, 30.0f}, 200);
    };
    EXPECT_GT(besideText(continueRow), 20) << "Continue's side sprites are drawn";
    EXPECT_EQ(besideText(page->buttons.back()), 0) << "Main Menu stays dark";
}

TEST_F(GamePresentationDisplayTest, TheFailedScreenShowsItsTipAndButtons) {
    retry(2);
    game->end(false, false, false);
    play(0.1f, 6); // the still is taken
    play(3.5f, 30);
    ASSERT_TRUE(game->endScreen->menuShown);
    const vn::test::Screenshot shot = keepScreenshot("EndScreenFailed");
    const vn::Rect<float> still = game->endScreen->backdrop->getBoundingBox(true);
    EXPECT_LE(still.x, 0.0f) << "the blurred still covers the screen";
    EXPECT_GE(still.x + still.width, 1920.0f);
    EXPECT_GT(brightPixels(shot, {40.0f, 900.0f, 300.0f, 120.0f}, 40), 30000)
        << "the blurred scene reaches the screen's edges";
    EXPECT_GT(brightPixels(shot, game->endScreen->title->getBoundingBox(true), 200), 500)
        << "\"Level failed\" is drawn";
    EXPECT_GT(brightPixels(shot, game->endScreen->tip->getBoundingBox(true), 150), 100)
        << "the tip is drawn";
    // One token and level 3 locked: the count is drawn in the room between Restart and
    // Skip, clear of both.
    const std::vector<Button*>& rows = game->endScreen->submenu->buttons;
    ASSERT_EQ(rows.size(), 3u);
    auto* count = dynamic_cast<vn::Label*>(rows[1]->properties.header);
    ASSERT_NE(count, nullptr);
    const vn::Rect<float> countText = count->getBoundingBox(true);
    EXPECT_GT(brightPixels(shot, countText, 200), 100) << "the token count is drawn";
    const vn::Rect<float> restartText = rows[0]->label->getBoundingBox(true);
    EXPECT_LT(restartText.y + restartText.height, countText.y) << "below Restart";
    EXPECT_LT(countText.y + countText.height, rows[1]->label->getBoundingBox(true).y)
        << "above Skip";
}

} // namespace
