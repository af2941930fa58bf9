#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/app/Backdrop.h"
#include "game/shell/app/Program.h"
#include "tests/game/shell/ShellAssets.h"
#include "tests/support/CloseRequest.h"
#include "tests/support/DisplaySuite.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a pass looked like from its first scene.
struct PassRecord {
    bool firstPass = false;
    vn::Vector2<float> cursorAtStart;
    std::string returnTo;
    vn::Vector2<float> resolution;
    float gamma = 0.0f; // the renderer's exponent
    float noise = -1.0f;
    bool variableStep = false;
    float fixedStep = 0.0f;
    bool halfResolution = true;
    bool cursorVisible = true;
    bool programs = false;
    bool targets = false;
};

// After a few frames it writes down what it sees and ends the pass: the first pass asks
// for a restart, as the video options do.
class ProbeScene : public vn::Scene {
public:
    ProbeScene(vn::Core* core, PassRecord* record) : vn::Scene(core), record(record) {}

    void initialize() override {
        getCore()->getEventDispatcher()->update.attach(this, [this](float) {
            if (++frames == 20) {
                finish();
            }
            return true;
        });
    }

private:
    void finish() {
        vn::Core* core = getCore();
        auto& data = *static_cast<GameData*>(core->getUserData());
        record->resolution = data.resolution;
        record->gamma = core->getRenderer()->getGamma();
        record->noise = core->getRenderer()->getNoise();
        record->variableStep = core->isVariableStep();
        record->fixedStep = core->getFixedStep();
        record->halfResolution = data.halfResolution;
        record->cursorVisible = core->isCursorVisible();
        record->programs = data.colorProgram != nullptr && data.shadowsOn != nullptr;
        record->targets = data.renderTarget1 != nullptr && data.blurTargets[1] != nullptr;
        if (record->firstPass) {
            // What the video options do: new settings, saved, and a restart.
            data.config.video.framerate = 30;
            data.config.video.gamma = 3;
            data.config.video.noise = false;
            data.restartRequested = true;
            data.returnTo = "Video";
        }
        core->exit();
    }

    PassRecord* record;
    int frames = 0;
};

class RestartLoopTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    static void writeSettings(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(folder->file("Glimmerfall"));
        folder->write("Glimmerfall/" + name, text);
    }
};

TEST_F(RestartLoopTest, TwoPassesWithAVideoRestartBetween) {
    // A damaged "Config" is logged once logging runs; "Video" asks for a window of 800 x 500
    // at 50 frames a second (no limit) and a gamma step of -25.
    writeSettings("Config", "{ \"language\" : \"czech\", }");
    writeSettings("Video", R"({"fullscreen": false, "x": 800, "y": 500, "framerate": 50,
                               "gamma": -25, "noise": true, "vsync": false,
                               "lowResolution": true, "minimize": false, "display": 0})");
    vn::test::TemporaryFolder assets;
    auto data = std::make_unique<GameData>();
    data->controls = Controls::Gamepad;
    data->padIndex = 2;

    ASSERT_TRUE(startUp(*data));
    EXPECT_EQ(data->returnTo, "Start");
    EXPECT_TRUE(data->config.loaded);
    EXPECT_FALSE(data->texts.presentsLine.empty()) << "the texts are filled";
    EXPECT_TRUE(data->stats.showSaveIcon) << "the progress writer shows the save icon";

    std::vector<PassRecord> passes;
    passes.reserve(4);
    const ProgramSetup setup = {
        shelltest::writeAssetFiles(assets.path() + "/", shelltest::shellArchive().build()),
        [&](vn::Core* core, bool firstPass) -> vn::Scene* {
            auto& record = passes.emplace_back();
            record.firstPass = firstPass;
            const auto& gameData = *static_cast<GameData*>(core->getUserData());
            record.cursorAtStart = gameData.cursorPosition;
            record.returnTo = gameData.returnTo;
            EXPECT_EQ(gameData.stats.core, core);
            return new ProbeScene(core, &record);
        }};
    {
        const vn::test::LeakCheckPause pause;
        runPasses(*data, setup);
    }

    ASSERT_EQ(passes.size(), 2u);
    EXPECT_TRUE(passes[0].firstPass);
    EXPECT_FALSE(passes[1].firstPass);
    EXPECT_EQ(passes[0].returnTo, "Start");
    EXPECT_EQ(passes[1].returnTo, "Video");
    // Windowed: the width is the setting's, not the monitor's.
    EXPECT_EQ(passes[0].resolution, (vn::Vector2<float>{800, 500}));
    EXPECT_FALSE(passes[0].halfResolution);
    EXPECT_EQ(passes[0].cursorAtStart, (vn::Vector2<float>{0, 0}));
    EXPECT_EQ(passes[1].cursorAtStart, (vn::Vector2<float>{-800, -500})) << "outside the window";
    for (const PassRecord& pass : passes) {
        EXPECT_FALSE(pass.cursorVisible) << "the game draws its own pointer";
        EXPECT_TRUE(pass.programs);
        EXPECT_TRUE(pass.targets);
    }

    // Pass 1: gamma -25 applied as -10, no frame limit, the grain fading in.
    EXPECT_FLOAT_EQ(passes[0].gamma, 0.75f / 2.2f);
    EXPECT_TRUE(passes[0].variableStep);
    EXPECT_GT(passes[0].noise, 0.0f);
    EXPECT_LT(passes[0].noise, 0.0035f);
    // Pass 2: the new settings.
    EXPECT_FLOAT_EQ(passes[1].gamma, 1.15f / 2.2f);
    EXPECT_FALSE(passes[1].variableStep);
    EXPECT_FLOAT_EQ(passes[1].fixedStep, 1.0f / 30.0f);
    EXPECT_EQ(passes[1].noise, 0.0f);

    // What survives the restart.
    EXPECT_EQ(data->controls, Controls::Gamepad);
    EXPECT_EQ(data->padIndex, 2);
    EXPECT_EQ(data->config.video.x, 800);
    EXPECT_FALSE(data->restartRequested);
    // What goes with each pass.
    EXPECT_EQ(data->renderTarget1, nullptr);
    EXPECT_EQ(data->renderTarget7, nullptr);
    EXPECT_EQ(data->blurTargets[0], nullptr);
    EXPECT_EQ(data->stats.core, nullptr);

    // A change on an option page that was still open when the game ended.
    data->config.music = 0.45f;
    shutDown(*data);
    data.reset();
    EXPECT_NE(folder->read("Glimmerfall/Config").find("\"music\" : 0.45"), std::string::npos)
        << folder->read("Glimmerfall/Config");
    const std::string log = folder->read("Glimmerfall/Logs/Glimmerfall.log");
    const auto version = log.find("| Info    | Glimmerfall | Version 1.1.0 (Demo)\n");
    const auto damaged = log.find("| Error   | Config | Unable to parse the configuration");
    ASSERT_NE(version, std::string::npos) << log;
    ASSERT_NE(damaged, std::string::npos) << log;
    EXPECT_LT(version, damaged) << "the version line comes first, then the settings";
    EXPECT_EQ(log.find("Glimmerfall Prologue"), 1u) << "the log's header";
    EXPECT_EQ(data, nullptr);
}

// A pass that asks for a restart, as the video options do, and gets a signal from the
// system in the same frame.
class RestartThenSignal : public vn::Scene {
public:
    explicit RestartThenSignal(vn::Core* core) : vn::Scene(core) {}

    void initialize() override {
        getCore()->getEventDispatcher()->update.attach(this, [this](float) {
            if (++frames == 5) {
                static_cast<GameData*>(getCore()->getUserData())->restartRequested = true;
                vn::test::sendToThisProcess(SIGTERM);
                getCore()->exit();
            }
            return true;
        });
    }

private:
    int frames = 0;
};

// In a process of its own (a close request lasts for the rest of a process), which an
// alarm ends should the loop not end.
using RestartLoopTestDeathTest = RestartLoopTest;

// A restart asked for with a signal in the same pass, then the loop called once more;
// says how many passes ran and whether the log names the signal.
[[noreturn]] void restartWithASignal(vn::test::TemporaryFolder& dataFolder) {
    ::alarm(60);
    vn::closeOnTerminationSignals();
    std::filesystem::create_directories(dataFolder.file("Glimmerfall"));
    dataFolder.write("Glimmerfall/Video", R"({"fullscreen": false, "x": 320, "y": 200})");
    vn::test::TemporaryFolder assets;
    auto data = std::make_unique<GameData>();
    if (!startUp(*data)) {
        std::exit(2);
    }
    int passes = 0;
    const ProgramSetup setup = {
        shelltest::writeAssetFiles(assets.path() + "/", shelltest::shellArchive().build()),
        [&passes](vn::Core* core, bool) -> vn::Scene* {
            ++passes;
            return new RestartThenSignal(core);
        }};
    {
        const vn::test::LeakCheckPause pause;
        runPasses(*data, setup);
        std::fprintf(stderr, "passes after the restart: %d\n", passes);
        // The request came before this call: not even a first pass.
        runPasses(*data, setup);
        std::fprintf(stderr, "passes after another call: %d\n", passes);
    }
    shutDown(*data);
    const std::string log = dataFolder.read("Glimmerfall/Logs/Glimmerfall.log");
    std::fprintf(stderr, "logged: %d\n",
                 log.find("| Info    | Glimmerfall | The system asked the game to close "
                          "(SIGTERM).\n") != std::string::npos);
    std::exit(0);
}

TEST_F(RestartLoopTestDeathTest, ACloseRequestStartsNoFurtherPass) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(restartWithASignal(*folder), testing::ExitedWithCode(0),
                "passes after the restart: 1\npasses after another call: 1\nlogged: 1\n");
}

} // namespace
