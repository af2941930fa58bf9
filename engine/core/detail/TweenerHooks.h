#pragma once

#include <memory>

// Everything the core, objects and nodes ask of the tweener, in one place. Every
// function here does nothing for a null tweener (a node then has no tweens to find
// or stop; a tween played without one is stopped).

namespace vn {

class Core;
class Node;
class Object;
class Tweener;
class TweenBase;

namespace detail {

struct TweenerDeleter {
    void operator()(Tweener* tweener) const;
};
using TweenerPointer = std::unique_ptr<Tweener, TweenerDeleter>;

// The core's tweener (vn::Core::initialize).
[[nodiscard]] TweenerPointer createTweener(Core* core);
// One simulation step of length step (the main loop, after the scheduler).
void tickTweener(Tweener* tweener, float step);
// Deletes the stopped tweens (vn::removedTweens); the main loop calls it on every
// fourth pass, so a tween may stop itself while it is being ticked.
void sweepStoppedTweens();

// vn::Tweener::stopAll(target): every tween that targets the object stops
// (vn::Object's destructor, and vn::Node::stopAllTweens). From the destructor the
// target is already partly destroyed: compare it by address only (an object's
// address is its node's address).
void stopTweens(Tweener* tweener, Object* target);
// vn::Tweener::forget(target): the object is being destroyed; as stopTweens, and
// group members aimed at it let go of it (vn::Object's destructor).
void forgetTweenTarget(Tweener* tweener, Object* target);
// vn::Tweener::get(node, tag): the first tween with that target and tag, else null.
[[nodiscard]] TweenBase* findTween(Tweener* tweener, const Node* target, int tag);
// The tween's target = node, then the tween's play(tweener, tag).
void playTween(Tweener* tweener, TweenBase* tween, Node* target, int tag);
// vn::Tweener::stop(node, tag): the first tween with that target and tag stops.
void stopTween(Tweener* tweener, Node* target, int tag);
// vn::Tweener::stopAll(node, tag).
void stopTweens(Tweener* tweener, Node* target, int tag);

} // namespace detail
} // namespace vn
