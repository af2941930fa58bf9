/*
 * Ties an object to its core and to at most one owner. With autoCleanup and a core, the destructor
 * removes the object's listeners, scheduled tasks and tween targeting, then unlists it from its
 * owner; setOwner moves the listing from one owner to another.
 */
#include "engine/scene/Object.h"

#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/detail/TweenerHooks.h"
#include "engine/scene/Owner.h"

namespace vn {

Object::Object(Core* core, bool autoCleanup) : core(core), autoCleanup(autoCleanup) {}

Object::~Object() {
    if (autoCleanup && core != nullptr) {
        if (EventDispatcher* dispatcher = core->getEventDispatcher()) {
            dispatcher->detachAll(this);
        }
        if (Scheduler* scheduler = core->getScheduler()) {
            scheduler->unscheduleAll(this);
        }
        detail::forgetTweenTarget(core->getTweener(), this);
    }
    // An owner that is releasing its whole list clears this link first, so only objects that are
    // still listed are removed here.
    if (owner != nullptr) {
        owner->remove(this);
    }
}

unsigned Object::getSize_() const {
    return sizeof(Object);
}

void Object::setOwner(Owner* newOwner, bool /*leave*/) {
    // Setting the current owner again returns at once, so one owner never lists the object twice.
    if (newOwner == owner) {
        return;
    }
    if (owner != nullptr) {
        owner->remove(this);
    }
    owner = newOwner;
    if (newOwner != nullptr) {
        newOwner->objects.push_back(this);
    }
}

} // namespace vn
