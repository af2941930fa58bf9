/*
 * Checks the pure timing, geometry and colour helpers behind the chapter ending, each called
 * directly with fixed inputs and no scene. Step times, per-step delays, the logo step and the
 * parallax closing are tabulated by chapter and by entry k, counting down to the finale. The
 * motion and curve pulses must fill one 2.75 s step. Zoom nodes, cross-fades, light pairs and orb
 * shares are compared with hand-worked numbers. Particle roles and random points cover empty
 * shapes. The random-point test seeds the global generator with vn::seed and checks that the
 * generator is untouched when no point can be drawn.
 */
#include "game/story/OutroStepMath.h"

#include "engine/core/Platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace {

// Opaque ends for Color::merge, whose factor runs from the first colour at 0 to the second at 1.
constexpr vn::Color white{255, 255, 255, 255};
constexpr vn::Color black{0, 0, 0, 255};

// Only the colour channels are compared with expected; the actual alpha must always be 255.
void expectColor(vn::Color actual, vn::Color expected, const char* what) {
    EXPECT_EQ(actual.r, expected.r) << what;
    EXPECT_EQ(actual.g, expected.g) << what;
    EXPECT_EQ(actual.b, expected.b) << what;
    EXPECT_EQ(actual.a, 255) << what;
}

TEST(OutroStepMathTest, StepsComeEveryStepTimeAfterTheFirstShapeAndTheLogoWaitsLonger) {
    for (int chapter = 0; chapter < 4; ++chapter) {
        // For chapters 0 to 3: 19 level steps plus the finale, starting at 3.25 s and 2.75 s
        // apart, so the finale comes at 3.25 + 19 × 2.75 = 55.5 s.
        const std::vector<float> times = outroStepTimes(chapter);
        ASSERT_EQ(times.size(), 20u) << chapter; // k = 18 .. 0, then the finale
        for (std::size_t i = 0; i < times.size(); ++i) {
            EXPECT_FLOAT_EQ(times[i], 3.25f + 2.75f * static_cast<float>(i)) << i;
        }
    }
    const std::vector<float> last = outroStepTimes(4);
    // 69.25 s for the menu step, 74.0625 s for the logo step, and 76.8125 s for the finale.
    ASSERT_EQ(last.size(), 27u); // k = 25 .. 0, then the finale
    EXPECT_FLOAT_EQ(last.front(), 3.25f);
    // Call 24 is the menu step (k = 1); the logo step waits 4.8125 s for it.
    EXPECT_FLOAT_EQ(last[24], 3.25f + 24.0f * 2.75f);
    EXPECT_FLOAT_EQ(last[25], last[24] + 4.8125f);
    EXPECT_FLOAT_EQ(last[26], last[25] + 2.75f);

    const struct {
        int chapter;
        int k;
        float delay;
        bool logo;
    } cases[] = {{0, 18, 2.75f, false}, {0, 1, 2.75f, false}, {0, 0, 2.75f, false},
                 {3, 0, 2.75f, false},  {4, 2, 2.75f, false}, {4, 1, 4.8125f, false},
                 {4, 0, 2.75f, true}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(outroNextStepDelay(c.chapter, c.k), c.delay) << c.chapter << " " << c.k;
        EXPECT_EQ(isOutroLogoStep(c.chapter, c.k), c.logo) << c.chapter << " " << c.k;
    }
    // These match the step-time sizes above: one time per entry, the last of which is the finale.
    EXPECT_EQ(outroSetCount(0), 20);
    EXPECT_EQ(outroSetCount(4), 27);
}

TEST(OutroStepMathTest, AStepAfterTheFinalPartHasStartedShowsNothingAndWaitsForNothing) {
    const struct {
        int k;
        bool ended;
        OutroStepStart start;
    } cases[] = {
        {5, false, OutroStepStart::Show},    {0, false, OutroStepStart::Show},
        {-1, false, OutroStepStart::Finish}, {-1, true, OutroStepStart::Finish},
        {5, true, OutroStepStart::Stop},     {0, true, OutroStepStart::Stop},
    };
    // k = −1 means that no entry is left, which gives Finish whether or not the ending has ended;
    // any entry at or after the end gives Stop.
    for (const auto& c : cases) {
        EXPECT_EQ(outroStepStart(c.k, c.ended), c.start) << c.k << " " << c.ended;
    }
}

TEST(OutroStepMathTest, TheCirclingClosesOnTheLastLevelStepOnly) {
    const struct {
        int chapter;
        int k;
        bool due;
        float duration;
        float delay;
        vn::ease::Function ease;
    } cases[] = {
        {0, 0, true, 3.5f, 1.0f, vn::ease::quarticOut},
        {3, 0, true, 3.5f, 1.0f, vn::ease::quarticOut},
        {0, 1, false, 0.0f, 0.0f, nullptr},
        {0, 18, false, 0.0f, 0.0f, nullptr},
        {4, 1, true, 2.5f, 1.75f, vn::ease::sineOut},
        {4, 0, false, 0.0f, 0.0f, nullptr},
        {4, 2, false, 0.0f, 0.0f, nullptr},
    };
    // The closing falls on the last level entry: k = 0 in chapters 0 to 3, and k = 1 in chapter 4,
    // where k = 0 is the logo. Every other entry gets zeros and no ease.
    for (const auto& c : cases) {
        const ParallaxClosing closing = outroParallaxClosing(c.chapter, c.k);
        EXPECT_EQ(closing.due, c.due) << c.chapter << " " << c.k;
        EXPECT_FLOAT_EQ(closing.duration, c.duration) << c.chapter << " " << c.k;
        EXPECT_FLOAT_EQ(closing.delay, c.delay) << c.chapter << " " << c.k;
        EXPECT_EQ(closing.ease, c.ease) << c.chapter << " " << c.k;
    }
    // The circle: radius times half the height around the centre.
    const vn::Vector2<float> view{1920.0f, 1080.0f};
    // With a 1080 height, radius 1.5 gives 1.5 × 540 = 810 to the right of the centre at angle 0.
    const vn::Vector2<float> right = outroParallaxPoint(view, 0.0f, 1.5f);
    EXPECT_FLOAT_EQ(right.x, 960.0f + 810.0f);
    EXPECT_FLOAT_EQ(right.y, 540.0f);
    const vn::Vector2<float> below =
        outroParallaxPoint(view, std::numbers::pi_v<float> / 2.0f, 1.0f);
    EXPECT_NEAR(below.x, 960.0f, 1e-3f);
    EXPECT_FLOAT_EQ(below.y, 1080.0f);
    // A zero radius gives the centre exactly, whatever the angle.
    EXPECT_EQ(outroParallaxPoint(view, 1.0f, 0.0f), (vn::Vector2<float>{960.0f, 540.0f}));
}

TEST(OutroStepMathTest, TheLogoStepMovesSlowerAndTheCurvePulseFillsOneStep) {
    const StepMotion logo = outroStepMotion(true);
    EXPECT_FLOAT_EQ(logo.moveTime, 2.125f);
    EXPECT_FLOAT_EQ(logo.maxDelay, 0.3f);
    const StepMotion step = outroStepMotion(false);
    EXPECT_FLOAT_EQ(step.moveTime, 1.15f);
    EXPECT_FLOAT_EQ(step.maxDelay, 0.15f);

    // The sum is 0.375d + 0.5d + 0.125 + 2.625 − 0.875d = 2.75 for any d, so each pulse ends just
    // as the next step begins.
    for (const float d : {1.15f, 2.125f}) {
        const CurvePulse pulse = outroCurvePulse(d);
        EXPECT_FLOAT_EQ(pulse.fallDelay, 0.375f * d) << d;
        EXPECT_FLOAT_EQ(pulse.fallDuration, 0.5f * d) << d;
        EXPECT_FLOAT_EQ(pulse.riseDelay, 0.125f) << d;
        EXPECT_FLOAT_EQ(pulse.riseDuration, 2.625f - 0.875f * d) << d;
        EXPECT_NEAR(pulse.fallDelay + pulse.fallDuration + pulse.riseDelay + pulse.riseDuration,
                    2.75f, 1e-5f)
            << d;
    }
    // The usual step: down 0.43125 s from 0.575 s on; up 1.61875 s from 0.125 s later.
    const CurvePulse usual = outroCurvePulse(1.15f);
    // 0.375 × 1.15 = 0.43125 and 2.625 − 0.875 × 1.15 = 1.61875.
    EXPECT_NEAR(usual.fallDelay, 0.43125f, 1e-6f);
    EXPECT_NEAR(usual.riseDuration, 1.61875f, 1e-6f);
}

TEST(OutroStepMathTest, ZoomNodesGrowExponentiallyOneAfterAnother) {
    const struct {
        int z;
        float scale;
        float delay;
    } cases[] = {
        {0, 1.9820805f, 0.03875f}, // e x 1.09375 / 1.5
        {1, 2.0322571f, 0.0775f},
        {20, 3.2678983f, 0.81375f}, // e^1.5 x ...
        {49, 6.7473312f, 1.9375f},  // e^2.225 x ...
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(outroZoomNodeScale(c.z), c.scale, 1e-4f) << c.z;
        EXPECT_FLOAT_EQ(outroZoomNodeDelay(c.z), c.delay) << c.z;
    }
    // Each node is e^0.025 times the one before it, across all outroZoomNodeCount nodes.
    for (int z = 1; z < outroZoomNodeCount; ++z) {
        EXPECT_GT(outroZoomNodeScale(z), outroZoomNodeScale(z - 1)) << z;
        EXPECT_NEAR(outroZoomNodeScale(z) / outroZoomNodeScale(z - 1), std::exp(0.025f), 1e-5f);
    }
    EXPECT_NEAR(outroZoomLightFactor(), std::numbers::e_v<float> * 1.09375f / 1.5f, 1e-6f);
    EXPECT_FLOAT_EQ(outroZoomLightFactor(), outroZoomNodeScale(0));

    // The reach is half the view's diagonal, from the centre to a corner.
    EXPECT_FLOAT_EQ(outroZoomReach({1920.0f, 1080.0f}), std::hypot(960.0f, 540.0f));
    // (−30, 40) has length 50, so its unit direction is (−0.6, 0.8).
    const vn::Vector2<float> direction = outroZoomDirection({-30.0f, 40.0f});
    EXPECT_FLOAT_EQ(direction.x, -0.6f);
    EXPECT_FLOAT_EQ(direction.y, 0.8f);
    // A particle right at the centre stays where it is.
    EXPECT_EQ(outroZoomDirection({0.0f, 0.0f}), (vn::Vector2<float>{0.0f, 0.0f}));
}

TEST(OutroStepMathTest, TheFirstShapeDarkensTheBackgroundUnderTheLevelColour) {
    const vn::Color level{200, 100, 40, 255};
    const FirstShapeColors colors = outroFirstShapeColors(level, 0.2f);
    expectColor(colors.clouds, vn::Color::merge(white, level, 0.875f), "c1");
    // Passing both checks means merge truncates here: 255 − 55 × 0.875 = 206.875 gives 206.
    expectColor(colors.clouds, {206, 119, 66, 255}, "c1 by hand");
    // The corner factor is 0.02 times the darkness argument: 0.2 × 0.02 = 0.004.
    expectColor(colors.corners, vn::Color::merge(black, level, 0.004f), "c3");
    expectColor(colors.background, vn::Color::merge(black, colors.clouds, 0.2f), "background");
    expectColor(colors.lightingShadow, vn::Color::merge(black, level, 0.075f), "lighting 1");
}

TEST(OutroStepMathTest, TheCrossFadeRunsFromThePreviousColourToTheNewOne) {
    const vn::Color previous{40, 200, 90, 255};
    const vn::Color current{220, 30, 150, 255};
    const struct {
        float v;
        bool logo;
    } cases[] = {{0.0f, false}, {0.5f, false}, {1.0f, false},
                 {0.0f, true},  {0.5f, true},  {1.0f, true}};
    for (const auto& c : cases) {
        // The hue runs linearly from 3 to 11 as v goes from 0 to 1, and the last two arguments are
        // the darkness and the logo flag.
        const CrossFadeColors colors =
            outroCrossFade(previous, current, 3.0f, 11.0f, c.v, 0.2f, c.logo);
        // Every other colour of the fade is derived from this merge of the previous and the new
        // colour at v.
        const vn::Color mixed = vn::Color::merge(previous, current, c.v);
        const vn::Color c1 = vn::Color::merge(white, mixed, 0.875f);
        expectColor(colors.mixed, mixed, "c");
        expectColor(colors.clouds, c1, "c1");
        expectColor(colors.corners, vn::Color::merge(black, mixed, 0.2f * 0.02f), "c3");
        expectColor(colors.background, vn::Color::merge(black, c1, 0.2f), "background");
        expectColor(colors.lighting, mixed, "lighting 0");
        expectColor(colors.lightingShadow, vn::Color::merge(black, mixed, 0.075f), "lighting 1");
        // The logo step turns the particles and the grading to white, not to the colour.
        expectColor(colors.particles, c.logo ? vn::Color::merge(previous, white, c.v) : mixed,
                    "particles");
        EXPECT_FLOAT_EQ(colors.hue, 3.0f + 8.0f * c.v) << c.v;
    }
    // The ends by hand.
    expectColor(outroCrossFade(previous, current, 0.0f, 0.0f, 0.0f, 0.2f, false).mixed, previous,
                "start");
    expectColor(outroCrossFade(previous, current, 0.0f, 0.0f, 1.0f, 0.2f, false).mixed, current,
                "end");
    expectColor(outroCrossFade(previous, current, 0.0f, 0.0f, 1.0f, 0.2f, true).particles, white,
                "logo end");
}

TEST(OutroStepMathTest, ParticleBackgroundAndOrbColours) {
    const vn::Color level{0, 128, 255, 255};
    // Tints run from 0.6 to 1: the particles are the colour lightened a little.
    expectColor(outroParticleColor(level, 1.0f), level, "full tint");
    // A tint of 0.5 lands halfway from white: 128 + 127 × 0.5 = 191.5 gives 191.
    expectColor(outroParticleColor(level, 0.5f), {127, 191, 255, 255}, "half way");
    // The fade factor scales toward black: 1 keeps the colour and 0 gives black.
    expectColor(outroBackgroundFade({100, 50, 20, 255}, 1.0f), {100, 50, 20, 255}, "held");
    expectColor(outroBackgroundFade({100, 50, 20, 255}, 0.0f), black, "black");

    const struct {
        vn::Color orb;
        float share;
    } orbs[] = {{white, 0.0f},
                {black, 1.0f},
                {{255, 0, 0, 255}, 1.0f - 0.2126f},
                {{0, 255, 0, 255}, 1.0f - 0.7152f},
                {{0, 0, 255, 255}, 1.0f - 0.0722f}};
    for (const auto& c : orbs) {
        EXPECT_NEAR(outroOrbTintShare(c.orb), c.share, 1e-5f) << int(c.orb.r) << int(c.orb.g);
    }
    // The blue of the menu step and the logo's darker one.
    expectColor(outroBlue, {0, 128, 255, 255}, "blue");
    // Three quarters of the way from black: 128 × 0.75 = 96, and 255 × 0.75 = 191.25 gives 191.
    expectColor(vn::Color::merge(black, outroBlue, 0.75f), {0, 96, 191, 255}, "logo blue");
}

TEST(OutroStepMathTest, LightPairsUseTheShapeFrameAndAnchor) {
    const struct {
        int id;
        const char* frame;
        vn::Vector2<float> anchor;
    } cases[] = {
        {20, "#Light20.png", {0.58f, 0.52f}}, {62, "#Light62.png", {0.546f, 0.49f}},
        {40, "#Light40.png", {0.5f, 0.5f}},   {1, "#Light1.png", {0.5f, 0.5f}},
        {100, "#Light100.png", {0.5f, 0.5f}}, {0, "#LightMenu.png", {0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outroLightFrame(c.id), c.frame) << c.id;
        EXPECT_EQ(outroLightAnchor(c.id), c.anchor) << c.id;
    }
    EXPECT_FLOAT_EQ(outroLightScale(0, 0.5f), 2.625f);
    EXPECT_FLOAT_EQ(outroLightScale(1, 0.5f), 1.875f);
    EXPECT_FLOAT_EQ(outroLightOpacity(0), 0.5f);
    EXPECT_FLOAT_EQ(outroLightOpacity(1), 0.75f);

    // A new light starts at the old one's size; an axis without extent keeps its scale.
    EXPECT_EQ(outroSizeRatio({200.0f, 100.0f}, {400.0f, 50.0f}), (vn::Vector2<float>{0.5f, 2.0f}));
    // A zero new extent on x leaves that axis at 1 rather than dividing by zero.
    EXPECT_EQ(outroSizeRatio({200.0f, 100.0f}, {0.0f, 100.0f}), (vn::Vector2<float>{1.0f, 1.0f}));
}

TEST(OutroStepMathTest, EveryParticleHasOneRoleAndEmptyShapesGiveNoneAPoint) {
    const struct {
        std::size_t i;
        std::size_t previous;
        std::size_t current;
        ParticleRole role;
    } cases[] = {
        {0, 10, 10, ParticleRole::Moves},
        {9, 10, 10, ParticleRole::Moves},
        {4, 5, 10, ParticleRole::Moves},
        {10, 10, 10, ParticleRole::Idle},
        {5, 5, 10, ParticleRole::Enters},
        {9, 5, 10, ParticleRole::Enters},
        {5, 10, 5, ParticleRole::Leaves},
        {9, 10, 5, ParticleRole::Leaves},
        {10, 10, 5, ParticleRole::Idle},
        // An empty previous shape: every particle of the current one enters.
        {0, 0, 3, ParticleRole::Enters},
        {2, 0, 3, ParticleRole::Enters},
        // An empty current shape: every particle of the previous one leaves.
        {0, 3, 0, ParticleRole::Leaves},
        {2, 3, 0, ParticleRole::Leaves},
        {0, 0, 0, ParticleRole::Idle},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outroParticleRole(c.i, c.previous, c.current), c.role)
            << c.i << " " << c.previous << " " << c.current;
    }
    // Shapes are shown by at most as many particles as there are.
    EXPECT_EQ(outroShownPoints(3750, 10000), 3750u);
    EXPECT_EQ(outroShownPoints(12000, 10000), 10000u);
    EXPECT_EQ(outroShownPoints(0, 10000), 0u);
    EXPECT_EQ(outroShownPoints(5, 0), 0u);
}

TEST(OutroStepMathTest, PointsAreDrawnOnlyFromWhatAShapeHolds) {
    // The seed makes the draws below repeatable, and the copy taken next lets the test prove that
    // nothing was drawn.
    vn::seed(7u);
    const std::vector<vn::Vector2<float>> none;
    const std::vector<vn::Vector2<float>> points{
        {1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}, {4.0f, 4.0f}, {5.0f, 5.0f}};
    // Nothing to draw from: no point, and the generator is left as it was.
    const std::mt19937 before = vn::getGenerator();
    EXPECT_FALSE(outroRandomPoint(none, 0).has_value());
    EXPECT_FALSE(outroRandomPoint(none, 10).has_value()); // a count past the points
    EXPECT_FALSE(outroRandomPoint(points, 0).has_value());
    EXPECT_EQ(vn::getGenerator(), before);

    // A count of 1 leaves only the first point to draw.
    EXPECT_EQ(outroRandomPoint(points, 1), points[0]);
    std::set<float> seen;
    // Over 300 rounds, draws limited to the first three and draws over all five together must
    // reach all five distinct x values.
    for (int i = 0; i < 300; ++i) {
        const std::optional<vn::Vector2<float>> first = outroRandomPoint(points, 3);
        ASSERT_TRUE(first.has_value());
        EXPECT_LE(first->x, 3.0f); // only the first three
        seen.insert(first->x);
        const std::optional<vn::Vector2<float>> any = outroRandomPoint(points, 10000);
        ASSERT_TRUE(any.has_value()); // a count past the points draws from all of them
        seen.insert(any->x);
    }
    EXPECT_EQ(seen.size(), 5u);

    // A particle new to a shape starts on a drawn point, or at the centre without one.
    const vn::Vector2<float> view{1920.0f, 1080.0f};
    // Without a drawn point, the entry is the view's centre: half of 1920 × 1080.
    EXPECT_EQ(outroEntryPoint(std::nullopt, view), (vn::Vector2<float>{960.0f, 540.0f}));
    EXPECT_EQ(outroEntryPoint(vn::Vector2<float>{3.0f, 4.0f}, view),
              (vn::Vector2<float>{3.0f, 4.0f}));
}

} // namespace
