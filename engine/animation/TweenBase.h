#pragma once

#include <functional>
#include <vector>

namespace vn {

class Group;
class Node;
class Tweener;

// Frames to wait before a tween, call or group starts, whatever the step. A type
// of its own so that a group's constructor can tell it from a repeat count.
struct SkipFrames {
    int frames = 0;

    constexpr SkipFrames() = default;
    constexpr explicit SkipFrames(int frames) : frames(frames) {}
    constexpr operator int() const { return frames; }
};

// Base of every tween and group.
//
// Lifetime: a tween is allocated with new by its creator and from then on belongs
// to the engine. Once played, it lives in a tweener until it finishes or is
// stopped; a stopped tween goes to removedTweens and is deleted by the next sweep
// of the main loop (every fourth pass), so it stays valid for the rest of the pass
// in which it was stopped: a tween may stop itself or its group from inside its own
// tick. Members of a group are never in a tweener; they are stopped and deleted
// with their group. Never delete a tween yourself, and never play a stopped one.
//
// Main thread, or another thread holding the core's scene lock.
class TweenBase {
public:
    class Instant;

    TweenBase() = default;
    TweenBase(const TweenBase&) = delete;
    TweenBase& operator=(const TweenBase&) = delete;
    virtual ~TweenBase() = default;

    // Lists the tween in tweener (only the first time it is played), records tag
    // and tweener and restarts the tween. Without a tweener the tween cannot run
    // and is stopped instead.
    virtual void play(Tweener* tweener, int tag);
    // Starts a new pass: time back to minus the delay, start values read again.
    // With restart also a new run: playing again, the repeat count restored.
    virtual void reset(bool restart);
    // The first call puts the tween in removedTweens. Returns what its tweener's
    // remove returns, false when it has no tweener.
    virtual bool stop();
    // Advances the tween by step seconds (times its speed).
    virtual void tick(float step);
    // The object is being destroyed. A tween aimed at it keeps its timing but writes
    // nothing more (an Instant for it makes no call), so a group that holds it runs on;
    // a group passes the object on to its members.
    virtual void forgetTarget(const void* object);

    [[nodiscard]] int getTag() const { return tag; }
    // For an Instant this is its user pointer.
    [[nodiscard]] Node* getTarget() const { return target; }
    [[nodiscard]] bool isRemoved() const { return removed; }
    [[nodiscard]] bool isStopped() const { return stopped; }
    void setParent(Group* group) { parent = group; }
    void setRemoved(bool value) { removed = value; }
    void setTarget(Node* node) { target = node; }
    void setTweener(Tweener* value) { tweener = value; }

    // Factor on the time each tick adds; 0 freezes the tween where it is. The one
    // field callers may still write after playing a tween.
    float speed = 1.0f;

protected:
    bool inTweener = false; // added to a tweener once; never again
    bool stopped = false;   // in removedTweens
    bool removed = false;   // leaves its tweener's list at the end of the current tick
    int tag = 0;
    Group* parent = nullptr;    // may be null: a top-level tween
    Node* target = nullptr;     // may be null; an Instant keeps its user pointer here
    bool targetGone = false;    // target was destroyed while the tween ran (now null)
    Tweener* tweener = nullptr; // may be null: not played, or its tweener is gone
};

// Calls a function once when it is reached, then hands over to its group or
// stops. It has no finished state: a group that resets or repeats it runs it
// again, and in a parallel group it runs at every tick of the group (and counts as
// a finished member each time), so calls belong in sequences. Speed, delay and
// reset do not affect it.
class TweenBase::Instant final : public TweenBase {
public:
    using Function = std::function<void(void*)>;

    // An empty function throws std::bad_function_call when the call is reached.
    Instant(Function function, void* user, SkipFrames skip);

    void tick(float step) override;

private:
    Function function;
    int skipFrames;
};

// Tweens stopped since the last sweep. Owned: every entry is deleted by
// deleteRemovedTweens, and whatever is left at process exit is deleted then.
// Main thread only.
extern std::vector<TweenBase*> removedTweens;

// The sweep: deletes every tween in removedTweens and empties the list. The main
// loop calls it every fourth pass, outside the tweener's tick.
void deleteRemovedTweens();

} // namespace vn
