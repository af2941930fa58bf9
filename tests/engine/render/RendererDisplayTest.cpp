/*
 * Pixel checks of the Renderer against a hidden window. Each test calls start to open a core with
 * a RequestScene, queues requests with chosen states, draws one frame and compares screenshot
 * pixels with expected colours within a tolerance. Expected colours treat request bytes as linear
 * values and pass them through srgbEncode. The engine is started once for the suite, while each
 * start opens a fresh core, so renderer and scene must not be used before start. The tests cover
 * the default programs, blend modes, drawing into a render texture, the gamma post pass,
 * letterboxing and framebuffer resizes.
 */
#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "engine/render/BlendMode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/Pixels.h"
#include "tests/support/RequestScene.h"
#include "tests/support/WindowResize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using vn::BlendMode;
using vn::Color;
using vn::Rect;
using vn::Renderer;
using vn::test::Pixel;
using vn::test::Screenshot;
using vn::test::srgbEncode;

// A colour given as bytes, drawn as it is: its channels are linear values.
Pixel encoded(Color c) {
    // Each byte becomes a linear value in 0..1 before encoding; alpha is dropped, since only the
    // three colour channels are compared.
    return {srgbEncode(c.r / 255.0), srgbEncode(c.g / 255.0), srgbEncode(c.b / 255.0)};
}

// A core with a hidden window, drawing one request scene; every picture is the screenshot the
// renderer writes of its back buffer.
class RendererDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("RendererDisplayTest"); }
    static void TearDownTestSuite() { stopEngine(); }

    // The renderer's own draws come back within 2 of the expected colour.
    static testing::AssertionResult near(const Pixel& actual, const Pixel& expected,
                                         int tolerance = 2) {
        // The tolerance defaults to 2; the post pass and gamma checks pass 1 and 3 instead.
        return vn::test::near(actual, expected, tolerance);
    }

    // A window of the size; the logical resolution is clamped to 16:10 .. 16:9.
    void start(vn::Vector2<int> window) {
        // The scene returned belongs to the core, and the renderer is taken from the core just
        // opened, so both pointers are refreshed on each start.
        scene = openCore<vn::test::RequestScene>("Renderer test", window);
        renderer = core->getRenderer();
    }

    Renderer::State state(vn::Shader::Program* program, const BlendMode* blend = nullptr,
                          vn::Texture* texture = nullptr,
                          vn::Projection projection = vn::Projection::Orthographic) const {
        // The state starts from the renderer's defaults, and only the program, blend mode, first
        // texture slot and projection are replaced.
        Renderer::State made(renderer);
        made.program = program;
        made.blendMode = blend;
        made.textures[0] = texture;
        made.projection = projection;
        return made;
    }
    Renderer::State untextured(const BlendMode* blend = nullptr) const {
        return state(renderer->getDefaultUntexturedProgram(), blend);
    }

    // A dynamic texture of 2 x 2 pixels, each of the given bytes.
    std::unique_ptr<vn::Texture> texture(vn::Texture::Format format,
                                         const std::vector<std::uint8_t>& pixel) {
        auto made = std::make_unique<vn::Texture>();
        made->create({2, 2}, format);
        // The bytes of one texel repeat over the 4 texels: i % pixel.size() cycles them, so a
        // 4-byte RGBA8 pixel fills 16 bytes and one A8 byte fills 4.
        for (std::size_t i = 0; i < 4 * pixel.size(); ++i) {
            made->getData()[i] = pixel[i % pixel.size()];
        }
        made->update();
        return made;
    }

    // Draws a frame of the scene and returns the screenshot of it.
    Screenshot draw() {
        // Refilling first puts the requests the scene queued into this frame.
        core->refillRequests();
        return drawScreenshot();
    }

    Renderer* renderer = nullptr;
    vn::test::RequestScene* scene = nullptr; // owned by the core
};

TEST_F(RendererDisplayTest, TheScreenshotIsAPngOfTheWindowAndTheReportNamesTheRenderer) {
    start({160, 90});
    // 160 x 90 is exactly 16:9, so the logical picture fills the window.
    EXPECT_FALSE(renderer->isLetterboxed());
    scene->add(untextured(), {{0, 0, 80, 90}}, Color(255, 0, 0, 255));
    const Screenshot picture = draw();
    ASSERT_EQ(picture.width, 160);
    ASSERT_EQ(picture.height, 90);
    EXPECT_TRUE(near(picture.at(10, 10), {255, 0, 0}));
    EXPECT_TRUE(near(picture.at(150, 80), {0, 0, 0})) << "cleared to opaque black";

    const std::string report = folder->read("RendererDisplayTest/Logs/Engine.log");
    // The engine log in the suite's folder names the renderer and reports sRGB support.
    EXPECT_NE(report.find("Renderer: \"OpenGL 3.3\""), std::string::npos) << report;
    EXPECT_NE(report.find("sRGB: Supported"), std::string::npos) << report;
}

TEST_F(RendererDisplayTest, EachDefaultProgramDrawsItsTexture) {
    start({160, 90});
    const auto rgba = texture(vn::Texture::Format::RGBA8, {200, 100, 50, 255});
    const auto coverage = texture(vn::Texture::Format::A8, {128});
    const auto luminance = texture(vn::Texture::Format::RG8, {200, 255});
    const BlendMode* premultiplied = &BlendMode::Premultiplied;
    // The tint changes only red, giving 128 / 255 times the texture's 200 / 255, as the check
    // below computes.
    const Color tint(128, 255, 255, 255);
    scene->add(untextured(premultiplied), {{0, 0, 40, 90}}, Color(255, 128, 0, 255));
    scene->add(state(renderer->getDefaultProgram(), premultiplied, rgba.get()), {{40, 0, 40, 45}});
    scene->add(state(renderer->getDefaultProgram(), premultiplied, rgba.get()), {{40, 45, 40, 45}},
               tint);
    scene->add(state(renderer->getDefaultAlphaProgram(), premultiplied, coverage.get()),
               {{80, 0, 40, 90}});
    scene->add(state(renderer->getDefaultLuminanceAlphaProgram(), premultiplied, luminance.get()),
               {{120, 0, 40, 90}});
    const Screenshot picture = draw();

    EXPECT_TRUE(near(picture.at(20, 40), encoded(Color(255, 128, 0, 255))));
    EXPECT_TRUE(near(picture.at(60, 20), encoded(Color(200, 100, 50, 255))));
    EXPECT_TRUE(near(picture.at(60, 70), {srgbEncode(128 / 255.0 * 200 / 255.0),
                                          srgbEncode(100 / 255.0), srgbEncode(50 / 255.0)}));
    // Coverage 128 of white, premultiplied, over black: half of white.
    EXPECT_TRUE(near(picture.at(100, 40), encoded(Color(128, 128, 128, 255))));
    // A luminance-alpha texel of 200 and 255 shows as opaque grey 200 in all three channels.
    EXPECT_TRUE(near(picture.at(140, 40), encoded(Color(200, 200, 200, 255))));
}

TEST_F(RendererDisplayTest, EachBlendModeMixesWithWhatIsThere) {
    start({160, 90});
    const Color below(51, 102, 153, 255);
    // An opaque base lies under a colour of alpha 128 / 255 (about 0.502), so each mode's mix
    // differs visibly.
    const Color above(255, 0, 128, 128);
    scene->add(untextured(), {{0, 0, 160, 90}}, below);
    const BlendMode* modes[] = {nullptr, &BlendMode::Normal, &BlendMode::Premultiplied,
                                &BlendMode::Additive};
    for (int i = 0; i < 4; ++i) {
        // Four 40-pixel columns hold one mode each: no blend, Normal, Premultiplied and Additive.
        scene->add(untextured(modes[i]), {{40.0f * i, 0, 40, 90}}, above);
    }
    const Screenshot picture = draw();

    // Mixing is done on linear values and only the result is encoded. For example, Normal red
    // gives 1 * 0.502 + 0.2 * 0.498 ≈ 0.60 before encoding.
    const double d[] = {below.r / 255.0, below.g / 255.0, below.b / 255.0};
    const double s[] = {above.r / 255.0, above.g / 255.0, above.b / 255.0};
    const double a = above.a / 255.0;
    const auto expect = [&](auto mix) {
        return Pixel{srgbEncode(mix(s[0], d[0])), srgbEncode(mix(s[1], d[1])),
                     srgbEncode(mix(s[2], d[2]))};
    };
    // Without a blend mode the source replaces what is there, whatever its alpha. Normal weights
    // by alpha, Premultiplied takes the source as already weighted, and Additive adds the weighted
    // source to the destination.
    EXPECT_TRUE(near(picture.at(20, 45), expect([](double src, double) { return src; })));
    EXPECT_TRUE(near(picture.at(60, 45),
                     expect([a](double src, double dst) { return src * a + dst * (1 - a); })));
    EXPECT_TRUE(near(picture.at(100, 45),
                     expect([a](double src, double dst) { return src + dst * (1 - a); })));
    EXPECT_TRUE(
        near(picture.at(140, 45), expect([a](double src, double dst) { return src * a + dst; })));
}

TEST_F(RendererDisplayTest, WhatIsDrawnIntoARenderTextureIsSampledUpright) {
    start({160, 90});
    // A green-cleared target of the logical size, with priority 0.
    vn::RenderTexture target(core.get(), vn::Resolution::Full, false, Color(0, 255, 0, 255), 0,
                             vn::Texture::Format::RGBA8, false);
    Renderer::State into = untextured();
    into.target = &target;
    // Setting target sends this red quad into the texture, over its top half in logical
    // coordinates.
    scene->add(into, {{0, 0, 160, 45}}, Color(255, 0, 0, 255));
    // The whole screen then samples the target, so red at the top and green at the bottom show
    // that it is not flipped.
    scene->add(state(renderer->getDefaultProgram(), nullptr, &target.getTexture()),
               {{0, 0, 160, 90}});
    const Screenshot picture = draw();

    EXPECT_TRUE(near(picture.at(80, 20), {255, 0, 0})) << "the top half drawn into the target";
    EXPECT_TRUE(near(picture.at(80, 70), {0, 255, 0})) << "the target's clear colour";
}

TEST_F(RendererDisplayTest, ThePostPassGivesBackTheColoursAtGammaOne) {
    start({160, 90});
    const Color colours[] = {Color(255, 128, 0, 255), Color(30, 60, 90, 255),
                             Color(200, 200, 200, 255), Color(5, 250, 128, 255)};
    for (int i = 0; i < 4; ++i) {
        scene->add(untextured(), {{40.0f * i, 0, 40, 90}}, colours[i]);
    }
    const Screenshot plain = draw();

    // A gamma setting of 2.2 gives the exponent 1; the faintest noise keeps the pass on.
    renderer->setGamma(2.2f);
    renderer->setNoise(1e-6f);
    ASSERT_TRUE(renderer->isPostProcessingEnabled());
    const Screenshot post = draw();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(near(plain.at(40 * i + 20, 45), encoded(colours[i]))) << i;
        // The post pass at exponent 1 must match the plain colours within 1.
        EXPECT_TRUE(near(post.at(40 * i + 20, 45), encoded(colours[i]), 1)) << i;
    }

    // The game's gamma setting of 1 raises the linear colours to the power 2.2.
    renderer->setGamma(1.0f);
    const Screenshot darker = draw();
    for (int i = 0; i < 4; ++i) {
        const Color c = colours[i];
        // The expected exponent is the reciprocal of the stored 0.45454544, about 2.2, so a red of
        // 128 / 255 ≈ 0.502 becomes 0.502^2.2 ≈ 0.22 before encoding.
        const double exponent = 1.0 / 0.45454544;
        const Pixel expected{srgbEncode(std::pow(c.r / 255.0, exponent)),
                             srgbEncode(std::pow(c.g / 255.0, exponent)),
                             srgbEncode(std::pow(c.b / 255.0, exponent))};
        EXPECT_TRUE(near(darker.at(40 * i + 20, 45), expected, 3)) << i;
    }
}

TEST_F(RendererDisplayTest, TheLetterboxCutsTheScreenUnlessADrawIsUnclipped) {
    // 200 x 90 is wider than 16:9: the logical 160 x 90 sits 20 pixels from either side.
    start({200, 90});
    ASSERT_TRUE(renderer->isLetterboxed());
    // At height 90, 16:9 gives width 160, and (200 - 160) / 2 = 20 on each side.
    ASSERT_EQ(renderer->getLetterboxSize(), (vn::Vector2<int>(20, 0)));
    const Color red(255, 0, 0, 255);
    const Color green(0, 255, 0, 255);
    const Color blue(0, 0, 255, 255);
    // Red spans the window in Window projection yet is cut to the letterbox, while green in
    // WindowUnclipped reaches into the bars. Blue is a logical 10 x 10 quad at the origin.
    scene->add(
        state(renderer->getDefaultUntexturedProgram(), nullptr, nullptr, vn::Projection::Window),
        {{0, 0, 200, 45}}, red);
    scene->add(state(renderer->getDefaultUntexturedProgram(), nullptr, nullptr,
                     vn::Projection::WindowUnclipped),
               {{0, 45, 200, 45}}, green);
    scene->add(untextured(), {{0, 0, 10, 10}}, blue);

    for (const bool postProcessing : {false, true}) {
        // Gamma 2.2 keeps the exponent at 1 in both rounds, so only the noise turns the pass on or
        // off, and both pictures must match the same expectations.
        renderer->setGamma(2.2f);
        renderer->setNoise(postProcessing ? 1e-6f : 0.0f);
        ASSERT_EQ(renderer->isPostProcessingEnabled(), postProcessing);
        const Screenshot picture = draw();
        ASSERT_EQ(picture.width, 200);
        EXPECT_TRUE(near(picture.at(5, 20), {0, 0, 0})) << postProcessing;
        EXPECT_TRUE(near(picture.at(195, 20), {0, 0, 0})) << postProcessing;
        EXPECT_TRUE(near(picture.at(100, 20), {255, 0, 0})) << postProcessing;
        EXPECT_TRUE(near(picture.at(5, 70), {0, 255, 0})) << postProcessing;
        EXPECT_TRUE(near(picture.at(195, 70), {0, 255, 0})) << postProcessing;
        // The logical origin is the letterbox's corner.
        EXPECT_TRUE(near(picture.at(25, 5), {0, 0, 255})) << postProcessing;
        // x = 15 lies in the left bar, where the clipped blue is not drawn.
        EXPECT_TRUE(near(picture.at(15, 5), {0, 0, 0})) << postProcessing;
    }
}

TEST_F(RendererDisplayTest, AWindowWhoseFramebufferChangesShowsThePictureAtItsNewSize) {
    // The logical 160 x 90: red on the left half, blue in the top-left corner.
    start({160, 90});
    scene->add(untextured(), {{0, 0, 80, 90}}, Color(255, 0, 0, 255));
    scene->add(untextured(), {{0, 0, 10, 10}}, Color(0, 0, 255, 255));
    // f / 2: framebuffer pixels a logical pixel.
    for (const int f : {1, 2, 4}) {
        SCOPED_TRACE(f);
        // f = 1, 2 and 4 give 80 x 45, 160 x 90 and 320 x 180.
        const vn::Vector2<int> size = {160 * f / 2, 90 * f / 2};
        ASSERT_TRUE(vn::test::resizeWindow(*core, size));
        const Screenshot picture = draw();
        ASSERT_EQ(picture.width, size.x);
        ASSERT_EQ(picture.height, size.y);
        // Maps a logical point to the framebuffer, so (76, 80) at f = 1 becomes (38, 40).
        const auto at = [&picture, f](int x, int y) { return picture.at(x * f / 2, y * f / 2); };
        EXPECT_TRUE(near(at(4, 4), {0, 0, 255}));
        EXPECT_TRUE(near(at(20, 20), {255, 0, 0}));
        EXPECT_TRUE(near(at(76, 80), {255, 0, 0}));
        // x = 84 is past the red half, and the right side has no request, so it stays cleared
        // black.
        EXPECT_TRUE(near(at(84, 80), {0, 0, 0}));
        EXPECT_TRUE(near(at(156, 86), {0, 0, 0}));
    }
}

TEST_F(RendererDisplayTest, TheLetterboxAndThePostPassFollowTheFramebuffer) {
    // 200 x 90: the logical 160 x 90 sits 20 pixels from either side.
    start({200, 90});
    const Color green(0, 255, 0, 255);
    scene->add(state(renderer->getDefaultUntexturedProgram(), nullptr, nullptr,
                     vn::Projection::WindowUnclipped),
               {{0, 45, 200, 45}}, green);
    scene->add(untextured(), {{0, 0, 160, 45}}, Color(255, 0, 0, 255));
    // Each case gives the picture's place and scale in the new framebuffer. 400 x 180 and 100 x 45
    // keep the 200 x 90 shape, while 200 x 180 fits the picture at width 200 and centres it (180 -
    // 90) / 2 = 45 from the top.
    const struct {
        vn::Vector2<int> window;
        int left;  // the picture's left edge in the framebuffer
        int top;   // and its top
        float f;   // framebuffer pixels a logical pixel
    } cases[] = {
        {{400, 180}, 0, 0, 2.0f},
        {{100, 45}, 0, 0, 0.5f},
        // Another shape: the picture keeps its own, between black bars.
        {{200, 180}, 0, 45, 1.0f},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(vn::test::resizeWindow(*core, c.window));
        for (const bool postProcessing : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.window.x << " x " << c.window.y
                                            << (postProcessing ? ", post pass" : ""));
            renderer->setGamma(2.2f);
            renderer->setNoise(postProcessing ? 1e-6f : 0.0f);
            const Screenshot picture = draw();
            ASSERT_EQ(picture.width, c.window.x);
            ASSERT_EQ(picture.height, c.window.y);
            // Maps a point of the original 200 x 90 window to the framebuffer; x = 8 and x = 192
            // lie in the 20-pixel bars.
            const auto at = [&](float x, float y) {
                return picture.at(c.left + static_cast<int>(x * c.f),
                                  c.top + static_cast<int>(y * c.f));
            };
            // Red in the letterbox only, green across the whole window below.
            EXPECT_TRUE(near(at(100, 20), {255, 0, 0}));
            EXPECT_TRUE(near(at(8, 20), {0, 0, 0}));
            EXPECT_TRUE(near(at(192, 20), {0, 0, 0}));
            EXPECT_TRUE(near(at(4, 70), {0, 255, 0}));
            EXPECT_TRUE(near(at(196, 70), {0, 255, 0}));
            if (c.top > 0) {
                // With top at 45, y = 22 and y = 180 - 22 = 158 lie in the bars above and below
                // the picture.
                EXPECT_TRUE(near(picture.at(100, c.top / 2), {0, 0, 0})) << "the bar above";
                EXPECT_TRUE(near(picture.at(100, c.window.y - c.top / 2), {0, 0, 0}))
                    << "the bar below";
            }
        }
    }
}

} // namespace
