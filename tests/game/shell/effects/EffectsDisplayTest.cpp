#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/background/LevelColor.h"
#include "game/shell/effects/Effects.h"
#include "platform/gpu/ShaderBlob.h"
#include "tests/game/shell/effects/EffectReference.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using reference::Fragment;
using reference::Image;
using reference::Vec4;
using vn::test::Pixel;
using vn::test::Screenshot;
using Places = std::vector<std::pair<int, int>>;

constexpr int screenWidth = 1000;
constexpr int screenHeight = 625;

std::uint8_t byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A picture whose channels run through smooth waves, so that linear filtering between
// texels stays close to any way of computing it.
Image waves(int width, int height) {
    Image image(width, height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const auto x = static_cast<float>(i);
            const auto y = static_cast<float>(j);
            image.at(i, j, 0) = byte(0.5f + 0.4f * std::sin(x / 40.0f));
            image.at(i, j, 1) = byte(0.5f + 0.4f * std::sin(y / 29.0f + 1.0f));
            image.at(i, j, 2) = byte(0.5f + 0.4f * std::sin((x + y) / 47.0f + 2.0f));
            image.at(i, j, 3) = byte(0.5f + 0.45f * std::sin((x - 2.0f * y) / 35.0f));
        }
    }
    return image;
}

// A picture with detail from texel to texel, every channel in [low, high] (read at texel
// centres only).
Image speckles(int width, int height, int low, int high) {
    Image image(width, height);
    unsigned state = 12345;
    for (std::uint8_t& value : image.bytes) {
        state = state * 1103515245u + 12345u;
        value = static_cast<std::uint8_t>(
            low + static_cast<int>((state >> 16) % unsigned(high - low + 1)));
    }
    return image;
}

// Black and transparent but for every 64th column and every 64th row, which are white and
// opaque: a blur then shows its weights one by one.
Image impulses(int width, int height) {
    Image image(width, height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const std::uint8_t value = (i % 64 == 0 || j % 64 == 0) ? 255 : 0;
            for (int c = 0; c < 4; ++c) {
                image.at(i, j, c) = value;
            }
        }
    }
    return image;
}

// Shows a texture's alpha as grey.
const char* const alphaAsGrey = R"(#version 330 core
in vec2 v_texture_coords;
uniform sampler2D texture0;
out vec4 fragColor;
void main() {
    fragColor = vec4(vec3(texture(texture0, v_texture_coords).a), 1.0);
}
)";

// Each effect draws into a 16-bit target as large as the screen, cleared to transparent
// black, so that the target holds exactly what the effect gave (clamped to 0..1). The target
// is then shown 1:1 twice: its colour as it is, and its alpha as grey. Both pictures come
// back sRGB-encoded, and every channel is compared with the effect computed on the
// processor from the same inputs.
class EffectsDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("EffectsDisplayTest"); }
    static void TearDownTestSuite() { stopEngine(); }

    void SetUp() override {
        scene = openCore<vn::Scene>("Effects test", {screenWidth, screenHeight});
        ASSERT_EQ(core->getResolution(), (vn::Vector2<float>{screenWidth, screenHeight}));
        data.resolution = core->getResolution();
        core->setUserData(&data);

        // Linked before the effects take "DefaultVertex" out of the asset manager.
        vn::AssetManager* assets = core->getAssetManager();
        const std::string blob =
            platform::gpu::makeShaderBlob(platform::gpu::ShaderStage::Fragment, alphaAsGrey);
        auto* fragment = assets->add<vn::Shader>(
            "AlphaAsGreyFragment",
            std::pair<const void*, unsigned>(blob.data(), static_cast<unsigned>(blob.size())));
        alphaProgram = assets->add<vn::Shader::Program>("AlphaAsGrey", fragment,
                                                        assets->get<vn::Shader>("DefaultVertex"));
        registerEffects(core.get());

        target = std::make_unique<vn::RenderTexture>(core.get(), vn::Resolution::Full, false,
                                                     vn::Color(0, 0, 0, 0), 0,
                                                     vn::Texture::Format::RGBA16, false);
        display = scene->create<vn::Sprite>(&target->getTexture(), scene, 2);
        display->set3D(false);
        display->setAnchor({0, 0});
        display->setProjection(vn::Projection::Orthographic);
    }

    void TearDown() override {
        target.reset();
        DisplaySuite::TearDown();
        textures.clear();
    }

    vn::Texture* upload(const Image& image) {
        auto texture = std::make_unique<vn::Texture>();
        texture->create({image.width, image.height}, vn::Texture::Format::RGBA8);
        std::memcpy(texture->getData(), image.bytes.data(), image.bytes.size());
        texture->update();
        textures.push_back(std::move(texture));
        return textures.back().get();
    }

    [[nodiscard]] vn::Shader::Program* program(const std::string& name) const {
        return core->getAssetManager()->get<vn::Shader::Program>(name);
    }

    // A sprite of the picture at 1:1 with its top-left corner at (left, top), drawn into
    // the target.
    vn::Sprite* show(const Image& image, const std::string& programName, float left = 0.0f,
                     float top = 0.0f) {
        auto* sprite = scene->create<vn::Sprite>(upload(image), scene, 1);
        sprite->set3D(false);
        sprite->setAnchor({0, 0});
        sprite->setPosition({left, top});
        sprite->setProjection(vn::Projection::Orthographic);
        sprite->setShader(program(programName));
        sprite->setRenderTarget(target.get());
        return sprite;
    }

    // The two pictures of what the effects drew.
    struct Channels {
        Screenshot colour;
        Screenshot alpha;
    };

    Screenshot drawOnce() {
        core->refillRequests();
        Screenshot shot = drawScreenshot();
        EXPECT_EQ(shot.width, screenWidth);
        EXPECT_EQ(shot.height, screenHeight);
        return shot;
    }

    Channels draw() {
        Channels channels;
        display->setShader(core->getRenderer()->getDefaultProgram());
        channels.colour = drawOnce();
        display->setShader(alphaProgram);
        channels.alpha = drawOnce();
        return channels;
    }

    static int encoded(float linear) {
        return vn::test::srgbEncode(std::clamp(linear, 0.0f, 1.0f));
    }

    // The fragment the sprite draws at screen pixel (x, y), y from the top.
    static Fragment fragmentAt(const vn::Sprite* sprite, int x, int y) {
        const vn::Vector2<float> place = sprite->getPosition();
        const vn::Vector2<float> size = sprite->getSize();
        const vn::Color c = sprite->getVertices()[0].color;
        return {{(static_cast<float>(x) - place.x + 0.5f) / size.x,
                 1.0f - (static_cast<float>(y) - place.y + 0.5f) / size.y},
                {static_cast<float>(x) + 0.5f, static_cast<float>(screenHeight - y) - 0.5f},
                {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}};
    }

    // Compares both pictures with the effect over a grid of the sprite's area and at the
    // extra pixels; reports the first few differences.
    void expectEffect(const Channels& shot, const vn::Sprite* sprite,
                      const std::function<Vec4(const Fragment&)>& effect, Places extra = {}) {
        const vn::Vector2<float> place = sprite->getPosition();
        const vn::Vector2<float> size = sprite->getSize();
        for (int gy = 0; gy < 12; ++gy) {
            for (int gx = 0; gx < 20; ++gx) {
                extra.emplace_back(static_cast<int>(place.x + (gx + 0.5f) * size.x / 20.0f),
                                   static_cast<int>(place.y + (gy + 0.5f) * size.y / 12.0f));
            }
        }
        int failures = 0;
        for (const auto& [x, y] : extra) {
            const Vec4 want = effect(fragmentAt(sprite, x, y));
            const Pixel colour = {encoded(want[0]), encoded(want[1]), encoded(want[2])};
            const Pixel alpha = {encoded(want[3]), encoded(want[3]), encoded(want[3])};
            for (const bool isAlpha : {false, true}) {
                const testing::AssertionResult result =
                    isAlpha ? vn::test::near(shot.alpha.at(x, y), alpha)
                            : vn::test::near(shot.colour.at(x, y), colour);
                if (!result && ++failures <= 5) {
                    ADD_FAILURE() << (isAlpha ? "alpha" : "colour") << " at (" << x << ", " << y
                                  << "): " << result.message();
                }
            }
        }
        EXPECT_EQ(failures, 0);
    }

    static Vec4 uniform(const vn::Shader::Program* program, const char* name) {
        for (const auto& value : program->getUniforms()) {
            if (value.hash == vn::hash(name)) {
                return value.value;
            }
        }
        ADD_FAILURE() << "no uniform " << name;
        return {};
    }

    static reference::Grading grading(const vn::Shader::Program* program) {
        return {uniform(program, "colorCurve"), uniform(program, "colorShift"),
                uniform(program, "colorTemp1"), uniform(program, "colorTemp2")};
    }

    GameData data;
    vn::Scene* scene = nullptr; // the core's
    std::vector<std::unique_ptr<vn::Texture>> textures;
    std::unique_ptr<vn::RenderTexture> target;
    vn::Sprite* display = nullptr; // shows the target
    vn::Shader::Program* alphaProgram = nullptr;
};

TEST_F(EffectsDisplayTest, BlursTakeTwentyNineTapsAlongTheirAxisAndStopAtTheEdge) {
    // 500 x 500 at 1:1: a tap is one texel away, always a texel centre. The horizontal pass
    // on the left, the vertical one on the right. Near an edge only the taps inside count:
    // at x = 0 none lies to the left, at x = 1 the white column 0 is the first tap.
    const Places sides = {{0, 100},   {1, 100},   {2, 100},   {14, 100}, {15, 100},
                          {499, 200}, {498, 200}, {486, 300}, {36, 101}};
    const Places ends = {{900, 0},   {900, 1},  {900, 14}, {800, 499},
                         {800, 497}, {600, 49}, {601, 50}, {700, 78}};
    const struct {
        const char* horizontal;
        const char* vertical;
        bool alphaOnly;
    } passes[] = {{"BlurHorizontal", "BlurVertical", true},
                  {"BlurHorizontalFlat", "BlurVerticalFlat", false}};
    for (const Image& picture : {impulses(500, 500), speckles(500, 500, 0, 255)}) {
        vn::Sprite* left = show(picture, "BlurHorizontal");
        vn::Sprite* right = show(picture, "BlurVertical", 500.0f);
        for (vn::Sprite* sprite : {left, right}) {
            sprite->setColor({255, 255, 255, 255});
            sprite->setOpacity(0.8f);
        }
        for (const auto& pass : passes) {
            SCOPED_TRACE(pass.horizontal);
            left->setShader(program(pass.horizontal));
            right->setShader(program(pass.vertical));
            const Channels shot = draw();
            expectEffect(
                shot, left,
                [&](const Fragment& f) { return reference::blur(picture, f, 0, pass.alphaOnly); },
                sides);
            expectEffect(
                shot, right,
                [&](const Fragment& f) { return reference::blur(picture, f, 1, pass.alphaOnly); },
                ends);
        }
        left->detachSelf(true);
        right->detachSelf(true);
    }
}

TEST_F(EffectsDisplayTest, AberrationsSplitTheColoursTowardsTheEdges) {
    const Image picture = waves(screenWidth, screenHeight);
    vn::Sprite* sprite = show(picture, "ChromaticAberration");
    const Vec4 curve = {1.5f, 0.08f, 0.0f, 0.0f};
    const vn::Vector4<float> curveValue{curve[0], curve[1], curve[2], curve[3]};
    data.chromaticAberration->setUniform("curve", curveValue);
    data.coloredChromaticAberration->setUniform("curve", curveValue);
    setColorGrading(core.get(), {230, 120, 40, 255}, 2.4f, 1.0f, 1.0f);
    // The middle copies the texel; towards the corners the outer samples leave the texture.
    const Places places = {{500, 312}, {520, 300}, {0, 0},     {999, 624},
                           {3, 620},   {995, 4},   {100, 312}, {500, 20}};

    const Vec4 properties = uniform(data.chromaticAberration, "properties");
    EXPECT_FLOAT_EQ(properties[0], 1.6f);
    expectEffect(
        draw(), sprite,
        [&](const Fragment& f) {
            return reference::aberration(picture, f, curve, properties, nullptr);
        },
        places);

    sprite->setShader(data.coloredChromaticAberration);
    const reference::Grading graded = grading(data.coloredChromaticAberration);
    expectEffect(
        draw(), sprite,
        [&](const Fragment& f) {
            return reference::aberration(picture, f, curve, properties, &graded);
        },
        places);
}

TEST_F(EffectsDisplayTest, ColourGradingKeepsTheVertexAlpha) {
    const Image picture = speckles(screenWidth, screenHeight, 0, 255);
    vn::Sprite* sprite = show(picture, "Color");
    sprite->setOpacity(0.7f);
    setColorGrading(core.get(), {60, 140, 250, 255}, 15.2f, 1.0f, 1.0f);
    const reference::Grading graded = grading(data.colorProgram);
    expectEffect(draw(), sprite,
                 [&](const Fragment& f) { return reference::color(picture, f, graded); });
}

TEST_F(EffectsDisplayTest, CircleSaturationLightsACircleInFullColour) {
    const Image picture = speckles(screenWidth, screenHeight, 0, 255);
    vn::Sprite* sprite = show(picture, "CircleSaturation");
    sprite->setColor({200, 120, 60, 255});
    const Vec4 center = {500.0f, 300.0f, 0.0f, 0.0f};
    const Vec4 properties = {0.75f, 0.6f, 150.0f, 0.0f};
    data.circleSaturation->setUniform("center", vn::Vector2<float>{center[0], center[1]});
    data.circleSaturation->setUniform("properties", vn::Vector3<float>{0.75f, 0.6f, 150.0f});
    // Window y 300 is screen row 324; the circle's rim passes (649, 324) and (500, 175).
    expectEffect(draw(), sprite,
                 [&](const Fragment& f) {
                     return reference::circleSaturation(picture, f, center, properties);
                 },
                 {{500, 325}, {649, 324}, {351, 324}, {500, 175}, {500, 474}, {652, 324}});
}

TEST_F(EffectsDisplayTest, LightingFallsOffFromTheCentreWithGrain) {
    const Image picture = waves(screenWidth, screenHeight);
    vn::Sprite* sprite = show(picture, "Lighting");
    sprite->setColor({250, 200, 150, 255});
    // The pass's own values are (500, 312.5, 1); a grain factor of 0 makes the grain 0.
    EXPECT_EQ(uniform(data.lighting, "properties"), (Vec4{500.0f, 312.5f, 1.0f, 0.0f}));
    data.lighting->setUniform("properties", vn::Vector3<float>{500.0f, 312.5f, 0.0f});
    const Vec4 still = {500.0f, 312.5f, 0.0f, 0.0f};
    expectEffect(draw(), sprite,
                 [&](const Fragment& f) { return reference::lighting(picture, f, still, 0.0f); },
                 {{500, 312}, {380, 312}, {130, 312}, {10, 10}});

    // With grain every pixel lies between the light with the least and the most grain,
    // and the grain changes from pixel to pixel.
    data.lighting->setUniform("properties", vn::Vector3<float>{500.0f, 312.5f, 1.0f});
    const Channels shot = draw();
    int grainy = 0;
    for (int y = 200; y < 420; y += 11) {
        for (int x = 300; x < 700; x += 13) {
            const Fragment f = fragmentAt(sprite, x, y);
            const int low = encoded(reference::lighting(picture, f, still, 0.0f)[1]);
            const int high = encoded(reference::lighting(picture, f, still, 1.0f)[1]);
            const int middle = encoded(reference::lighting(picture, f, still, 0.5f)[1]);
            const int seen = shot.colour.at(x, y).g;
            EXPECT_TRUE(seen >= low - 2 && seen <= high + 2) << x << ", " << y;
            grainy += std::abs(seen - middle) > 3 ? 1 : 0;
        }
    }
    EXPECT_GT(grainy, 100);
}

TEST_F(EffectsDisplayTest, GammaShadowsAndStickers) {
    const Image picture = speckles(500, 625, 0, 255);
    vn::Sprite* gamma = show(picture, "Gamma");
    gamma->setColor({255, 200, 100, 255});
    data.gammaProgram->setUniform("amount", 2.2f);
    vn::Sprite* shadows = show(picture, "Shadows", 500.0f);
    shadows->setColor({40, 80, 160, 255});
    shadows->setOpacity(0.5f);
    data.shadows->setUniform("amount", 0.8f);
    Channels shot = draw();
    expectEffect(shot, gamma, [&](const Fragment& f) {
        return reference::gamma(picture, f, {2.2f, 0, 0, 0});
    });
    expectEffect(shot, shadows, [&](const Fragment& f) {
        return reference::shadows(picture, f, {0.8f, 0, 0, 0});
    });

    // Sticker texels: grey (r = g) in the left third, masks with r above or below g after.
    Image sticker = speckles(500, 625, 20, 255);
    for (int j = 0; j < sticker.height; ++j) {
        for (int i = 0; i < sticker.width / 3; ++i) {
            sticker.at(i, j, 1) = sticker.at(i, j, 0);
        }
    }
    gamma->detachSelf(true);
    shadows->detachSelf(true);
    vn::Sprite* dark = show(sticker, "Sticker");
    dark->setColor({0, 200, 100, 255});
    dark->setOpacity(0.9f);
    vn::Sprite* bright = show(sticker, "Sticker", 500.0f);
    bright->setColor({255, 128, 64, 255});
    shot = draw();
    expectEffect(shot, dark, [&](const Fragment& f) { return reference::sticker(sticker, f); });
    expectEffect(shot, bright, [&](const Fragment& f) { return reference::sticker(sticker, f); });
}

TEST_F(EffectsDisplayTest, FixedShadowsGiveWayToLight) {
    const Image mask = waves(screenWidth, screenHeight);
    const Image light = speckles(screenWidth, screenHeight, 0, 255);
    vn::Sprite* sprite = show(mask, "FixedShadows");
    sprite->setTexture(upload(light), false, 1);
    sprite->setColor({30, 60, 90, 255});
    sprite->setOpacity(0.4f);
    const float viewTexelY = 1.0f / screenHeight;
    // The top fifth of the view weighs the light less.
    const Places places = {{100, 0}, {200, 60}, {300, 124}, {400, 126}, {500, 600}};
    expectEffect(
        draw(), sprite,
        [&](const Fragment& f) {
            return reference::fixedShadows(mask, light, f, viewTexelY, nullptr);
        },
        places);

    sprite->setShader(program("OutroFixedShadows"));
    for (vn::Shader::Program::State* state : {data.shadowsOn, data.shadowsOff}) {
        sprite->setShaderState(state);
        const Vec4 properties = state == data.shadowsOn ? Vec4{1, 1, 1, 1} : Vec4{0, 0, 0, 0};
        expectEffect(
            draw(), sprite,
            [&](const Fragment& f) {
                return reference::fixedShadows(mask, light, f, viewTexelY, &properties);
            },
            places);
    }
}

TEST_F(EffectsDisplayTest, SharpenPushesEachTexelAwayFromItsNeighbours) {
    // Luminance never 0: the colour is scaled by the new luminance over the old.
    const Image picture = speckles(screenWidth, screenHeight, 40, 220);
    vn::Sprite* sprite = show(picture, "Sharpen");
    expectEffect(
        draw(), sprite,
        [&](const Fragment& f) {
            return reference::sharpen(picture, f, {1.0f / screenWidth, 1.0f / screenHeight});
        },
        {{0, 0}, {999, 624}, {0, 300}, {500, 0}});
}

} // namespace
