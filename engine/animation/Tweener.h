#pragma once

#include <vector>

namespace vn {

class Core;
class Node;
class TweenBase;

// The core's list of running top-level tweens and groups, each found by its target
// (a node, or an Instant's user pointer) and its integer tag. The tweener does not
// own the tweens: stopped ones belong to removedTweens until the sweep.
//
// Removal is deferred while the tweener ticks, so tweens may stop themselves and
// each other from inside the tick. The list keeps no order (removal swaps with the
// last entry); lookups are linear.
//
// Main thread, or another thread holding the core's scene lock.
class Tweener {
public:
    explicit Tweener(Core* core);
    // Stops every tween still listed (so the sweep frees it) without calling back
    // into this tweener.
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    void add(TweenBase* tween);
    // While ticking, marks the tween for removal at the end of the tick and returns
    // false. Otherwise takes it out of the list; false when it was not listed.
    bool remove(TweenBase* tween);
    // Ticks every tween listed when the tick began and not removed meanwhile, in
    // list order; tweens added during the tick wait for the next one. Then drops
    // the tweens removed during the tick. Returns true.
    bool tick(float step);

    // Objects are compared by address: a node, or the user pointer of an Instant.
    // Tweens stopped earlier in the current tick are no longer running and are
    // passed over.

    // The first running tween with that target and tag, or null.
    [[nodiscard]] TweenBase* get(const void* object, int tag) const;
    // Stops the first running tween with that target and tag.
    void stop(const void* object, int tag);
    // Stops every running tween with that target.
    void stopAll(const void* object);
    // Stops every running tween with that target and tag.
    void stopAll(const void* object, int tag);
    // The object is being destroyed: stopAll(object), and every member of a running
    // group that is aimed at the object lets go of it (TweenBase::forgetTarget), so
    // that nothing writes to the freed object or to one that later takes its memory.
    void forget(const void* object);

    [[nodiscard]] const std::vector<TweenBase*>& getTweens() const { return tweens; }
    [[nodiscard]] Core* getCore() const { return core; }

private:
    void endTick();
    template <typename Match>
    void stopMatching(Match match);

    Core* core;
    bool ticking = false;
    std::vector<TweenBase*> tweens; // not owned
};

namespace detail {
// The tweener of the node's core. The node must not be null.
[[nodiscard]] Tweener* tweenerOf(Node* node);
} // namespace detail

} // namespace vn
