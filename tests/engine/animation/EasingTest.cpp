#include "engine/animation/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

namespace ease = vn::ease;

struct Curve {
    const char* name;
    ease::Function function;
    float half; // value at t = d / 2, worked out by hand from the curve's formula
};

// clang-format off
const Curve curves[] = {
    {"linear", ease::linear, 0.5f},
    {"quadraticIn", ease::quadraticIn, 0.25f},
    {"quadraticOut", ease::quadraticOut, 0.75f},
    {"quadratic", ease::quadratic, 0.5f},
    {"cubicIn", ease::cubicIn, 0.125f},
    {"cubicOut", ease::cubicOut, 0.875f},
    {"cubic", ease::cubic, 0.5f},
    {"quarticIn", ease::quarticIn, 0.0625f},
    {"quarticOut", ease::quarticOut, 0.9375f},
    {"quartic", ease::quartic, 0.5f},
    {"quinticIn", ease::quinticIn, 0.03125f},
    {"quinticOut", ease::quinticOut, 0.96875f},
    {"quintic", ease::quintic, 0.5f},
    {"sineIn", ease::sineIn, 0.29289322f},   // 1 - cos(pi / 4)
    {"sineOut", ease::sineOut, 0.70710678f}, // sin(pi / 4)
    {"sine", ease::sine, 0.5f},
    {"circularIn", ease::circularIn, 0.13397460f}, // 1 - sqrt(0.75)
    {"circularOut", ease::circularOut, 0.86602540f},
    {"circular", ease::circular, 0.5f},
    {"backIn", ease::backIn, -0.0876975f},
    {"backOut", ease::backOut, 1.0876975f},
    {"back", ease::back, 0.5f},
    {"bounceIn", ease::bounceIn, 0.234375f},
    {"bounceOut", ease::bounceOut, 0.765625f}, // second arc: 7.5625 (1/22)^2 + 0.75
    {"bounce", ease::bounce, 0.5f},
    {"elasticIn", ease::elasticIn, -0.015625f},  // -(2^-5 sin(pi / 6))
    {"elasticOut", ease::elasticOut, 1.015625f}, // 2^-5 sin(5 pi / 6) + 1
    {"elastic", ease::elastic, 0.5f},            // sin(-pi / 2) halved, plus 1
    {"exponentialIn", ease::exponentialIn, 0.03125f},
    {"exponentialOut", ease::exponentialOut, 0.96875f},
    {"exponential", ease::exponential, 0.5f},
};
// clang-format on

TEST(EasingTest, EveryCurveStartsAtZeroPassesItsMidpointAndEndsAtOne) {
    ASSERT_EQ(std::size(curves), 31u);
    for (const Curve& curve : curves) {
        SCOPED_TRACE(curve.name);
        EXPECT_NEAR(curve.function(0.0f, 1.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(curve.function(0.5f, 1.0f), curve.half, 2e-6f);
        EXPECT_NEAR(curve.function(1.0f, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(EasingTest, CurvesDependOnlyOnTheFractionOfTheDuration) {
    // Elastic periods and the bounce mirror are written in terms of d: a slip there
    // only shows with a duration other than 1.
    for (const Curve& curve : curves) {
        SCOPED_TRACE(curve.name);
        for (float u : {0.1f, 0.3f, 0.45f, 0.62f, 0.8f, 0.97f}) {
            EXPECT_NEAR(curve.function(u * 2.5f, 2.5f), curve.function(u, 1.0f), 2e-5f) << u;
        }
    }
}

TEST(EasingTest, ExponentialCurvesAreExactAtBothEnds) {
    // Without the blend, 2^(10 (u - 1)) starts at 2^-10 and 1 - 2^(-10 u) ends short of 1.
    for (ease::Function f : {ease::exponentialIn, ease::exponentialOut, ease::exponential}) {
        EXPECT_EQ(f(0.0f, 1.0f), 0.0f);
        EXPECT_EQ(f(1.0f, 1.0f), 1.0f);
        EXPECT_EQ(f(0.0f, 3.0f), 0.0f);
        EXPECT_EQ(f(3.0f, 3.0f), 1.0f);
    }
}

struct BlendCase {
    const char* name;
    ease::Function function;
    float atStart;  // the curve's own value at u = 1/16
    float atEnd;    // the curve's own value at u = 15/16
    float midStart; // u = 1/32: halfway along the fade-in line
    float midEnd;   // u = 31/32: halfway along the fade-out line
};

TEST(EasingTest, ExponentialBlendPoints) {
    // 2^-9.375 = 0.00150607, 2^-0.625 = 0.64841978, 2^-8.75 = 0.00232267,
    // 2^-9.6875 = 0.00121275, 2^-0.3125 = 0.80524517
    const BlendCase cases[] = {
        {"exponentialIn", ease::exponentialIn, 0.00150607f, 0.64841978f, 0.5f * 0.00121275f,
         0.5f * 0.80524517f + 0.5f},
        {"exponentialOut", ease::exponentialOut, 1.0f - 0.64841978f, 1.0f - 0.00150607f,
         0.5f * (1.0f - 0.80524517f), 0.5f * (1.0f - 0.00121275f) + 0.5f},
        {"exponential", ease::exponential, 0.5f * 0.00232267f, 1.0f - 0.5f * 0.00232267f,
         0.5f * 0.5f * 0.00150607f, 0.5f * (1.0f - 0.5f * 0.00150607f) + 0.5f},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.function(0.0625f, 1.0f), c.atStart, 1e-6f);
        EXPECT_NEAR(c.function(0.9375f, 1.0f), c.atEnd, 1e-6f);
        EXPECT_NEAR(c.function(0.03125f, 1.0f), c.midStart, 1e-6f);
        EXPECT_NEAR(c.function(0.96875f, 1.0f), c.midEnd, 1e-6f);
    }
}

TEST(EasingTest, BlendedExponentialCurvesAreContinuous) {
    for (ease::Function f : {ease::exponentialIn, ease::exponentialOut, ease::exponential}) {
        for (float u : {0.0625f, 0.9375f}) {
            const float below = std::nextafter(u, 0.0f);
            const float above = std::nextafter(u, 1.0f);
            EXPECT_NEAR(f(below, 1.0f), f(above, 1.0f), 1e-5f) << u;
        }
        // No jump anywhere: neighbouring samples differ by at most the steepest
        // slope (about 10, where the in curve is bent into its last sixteenth) times
        // the spacing.
        float previous = f(0.0f, 1.0f);
        for (int i = 1; i <= 10000; ++i) {
            const float value = f(static_cast<float>(i) / 10000.0f, 1.0f);
            ASSERT_LT(std::fabs(value - previous), 1.5e-3f) << i;
            previous = value;
        }
    }
}

TEST(EasingTest, OvershootingCurves) {
    EXPECT_NEAR(ease::backIn(0.5f, 1.0f), -0.0876975f, 1e-6f);
    EXPECT_LT(ease::backIn(0.3f, 1.0f), 0.0f);
    EXPECT_GT(ease::backOut(0.7f, 1.0f), 1.0f);
    // 2^-1 sin(pi / 6) + 1, just after the start.
    EXPECT_NEAR(ease::elasticOut(0.1f, 1.0f), 1.25f, 1e-5f);
    EXPECT_GT(ease::elasticOut(0.1f, 1.0f), 1.0f);
}

TEST(EasingTest, BounceTouchesDownAtTheEndOfItsFirstArc) {
    const float touchDown = std::nextafter(1.0f / 2.75f, 0.0f);
    EXPECT_NEAR(ease::bounceOut(touchDown, 1.0f), 1.0f, 1e-5f);
    // The second arc starts from the same height.
    EXPECT_NEAR(ease::bounceOut(1.0f / 2.75f, 1.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(ease::bounceOut(2.0f / 2.75f, 1.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(ease::bounceIn(1.0f - 1.0f / 2.75f, 1.0f), 0.0f, 1e-5f);
    // The in-and-out form is the in form squeezed into the first half.
    EXPECT_NEAR(ease::bounce(0.25f, 1.0f), 0.5f * ease::bounceIn(0.5f, 1.0f), 1e-6f);
    EXPECT_NEAR(ease::bounce(0.75f, 1.0f), 0.5f + 0.5f * ease::bounceOut(0.5f, 1.0f), 1e-6f);
}

TEST(EasingTest, PiIsSinglePrecision) {
    EXPECT_EQ(vn::pi, 3.14159274f);
}

} // namespace
