#pragma once

#include "engine/animation/Easing.h"
#include "engine/animation/TweenBase.h"
#include "engine/animation/detail/TweenValue.h"

#include <functional>
#include <utility>

namespace vn {

// By: the value is an amount added to the start. To: the value is the target.
enum class TweenType { By = 0, To = 1 };

// A node property a tween animates: its value type and the node operations that
// read and write it (virtual, so node subclasses may override them).
template <typename T, T (*getter)(Node&), void (*setter)(Node&, const T&)>
struct Property {
    using Value = T;
};

// Marks the tween that calls a function with an eased float.
struct Callback {};

// Tween<Property<...>> animates a node property, Tween<Callback> calls a function.
template <typename Kind>
class Tween;

namespace detail {

// What property and callback tweens share: the clock with its delay and skipped
// frames, the easing curve and the repetitions.
class TimedTween : public TweenBase {
public:
    using TweenBase::play;
    // Plays the tween in its target's core's tweener. The target must be set;
    // without one the tween is stopped.
    virtual void play(int tag);

protected:
    TimedTween(ease::Function ease, float duration, int repeat, float delay, SkipFrames skip)
        : ease(ease), delay(delay), duration(duration), repeat(repeat), initialRepeat(repeat),
          skipFrames(skip) {}

    enum class Step {
        None,     // not playing, a skipped frame, or still in the delay
        Progress, // time is within the duration
        End,      // time reached the duration
    };

    // Advances the clock. delayEnded is set when this tick ended the delay (the
    // start value must then be read again).
    Step advance(float step, bool& delayEnded);
    // Rewinds to minus the delay; with restart also playing with the repeat count
    // restored.
    void rewind(bool restart);
    // After the end value was applied: the next repetition, the next member of the
    // group, or the tween stops.
    void finish();
    [[nodiscard]] float progress() const { return ease(time, duration); }

private:
    ease::Function ease;
    float delay;
    float duration;
    float time = 0.0f; // negative during the delay
    int repeat;        // repetitions left; -1 for ever
    int initialRepeat;
    bool playing = false;
    int skipFrames;
};

} // namespace detail

template <typename T, T (*getter)(Node&), void (*setter)(Node&, const T&)>
class Tween<Property<T, getter, setter>> final : public detail::TimedTween {
public:
    using Type = TweenType;
    using Value = T;

    // Nothing runs until the tween is played. The start value is read from the node
    // when the tween is played and again when its delay runs out.
    Tween(Node* node, Type type, T value, float duration, ease::Function ease, int repeat,
          float delay, SkipFrames skip)
        : TimedTween(ease, duration, repeat, delay, skip), type(type), value(std::move(value)) {
        target = node;
    }

    void reset(bool restart) override {
        rewind(restart);
        readStart();
    }

    void tick(float step) override {
        bool delayEnded = false;
        const Step result = advance(step, delayEnded);
        if (result == Step::None) {
            return;
        }
        if (delayEnded) {
            readStart();
        }
        // A target destroyed meanwhile (see forgetTarget) is written no more.
        if (result == Step::Progress) {
            if (target != nullptr) {
                setter(*target, Math::at(start, delta, progress()));
            }
            return;
        }
        if (target != nullptr) {
            setter(*target, type == Type::To ? value : Math::end(start, delta));
        }
        // A setter overridden by a node subclass may have stopped this tween.
        if (!stopped) {
            finish();
        }
    }

private:
    using Math = detail::TweenValue<T>;

    void readStart() {
        if (target == nullptr) {
            return;
        }
        start = getter(*target);
        delta = type == Type::To ? Math::difference(value, start) : Math::amount(value);
    }

    Type type;
    T value; // the amount (by) or the target (to)
    T start{};
    typename Math::Delta delta{};
};

template <>
class Tween<Callback> final : public detail::TimedTween {
public:
    using Function = std::function<void(float)>;

    // Calls callback with from + (to - from) x ease while running and with to at the
    // end. An empty callback throws std::bad_function_call when the tween runs.
    Tween(Function callback, float from, float to, float duration, ease::Function ease, int repeat,
          float delay, SkipFrames skip);

    void reset(bool restart) override;
    void tick(float step) override;

private:
    Function callback;
    float from;
    float to;
    float delta = 0.0f;
};

} // namespace vn
