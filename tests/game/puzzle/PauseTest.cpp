#include "game/puzzle/Pause.h"

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/game/support/HostScenes.h"
#include "tests/game/support/InterfaceFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using uitest::GameHostScene;
using uitest::InterfaceFixture;

// The overlay over a scene standing in for the game scene, on level 5 with the next level
// open, one skip token, and settings and progress that may be written.
class PauseTest : public InterfaceFixture {
protected:
    PauseTest() {
        game = useScene<GameHostScene>();
        gameData.currentLevel = 5;
        gameData.stats.reset(true);
        // Level 5 is started and level 6 unlocked, so by default Skip goes straight on without
        // asking.
        gameData.stats.levels[4] = Stats::levelStarted;
        gameData.stats.levels[5] = Stats::levelUnlocked;
        gameData.config.loaded = true;
    }

    Pause* build() {
        pause = game->create<Pause>(static_cast<vn::Node*>(game), 10);
        // The scene keeps a pointer to the overlay, so its own Pause handling reaches this
        // instance.
        game->pause = pause;
        return pause;
    }
    // Opens the overlay and waits until its main page has swung in.
    void open() {
        pause->setEnabled(true);
        // One second covers the swing-in, which starts after setEnabled.
        step(1.0f);
    }
    // Lights row i of the current page and then presses Select on it; what the audio
    // heard before the press is dropped.
    void choose(int i) {
        // Lighting the row and stepping first makes Select act on that row; clearing the audio
        // drops the sound of the highlight so takeHeard sees only the press.
        pause->current->select(i);
        step(0.1f);
        clearAudio();
        select();
        step(1.0f);
    }
    // The sounds started since the last take and, in between, what the falling-block
    // sound was told: {"Submenu/In", "Block/Fall stop"}.
    [[nodiscard]] std::vector<std::string> takeHeard() {
        // For a call of the form prefix + "Block/Fall#2 setPaused true", instance is
        // "Block/Fall#2", name is "Block/Fall" and what is "setPaused true".
        const std::string prefix(soundPrefix);
        std::vector<std::string> heard;
        for (const std::string& call : takeAudioCalls()) {
            // rfind at position 0 is a starts-with test; calls to other audio objects are skipped.
            if (call.rfind(prefix, 0) != 0) {
                continue;
            }
            const std::size_t space = call.find(' ');
            const std::string instance = call.substr(prefix.size(), space - prefix.size());
            const std::string name = instance.substr(0, instance.find('#'));
            const std::string what = call.substr(space + 1);
            // Starts are kept for every sound, but stops and pauses only for the falling-block
            // sound.
            if (what == "start") {
                heard.push_back(name);
            } else if (name == "Block/Fall" &&
                       (what == "stop" || what.rfind("setPaused", 0) == 0)) {
                heard.push_back(name + " " + what);
            }
        }
        return heard;
    }
    [[nodiscard]] std::vector<std::string> takeCalls() {
        std::vector<std::string> calls;
        // Swapping empties the scene's log, so the next take returns only newer calls.
        calls.swap(game->calls);
        return calls;
    }
    // Returns the indices of the active rows; a page with one lit row gives a single index.
    static std::vector<int> lit(const Submenu* page) {
        std::vector<int> rows;
        for (std::size_t i = 0; i < page->buttons.size(); ++i) {
            if (page->buttons[i]->active) {
                rows.push_back(static_cast<int>(i));
            }
        }
        return rows;
    }

    // A data folder in which the Video and Stats files are written, so tests can check whether
    // they exist and read them.
    shelltest::DataFolder data;
    GameHostScene* game = nullptr;
    Pause* pause = nullptr;
};

TEST_F(PauseTest, OverlayIsBuiltClosedWithItsPagesCentredOnTheView) {
    // A freshly built overlay is closed and shows no page, and all pages are centred on the 1920
    // by 1080 view.
    build();
    EXPECT_FALSE(pause->isVisible());
    EXPECT_FALSE(pause->enabled);
    EXPECT_EQ(pause->current, nullptr);
    EXPECT_EQ(pause->backdrop->getOpacity(), 0.0f);
    EXPECT_EQ(gameData.submenuCenter, 960.0f);
    EXPECT_EQ(gameData.submenuBackgroundCenter, 960.0f);
    // For each page: the page Cancel returns to, the row lit there on return (-1 for the main
    // page, which has none), and its row count.
    const struct {
        Submenu* page;
        Submenu* previous;
        int returnIndex;
        std::size_t rows;
    } pages[] = {
        {pause->mainSubmenu, nullptr, -1, 5},
        {pause->skipSubmenu, pause->mainSubmenu, 2, 3},
        {pause->optionsSubmenu, pause->mainSubmenu, 3, 4},
        {pause->quitSubmenu, pause->mainSubmenu, 4, 3},
        {pause->audioSubmenu, pause->optionsSubmenu, 0, 4},
        {pause->controlsSubmenu, pause->optionsSubmenu, 1, 3},
        {pause->legendSubmenu, pause->controlsSubmenu, 1, 5},
        {pause->videoSubmenu, pause->optionsSubmenu, 2, 5},
    };
    for (const auto& p : pages) {
        EXPECT_EQ(p.page->previous, p.previous);
        EXPECT_EQ(p.page->returnIndex, p.returnIndex);
        EXPECT_EQ(p.page->buttons.size(), p.rows);
        EXPECT_EQ(p.page->getParent(), pause);
        EXPECT_EQ(p.page->getPosition(), vn::Vector2<float>(960.0f, 540.0f));
    }
    EXPECT_EQ(pause->mainSubmenu->buttons[0]->getOptionText(), "Resume");
    EXPECT_EQ(pause->quitSubmenu->buttons[1]->getOptionText(), "Quit to Desktop");
}

TEST_F(PauseTest, OpeningStopsThePlayAndClosingGivesItBack) {
    build();
    std::vector<bool> toggles;
    pause->onToggle = [&toggles](bool open) { toggles.push_back(open); };
    gameData.audio.setParameter(Parameter::Fade, 1.0f);
    playFallingBlock();

    pause->setEnabled(true);
    // The Block/Fall pause is heard before the page's In sound, and the scene is told to stop
    // running at once.
    EXPECT_FALSE(pause->enabled) << "set 0.01 s later";
    EXPECT_TRUE(pause->isVisible());
    EXPECT_EQ(pause->current, pause->mainSubmenu);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"setRunning 0"});
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{"Block/Fall setPaused true", "Submenu/In"}));
    step(1.0f / 60.0f);
    EXPECT_TRUE(pause->enabled);
    // The toggle callback waits for the backdrop to cover the board, so it has not fired after one
    // frame.
    EXPECT_TRUE(toggles.empty());
    step(0.8f);
    EXPECT_FLOAT_EQ(pause->backdrop->getOpacity(), 1.0f);
    EXPECT_EQ(toggles, std::vector<bool>{true}) << "the board hides once the backdrop covers it";
    EXPECT_EQ(parameter(Parameter::Fade), 0.5f) << "the music steps back";

    pause->setEnabled(false);
    EXPECT_EQ(toggles, (std::vector<bool>{true, false})) << "and shows again at once";
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"setRunning 1"});
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{"Block/Fall setPaused false", "Submenu/Out"}));
    EXPECT_EQ(pause->current, nullptr);
    // Closing fades for about 0.8 s: enabled drops at once, but the overlay stays visible until
    // the fade ends.
    step(0.7f);
    EXPECT_FALSE(pause->enabled);
    EXPECT_TRUE(pause->isVisible());
    step(0.1f);
    EXPECT_FALSE(pause->isVisible());
    EXPECT_FLOAT_EQ(pause->backdrop->getOpacity(), 0.0f);
}

TEST_F(PauseTest, ClosingWhileAHighlightIsShownLeavesTheMusicLower) {
    build();
    // With a highlight shown, the Fade parameter after closing settles at 0.625 rather than where
    // the open left it.
    game->highlightShown = true;
    open();
    pause->setEnabled(false);
    step(1.0f);
    EXPECT_EQ(parameter(Parameter::Fade), 0.625f);
}

TEST_F(PauseTest, OverlayCannotOpenAgainWhileItsCloseStillFades) {
    build();
    open();
    pause->setEnabled(false);
    // 0.3 s into the close fade, a second setEnabled(true) is ignored: no setRunning call and no
    // page.
    step(0.3f);
    // The close's setRunning 1 is dropped, so the next take shows whether the reopen called
    // anything.
    static_cast<void>(takeCalls());
    pause->setEnabled(true);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(pause->current, nullptr);
    // After 0.9 s in all the fade is over, and opening works again.
    step(0.6f);
    pause->setEnabled(true);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"setRunning 0"});
}

TEST_F(PauseTest, PressThatOpensTheOverlayIsNotTakenByIt) {
    build();
    // The scene's own "Pause" handler opens the overlay; the same press reaches the
    // overlay's handler, which is not listening yet.
    pause->setEnabled(true);
    // The Pause press and a Cancel arrive in the same frame as the opening; the overlay must still
    // end open on its main page.
    pausePressed();
    cancel();
    step(1.0f);
    EXPECT_TRUE(pause->enabled);
    EXPECT_EQ(pause->current, pause->mainSubmenu);
}

TEST_F(PauseTest, EveryPageIsReachedByItsRowAndLeftBackToThatRow) {
    // Level 6 is locked so that row 2 opens the Skip question page instead of moving on.
    gameData.stats.levels[5] = Stats::levelLocked; // Skip asks first
    gameData.padIndex = 0;
    build();
    const struct {
        std::vector<int> path;
        Submenu* Pause::*page;
    } routes[] = {
        {{2}, &Pause::skipSubmenu},         {{3}, &Pause::optionsSubmenu},
        {{4}, &Pause::quitSubmenu},         {{3, 0}, &Pause::audioSubmenu},
        {{3, 1}, &Pause::controlsSubmenu},  {{3, 2}, &Pause::videoSubmenu},
        {{3, 1, 1}, &Pause::legendSubmenu},
    };
    // Each route opens the overlay, takes the rows in turn, checks the page is shown fully opaque,
    // then backs out with Cancel. The final Cancel on the main page closes the overlay, ready for
    // the next route.
    for (const auto& route : routes) {
        open();
        for (int row : route.path) {
            choose(row);
        }
        Submenu* page = pause->*route.page;
        ASSERT_EQ(pause->current, page);
        EXPECT_TRUE(page->isVisible());
        EXPECT_FLOAT_EQ(page->getOpacity(), 1.0f);
        // Back, page by page, each time onto the row that led on.
        for (auto row = route.path.rbegin(); row != route.path.rend(); ++row) {
            Submenu* left = pause->current;
            cancel();
            step(1.0f);
            EXPECT_EQ(pause->current, left->previous);
            // On return, only the row that led to the page left is lit.
            EXPECT_EQ(lit(pause->current), std::vector<int>{*row});
            EXPECT_FALSE(left->isVisible());
        }
        EXPECT_EQ(pause->current, pause->mainSubmenu);
        cancel();
        EXPECT_EQ(pause->current, nullptr) << "Cancel on the main page closes";
        step(1.0f);
    }
}

TEST_F(PauseTest, BackRowsReturnLikeCancel) {
    build();
    open();
    choose(3);
    choose(2);
    ASSERT_EQ(pause->current, pause->videoSubmenu);
    // Row 4 of the video page and row 3 of the options page are their Back rows; each returns with
    // the row that led there lit.
    choose(4); // Back
    EXPECT_EQ(pause->current, pause->optionsSubmenu);
    EXPECT_EQ(lit(pause->optionsSubmenu), std::vector<int>{2});
    choose(3); // Back
    EXPECT_EQ(pause->current, pause->mainSubmenu);
    EXPECT_EQ(lit(pause->mainSubmenu), std::vector<int>{3});
}

TEST_F(PauseTest, PauseKeyGoesBackWithKeysAndMouseAndClosesWithThePad) {
    build();
    const struct {
        Controls controls;
        Submenu* Pause::*afterPress;
    } cases[] = {{Controls::Keyboard, &Pause::optionsSubmenu},
                 {Controls::Mouse, &Pause::optionsSubmenu},
                 {Controls::Gamepad, nullptr}};
    // Each case reaches the video page with the keyboard, then switches to the controls under test
    // before pressing Pause. Keyboard and mouse go back one page to Options, while the pad closes
    // the overlay.
    for (const auto& c : cases) {
        switchControls(Controls::Keyboard);
        open();
        choose(3);
        choose(2);
        switchControls(c.controls);
        pausePressed();
        EXPECT_EQ(pause->current, c.afterPress != nullptr ? pause->*c.afterPress : nullptr);
        step(1.0f);
        // If the overlay is still open it is closed, so the next case starts from a closed
        // overlay.
        if (pause->current != nullptr) {
            pause->setEnabled(false);
        }
        step(1.0f);
    }
}

TEST_F(PauseTest, PagesFadingInOrOutTakeNoInput) {
    build();
    open();
    choose(3);
    // Showing the video page directly starts its fade-in; 0.1 s later it is still transparent.
    pause->showSubmenu(pause->videoSubmenu, false);
    step(0.1f); // the video page is still transparent
    cancel();
    // A Cancel during the fade is ignored, so the video page stays current.
    EXPECT_EQ(pause->current, pause->videoSubmenu);
}

TEST_F(PauseTest, RestartIsAvailableOnceAMoveWasMade) {
    build();
    open();
    Button* restart = pause->mainSubmenu->buttons[1];
    // With no move made, Restart is disabled and Down from Resume jumps to row 2.
    EXPECT_FALSE(restart->properties.enabled);
    move(Direction::Down);
    EXPECT_EQ(lit(pause->mainSubmenu), std::vector<int>{2}) << "the cursor passes Restart";
    pause->setEnabled(false);
    step(1.0f);

    // Restart only becomes available after the scene reports a move.
    game->moved = true;
    open();
    EXPECT_TRUE(restart->properties.enabled);
    static_cast<void>(takeCalls());
    playFallingBlock();
    choose(1);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"restart"});
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{"Submenu/In", "Block/Fall stop"}));
    // Restarting stops the falling-block sound and empties its audio slot, and the main page goes
    // out.
    EXPECT_EQ(gameData.audio.slots[0], nullptr) << "the slot of the falling-block sound";
    EXPECT_FALSE(pause->mainSubmenu->isVisible()) << "the page went out";
}

TEST_F(PauseTest, SkipRowFollowsTheLevelItsChapterAndTheTokens) {
    const int locked = Stats::levelLocked;
    const int open = Stats::levelUnlocked;
    const int solved = Stats::levelSolved;
    const struct {
        int level;
        int state;     // of the level played
        int nextState; // of the level after it
        int skips;
        int chapterBits; // of the level's chapter
        bool enabled;
    } cases[] = {
        {5, 2, open, 0, 0, true},
        {5, 2, locked, 1, 0, true},
        {5, 2, locked, 0, 0, false},
        {100, 2, locked, 3, 0, false},
        {20, 2, open, 3, 0, false}, // a chapter end whose ending was not seen
        {20, 2, open, 3, Stats::chapterEndingSeen, true},
        {1, 2, open, 3, 0, false}, // level 1 before it is solved
        {1, solved, open, 3, 0, true},
    };
    // Skip is enabled when the next level is open, or when it is locked and at least one token
    // remains. It is never enabled on level 100, on a chapter's last level whose ending was not
    // seen, or on level 1 before it is solved.
    for (const auto& c : cases) {
        gameData.currentLevel = c.level;
        gameData.stats.levels[static_cast<std::size_t>(c.level - 1)] = c.state;
        // Level 100 has no following entry, so nextState is only written below it.
        if (c.level < 100) {
            gameData.stats.levels[static_cast<std::size_t>(c.level)] = c.nextState;
        }
        gameData.stats.skips = c.skips;
        // Chapters are 20 levels long: level 20 uses chapters[0] and level 100 uses chapters[4].
        gameData.stats.chapters[static_cast<std::size_t>((c.level - 1) / 20)] = c.chapterBits;
        build();
        EXPECT_EQ(pause->mainSubmenu->buttons[2]->properties.enabled, c.enabled)
            << "level " << c.level;
        // Each case builds its own overlay, so the previous one is removed first.
        pause->detachSelf(true);
    }
}

TEST_F(PauseTest, SkipToAnOpenLevelGoesAtOnce) {
    build();
    open();
    static_cast<void>(takeCalls());
    playFallingBlock();
    choose(2);
    // With the next level open, Skip calls nextLevel at once and the overlay stays on its main
    // page. Here the falling-block stop is heard before the page sound.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"nextLevel"});
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{"Block/Fall stop", "Submenu/In"}));
    EXPECT_EQ(pause->current, pause->mainSubmenu);
}

TEST_F(PauseTest, SkipToALockedLevelAsksWithTheTokensLeft) {
    gameData.stats.levels[5] = Stats::levelLocked;
    gameData.stats.skips = 2;
    build();
    // The first row of the question page carries the token count in its header and cannot be
    // chosen.
    auto* tokens = dynamic_cast<vn::Label*>(pause->skipSubmenu->buttons[0]->properties.header);
    ASSERT_NE(tokens, nullptr);
    EXPECT_EQ(tokens->getString(), "(Skip tokens left: 2)");
    EXPECT_FALSE(pause->skipSubmenu->buttons[0]->properties.enabled) << "a heading";

    open();
    choose(2);
    ASSERT_EQ(pause->current, pause->skipSubmenu);
    // The cursor opens on Yes, so an accidental press uses a token.
    EXPECT_EQ(lit(pause->skipSubmenu), std::vector<int>{1}) << "on Yes";
    choose(2); // No
    EXPECT_EQ(pause->current, pause->mainSubmenu);
    EXPECT_EQ(lit(pause->mainSubmenu), std::vector<int>{2});
    static_cast<void>(takeCalls());

    choose(2);
    playFallingBlock();
    // Yes also calls nextLevel, but here the page's In sound comes before the falling-block stop.
    choose(1); // Yes
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"nextLevel"});
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{"Submenu/In", "Block/Fall stop"}));
}

TEST_F(PauseTest, VideoRowsApplyTheirSettingsAtOnce) {
    gameData.config.video.gamma = 0;
    gameData.config.video.camera = true;
    gameData.config.video.vsync = false;
    gameData.config.video.framerate = 60;
    build();
    open();
    choose(3);
    choose(2);
    Submenu* video = pause->videoSubmenu;
    Button* brightness = video->buttons[0];
    EXPECT_EQ(brightness->label->getString(), "100%");

    const struct {
        int delta;
        float gamma;
        int stored;
    } steps[] = {{-5, 0.875f, -5}, {-5, 0.75f, -10}, {15, 1.25f, 5}, {5, 1.5f, 10}};
    // The stored value moves by the delta, and the renderer receives gamma divided by 2.2. Below
    // zero, stored -5 gives 0.875 and -10 gives 0.75. Above zero the step is larger: stored 5
    // gives 1.25 and 10 gives 1.5.
    for (const auto& s : steps) {
        brightness->changeOption(s.delta, false, false);
        EXPECT_FLOAT_EQ(core.getRenderer()->getGamma(), s.gamma / 2.2f) << s.gamma;
        EXPECT_EQ(gameData.config.video.gamma, s.stored);
    }

    static_cast<void>(takeCalls());
    // Switching to 2D also resets the parallax point to the centre of the view, while switching
    // back to 3D only updates the parallax.
    video->buttons[1]->changeOption(-1, false, false); // 2D
    EXPECT_FALSE(gameData.config.video.camera);
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"setParallaxPoint 960 540 1", "updateParallax 960 540 1"}));
    video->buttons[1]->changeOption(1, false, false); // 3D
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"updateParallax 960 540 1"});

    Button* frameRate = video->buttons[2];
    EXPECT_EQ(frameRate->label->getString(), "60 FPS");
    // One step down from 60 FPS gives 30, with a fixed step of 1/30 s.
    frameRate->changeOption(-1, false, false);
    EXPECT_EQ(gameData.config.video.framerate, 30);
    EXPECT_FLOAT_EQ(core.getFixedStep(), 1.0f / 30.0f);
    EXPECT_FALSE(core.isVariableStep());
    // Two steps up from 30 reach 0, which the core runs as a variable step.
    frameRate->changeOption(2, false, false);
    EXPECT_EQ(gameData.config.video.framerate, 0);
    EXPECT_TRUE(core.isVariableStep());
}

TEST_F(PauseTest, VsyncShowsAnUnlimitedFrameRateAndGivesTheSettingBack) {
    const struct {
        int framerate;
        const char* shownAfter;
    } cases[] = {{30, "30 FPS"}, {60, "60 FPS"}, {144, "Unlimited"}};
    // With vsync on, the frame-rate row shows Unlimited and is disabled, but the stored rate is
    // kept. Turning vsync off shows that rate again, and 144 is shown as Unlimited.
    for (const auto& c : cases) {
        gameData.config.video.vsync = false;
        gameData.config.video.framerate = c.framerate;
        build();
        Button* frameRate = pause->videoSubmenu->buttons[2];
        Button* vsync = pause->videoSubmenu->buttons[3];
        pause->videoSubmenu->arrange(false);
        vsync->changeOption(1, false, false);
        EXPECT_TRUE(core.isVsyncEnabled());
        EXPECT_TRUE(core.isVariableStep());
        EXPECT_EQ(frameRate->label->getString(), "Unlimited");
        EXPECT_FALSE(frameRate->properties.enabled);
        EXPECT_EQ(gameData.config.video.framerate, c.framerate) << "the setting keeps its value";
        vsync->changeOption(-1, false, false);
        EXPECT_FALSE(core.isVsyncEnabled());
        EXPECT_EQ(frameRate->label->getString(), c.shownAfter);
        EXPECT_TRUE(frameRate->properties.enabled);
        pause->detachSelf(true);
    }
}

TEST_F(PauseTest, LeavingTheVideoPageWritesTheSettingsOnce) {
    build();
    open();
    choose(3);
    choose(2);
    // Changes stay in memory while the page is open; no Video file exists yet.
    pause->videoSubmenu->buttons[0]->changeOption(2, false, false);
    EXPECT_FALSE(std::filesystem::exists(data.file("Video")));
    core.skipFrames = 0;
    cancel();
    EXPECT_NE(data.read("Video").find("\"gamma\" : 2"), std::string::npos);
    // Leaving the page writes the file and makes the core skip the next frame.
    EXPECT_EQ(core.skipFrames, 1) << "the frame after the write is not drawn";
    // The file is removed, so a second write on leaving the options page would be seen.
    std::filesystem::remove(data.file("Video"));
    step(1.0f);
    cancel();
    step(1.0f);
    EXPECT_FALSE(std::filesystem::exists(data.file("Video"))) << "written once";
}

TEST_F(PauseTest, QuitToTheMainMenuLeavesTheLevelBehind) {
    gameData.savedParticles.resize(3);
    gameData.levelParticles = 12;
    gameData.failures = 2;
    gameData.levelTime = 30.0f;
    build();
    open();
    choose(4);
    static_cast<void>(takeCalls());
    gameData.audio.setParameter(Parameter::Turns, 20.0f);
    gameData.audio.setParameter(Parameter::LevelRevealProgress, 0.0f);

    // Nothing while a scene change runs.
    auto* marker = game->create<vn::Node>(static_cast<vn::Node*>(game), 0);
    // A node named TransitionIn makes the confirm row do nothing: no scene calls and no reset.
    marker->setName("TransitionIn");
    choose(0);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(gameData.failures, 2);
    marker->detachSelf(true);

    playFallingBlock();
    // Quitting clears the saved particles, the particle count, the failure count and the level
    // time before the scene changes.
    choose(0);
    EXPECT_TRUE(gameData.savedParticles.empty());
    EXPECT_EQ(gameData.levelParticles, 0);
    EXPECT_EQ(gameData.failures, 0);
    EXPECT_EQ(gameData.levelTime, 0.0f);
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{"Submenu/In", "Block/Fall stop"}));
    step(0.5f);
    // Within 0.5 s the reveal progress is driven to 1.
    EXPECT_EQ(parameter(Parameter::LevelRevealProgress), 1.0f);
    step(1.0f);
    EXPECT_EQ(parameter(Parameter::Fade), 0.0f) << "the music fades out";
    EXPECT_EQ(parameter(Parameter::Turns), 100.0f);
    // About 1.5 s after the choice the music has faded out, Turns is set to 100, and the scene is
    // asked to open the menu.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"openMenu 0.375 1 1"});
    EXPECT_TRUE(std::filesystem::exists(data.file("Stats"))) << "the progress is saved";
}

TEST_F(PauseTest, QuitToDesktopSavesTheProgress) {
    build();
    open();
    choose(4);
    // Quit to Desktop also writes the Stats file. Its only scene call is the one made when the
    // overlay opened.
    choose(1);
    EXPECT_TRUE(std::filesystem::exists(data.file("Stats")));
    EXPECT_TRUE(takeCalls().size() == 1u) << "only the opening's setRunning";
}

} // namespace
