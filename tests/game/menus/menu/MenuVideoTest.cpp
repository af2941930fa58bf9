// The video options page as the game runs it under the display server, driven by keys:
// live options in effect at once and saved on leaving, Apply restarting into the page
// with the new window and the live options kept, and settings the displays refuse. The
// screens are kept in build/tests/screenshots for review: VideoPage, VideoPageCzech.
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/shell/DisplaySource.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using menutest::checkStep;
using menutest::keyStep;
using menutest::pageReady;
using menutest::quitStep;
using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;
using menutest::shootStep;
using menutest::waitUntil;

// Row positions in the video page's button list, as videoRow indexes them. The scripts below reach
// rows and read them through these numbers, so a reordered page must change them together. Rows 0,
// 1 and 3 are declared only inside the several-displays test, the one test that needs them.
constexpr int resolutionRow = 2;
constexpr int vsyncRow = 4;
constexpr int frameRateRow = 5;
constexpr int brightnessRow = 6;
constexpr int cameraRow = 7;
constexpr int applyRow = 8;
// Back is the row the cursor is on when the page comes back after Apply; the Apply test checks for
// it.
constexpr int backRow = 9;

// The cast gives nullptr while the running scene is not a Menu, as it may be between passes. The
// ready checks test for that; every other helper assumes a menu is running.
scenes::Menu* menuOf(vn::Core* core) {
    return dynamic_cast<scenes::Menu*>(core->getScene());
}

// No bounds check: the row must be one of the constants above, or a local one of the same page.
Button* videoRow(vn::Core* core, int row) {
    return menuOf(core)->videoSubmenu->buttons[static_cast<std::size_t>(row)];
}

// Waits until the video page is shown and takes input.
ScriptStep videoPageReady() {
    // The predicate is polled until it holds, and the script waits on this step until then.
    return {0.0f, [](vn::Core* core) {
                const scenes::Menu* menu = menuOf(core);
                // Being current is not enough. The page must also be active and interactive before
                // keys are sent, or the keys that follow would not be taken.
                return menu != nullptr && menu->currentSubmenu == menu->videoSubmenu &&
                       menu->videoSubmenu->active && menu->videoSubmenu->interactive;
            }};
}

// Waits until the options page is shown and takes input.
ScriptStep optionsPageReady() {
    // The same check as videoPageReady, for the options page. The first test uses it after Enter
    // on the main menu and again, inline, after Back from the video page.
    return {0.0f, [](vn::Core* core) {
                const scenes::Menu* menu = menuOf(core);
                return menu != nullptr && menu->currentSubmenu == menu->optionsSubmenu &&
                       menu->optionsSubmenu->active && menu->optionsSubmenu->interactive;
            }};
}

// Moves the cursor up or down, a key at a time, until it is on the row: each key gets a fifth
// of a second (real time) to arrive before the row is checked again.
ScriptStep moveTo(int row) {
    // Shared, so that every copy of the step's lambda sees one last-press time. A default time
    // point is the clock's epoch, so the first poll off the row presses at once.
    auto lastKey = std::make_shared<std::chrono::steady_clock::time_point>();
    return {0.3f, [row, lastKey](vn::Core* core) {
                // Read again on every poll. With the cursor on 0 and the target 4, Down is pressed
                // at most once in 200 ms and the index is checked in between, so a slow key is
                // never pressed twice and the cursor does not overshoot.
                const int index = menuOf(core)->videoSubmenu->index;
                if (index == row) {
                    return true;
                }
                const auto now = std::chrono::steady_clock::now();
                if (now - *lastKey > std::chrono::milliseconds(200)) {
                    *lastKey = now;
                    // A lower index is higher on the page, so the cursor moves Down towards a
                    // larger row number.
                    menutest::pressKey(core, index < row ? GLFW_KEY_DOWN : GLFW_KEY_UP);
                }
                // Still off the row: the step is polled again, and it presses again only after the
                // 200 ms have passed.
                return false;
            }};
}

// The engine is shared by every test of the suite. Each test builds its own GameData and run
// options, and runScript runs one or more passes with them.
class MenuVideoTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    MenuVideoTest() {
        // Read from the settings file. savedSettings reads the same file after the run to see what
        // leaving the page or Apply wrote.
        data.config.load();
        data.texts.load(&data, 0);
        // Keyboard controls, because every script drives the pages with key presses.
        data.controls = Controls::Keyboard;
        data.stats.reset(true);
        options.folder = folder->path();
        // The first pass opens at 1280 x 720, which is also the window-size entry the page shows
        // first in the default display setup.
        options.size = {1280, 720};
        // Every pass starts in the menu scene. Tests that count passes replace this with a lambda
        // that counts each scene it makes.
        options.firstScene = [](vn::Core* core) { return new scenes::Menu(core); };
    }

    // The "Video" file as a new start would read it.
    static VideoSettings savedSettings() {
        // A new Config, separate from data.config, so that only values written to the file are
        // seen.
        Config saved;
        saved.load();
        return saved.video;
    }

    GameData data;
    menutest::RunOptions options;
};

TEST_F(MenuVideoTest, LiveOptionsActAtOnceNeverEnableApplyAndAreSavedOnLeaving) {
    // From the main menu by keys: Options is third from the end, Video its fourth row.
    data.returnTo = "";
    // Camera on and gamma 0 as the starting values, so that each key below shows up as a change
    // from them.
    data.config.video.camera = true;
    data.config.video.gamma = 0;
    // The expectations run inside the script's check steps; ran only tells whether the script
    // reached its end.
    const bool ran =
        runScript(data,
                  {pageReady(),
                   keyStep(0.1f, GLFW_KEY_UP),
                   keyStep(0.4f, GLFW_KEY_UP),
                   keyStep(0.4f, GLFW_KEY_UP),
                   keyStep(0.4f, GLFW_KEY_ENTER),
                   optionsPageReady(),
                   keyStep(0.6f, GLFW_KEY_DOWN),
                   keyStep(0.4f, GLFW_KEY_DOWN),
                   keyStep(0.4f, GLFW_KEY_DOWN),
                   keyStep(0.4f, GLFW_KEY_ENTER),
                   videoPageReady(),
                   shootStep(1.5f, "VideoPage"),
                   checkStep([](vn::Core* core) {
                       EXPECT_FALSE(videoRow(core, applyRow)->properties.enabled)
                           << "Apply starts disabled";
                       EXPECT_TRUE(videoRow(core, frameRateRow)->properties.enabled);
                       // With vsync off the frame-rate row is enabled and shows 60 FPS. Turning
                       // vsync on below disables it and shows Unlimited.
                       EXPECT_EQ(videoRow(core, frameRateRow)->getOptionText(), "60 FPS");
                       EXPECT_EQ(videoRow(core, resolutionRow)->getOptionText(), "1280 x 720");
                   }),
                   moveTo(vsyncRow),
                   keyStep(0.1f, GLFW_KEY_RIGHT),
                   waitUntil([this](vn::Core*) { return data.config.video.vsync; }),
                   checkStep([this](vn::Core* core) {
                       EXPECT_TRUE(data.config.video.vsync);
                       EXPECT_FALSE(videoRow(core, frameRateRow)->properties.enabled);
                       EXPECT_EQ(videoRow(core, frameRateRow)->getOptionText(), "Unlimited");
                   }),
                   moveTo(brightnessRow),
                   keyStep(0.1f, GLFW_KEY_RIGHT),
                   waitUntil([this](vn::Core*) { return data.config.video.gamma != 0; }),
                   checkStep([this](vn::Core* core) {
                       // Gamma step 1 reaches the renderer as 1.05 / 2.2, about 0.477.
                       EXPECT_EQ(data.config.video.gamma, 1);
                       // The renderer keeps the exponent: the gamma over 2.2.
                       EXPECT_FLOAT_EQ(core->getRenderer()->getGamma(), 1.05f / 2.2f);
                   }),
                   moveTo(cameraRow),
                   keyStep(0.1f, GLFW_KEY_LEFT),
                   waitUntil([this](vn::Core*) { return !data.config.video.camera; }),
                   checkStep([this](vn::Core* core) {
                       EXPECT_FALSE(data.config.video.camera);
                       EXPECT_FALSE(videoRow(core, applyRow)->properties.enabled)
                           << "live options never enable Apply";
                       // The file still holds gamma 0 while the page is open: live options are
                       // written only on leaving.
                       EXPECT_EQ(savedSettings().gamma, 0) << "not saved while the page is open";
                   }),
                   moveTo(backRow),
                   keyStep(0.1f, GLFW_KEY_ENTER),
                   {0.0f,
                    [](vn::Core* core) {
                        const scenes::Menu* menu = menuOf(core);
                        // The script moves on only once Back has returned to the options page,
                        // which is when the live options are saved, and only then quits.
                        return menu->currentSubmenu == menu->optionsSubmenu;
                    }},
                   quitStep(0.5f)},
                  options);
    ASSERT_TRUE(ran);
    const VideoSettings saved = savedSettings();
    EXPECT_TRUE(saved.vsync);
    EXPECT_EQ(saved.gamma, 1);
    EXPECT_FALSE(saved.camera);
    // The window size is unchanged because only live options are saved on leaving; the size needs
    // Apply.
    EXPECT_EQ(saved.x, 1280) << "the window size is a restart option";
}

TEST_F(MenuVideoTest, ApplyRestartsIntoThePageWithTheNewWindowAndTheLiveOptions) {
    // The pass opens straight on the video page, so the script begins with videoPageReady and
    // needs no navigation keys.
    data.returnTo = "Video";
    VideoSettings& video = data.config.video;
    video.vsync = false;
    video.framerate = 60;
    video.gamma = 0;
    video.camera = true;
    // One menu scene is made per pass, so passes counts the starts: 2 means Apply restarted once.
    int passes = 0;
    options.firstScene = [&passes](vn::Core* core) {
        ++passes;
        return new scenes::Menu(core);
    };
    // Every live option changed first, then the window size: Apply keeps them all.
    const bool ran =
        runScript(data,
                  {videoPageReady(),
                   moveTo(frameRateRow),
                   keyStep(0.1f, GLFW_KEY_RIGHT),
                   waitUntil([this](vn::Core*) { return data.config.video.framerate == 120; }),
                   moveTo(brightnessRow),
                   keyStep(0.1f, GLFW_KEY_RIGHT),
                   waitUntil([this](vn::Core*) { return data.config.video.gamma == 1; }),
                   moveTo(cameraRow),
                   keyStep(0.1f, GLFW_KEY_LEFT),
                   waitUntil([this](vn::Core*) { return !data.config.video.camera; }),
                   moveTo(vsyncRow),
                   keyStep(0.1f, GLFW_KEY_RIGHT),
                   waitUntil([this](vn::Core*) { return data.config.video.vsync; }),
                   moveTo(resolutionRow),
                   keyStep(0.1f, GLFW_KEY_RIGHT),
                   waitUntil([](vn::Core* core) {
                       // Waits for the index to leave 0, the 1280 x 720 entry. Entry 1 is 1280 x
                       // 800.
                       return videoRow(core, resolutionRow)->properties.index != 0;
                   }),
                   checkStep([this](vn::Core* core) {
                       EXPECT_EQ(videoRow(core, resolutionRow)->getOptionText(), "1280 x 800");
                       EXPECT_TRUE(videoRow(core, applyRow)->properties.enabled);
                       EXPECT_EQ(menuOf(core)->pendingVideo.y, 800);
                       // The new height waits in pendingVideo while the stored block keeps 720
                       // until Apply.
                       EXPECT_EQ(data.config.video.y, 720) << "stored only by Apply";
                   }),
                   moveTo(applyRow),
                   keyStep(0.1f, GLFW_KEY_ENTER),
                   // The next pass: the page again, the cursor on Back, the window of the new size.
                   {0.0f, [&passes](vn::Core*) { return passes == 2; }},
                   videoPageReady(),
                   checkStep([this](vn::Core* core) {
                       // After the restart the cursor sits on Back, not on Apply.
                       EXPECT_EQ(menuOf(core)->videoSubmenu->index, backRow);
                       int width = 0;
                       int height = 0;
                       // The window reports the applied entry, 1280 x 800, at scale 1.
                       glfwGetWindowSize(core->getWindow(), &width, &height);
                       EXPECT_EQ(width, 1280);
                       EXPECT_EQ(height, 800);
                       EXPECT_EQ(videoRow(core, resolutionRow)->getOptionText(), "1280 x 800");
                       EXPECT_FALSE(videoRow(core, applyRow)->properties.enabled);
                       // returnTo is empty again once the page has opened, so it brings the player
                       // back to the video page only once.
                       EXPECT_EQ(data.returnTo, "");
                       // The live options as chosen before Apply: rows and renderer.
                       EXPECT_EQ(videoRow(core, vsyncRow)->getOptionText(), "On");
                       EXPECT_EQ(videoRow(core, frameRateRow)->getOptionText(), "Unlimited");
                       EXPECT_FALSE(videoRow(core, frameRateRow)->properties.enabled);
                       // Brightness index 11 goes with gamma 1; gamma 0 was shown as index 10
                       // before the change.
                       EXPECT_EQ(videoRow(core, brightnessRow)->properties.index, 11);
                       EXPECT_EQ(videoRow(core, cameraRow)->getOptionText(), "2D");
                       EXPECT_FLOAT_EQ(core->getRenderer()->getGamma(), 1.05f / 2.2f);
                   }),
                   quitStep(0.5f)},
                  options);
    ASSERT_TRUE(ran);
    // Exactly two passes: the start and the one restart asked for by Apply.
    EXPECT_EQ(passes, 2);
    const VideoSettings saved = savedSettings();
    EXPECT_EQ(saved.x, 1280);
    EXPECT_EQ(saved.y, 800);
    EXPECT_FALSE(saved.fullscreen);
    EXPECT_TRUE(saved.vsync);
    // 120 was chosen before vsync went on. It is kept and saved although the row now reads
    // Unlimited.
    EXPECT_EQ(saved.framerate, 120);
    EXPECT_EQ(saved.gamma, 1);
    EXPECT_FALSE(saved.camera);
}

TEST_F(MenuVideoTest, RefusedOrUnchangedSettingsLeaveAWorkingWindow) {
    data.returnTo = "Video";
    int passes = 0;
    options.firstScene = [&passes](vn::Core* core) {
        ++passes;
        return new scenes::Menu(core);
    };
    // Apply pressed with settings the keys cannot choose: a display that is not there and
    // a window larger than the screen; then Apply with the settings as they are.
    const auto applyWith = [](std::function<void(VideoSettings&)> change) {
        // Sets the pending settings directly and calls Apply's onSelect. This gets past the keys
        // and Apply's enabled state, so settings no row offers can be applied.
        return ScriptStep{0.2f, [change = std::move(change)](vn::Core* core) {
                              change(menuOf(core)->pendingVideo);
                              videoRow(core, applyRow)->properties.onSelect();
                              // Returns true at once, so each applyWith step calls Apply a single
                              // time.
                              return true;
                          }};
    };
    const auto windowIs = [](int expectedWidth, int expectedHeight) {
        return checkStep([expectedWidth, expectedHeight](vn::Core* core) {
            int width = 0;
            int height = 0;
            glfwGetWindowSize(core->getWindow(), &width, &height);
            EXPECT_EQ(width, expectedWidth);
            EXPECT_EQ(height, expectedHeight);
        });
    };
    const bool ran = runScript(data,
                               {videoPageReady(),
                                applyWith([](VideoSettings& video) {
                                    // A display index with no display behind it, together with a
                                    // size that differs from the running window.
                                    video.display = 7;
                                    video.x = 1440;
                                    video.y = 900;
                                }),
                                {0.0f, [&passes](vn::Core*) { return passes == 2; }},
                                videoPageReady(),
                                windowIs(1280, 720),
                                checkStep([this](vn::Core*) {
                                    // The stored choice stays 7, while windowSettings reports
                                    // display 0, the settings of the window actually opened.
                                    EXPECT_EQ(data.config.video.display, 7)
                                        << "the player's choice is kept";
                                    EXPECT_TRUE(data.windowFallback);
                                    EXPECT_EQ(data.windowSettings().display, 0)
                                        << "the previous window's settings";
                                }),
                                applyWith([](VideoSettings& video) {
                                    // A window larger than the screen. The next pass still opens
                                    // at 1280 x 720.
                                    video.x = 8000;
                                    video.y = 6000;
                                }),
                                {0.0f, [&passes](vn::Core*) { return passes == 3; }},
                                videoPageReady(),
                                windowIs(1280, 720),
                                applyWith([](VideoSettings&) {}),
                                {0.0f, [&passes](vn::Core*) { return passes == 4; }},
                                videoPageReady(),
                                windowIs(1280, 720),
                                quitStep(0.5f)},
                               options);
    ASSERT_TRUE(ran);
    // The start plus three Apply restarts. restartRequested is cleared once the last restart has
    // been taken.
    EXPECT_EQ(passes, 4) << "no restart beyond the three asked for";
    EXPECT_FALSE(data.restartRequested);
    // The last Apply, of the page as it opened, stored the window in use.
    EXPECT_FALSE(data.windowFallback);
    // The last Apply stored the window in use at the time, so display 0 and width 1280 replace the
    // refused choices.
    EXPECT_EQ(savedSettings().x, 1280);
    EXPECT_EQ(savedSettings().display, 0);
}

TEST_F(MenuVideoTest, RestartOptionsOnSeveralDisplays) {
    // Three stand-in displays: the first like the server's screen, a wide one, and one
    // too small for any window size.
    FixedDisplaySource displays({{{1920, 1080}, {1920, 1080}, {{1920, 1080}}, 1.0f},
                                 {{2560, 1440}, {2560, 1440}, {{2560, 1440}}, 1.0f},
                                 {{1024, 768}, {1024, 768}, {{1024, 768}}, 1.0f}});
    // The three displays are used while scoped lives, that is until the test returns.
    const ScopedDisplaySource scoped(displays);
    data.returnTo = "Video";
    const auto pressOn = [](int row, int key) {
        // Presses only once the cursor is on the row, and the step is polled again until then, so
        // the key cannot land on another row the way a bare keyStep could.
        return ScriptStep{0.3f, [row, key](vn::Core* core) {
                              if (menuOf(core)->videoSubmenu->index != row) {
                                  return false;
                              }
                              menutest::pressKey(core, key);
                              return true;
                          }};
    };
    constexpr int modeRow = 0;
    constexpr int displayRow = 1;
    constexpr int scaleRow = 3;
    const bool ran = runScript(
        data,
        {videoPageReady(),
         checkStep([](vn::Core* core) {
             EXPECT_TRUE(videoRow(core, displayRow)->properties.enabled);
             // Three entries in the display row, one for each display.
             EXPECT_EQ(videoRow(core, displayRow)->properties.options.size(), 3u);
             // The scale row stays disabled in windowed mode on the first display.
             EXPECT_FALSE(videoRow(core, scaleRow)->properties.enabled);
         }),
         moveTo(displayRow),
         pressOn(displayRow, GLFW_KEY_RIGHT),
         waitUntil([](vn::Core* core) { return menuOf(core)->pendingVideo.display == 1; }),
         checkStep([](vn::Core* core) {
             const auto& sizes = videoRow(core, resolutionRow)->properties.options;
             // On the 2560 x 1440 display the list reaches past 1920 x 1080. Choosing another
             // display enables Apply.
             EXPECT_NE(std::find(sizes.begin(), sizes.end(), "1920 x 1080"), sizes.end())
                 << "fits below the wide display's height";
             EXPECT_TRUE(videoRow(core, applyRow)->properties.enabled) << "another display";
         }),
         moveTo(modeRow),
         pressOn(modeRow, GLFW_KEY_RIGHT),
         waitUntil([](vn::Core* core) { return menuOf(core)->pendingVideo.fullscreen; }),
         checkStep([](vn::Core* core) {
             // Full screen takes the display's own size, 2560 x 1440, and disables the size row.
             // The scale row becomes enabled and reads 100%.
             EXPECT_EQ(videoRow(core, resolutionRow)->getOptionText(), "2560 x 1440");
             EXPECT_FALSE(videoRow(core, resolutionRow)->properties.enabled);
             EXPECT_TRUE(videoRow(core, scaleRow)->properties.enabled) << "a wide full screen";
             EXPECT_EQ(videoRow(core, scaleRow)->getOptionText(), "100%");
         }),
         moveTo(displayRow),
         pressOn(displayRow, GLFW_KEY_RIGHT),
         waitUntil([](vn::Core* core) { return menuOf(core)->pendingVideo.display == 2; }),
         checkStep([](vn::Core* core) {
             // No window size fits: full screen only, the mode row disabled.
             EXPECT_TRUE(menuOf(core)->pendingVideo.fullscreen);
             // On 1024 x 768 even the smallest window size, 1280 x 720, does not fit. Full screen
             // is forced and the mode row cannot change it.
             EXPECT_FALSE(videoRow(core, modeRow)->properties.enabled);
             EXPECT_EQ(videoRow(core, modeRow)->getOptionText(), "Fullscreen");
             EXPECT_EQ(videoRow(core, resolutionRow)->getOptionText(), "1024 x 768");
             EXPECT_FALSE(videoRow(core, scaleRow)->properties.enabled);
         }),
         pressOn(displayRow, GLFW_KEY_LEFT),
         pressOn(displayRow, GLFW_KEY_LEFT),
         waitUntil([](vn::Core* core) { return menuOf(core)->pendingVideo.display == 0; }),
         checkStep([](vn::Core* core) {
             // Back on the first display, still full screen: a new window all the same.
             EXPECT_TRUE(videoRow(core, modeRow)->properties.enabled);
             EXPECT_TRUE(videoRow(core, applyRow)->properties.enabled);
         }),
         moveTo(modeRow),
         pressOn(modeRow, GLFW_KEY_LEFT),
         waitUntil([](vn::Core* core) { return !menuOf(core)->pendingVideo.fullscreen; }),
         checkStep([](vn::Core* core) {
             // The full-screen size 1920 x 1080 is no window size here: the largest offered
             // one below it is shown and taken.
             EXPECT_EQ(videoRow(core, resolutionRow)->getOptionText(), "1680 x 1050");
             // The pending width follows the entry that is shown: 1680, not the 1920 of the full
             // screen.
             EXPECT_EQ(menuOf(core)->pendingVideo.x, 1680);
             EXPECT_TRUE(videoRow(core, applyRow)->properties.enabled);
         }),
         quitStep(0.2f)},
        options);
    ASSERT_TRUE(ran);
}

TEST_F(MenuVideoTest, AWindowSizeAppliedOnADisplayInPointsOpensThatManyPixels) {
    // A stand-in for a Retina screen: 1440 x 900 points (875 usable) at two pixels a point.
    // The windowing library here measures in pixels, so the window it opens has the size
    // in points that the game asks for; a Mac gives such a window twice as many pixels.
    FixedDisplaySource displays({{{1440, 900}, {1440, 875}, {{1440, 900}}, 2.0f}});
    const ScopedDisplaySource scoped(displays);
    data.returnTo = "Video";
    // Sizes are measured in points at scale 2. The run's 2560 x 1440 opens a window of 1280 x 720,
    // the entry shown halved.
    options.size = {2560, 1440};
    int passes = 0;
    options.firstScene = [&passes](vn::Core* core) {
        ++passes;
        return new scenes::Menu(core);
    };
    const auto windowIs = [](int expectedWidth, int expectedHeight) {
        return checkStep([expectedWidth, expectedHeight](vn::Core* core) {
            int width = 0;
            int height = 0;
            glfwGetWindowSize(core->getWindow(), &width, &height);
            EXPECT_EQ(width, expectedWidth);
            EXPECT_EQ(height, expectedHeight);
        });
    };
    const bool ran = runScript(
        data,
        {videoPageReady(),
         windowIs(1280, 720),
         checkStep([](vn::Core* core) {
             EXPECT_EQ(videoRow(core, resolutionRow)->getOptionText(), "2560 x 1440");
         }),
         moveTo(resolutionRow),
         keyStep(0.1f, GLFW_KEY_RIGHT),
         waitUntil([](vn::Core* core) {
             // The next entry after 2560 x 1440. Applied, it gives a window of 2560 / 2 by 1600 /
             // 2, which is 1280 x 800.
             return videoRow(core, resolutionRow)->getOptionText() == "2560 x 1600";
         }),
         moveTo(applyRow),
         keyStep(0.1f, GLFW_KEY_ENTER),
         {0.0f, [&passes](vn::Core*) { return passes == 2; }},
         videoPageReady(),
         windowIs(1280, 800),
         checkStep([this](vn::Core* core) {
             EXPECT_EQ(videoRow(core, resolutionRow)->getOptionText(), "2560 x 1600");
             // No fallback, so the 1280 x 800 window is the chosen entry, not a substitute.
             EXPECT_FALSE(data.windowFallback) << "the window is the one chosen";
         }),
         quitStep(0.5f)},
        options);
    ASSERT_TRUE(ran);
    const VideoSettings saved = savedSettings();
    // The file stores the entry in pixels, 2560 x 1600, not the window's 1280 x 800.
    EXPECT_EQ(saved.x, 2560);
    EXPECT_EQ(saved.y, 1600);
}

TEST_F(MenuVideoTest, CzechPage) {
    // Language 1 is set in the config and its texts are loaded, so the page is drawn in that
    // language.
    data.config.language = 1;
    data.texts.load(&data, 1);
    data.returnTo = "Video";
    // As after Apply: the page comes back in the colour the menu had before the restart.
    data.color = menuColor;
    data.hueIndex = menuHue;
    const bool ran = runScript(
        data, {videoPageReady(), shootStep(1.5f, "VideoPageCzech"), quitStep(0.1f)}, options);
    ASSERT_TRUE(ran);
    const vn::test::Screenshot shot = vn::test::readScreenshot(screenshotPath("VideoPageCzech"));
    ASSERT_TRUE(shot.loaded());
    // More than 300 pixels brighter than 200 in the left half show that rows and headers were
    // drawn there.
    EXPECT_GT(menutest::countBright(shot, 0, 0, shot.width / 2, shot.height, 200), 300)
        << "the rows and headers on the left half";
}

} // namespace
