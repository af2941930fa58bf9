// The engine as the game drives it: start-up and logging, a scene with every kind of
// drawable, tweens, a scheduled task and a key press from the display server, a screenshot,
// the exit, and the restart with a second core in the same process that draws again. Then
// the pictures, the run's log and the system report are checked.
#include "engine/animation/Easing.h"
#include "engine/animation/Group.h"
#include "engine/animation/Tweens.h"
#include "engine/assets/Archive.h"
#include "engine/assets/AssetManager.h"
#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Scheduler.h"
#include "engine/core/detail/Clock.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Quad.h"
#include "engine/scene/QuadArray.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/CloseRequest.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/KeyStroke.h"
#include "tests/support/LeakCheckPause.h"
#include "tests/support/Pixels.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestFonts.h"

#include <GLFW/glfw3.h>
#include <dlfcn.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using vn::Color;
using vn::Vector2;
using vn::test::near;
using vn::test::Pixel;
using vn::test::Screenshot;

constexpr int WindowWidth = 320;
constexpr int WindowHeight = 180;
// The pass after which the test acts (presses a key, asks for a screenshot): every tween
// and task of the scene has long finished by then.
constexpr int ActingPass = 30;
// A run that has not ended by this pass has lost its way.
constexpr int LastPass = 200;

// What the screen shows for a colour channel drawn as the byte value: the post pass raises
// the linear value to 1 / exponent (the renderer's stored gamma); without it, exponent 1.
std::function<int(int)> shades(double exponent) {
    return [exponent](int value) {
        return vn::test::srgbEncode(std::pow(value / 255.0, 1.0 / exponent));
    };
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// 5 March 2024, 18:07:09 local time: the log's clock, so that its lines can be compared.
std::time_t logTime() {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 18;
    local.tm_min = 7;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The sheet texture, 16 x 8 pixels: red on the left half, blue on the right. Frames
// "Red.png" (0, 0, 8, 8) and "Blue.png" (8, 0, 8, 8).
std::string sheetTexture() {
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < 8; ++row) {
        for (int x = 0; x < 16; ++x) {
            if (x < 8) {
                pixels.insert(pixels.end(), {255, 0, 0, 255});
            } else {
                pixels.insert(pixels.end(), {0, 0, 255, 255});
            }
        }
    }
    return vn::test::makeKtx(vn::test::glRgba8, 16, 8, pixels).bytes();
}

const char* const sheetDescription = R"({"frames": [
    {"filename": "Red.png", "frame": {"x": 0, "y": 0, "w": 8, "h": 8}},
    {"filename": "Blue.png", "frame": {"x": 8, "y": 0, "w": 8, "h": 8}}
]})";

// The game's asset archive, as it hands it to the engine.
std::vector<char> assetArchive() {
    return vn::test::ArchiveBuilder()
        .add("Textures/Sheet.json", sheetDescription)
        .add("Textures/Sheet.ktx", sheetTexture())
        .add("Fonts/Sans.ttf", vn::test::readFontFile(vn::test::sansFont))
        .build();
}

// The scene of both runs, in logical pixels (the window's 320 x 180), y downwards:
//
//   y 14..46    red sprite at x 14..46; blue sprite at x 64..96, moved down by a tween to
//               y 54..86; the label "█" around (150, 30), tinted from white to yellow; a
//               quad at x 200..240, y 10..50, darkened by a scheduled task to grey 128
//   y 100..140  a quad array: green at x 10..50, green at half opacity at x 60..100; the
//               key marker, a white quad at x 110..150, hidden until a key is pressed
//   x 160..320  a sprite showing a half-size render texture, cleared to cyan, with a
//   y 90..180   magenta quad drawn into its top-left quarter
class Showcase : public vn::Scene {
public:
    explicit Showcase(vn::Core* core) : vn::Scene(core) {}

    void initialize() override {
        auto* self = static_cast<vn::Node*>(this);
        red = create<vn::Sprite>(std::string("#Red.png"), self, 0);
        red->setPosition({30, 30});
        red->setScale(4.0f);

        blue = create<vn::Sprite>(std::string("#Blue.png"), self, 0);
        blue->setPosition({80, 30});
        blue->setScale(4.0f);
        blue->play(new vn::Group(true,
                                 vn::tweens::Move::to(blue, {80, 70}, 0.25f, vn::ease::linear),
                                 vn::tweens::call([this](void*) { moved = true; }, nullptr)),
                   1);

        label =
            create<vn::Label>(std::string("\u2588"), std::string("@Fonts/Sans.ttf"), 40u, self, 0);
        label->setPosition({150, 30});
        label->play(vn::tweens::Tint::to(label, Color(255, 255, 0, 255), 0.2f, vn::ease::sine), 1);

        grey = create<vn::Quad>(self, 0);
        grey->setPoints(square(200, 10).data());
        // Darker at 0.1, 0.2 and 0.3 seconds.
        getCore()->getScheduler()->schedule(
            [this] {
                const std::uint8_t levels[] = {192, 160, 128};
                const std::uint8_t level = levels[std::min(darkenings, 2)];
                grey->setColor(Color(level, level, level, 255));
                ++darkenings;
            },
            0.1f, 2, "Darken", this, 0.1f);

        quads = create<vn::QuadArray>(self, 0);
        quads->setColor(Color(0, 255, 0, 255));
        quads->setQuads({{1.0f, 0.0f, square(10, 100)}, {0.5f, 0.0f, square(60, 100)}});

        marker = create<vn::Quad>(self, 0);
        marker->setPoints(square(110, 100).data());
        marker->setVisible(false);

        target = create<vn::RenderTexture>(getCore(), vn::Resolution::Half, false,
                                           Color(0, 255, 255, 255), 0, vn::Texture::Format::RGBA8,
                                           false);
        auto* drawnInto = create<vn::Quad>(self, 0);
        drawnInto->setColor(Color(255, 0, 255, 255));
        drawnInto->setPoints(
            std::array<Vector2<float>, 4>{{{0, 45}, {80, 45}, {80, 0}, {0, 0}}}.data());
        drawnInto->setRenderTarget(target);
        auto* shown = create<vn::Sprite>(&target->getTexture(), self, 0);
        shown->setPosition({240, 135});
    }

    // A 40 x 40 square from (left, top), corners as quads take them:
    // bottom-left, bottom-right, top-right, top-left.
    static std::array<Vector2<float>, 4> square(float left, float top) {
        return {{{left, top + 40}, {left + 40, top + 40}, {left + 40, top}, {left, top}}};
    }

    vn::Sprite* red = nullptr;
    vn::Sprite* blue = nullptr;
    vn::Label* label = nullptr;
    vn::Quad* grey = nullptr;
    vn::Quad* marker = nullptr;
    vn::QuadArray* quads = nullptr;
    vn::RenderTexture* target = nullptr;
    int darkenings = 0;
    bool moved = false;
};

// Checks a screenshot of the showcase. shade gives what the screen shows for a channel
// value; marker whether the key marker is shown.
void expectShowcase(const Screenshot& picture, Showcase& scene,
                    const std::function<int(int)>& shade, bool marker) {
    ASSERT_EQ(picture.width, WindowWidth);
    ASSERT_EQ(picture.height, WindowHeight);
    const Pixel black{0, 0, 0};
    EXPECT_TRUE(near(picture.at(30, 30), {255, 0, 0})) << "the red frame of the sheet";
    EXPECT_TRUE(near(picture.at(80, 70), {0, 0, 255})) << "the blue frame, moved";
    EXPECT_TRUE(near(picture.at(80, 40), black)) << "where the blue frame started";

    const vn::Rect<float> box = scene.label->getBoundingBox(true);
    ASSERT_GT(box.width, 10.0f);
    ASSERT_GT(box.height, 20.0f);
    const int centreX = static_cast<int>(box.x + box.width / 2);
    const int centreY = static_cast<int>(box.y + box.height / 2);
    EXPECT_NEAR(centreX, 150, 20);
    EXPECT_TRUE(near(picture.at(centreX, centreY), {255, 255, 0})) << "the label, tinted";
    EXPECT_TRUE(near(picture.at(static_cast<int>(box.x + box.width) + 3, centreY), black))
        << "right of the label";

    const int grey = shade(128);
    EXPECT_TRUE(near(picture.at(220, 30), {grey, grey, grey})) << "the quad, darkened";
    EXPECT_TRUE(near(picture.at(30, 120), {0, 255, 0})) << "the opaque quad of the array";
    EXPECT_TRUE(near(picture.at(80, 120), {0, shade(127), 0})) << "the half-opaque quad";
    EXPECT_TRUE(near(picture.at(130, 120), marker ? Pixel{255, 255, 255} : black))
        << "the key marker";

    EXPECT_TRUE(near(picture.at(200, 112), {255, 0, 255})) << "drawn into the render texture";
    const std::pair<int, int> cyan[] = {{280, 112}, {200, 160}, {280, 160}};
    for (const auto& [x, y] : cyan) {
        EXPECT_TRUE(near(picture.at(x, y), {0, 255, 255}))
            << "the render texture at " << x << ", " << y;
    }
    EXPECT_TRUE(near(picture.at(5, 170), black)) << "the background";
    EXPECT_TRUE(near(picture.at(150, 80), black)) << "the background";
}

// One pass of the game's restart loop up to run, and the loop's passes as the test sees
// them.
class EngineRun {
public:
    // The core of one pass: created, registered, windowed and initialised as the game does,
    // with its assets loaded.
    explicit EngineRun(void* userData) {
        const vn::test::LeakCheckPause pause;
        vn::seed();
        core = std::make_unique<vn::Core>();
        core->setUserData(userData);
        vn::setCore(core.get());
        // No window callback reaches the game until the core stands.
        core->callbacksBlocked = true;
        core->initializeWindow("Engine end-to-end test", false, 0, {WindowWidth, WindowHeight},
                               false);
        core->initialize("/EngineEndToEndTest", 1.6f, 1.7777778f, false, false, false, -1.0f, 1.0f,
                         10.0f, 10000.0f);
        core->callbacksBlocked = false;
        core->setCursorVisible(false);
        core->getAssetManager()->loadFrames("@Textures/Sheet", false, true);
        scene = new Showcase(core.get());

        // Only the frames draw through OpenGL: the leak check looks away for them alone.
        events().preRender.attach(this, [this] {
            framePause.emplace();
            return true;
        });
        events().postRender.attach(this, [this] {
            framePause.reset();
            if (afterPass) {
                afterPass(pass);
            }
            ++pass;
            if (pass >= LastPass) {
                core->exit();
            }
            return true;
        });
    }
    ~EngineRun() {
        const vn::test::LeakCheckPause pause;
        core.reset();
    }
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;

    vn::EventDispatcher& events() { return *core->getEventDispatcher(); }
    void run() { core->run(scene); }

    std::unique_ptr<vn::Core> core;
    Showcase* scene = nullptr; // owned by the core
    int pass = 0;              // passes drawn so far
    // Called after each drawn pass with its number.
    std::function<void(int)> afterPass;

private:
    std::optional<vn::test::LeakCheckPause> framePause;
};

class EngineEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        // The windowing library unloads the system's OpenGL library when it ends; kept loaded,
        // what that library leaves behind stays attributable for tests/lsan.supp.
        (void)dlopen("libGL.so.1", RTLD_LAZY | RTLD_NODELETE);
        vn::detail::setLogClock(logTime);
        vn::detail::setClock([this] { return now += clockStep; });
    }
    void TearDown() override {
        vn::detail::setClock(nullptr);
        vn::detail::setLogClock(nullptr);
        vn::detail::resetLogging();
        vn::setAssetStorageData({});
    }

    // The engine clock: every read advances it by clockStep.
    double now = 1000.0;
    double clockStep = 1.0 / 60.0;

    vn::test::TemporaryFolder folder;
    vn::test::EnvironmentOverride dataHome{"XDG_DATA_HOME", folder.path().c_str()};
};

TEST_F(EngineEndToEndTest, TheGameLoopRunsRestartsAndLeavesItsPicturesAndLogs) {
    vn::initialize("EngineEndToEndTest");
    vn::startLogging("EngineEndToEndTest", "Engine End-To-End Test");
    vn::setAssetStorageData(assetArchive());
    const std::string firstShot = folder.file("First.png");
    const std::string secondShot = folder.file("Second.png");
    const std::string report = "EngineEndToEndTest/Logs/Engine.log";
    // What the game keeps for the whole process and hands every core as its user data.
    int gameRecord = 0;
    std::string monitorResolution;
    int colorDepth = 0;

    {
        SCOPED_TRACE("the first pass of the restart loop");
        EngineRun first(&gameRecord);
        ASSERT_FALSE(folder.read(report).empty()) << "initialize writes the system report";
        std::filesystem::remove(folder.file(report));
        // Variable steps: with the clock read once a pass, every pass simulates 1/60 s.
        first.core->setFramerateLimit(0);
        first.core->getRenderer()->setGamma(1.1f);
        ASSERT_TRUE(first.core->getRenderer()->isPostProcessingEnabled());

        std::vector<int> pressed;
        std::vector<int> released;
        bool screenshotAsked = false;
        // The game's handlers reach the core and their record through the registered core.
        first.events().keyPressed.attach(&pressed, [&](int key) {
            pressed.push_back(key);
            vn::log<vn::LogLevel::Info>("Test", "Key {} pressed.", key);
            EXPECT_EQ(vn::getCore()->getUserData(), &gameRecord);
            first.scene->marker->setVisible(true);
            vn::getCore()->saveScreenshot(firstShot);
            screenshotAsked = true;
            return true;
        });
        first.events().keyReleased.attach(&released, [&](int key) {
            released.push_back(key);
            return true;
        });
        std::vector<float> blueHeights;
        first.afterPass = [&](int pass) {
            blueHeights.push_back(first.scene->blue->getPosition().y);
            if (pass == ActingPass) {
                vn::test::sendKey(first.core->getWindow(), GLFW_KEY_ENTER, true);
                vn::test::sendKey(first.core->getWindow(), GLFW_KEY_ENTER, false);
            } else if (screenshotAsked) {
                first.core->exit();
            }
        };
        first.run();

        EXPECT_EQ(pressed, std::vector<int>{GLFW_KEY_ENTER});
        EXPECT_EQ(released, std::vector<int>{GLFW_KEY_ENTER});
        // Ended by exit in the pass after the key press: the window is hidden.
        EXPECT_EQ(first.pass, ActingPass + 2);
        EXPECT_EQ(glfwGetWindowAttrib(first.core->getWindow(), GLFW_VISIBLE), GLFW_FALSE);

        EXPECT_EQ(first.scene->darkenings, 3);
        EXPECT_TRUE(first.scene->moved);
        // The blue sprite went down smoothly: a quarter second at 60 steps a second.
        ASSERT_FALSE(blueHeights.empty());
        int between = 0;
        for (std::size_t i = 1; i < blueHeights.size(); ++i) {
            EXPECT_GE(blueHeights[i], blueHeights[i - 1]);
            between += blueHeights[i] > 30.0f && blueHeights[i] < 70.0f ? 1 : 0;
        }
        EXPECT_GE(between, 12);
        EXPECT_LE(between, 16);
        EXPECT_EQ(blueHeights.back(), 70.0f);
        const Color tint = first.scene->label->getColor();
        EXPECT_EQ((std::vector<int>{tint.r, tint.g, tint.b}), (std::vector<int>{255, 255, 0}));

        // The renderer's stored gamma is the setting times 1 / 2.2.
        expectShowcase(vn::test::readScreenshot(firstShot), *first.scene,
                       shades(1.1f * 0.45454544f), true);

        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        ASSERT_GE(count, 1);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[0]);
        monitorResolution = fmt::format("Resolution: {}x{}", mode->width, mode->height);
        colorDepth = mode->redBits + mode->greenBits + mode->blueBits;
    }
    EXPECT_EQ(vn::getCore(), nullptr) << "the destroyed core is no longer registered";

    {
        SCOPED_TRACE("the second pass of the restart loop");
        EngineRun second(&gameRecord);
        // Fixed steps of 1/60 s with the frame limiter, which reads the clock often.
        clockStep = 1.0 / 600.0;
        second.core->setFramerateLimit(60);
        EXPECT_FALSE(second.core->getRenderer()->isPostProcessingEnabled());
        int closings = 0;
        second.events().windowClose.attach(&closings, [&] {
            ++closings;
            return true;
        });
        second.afterPass = [&](int pass) {
            if (pass == ActingPass) {
                second.core->saveScreenshot(secondShot);
            } else if (pass == ActingPass + 1) {
                vn::test::requestClose(second.core->getWindow());
            }
        };
        second.run();

        // The close request arrives with the events of a later pass and ends the loop after it.
        EXPECT_EQ(closings, 1);
        EXPECT_GE(second.pass, ActingPass + 3);
        EXPECT_LT(second.pass, LastPass);
        EXPECT_EQ(second.scene->darkenings, 3);
        expectShowcase(vn::test::readScreenshot(secondShot), *second.scene, shades(1.0), false);
    }

    vn::stopLogging();
    vn::deinitialize();

    const std::string stamp = "05.03.2024 18:07:09";
    const std::vector<std::string> logLines =
        linesOf(folder.read("Glimmerfall/Logs/Glimmerfall.log"));
    const std::vector<std::string> expectedLog = {
        "",
        "Engine End-To-End Test",
        "----------------------",
        "",
        stamp + " | Info    | Platform | Linux",
        stamp + " | Info    | Test | Key 257 pressed.",
    };
    EXPECT_EQ(logLines, expectedLog);
    EXPECT_FALSE(std::filesystem::exists(
        folder.file("EngineEndToEndTest/Logs/EngineEndToEndTest-05-03-2024-18-07-09-" +
                    std::to_string(::getpid()) + ".log")))
        << "a run without errors keeps only the copy";

    const std::string written = folder.read(report);
    EXPECT_EQ(occurrences(written, "Varneth Engine"), 1u) << "the second core's report replaced";
    EXPECT_TRUE(written.starts_with("\nVarneth Engine\n--------------\n\n"
                                    "Renderer: \"OpenGL 3.3\"\n\n\n\nSystem\n------\n\nName: \""))
        << written;
    for (const std::string& part :
         {std::string("\n\n\nCPU\n---\n\nModel: \""), std::string("\n\n\nRAM\n---\n\nPhysical: "),
          std::string("\n\n\nGPU #1\n------\n\nSelected: Yes\nVendor: \"Software\"\n"),
          std::string("\n\n\nRender Target Formats\n---------------------\n\nsRGB: Supported\n\n"
                      "R8: Supported\nRG8: Supported\nRGBA8: Supported\n\n"),
          std::string("\nRGBA16: Supported\n\nMax Texture Size: "),
          std::string("\n\n\nMonitor #1\n----------\n\nName: \""), "\n" + monitorResolution + "\n",
          fmt::format("\nColor Depth: {}bit\n", colorDepth)}) {
        EXPECT_NE(written.find(part), std::string::npos) << part << "\nis not in\n" << written;
    }
}

} // namespace
