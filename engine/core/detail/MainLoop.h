#pragma once

#include <algorithm>

// The arithmetic of vn::Core's main loop, apart from the window so that it can be
// tested step by step.

namespace vn::detail {

// The most unscaled time that one pass simulates, in seconds.
inline constexpr float maxPassTime = 0.05f;

// Runs the simulation steps of one pass and returns the accumulator carried into
// the next pass (in scaled seconds; it may be negative).
//
// source is the accumulated time of the pass, or the fixed step when the frame is
// skipped. It is cut to maxPassTime and scaled. With variable stepping and less
// than maxPassTime left, step(t) runs once with all of it (0 when the carried debt
// exceeds it). Otherwise step(t) runs with t = fixedStep * timeScale, once and then
// again while a whole step is left.
// A zero step length (time scale 0) runs one step of length 0; so does a negative
// or NaN time scale (time never runs backwards).
template <typename Step>
float simulatePass(float source, float fixedStep, float timeScale, bool variableStep, Step&& step) {
    if (!(timeScale > 0.0f)) {
        timeScale = 0.0f;
    }
    float accumulator = std::min(source, maxPassTime) * timeScale;
    if (variableStep && accumulator < maxPassTime) {
        // A debt larger than the time since (the overshoot of a fixed-step pass at a time
        // scale above 1, scaled once more here) would run time backwards: the step is
        // empty and the debt is dropped.
        step(std::max(accumulator, 0.0f));
        return 0.0f;
    }
    const float length = fixedStep * timeScale;
    if (length == 0.0f) {
        step(0.0f);
        return 0.0f;
    }
    do {
        const float before = accumulator;
        accumulator -= length;
        step(length);
        // A step too short to change the accumulator would never end the pass.
        if (accumulator == before) {
            break;
        }
    } while (accumulator >= length);
    return accumulator;
}

// The frame limiter: busy-waits on the engine clock (vn::detail::now) until the
// frame slot floor(clock / frameTime) differs both from the slot in which the wait
// began and from lastSlot, and returns that slot. So a frame is presented in a
// later slot than the one in which its wait began, and never twice in one slot.
// The clock must advance.
[[nodiscard]] long long waitForFrameSlot(double frameTime, long long lastSlot);

} // namespace vn::detail
