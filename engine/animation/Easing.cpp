/*
 * Easing curves. Each divides t by d into a fraction u, 0 at the start and 1 at the end, and maps
 * u to progress. In-and-out forms use a = 2u and join an In half over [0, 1) with an Out half over
 * [1, 2], each scaled to cover 0.5. Elastic and exponential curves return u itself at exactly 0
 * and 1. The exponential ones also pass through blendEnds so they start at 0 and end at 1.
 * bounceIn and bounce are built from bounceOut.
 */
#include "engine/animation/Easing.h"

#include <cmath>

namespace vn {

const float pi = std::acos(-1.0f);

namespace ease {

namespace {

// Bends an exponential curve c at u into straight lines over the first and the
// last sixteenth, because 2^(10 (u - 1)) is not 0 at u = 0, nor is
// 1 - 2^(-10 u) 1 at u = 1.
float blendEnds(float u, float c) {
    // A ramp from 0 at u = 0 up to c at u = 1/16, so the join is continuous; u = 0.03125 gives 0.5
    // c.
    if (u < 0.0625f) {
        return 16.0f * u * c;
    }
    if (u > 0.9375f) {
        // e falls from 1 at u = 0.9375 to 0 at u = 1, moving the result from c to 1; u = 0.96875
        // gives 0.5 c + 0.5.
        const float e = 16.0f * (1.0f - u);
        return e * c + (1.0f - e);
    }
    return c;
}

} // namespace

float linear(float t, float d) {
    return t / d;
}

float quadraticIn(float t, float d) {
    const float u = t / d;
    return u * u;
}

float quadraticOut(float t, float d) {
    const float u = t / d;
    // Equals 1 - (1 - u)^2: 0 at u = 0 and 1 at u = 1.
    return -u * (u - 2.0f);
}

float quadratic(float t, float d) {
    const float a = 2.0f * (t / d);
    if (a < 1.0f) {
        return a * a / 2.0f;
    }
    // For a in [1, 2]: a = 1 gives -0.5 (-1) = 0.5, meeting the first half; a = 2 gives -0.5 (-2)
    // = 1.
    return -0.5f * ((a - 3.0f) * (a - 1.0f) - 1.0f);
}

float cubicIn(float t, float d) {
    const float u = t / d;
    return u * u * u;
}

float cubicOut(float t, float d) {
    // v runs from -1 to 0, so v^3 + 1 runs from 0 to 1.
    const float v = t / d - 1.0f;
    return v * v * v + 1.0f;
}

float cubic(float t, float d) {
    const float a = 2.0f * (t / d);
    if (a < 1.0f) {
        return a * a * a / 2.0f;
    }
    // b runs from -1 to 0: a = 1 gives -0.5 + 1 = 0.5, a = 2 gives 1.
    const float b = a - 2.0f;
    return b * b * b / 2.0f + 1.0f;
}

float quarticIn(float t, float d) {
    const float u = t / d;
    return u * u * u * u;
}

float quarticOut(float t, float d) {
    const float v = t / d - 1.0f;
    return 1.0f - v * v * v * v;
}

float quartic(float t, float d) {
    const float a = 2.0f * (t / d);
    if (a < 1.0f) {
        return a * a * a * a / 2.0f;
    }
    const float b = a - 2.0f;
    // b = -1 gives -0.5 (1 - 2) = 0.5, b = 0 gives 1.
    return -0.5f * (b * b * b * b - 2.0f);
}

float quinticIn(float t, float d) {
    const float u = t / d;
    return u * u * u * u * u;
}

float quinticOut(float t, float d) {
    const float v = t / d - 1.0f;
    return v * v * v * v * v + 1.0f;
}

float quintic(float t, float d) {
    const float a = 2.0f * (t / d);
    if (a < 1.0f) {
        return a * a * a * a * a / 2.0f;
    }
    const float b = a - 2.0f;
    return b * b * b * b * b / 2.0f + 1.0f;
}

float sineIn(float t, float d) {
    return 1.0f - std::cos(pi / 2.0f * (t / d));
}

float sineOut(float t, float d) {
    return std::sin(pi / 2.0f * (t / d));
}

float sine(float t, float d) {
    // At the midpoint cos(pi/2) = 0, so the result is 0.5.
    return -0.5f * (std::cos(pi * (t / d)) - 1.0f);
}

float circularIn(float t, float d) {
    const float u = t / d;
    return 1.0f - std::sqrt(1.0f - u * u);
}

float circularOut(float t, float d) {
    const float v = t / d - 1.0f;
    return std::sqrt(1.0f - v * v);
}

float circular(float t, float d) {
    const float a = 2.0f * (t / d);
    if (a < 1.0f) {
        return -0.5f * (std::sqrt(1.0f - a * a) - 1.0f);
    }
    const float b = a - 2.0f;
    return 0.5f * (std::sqrt(1.0f - b * b) + 1.0f);
}

float backIn(float t, float d) {
    const float u = t / d;
    // Equals 2.70158 u^3 - 1.70158 u^2: negative for small u (it pulls back first), exactly 1 at u
    // = 1.
    return u * u * (2.70158f * u - 1.70158f);
}

float backOut(float t, float d) {
    const float v = t / d - 1.0f;
    return v * v * (2.70158f * v + 1.70158f) + 1.0f;
}

float back(float t, float d) {
    // The overshoot 1.70158 scaled by 1.525 for the in-and-out form.
    const float a = 2.0f * (t / d);
    if (a < 1.0f) {
        // 3.5949094 is 2.5949094 + 1. At a = 1 both halves give 0.5.
        return 0.5f * (a * a * (3.5949094f * a - 2.5949094f));
    }
    const float b = a - 2.0f;
    return 0.5f * (b * b * (3.5949094f * b + 2.5949094f) + 2.0f);
}

float bounceOut(float t, float d) {
    // Four parabolas touching down at 1/2.75, 2/2.75 and 2.5/2.75.
    const float u = t / d;
    // 7.5625 is 2.75^2, so the first parabola reaches exactly 1 at u = 1/2.75.
    if (u < 0.36363637f) {
        return 7.5625f * u * u;
    }
    if (u < 0.72727275f) {
        // At either end of this span |v| = 1/2.75 / 2, and 7.5625 v^2 = 0.25 lifts 0.75 to 1; the
        // later spans work the same way.
        const float v = u - 0.54545456f;
        return 7.5625f * v * v + 0.75f;
    }
    if (u < 0.90909094f) {
        const float v = u - 0.8181818f;
        return 7.5625f * v * v + 0.9375f;
    }
    const float v = u - 0.95454544f;
    return 7.5625f * v * v + 0.984375f;
}

float bounceIn(float t, float d) {
    // The curve mirrored in time and value: t = 0 gives 1 - bounceOut(d, d) = 1 - (0.015625 +
    // 0.984375) = 0.
    return 1.0f - bounceOut(d - t, d);
}

float bounce(float t, float d) {
    if (t < d / 2.0f) {
        // The full curve compressed into the first half. At t = d / 2 the second branch gives
        // bounceOut(0) / 2 + 0.5 = 0.5, so the halves meet.
        return bounceIn(2.0f * t, d) * 0.5f;
    }
    return bounceOut(2.0f * t - d, d) * 0.5f + 0.5f;
}

float elasticIn(float t, float d) {
    const float u = t / d;
    // Exact endpoints are returned directly; at u = 0 the formula would leave 2^-10 times the sine
    // instead of 0.
    if (u == 0.0f || u == 1.0f) {
        return u;
    }
    const float p = 0.3f * d;
    // The quarter-period shift makes the sine -1 where the exponential is 1 (v = 0), so the
    // formula reaches 1 there.
    const float q = p / 4.0f;
    const float v = u - 1.0f;
    return -(std::exp2(10.0f * v) * std::sin((v * d - q) * (2.0f * pi) / p));
}

float elasticOut(float t, float d) {
    const float u = t / d;
    if (u == 0.0f || u == 1.0f) {
        return u;
    }
    const float p = 0.3f * d;
    const float q = p / 4.0f;
    return std::exp2(-10.0f * u) * std::sin((u * d - q) * (2.0f * pi) / p) + 1.0f;
}

float elastic(float t, float d) {
    const float u = t / d;
    if (u == 0.0f || u == 1.0f) {
        return u;
    }
    const float a = 2.0f * u - 1.0f;
    const float p = 0.3f * 1.5f * d;
    const float q = p / 4.0f;
    // Halved so each half spans 0.5. At a = 0 both branches give 0.5, since the sine is -1 there.
    const float w = 0.5f * std::sin((a * d - q) * (2.0f * pi) / p);
    if (a < 0.0f) {
        return -(std::exp2(10.0f * a) * w);
    }
    return std::exp2(-10.0f * a) * w + 1.0f;
}

float exponentialIn(float t, float d) {
    const float u = t / d;
    // At u = 0 the raw curve is 2^-10, about 0.001; blendEnds pulls it to 0.
    return blendEnds(u, std::exp2(10.0f * (u - 1.0f)));
}

float exponentialOut(float t, float d) {
    const float u = t / d;
    return blendEnds(u, 1.0f - std::exp2(-10.0f * u));
}

float exponential(float t, float d) {
    const float u = t / d;
    if (u == 0.0f || u == 1.0f) {
        return u;
    }
    const float a = 2.0f * u - 1.0f;
    // Both halves give 0.5 at a = 0, the midpoint.
    const float c = a < 0.0f ? 0.5f * std::exp2(10.0f * a) : 0.5f * (2.0f - std::exp2(-10.0f * a));
    return blendEnds(u, c);
}

} // namespace ease
} // namespace vn
