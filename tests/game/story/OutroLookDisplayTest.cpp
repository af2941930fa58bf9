// The last chapter's ending as the game draws it under the display server, with the content
// the build packed, after level 100 is won by the line of its proof: its screens at the reveal,
// after the first step and at the logo, kept in build/tests/screenshots (Outro-Start: the scene
// under its thin frame; Outro-FirstStep: the particles in the shape of level 100 with its lights;
// Outro-Logo: the logo over black), and its two shadow layers drawn over a light that covers the
// left half of their light mask: each is lighter where the light is than where it is not
// (Outro-Shadows).
#include "game/puzzle/Game.h"
#include "game/shell/transitions/Transition.h"
#include "game/story/Outro.h"
#include "game/story/OutroStepMath.h"
#include "game/story/OutroTimeline.h"
#include "tests/game/menus/menu/DemoProofs.h"
#include "tests/game/menus/menu/LevelPlay.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/Pixels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;
using menutest::shootStep;
using menutest::waitUntil;

// A shadow layer copied onto the screen: its program state and its flip, a shadow map of
// full strength and a light mask lit on its left half. 400 x 400 pixels about its centre.
struct ShadowProbe {
    vn::Vector2<float> centre;
    vn::Sprite* sprite = nullptr;
};
constexpr float probeSide = 400.0f;
constexpr int probeInset = 60; // the pixels compared lie this far inside the probe's sides

class OutroLookDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    OutroLookDisplayTest() {
        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        options.folder = folder->path();
        options.limit = 400.0f;
        // The last level of the last chapter, played again; the ending not seen yet.
        data.stats.reset(true);
        for (std::size_t i = 0; i + 1 < data.stats.levels.size(); ++i) {
            data.stats.levels[i] = Stats::levelSolved;
        }
        data.stats.levels.back() = Stats::levelStarted;
        data.stats.tutorials.fill(true);
        data.stats.tooltips.fill(true);
        data.stats.chapters.fill(Stats::chapterIntroSeen);
        data.stats.last = 100;
        data.config.loaded = true;
        data.returnTo = "";
        data.failures = 1; // a retry: the board stands in place
        options.firstScene = [](vn::Core* core) { return new scenes::Game(false, 100, core); };
        timeline = makeOutroTimeline(data.texts, 4, outroSetCount(4));
    }

    static Outro* ending(vn::Core* core) {
        auto* game = dynamic_cast<scenes::Game*>(core->getScene());
        return game != nullptr ? static_cast<Outro*>(game->outro) : nullptr;
    }
    static ScriptStep whenShape(int shape) {
        return waitUntil([shape](vn::Core* core) {
            const Outro* outro = ending(core);
            return outro != nullptr && outro->currentSet == shape;
        });
    }

    // 4 x 4 textures: the shadow map opaque everywhere, the light mask red on its two left
    // columns only.
    void makeProbeTextures() {
        shadowMap = std::make_unique<vn::Texture>();
        lightMask = std::make_unique<vn::Texture>();
        for (vn::Texture* texture : {shadowMap.get(), lightMask.get()}) {
            texture->create({4, 4}, vn::Texture::Format::RGBA8);
        }
        std::uint8_t* shadow = shadowMap->getData();
        std::uint8_t* light = lightMask->getData();
        for (int i = 0; i < 16; ++i) {
            const bool lit = i % 4 < 2;
            for (int c = 0; c < 4; ++c) {
                shadow[4 * i + c] = 255;
                light[4 * i + c] = c == 3 || (c == 0 && lit) ? 255 : 0;
            }
        }
        shadowMap->update();
        lightMask->update();
    }
    // Over a white screen, the two shadow layers of the ending copied as probes.
    ScriptStep showProbes() {
        return {0.0f, [this](vn::Core* core) {
                    auto* game = dynamic_cast<scenes::Game*>(core->getScene());
                    const Outro* outro = ending(core);
                    if (!std::filesystem::exists(screenshotPath("Outro-Start"))) {
                        return false; // the screen before them is not drawn yet
                    }
                    if (game == nullptr || outro == nullptr || outro->fixedShadows == nullptr) {
                        ADD_FAILURE() << "no ending with its shadow layers";
                        return true;
                    }
                    makeProbeTextures();
                    backdrop = addScreenQuad(game, 200000, 1.0f, false, nullptr);
                    backdrop->setColor({255, 255, 255, 255});
                    const std::array<const vn::Sprite*, 2> layers{game->shadowSprite,
                                                                  outro->fixedShadows};
                    for (std::size_t i = 0; i < probes.size(); ++i) {
                        vn::Sprite* probe = game->create<vn::Sprite>(
                            shadowMap.get(), static_cast<vn::Node*>(game), 200001);
                        probe->set3D(false);
                        probe->setProjection(vn::Projection::Orthographic);
                        probe->setColor({0, 0, 0, 255});
                        probe->setOpacity(0.5f);
                        probe->setPosition(probes[i].centre);
                        probe->setScale(probeSide / 4.0f);
                        probe->setFlipped(layers[i]->isFlipped());
                        probe->setShaderState(layers[i]->getShaderState());
                        probe->setTexture(lightMask.get(), false, 1);
                        probes[i].sprite = probe;
                    }
                    core->saveScreenshot(screenshotPath("Outro-Shadows"));
                    return true;
                }};
    }
    ScriptStep removeProbes() {
        return {0.0f, [this](vn::Core* core) {
                    if (!std::filesystem::exists(screenshotPath("Outro-Shadows"))) {
                        return false; // the frame with the probes is not drawn yet
                    }
                    static_cast<void>(core);
                    for (ShadowProbe& probe : probes) {
                        if (probe.sprite != nullptr) {
                            probe.sprite->detachSelf(true);
                            probe.sprite = nullptr;
                        }
                    }
                    if (backdrop != nullptr) {
                        backdrop->detachSelf(true);
                        backdrop = nullptr;
                    }
                    return true;
                }};
    }
    // Ends the pass, the probes' textures freed while the renderer is still there.
    ScriptStep quit() {
        return {1.0f, [this](vn::Core* core) {
                    shadowMap.reset();
                    lightMask.reset();
                    core->exit();
                    return true;
                }};
    }

    GameData data;
    menutest::RunOptions options;
    menutest::LevelPlayer player{data};
    menutest::ScriptClock clock;
    OutroTimeline timeline;
    // The upside-down shadow layer of the scene, then the ending's fixed copy.
    std::array<ShadowProbe, 2> probes{{{{560.0f, 540.0f}}, {{1360.0f, 540.0f}}}};
    vn::Quad* backdrop = nullptr;
    std::unique_ptr<vn::Texture> shadowMap;
    std::unique_ptr<vn::Texture> lightMask;
};

TEST_F(OutroLookDisplayTest, TheLastChapterEndingFromItsRevealToTheLogo) {
    for (const char* name : {"Outro-Start", "Outro-Shadows", "Outro-FirstStep", "Outro-Logo"}) {
        std::filesystem::remove(screenshotPath(name));
    }
    const int shapes = outroSetCount(4);
    std::vector<std::pair<int, int>> line;
    for (const vn::Vector2<int> cell : menutest::readProofLines(GLIMMERFALL_PROOFS, 100).plain) {
        line.emplace_back(cell.x, cell.y);
    }
    const bool ran = runScript(
        data,
        {clock.start(), player.levelRuns(100, true), player.playLine(line),
         player.continueUntil([](vn::Core* core) { return ending(core) != nullptr; }),
         // The cover gone: the scene under its frame, zooming in.
         shootStep(0.375f + timeline.reveal + 3.5f, "Outro-Start"), showProbes(), removeProbes(),
         whenShape(shapes - 3), // the first step
         shootStep(2.0f, "Outro-FirstStep"),
         whenShape(-1), // the logo step
         shootStep(5.5f, "Outro-Logo"), quit()},
        options);
    if (!ran) {
        // The pass ended before the script did: the core that could free them is gone.
        static_cast<void>(shadowMap.release());
        static_cast<void>(lightMask.release());
    }
    ASSERT_TRUE(ran);

    const vn::test::Screenshot shadows = vn::test::readScreenshot(screenshotPath("Outro-Shadows"));
    ASSERT_TRUE(shadows.loaded());
    const auto brightness = [&](int x, int y) {
        const vn::test::Pixel p = shadows.at(x, y);
        return p.r + p.g + p.b;
    };
    EXPECT_GT(brightness(960, 540), 3 * 240) << "the white backdrop between the probes";
    for (std::size_t i = 0; i < probes.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "the scene's shadow layer" : "the ending's fixed copy");
        const int x0 = static_cast<int>(probes[i].centre.x - probeSide / 2.0f) + probeInset;
        const int x1 = static_cast<int>(probes[i].centre.x + probeSide / 2.0f) - probeInset;
        for (const int y : {420, 540, 660}) {
            const int underLight = brightness(x0, y);
            const int away = brightness(x1, y);
            EXPECT_GT(underLight, away + 3 * 60) << "lighter under the light, at y " << y;
            EXPECT_LT(away, 3 * 200) << "a shadow away from it";
        }
    }

    const vn::test::Screenshot start = vn::test::readScreenshot(screenshotPath("Outro-Start"));
    const vn::test::Screenshot first = vn::test::readScreenshot(screenshotPath("Outro-FirstStep"));
    const vn::test::Screenshot logo = vn::test::readScreenshot(screenshotPath("Outro-Logo"));
    ASSERT_TRUE(start.loaded());
    ASSERT_TRUE(first.loaded());
    ASSERT_TRUE(logo.loaded());
    // Pixels of a region, every second one each way, whose brightest channel passes level
    // (whatever colour the ending picked).
    const auto lit = [](const vn::test::Screenshot& shot, int x0, int y0, int x1, int y1,
                        int level) {
        int count = 0;
        for (int y = y0; y < y1; y += 2) {
            for (int x = x0; x < x1; x += 2) {
                const vn::test::Pixel p = shot.at(x, y);
                count += std::max({p.r, p.g, p.b}) > level ? 1 : 0;
            }
        }
        return count;
    };
    // The scene is back: a light picture inside a black frame.
    EXPECT_GT(lit(start, 200, 200, 1720, 880, 120), 100000) << "the scene revealed";
    EXPECT_EQ(lit(start, 0, 0, 1920, 8, 40), 0) << "the frame's top bar";
    EXPECT_GT(lit(first, 480, 200, 1440, 880, 180), 1000) << "the shape";
    // The logo over black.
    EXPECT_GT(lit(logo, 560, 340, 1360, 740, 150), 500) << "the logo";
    EXPECT_LT(lit(logo, 0, 300, 300, 780, 40), 10) << "black beside it";
}

} // namespace
