/*
 * Shared clock for property and callback tweens. advance moves time from minus the delay up to the
 * duration, clamps it there and classifies the tick. rewind sets the clock back. finish decides
 * what happens after the end value: a repetition, the parent group's next member, or a stop.
 * Tween<Callback> feeds the clock's eased progress into its callback, then passes the exact end
 * value before finishing.
 */
#include "engine/animation/Tween.h"

#include "engine/animation/Group.h"
#include "engine/animation/Tweener.h"

#include <algorithm>

namespace vn {

namespace detail {

void TimedTween::play(int tag) {
    if (target == nullptr) {
        stop();
        return;
    }
    TweenBase::play(tweenerOf(target), tag);
}

TimedTween::Step TimedTween::advance(float step, bool& delayEnded) {
    if (!playing) {
        return Step::None;
    }
    if (skipFrames > 0) {
        --skipFrames;
        return Step::None;
    }
    const float previous = time;
    // speed scales each step, so speed 2 covers a 1 s tween in 0.5 s.
    time += speed * step;
    if (time < 0.0f) {
        return Step::None;
    }
    // True only on the tick that crosses from negative to zero or more. Example: delay 0.5 and
    // step 0.6 take time from -0.5 to 0.1.
    delayEnded = previous < 0.0f;
    // The clamp drops any overshoot. Example: duration 1, time 0.9 plus 0.2 becomes 1, which
    // reports End.
    time = std::min(time, duration);
    return time != duration ? Step::Progress : Step::End;
}

void TimedTween::rewind(bool restart) {
    time = -delay;
    if (restart) {
        playing = true;
        repeat = initialRepeat;
    }
}

void TimedTween::finish() {
    if (repeat > 0) {
        --repeat;
        // reset(false) rewinds to minus the delay, so each repetition waits out the delay again.
        reset(false);
    } else if (repeat == -1) {
        reset(false);
    } else if (parent != nullptr) {
        // Not playing, advance returns None until the group rewinds this tween with reset(true).
        playing = false;
        parent->next();
    } else {
        stop();
    }
}

} // namespace detail

Tween<Callback>::Tween(Function callback, float from, float to, float duration, ease::Function ease,
                       int repeat, float delay, SkipFrames skip)
    : TimedTween(ease, duration, repeat, delay, skip), callback(std::move(callback)), from(from),
      to(to) {}

void Tween<Callback>::reset(bool restart) {
    rewind(restart);
    delta = to - from;
}

void Tween<Callback>::tick(float step) {
    bool delayEnded = false;
    const Step result = advance(step, delayEnded);
    if (result == Step::None) {
        return;
    }
    if (delayEnded) {
        delta = to - from;
    }
    if (result == Step::Progress) {
        callback(from + delta * progress());
        return;
    }
    // The end value is passed as to itself, not from + delta times the eased end.
    callback(to);
    // The callback may have stopped this tween or its group.
    if (!stopped) {
        finish();
    }
}

} // namespace vn
