#include "game/shell/app/Program.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/app/Backdrop.h"
#include "platform/linux/MessageBox.h"
#include "tests/game/shell/ShellAssets.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

TEST(ProgramTest, FrameRateLimits) {
    const struct {
        int setting;
        int limit;
    } cases[] = {{30, 30}, {60, 60}, {120, 120}, {144, 144}, {50, 0}, {0, 0}, {-60, 0}, {240, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(getFramerateLimit(c.setting), c.limit) << c.setting;
    }
}

TEST(ProgramTest, GammaStepsAreClampedAndWrittenBack) {
    const struct {
        int setting;
        int stored;
        float gamma;
    } cases[] = {{-25, -10, 0.75f}, {-10, -10, 0.75f}, {-4, -4, 0.9f}, {0, 0, 1.0f},
                 {3, 3, 1.15f},     {10, 10, 1.5f},    {12, 10, 1.5f}};
    for (const auto& c : cases) {
        int setting = c.setting;
        EXPECT_FLOAT_EQ(applyGammaSetting(setting), c.gamma) << c.setting;
        EXPECT_EQ(setting, c.stored);
    }
}

TEST(ProgramTest, HalfResolutionOnlyOnWideScreensWhenAskedFor) {
    EXPECT_TRUE(useHalfResolution(2560, true));
    EXPECT_TRUE(useHalfResolution(3840, true));
    EXPECT_FALSE(useHalfResolution(2559, true));
    EXPECT_FALSE(useHalfResolution(3840, false));
}

// The steps of twenty passes on cores without a window, each showing the backdrop and
// running its bake: everything a pass makes goes with the pass (the leak checker of the
// test build reports what would not), and the sound banks are loaded in the first only.
TEST(ProgramTest, TwentyPassesLeaveNothingBehind) {
    vn::test::TemporaryFolder folder;
    GameData data;
    data.returnTo = "Start";
    const ProgramSetup setup = {
        shelltest::writeAssetFiles(folder.path() + "/", shelltest::shellArchive().build()),
        [](vn::Core* core, bool) -> vn::Scene* { return new scenes::Backdrop(core); }};
    PassState state;
    const shelltest::LogCapture log;
    for (int pass = 0; pass < 20; ++pass) {
        if (pass == 1) {
            // The banks are missing here, so the first load turned the sound off: on again,
            // so that another load would try the banks and say so in the log.
            ASSERT_NE(data.audio.studio, nullptr);
            EXPECT_EQ(log.count("Assets.2.dat: "), 1) << "one load in the first pass";
            data.audio.available = true;
        }
        auto core = std::make_unique<vn::Core>();
        core->setUserData(&data);
        core->initializeHeadless({1280, 720}, {1280, 720});
        vn::Scene* scene = preparePass(core.get(), data, setup, state);
        EXPECT_FALSE(state.firstPass);
        EXPECT_TRUE(state.audioLoaded);
        core->run(scene);
        for (int frame = 0; frame < 4; ++frame) {
            core->getTweener()->tick(1.0f / 60.0f);
            core->redraw();
            core->getEventDispatcher()->postRender.dispatch();
        }
        ASSERT_NE(data.cursor, nullptr);
        endPass(core.get(), data);
        EXPECT_EQ(data.renderTarget1, nullptr);
        EXPECT_EQ(data.blurTargets[1], nullptr);
        EXPECT_EQ(data.stats.core, nullptr);
        core.reset();
    }
    EXPECT_EQ(log.count("Assets.2.dat: "), 1) << "the banks are loaded once per process";
    data.audio.available = false;
    vn::setAssetStorageData({});
}

// The display goes away while the box of a failed save of the progress is up, on the
// thread that saves: the way out saves the settings and ends, though that save still holds
// the progress's lock (waiting for it would hang the game for ever). The child process the
// way out ends is stopped by an alarm should it hang.
TEST(ProgramTestDeathTest, ADisplayLostUnderTheBoxOfAFailedSaveStillEndsWithTheSettings) {
    const shelltest::DataFolder folder;
    // "Stats" a folder: no save of the progress can write it.
    std::filesystem::create_directories(folder.file("Stats"));
    EXPECT_EXIT(
        {
            ::alarm(20);
            GameData data;
            data.config.load();
            data.stats.load();
            platform::linux::setBoxPresenter(
                [](platform::linux::BoxIcon, const std::string&, const std::string&) {
                    vn::leaveWithoutDisplay(":9");
                });
            vn::setDisplayLostAction([&data] { shutDownWithoutDisplay(data); });
            // A change that only the way out writes.
            data.config.music = 0.25f;
            data.stats.save(true);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_NE(folder.read("Config").find("\"music\" : 0.25"), std::string::npos)
        << folder.read("Config");
}

// The display goes away under the box of a failed save of the settings, and the way out's
// save of the progress fails too (both in one folder that takes nothing): the progress's box
// comes and goes inside the settings' one, which is still up, so the way out does not save
// the settings again (their save holds their lock) and ends.
TEST(ProgramTestDeathTest, ADisplayLostUnderTheSettingsBoxEndsThoughTheProgressSaveFailsToo) {
    const shelltest::DataFolder folder;
    std::filesystem::create_directories(folder.file("Stats"));
    EXPECT_EXIT(
        {
            ::alarm(20);
            GameData data;
            data.config.load();
            data.stats.load();
            // Since the settings were read, their folder takes no file.
            std::filesystem::remove(folder.file("Config"));
            std::filesystem::create_directories(folder.file("Config"));
            platform::linux::setBoxPresenter(
                [](platform::linux::BoxIcon, const std::string&, const std::string& message) {
                    // The first box is the settings'; once the display is lost, a box only
                    // writes its text.
                    std::fprintf(stderr, "box: %s\n", message.substr(0, 20).c_str());
                    if (!vn::isDisplayLost()) {
                        vn::leaveWithoutDisplay(":9");
                    }
                });
            vn::setDisplayLostAction([&data] { shutDownWithoutDisplay(data); });
            data.config.save(true);
        },
        testing::ExitedWithCode(0),
        "box: Some of your setti.*box: Your progress");
}

} // namespace
