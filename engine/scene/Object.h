#pragma once

namespace vn {

class Core;
class Owner;

// The base of everything tied to a core (nodes, render textures, the game's nodes).
// An object may be listed by one owner, which releases it into its pool.
class Object {
public:
    // With autoCleanup the destructor removes the object's listeners, tasks and tweens.
    Object(Core* core, bool autoCleanup);
    // With autoCleanup: detaches every listener whose owner is this object from every
    // event of the core's dispatcher, removes its scheduled tasks and stops every tween
    // that targets it. Then its owner, if any, forgets it.
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The object's size in bytes. Every class whose objects come from pools declares
    // its own override returning sizeof itself: release finds the pool by this value
    // (vn::Pool::create checks it).
    [[nodiscard]] virtual unsigned getSize_() const;

    [[nodiscard]] Core* getCore() const { return core; }
    // The owner that lists the object; may be null.
    [[nodiscard]] Owner* getOwner() const { return owner; }

    // Moves the object to owner (null: to no owner; the caller then releases it). An
    // object is listed by its current owner only: the old owner always forgets it, so
    // that two owners never release it twice. leave is kept for callers that name the
    // move explicitly; it changes nothing.
    void setOwner(Owner* owner, bool leave);

private:
    friend class Owner;

    Core* core;
    Owner* owner = nullptr; // may be null
    bool autoCleanup;
};

} // namespace vn
