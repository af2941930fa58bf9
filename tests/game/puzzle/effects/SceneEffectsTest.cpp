// The game scene's camera tilt, its grading by progress and its snapshot blur, on their
// own.
#include "game/puzzle/effects/CameraTilt.h"
#include "game/puzzle/effects/ProgressGrading.h"
#include "game/puzzle/effects/SnapshotBlur.h"
#include "game/shell/background/LevelColor.h"
#include "game/shell/orbs/Particle.h"
#include "tests/game/puzzle/effects/StageFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

using stagetest::StageScene;

// The screen size handed to tiltFor; its centre (960, 540) is the point at which the first case
// below expects no tilt at all.
constexpr vn::Vector2<float> hd{1920.0f, 1080.0f};

// Compares both components within 1e-4, because shifts and positions are products of floats that
// do not match exactly.
void expectNear(vn::Vector2<float> actual, vn::Vector2<float> expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// The expected rotations are built from one full-edge tilt per axis. The halfway case is 480 px
// right of centre, half the 960 px half-width, and expects half the edge tilt, so the tilt grows
// linearly with the offset. The case beyond the bottom left expects the same as the bottom-left
// corner, so the point is clamped to the screen.
TEST(CameraTiltTest, TheBoardLeansTowardsThePointAndTheLayersShiftByDepth) {
    struct Case {
        const char* name;
        vn::Vector2<float> point;
        float rx, ry; // degrees
    };
    // Negative, so the top edge expects -down (a positive x rotation) and the bottom edge expects
    // down.
    const float down = -0.5525f * 1.5f;
    const float right = 0.4225f * 1.5f;
    for (const Case& c : {Case{"centre", {960.0f, 540.0f}, 0.0f, 0.0f},
                          Case{"right edge", {1920.0f, 540.0f}, 0.0f, right},
                          Case{"top edge", {960.0f, 0.0f}, -down, 0.0f},
                          Case{"bottom left", {0.0f, 1080.0f}, down, -right},
                          Case{"beyond the bottom left", {-700.0f, 4000.0f}, down, -right},
                          Case{"halfway right", {1440.0f, 540.0f}, 0.0f, right * 0.5f}}) {
        SCOPED_TRACE(c.name);
        // The arguments are the point, the shift weight, the screen, the zoom, whether the chapter
        // ending runs, and whether the ending holds the layers.
        const TiltPose pose = tiltFor(c.point, 1.0f, hd, 1.0f, false, false);
        EXPECT_NEAR(pose.boardRotation.x, c.rx, 1e-5f);
        EXPECT_NEAR(pose.boardRotation.y, c.ry, 1e-5f);
        EXPECT_FLOAT_EQ(pose.boardRotation.z, 0.0f);
        // The picture leans against the board by an eighth.
        EXPECT_NEAR(pose.pictureRotation.x, -c.rx / 8.0f, 1e-5f);
        EXPECT_NEAR(pose.pictureRotation.y, -c.ry / 8.0f, 1e-5f);
        // Outside the ending the layers are always shifted.
        EXPECT_TRUE(pose.shiftLayers);
    }

    // Front layers move more, the clouds and the picture the other way.
    const TiltPose pose = tiltFor({1160.0f, 440.0f}, 1.0f, hd, 1.0f, false, false);
    // The offset of (1160, 440) from the centre.
    const vn::Vector2<float> o{200.0f, -100.0f};
    // There is one factor per layer, and the front layers get larger ones. Layer 4 moves by (200,
    // -100) x 0.072 = (14.4, -7.2). The clouds move by (-1.2, 0.6), and the picture sits at (958,
    // 541).
    const std::array<float, 5> factors{0.006f, 0.012f, 0.024f, 0.048f, 0.072f};
    for (std::size_t i = 0; i < factors.size(); ++i) {
        expectNear(pose.layerShifts[i], o * factors[i]);
    }
    expectNear(pose.cloudShift, o * -0.006f);
    expectNear(pose.picturePosition, vn::Vector2<float>{960.0f, 540.0f} - o * 0.01f);
}

// A zoom of 0.6 scales only the rotation, and a weight of 0.25 scales only the layer and cloud
// shifts.
TEST(CameraTiltTest, ZoomDampsTheTiltAndWeightTheShifts) {
    const vn::Vector2<float> point{1700.0f, 200.0f};
    const TiltPose full = tiltFor(point, 1.0f, hd, 1.0f, false, false);
    const TiltPose tall = tiltFor(point, 1.0f, hd, 0.6f, false, false);
    EXPECT_NEAR(tall.boardRotation.x, full.boardRotation.x * 0.6f, 1e-5f);
    EXPECT_NEAR(tall.boardRotation.y, full.boardRotation.y * 0.6f, 1e-5f);
    expectNear(tall.layerShifts[4], full.layerShifts[4]); // the zoom does not shift

    const TiltPose light = tiltFor(point, 0.25f, hd, 1.0f, false, false);
    EXPECT_FLOAT_EQ(light.boardRotation.x, full.boardRotation.x); // the weight does not tilt
    expectNear(light.layerShifts[4], full.layerShifts[4] * 0.25f);
    expectNear(light.cloudShift, full.cloudShift * 0.25f);
}

// During the ending the point is not clamped. An offset of -1160 gives ry of about -0.766, beyond
// the -0.634 of the screen edge.
TEST(CameraTiltTest, DuringTheChapterEndingThePointIsFreeAndTheLayersShiftOtherwise) {
    const vn::Vector2<float> point{-200.0f, 540.0f}; // left of the screen
    const TiltPose ending = tiltFor(point, 1.0f, hd, 1.0f, true, false);
    const vn::Vector2<float> o{-1160.0f, 0.0f};
    EXPECT_NEAR(ending.boardRotation.y, -1160.0f * 0.4225f / 960.0f * 1.5f, 1e-4f);
    // The signs differ by layer, so back and front layers move in opposite directions. Layer 0
    // moves by +34.8 and layer 4 by -34.8; the clouds move by +11.6.
    const std::array<float, 5> factors{-0.03f, -0.015f, 0.003f, 0.015f, 0.03f};
    for (std::size_t i = 0; i < factors.size(); ++i) {
        expectNear(ending.layerShifts[i], o * factors[i]);
    }
    expectNear(ending.cloudShift, o * -0.01f);
    EXPECT_TRUE(ending.shiftLayers);
    // While the ending holds the layers on the scene they stay where it put them.
    EXPECT_FALSE(tiltFor(point, 1.0f, hd, 1.0f, true, true).shiftLayers);
    EXPECT_TRUE(tiltFor(point, 1.0f, hd, 1.0f, false, true).shiftLayers);
}

class SceneEffectsTest : public stagetest::StageFixture {
protected:
    SceneEffectsTest() { stage = useScene<StageScene>(); }

    // The scene's sprite that draws into target, or null.
    vn::Sprite* drawingInto(const vn::RenderTexture* target) const {
        for (vn::Node* child : stage->getChildren()) {
            auto* sprite = dynamic_cast<vn::Sprite*>(child);
            if (sprite != nullptr && sprite != backdrop && sprite->getRenderTarget() == target &&
                target != nullptr) {
                return sprite;
            }
        }
        return nullptr;
    }
    vn::Shader::Program* program(const std::string& name) const {
        return core->getAssetManager()->get<vn::Shader::Program>(name);
    }
    // Reads the flag that the blur sets and clears, and that the test itself clears to see it
    // restored.
    bool active(const std::unique_ptr<vn::RenderTexture>& target) const { return target->active; }

    StageScene* stage;
    vn::Sprite* backdrop = nullptr;
};

// Each step below rounds to whole 60 Hz ticks: 8, 18 and 21, which makes 47 callbacks in all. The
// test asks for at least 44. The first check allows 5 % around 40 % of the 900 px, and the ratio
// check keeps x and y in proportion, so the path is straight.
TEST_F(SceneEffectsTest, TheCameraPointFollowsInTwoStages) {
    vn::Vector2<float> point{960.0f, 540.0f};
    int moves = 0;
    playCameraMove(stage, &point, {1860.0f, 1040.0f}, false, gameData.resolution,
                   [&moves] { ++moves; });
    step(0.125f); // about 40 % of the way, linear
    EXPECT_NEAR(point.x, 960.0f + 900.0f * 0.4f, 900.0f * 0.05f);
    EXPECT_NEAR((point.y - 540.0f) / 500.0f, (point.x - 960.0f) / 900.0f, 1e-4f); // straight on
    step(0.3f);
    EXPECT_LT(point.x, 1860.0f);
    step(0.35f); // the rest over 0.625 s
    EXPECT_FLOAT_EQ(point.x, 1860.0f);
    EXPECT_FLOAT_EQ(point.y, 1040.0f);
    EXPECT_GE(moves, 44); // a call after every step of y
    // The finished move's tween is gone, because step purges removed tweens.
    EXPECT_EQ(stage->getTween(cameraMoveTag), nullptr);

    // Slowly back to the centre from beyond the screen: clamped, 3.125 s, and replaced by a
    // quick move on the way.
    playCameraMove(stage, &point, {5000.0f, -300.0f}, true, gameData.resolution, nullptr);
    step(3.2f);
    EXPECT_FLOAT_EQ(point.x, 1920.0f);
    EXPECT_FLOAT_EQ(point.y, 0.0f);
    playCameraMove(stage, &point, {960.0f, 540.0f}, true, gameData.resolution, nullptr);
    step(1.0f);
    playCameraMove(stage, &point, {100.0f, 100.0f}, false, gameData.resolution, nullptr);
    step(0.8f);
    EXPECT_FLOAT_EQ(point.x, 100.0f);
    EXPECT_FLOAT_EQ(point.y, 100.0f);
}

// The value of a uniform of a program.
std::array<float, 4> uniform(const vn::Shader::Program* program, const std::string& name) {
    for (const auto& value : program->getUniforms()) {
        if (value.hash == vn::hash(name)) {
            return value.value;
        }
    }
    ADD_FAILURE() << "no uniform " << name;
    return {};
}

// Temperature is expected to run 0.3 + 0.7 p and shift 0.5 + 0.5 p; at p = 0.5 that gives 0.65 and
// 0.75.
TEST_F(SceneEffectsTest, GradingStrengthensWithProgress) {
    struct Case {
        float progress, temperature, shift;
    };
    for (const Case& c :
         {Case{0.0f, 0.3f, 0.5f}, Case{0.5f, 0.65f, 0.75f}, Case{1.0f, 1.0f, 1.0f}}) {
        SCOPED_TRACE(c.progress);
        const GradingStrengths strengths = gradingFor(c.progress);
        EXPECT_FLOAT_EQ(strengths.temperature, c.temperature);
        EXPECT_FLOAT_EQ(strengths.shift, c.shift);
    }

    // The uniforms of both colour programs, for the level colour.
    gameData.color = {255, 64, 0, 255};
    gameData.hueIndex = 1.5f;
    for (const Case& c : {Case{0.0f, 0.3f, 0.5f}, Case{1.0f, 1.0f, 1.0f}}) {
        SCOPED_TRACE(c.progress);
        applyProgressGrading(core.get(), c.progress);
        // Both colour programs are expected to carry identical uniforms after the call.
        for (const vn::Shader::Program* graded :
             {gameData.colorProgram, gameData.coloredChromaticAberration}) {
            const std::array<float, 4> shift = uniform(graded, "colorShift");
            EXPECT_NEAR(shift[0], 0.36f + (0.03f - 255.0f / 4250.0f) * c.shift, 1e-6f);
            EXPECT_NEAR(shift[2], 0.36f + 0.03f * c.shift, 1e-6f);
            const std::array<float, 4> curve = uniform(graded, "colorCurve");
            // 64 / 170 is about 0.3765, so the green curve is about 8.112 at progress 0 and 8.3735
            // at progress 1.
            EXPECT_NEAR(curve[1], 8.0f + (0.75f - 64.0f / 170.0f) * c.temperature, 1e-5f);
        }
    }
}

// The blur runs one step per frame. First it downsamples renderTarget3 into blur[0], then blurs
// horizontally into blur[1] and vertically back into blur[0]. The backdrop then shows blur[0], and
// in the fourth frame everything switches off.
TEST_F(SceneEffectsTest, TheSnapshotBlurTakesFourFramesAndKeepsTheOrbsOut) {
    backdrop =
        stage->create<vn::Sprite>(std::string("#Point.png"), static_cast<vn::Node*>(stage), 5);
    std::vector<Particle*> orbs;
    for (int i = 0; i < 2; ++i) {
        orbs.push_back(stage->create<Particle>(false, 0.0f, true, stage->layer, 5, -1, 1.0f, true));
    }
    // The scene's own post-render listener (its frame count) must survive the blur.
    int frames = 0;
    // The counter runs once per tick, 4 during the blur and then 15 in the 0.25 s step, and it
    // proves the listener stays attached.
    core->getEventDispatcher()->postRender.attach(stage, [&frames] {
        ++frames;
        return true;
    });
    // Both targets are switched off so the next checks show that the first pass turns them back
    // on.
    gameData.renderTarget1->active = false;
    gameData.renderTarget2->active = false;
    const auto& blur = gameData.blurTargets;

    blurSnapshot(stage, backdrop, &orbs);
    for (const Particle* orb : orbs) {
        EXPECT_EQ(orb->getRenderTarget(), nullptr); // straight to the screen
    }
    EXPECT_EQ(drawingInto(blur[0].get()), nullptr);

    step(1.0f / 60.0f); // the frame it was asked in ends; pass 0 is readied
    EXPECT_TRUE(active(gameData.renderTarget1));
    EXPECT_TRUE(active(gameData.renderTarget2));
    EXPECT_TRUE(active(blur[0]));
    EXPECT_FALSE(active(blur[1]));
    vn::Sprite* pass = drawingInto(blur[0].get());
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->getTexture(0), &gameData.renderTarget3->getTexture());
    EXPECT_EQ(pass->getShader(), program("Color"));
    // The pass draws a full-size texture at half scale, centred at (480, 270), so the texture
    // fills the half-size target.
    EXPECT_FLOAT_EQ(pass->getScale().x, 0.5f);
    expectNear(pass->getPosition(), gameData.resolution * 0.25f);

    step(1.0f / 60.0f); // pass 0 drawn; the horizontal pass
    EXPECT_FALSE(active(blur[0]));
    EXPECT_TRUE(active(blur[1]));
    EXPECT_EQ(drawingInto(blur[0].get()), nullptr);
    pass = drawingInto(blur[1].get());
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->getTexture(0), &blur[0]->getTexture());
    EXPECT_EQ(pass->getShader(), program("BlurHorizontalFlat"));
    EXPECT_FLOAT_EQ(pass->getScale().x, 1.0f) << "a half-size source fills the half-size target";
    for (const Particle* orb : orbs) {
        // From the horizontal pass on, the orbs draw into renderTarget3 instead of the screen.
        EXPECT_EQ(orb->getRenderTarget(), gameData.renderTarget3.get());
    }

    step(1.0f / 60.0f); // the vertical pass, and the backdrop shows its result
    EXPECT_TRUE(active(blur[0]));
    EXPECT_FALSE(active(blur[1]));
    EXPECT_EQ(drawingInto(blur[1].get()), nullptr);
    pass = drawingInto(blur[0].get());
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->getTexture(0), &blur[1]->getTexture());
    EXPECT_EQ(pass->getShader(), program("BlurVerticalFlat"));
    EXPECT_FLOAT_EQ(pass->getScale().x, 1.0f);
    EXPECT_EQ(backdrop->getTexture(0), &blur[0]->getTexture());
    EXPECT_FLOAT_EQ(backdrop->getOpacity(), 0.25f);
    // Just over 2, the factor that brings the half-size result back to full screen size.
    EXPECT_FLOAT_EQ(backdrop->getScale().x, 2.0125f);
    expectNear(backdrop->getPosition(), gameData.resolution * 0.5f);

    // Switched off again to check that the final frame restores it.
    gameData.renderTarget1->active = false;
    step(1.0f / 60.0f); // frozen
    EXPECT_FALSE(active(blur[0]));
    EXPECT_FALSE(active(blur[1]));
    EXPECT_TRUE(active(gameData.renderTarget1));
    EXPECT_EQ(drawingInto(blur[0].get()), nullptr);
    EXPECT_EQ(stage->getChild("SnapshotBlur"), nullptr);

    const std::size_t objects = stage->getObjects().size();
    step(0.25f);
    EXPECT_FALSE(active(blur[0]));
    // The blur leaves no objects behind once it ends.
    EXPECT_EQ(stage->getObjects().size(), objects);
    EXPECT_EQ(frames, 4 + 15);
}

// A second request made during the horizontal pass drops that pass at once and restarts at the
// Color downsample. Three more frames finish the chain on blur[0].
TEST_F(SceneEffectsTest, ASecondBlurStartsThePassesOver) {
    backdrop =
        stage->create<vn::Sprite>(std::string("#Point.png"), static_cast<vn::Node*>(stage), 5);
    blurSnapshot(stage, backdrop, nullptr);
    step(2.0f / 60.0f); // in the horizontal pass
    blurSnapshot(stage, backdrop, nullptr);
    EXPECT_EQ(drawingInto(gameData.blurTargets[1].get()), nullptr);
    step(1.0f / 60.0f);
    ASSERT_NE(drawingInto(gameData.blurTargets[0].get()), nullptr);
    EXPECT_EQ(drawingInto(gameData.blurTargets[0].get())->getShader(), program("Color"));
    step(3.0f / 60.0f);
    EXPECT_EQ(stage->getChild("SnapshotBlur"), nullptr);
    EXPECT_EQ(backdrop->getTexture(0), &gameData.blurTargets[0]->getTexture());
}

} // namespace
