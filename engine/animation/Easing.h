#pragma once

namespace vn {

// acos(-1) in single precision, computed when the library is loaded.
extern const float pi;

namespace ease {

// An easing curve: the progress after t of d seconds, 0 at t = 0 and 1 at t = d.
// In between the progress may leave [0, 1] (back and elastic curves overshoot).
// d must not be 0 (tweens never ask for a curve when t equals d).
using Function = float (*)(float t, float d);

// The plain name is the in-and-out curve; In accelerates from zero, Out slows
// down towards the end.

[[nodiscard]] float linear(float t, float d);

[[nodiscard]] float quadraticIn(float t, float d);
[[nodiscard]] float quadraticOut(float t, float d);
[[nodiscard]] float quadratic(float t, float d);

[[nodiscard]] float cubicIn(float t, float d);
[[nodiscard]] float cubicOut(float t, float d);
[[nodiscard]] float cubic(float t, float d);

[[nodiscard]] float quarticIn(float t, float d);
[[nodiscard]] float quarticOut(float t, float d);
[[nodiscard]] float quartic(float t, float d);

[[nodiscard]] float quinticIn(float t, float d);
[[nodiscard]] float quinticOut(float t, float d);
[[nodiscard]] float quintic(float t, float d);

[[nodiscard]] float sineIn(float t, float d);
[[nodiscard]] float sineOut(float t, float d);
[[nodiscard]] float sine(float t, float d);

[[nodiscard]] float circularIn(float t, float d);
[[nodiscard]] float circularOut(float t, float d);
[[nodiscard]] float circular(float t, float d);

// Overshoot 1.70158 (in and out), 2.5949094 (in-and-out).
[[nodiscard]] float backIn(float t, float d);
[[nodiscard]] float backOut(float t, float d);
[[nodiscard]] float back(float t, float d);

[[nodiscard]] float bounceIn(float t, float d);
[[nodiscard]] float bounceOut(float t, float d);
[[nodiscard]] float bounce(float t, float d);

// Period 0.3 d (in and out), 0.45 d (in-and-out).
[[nodiscard]] float elasticIn(float t, float d);
[[nodiscard]] float elasticOut(float t, float d);
[[nodiscard]] float elastic(float t, float d);

// Blended into a straight line over the first and the last sixteenth of the
// duration, so that they start exactly at 0 and end exactly at 1.
[[nodiscard]] float exponentialIn(float t, float d);
[[nodiscard]] float exponentialOut(float t, float d);
[[nodiscard]] float exponential(float t, float d);

} // namespace ease
} // namespace vn
