#include "engine/scene/Owner.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace vn {

Owner::Owner(Core* core) : core(core) {}

Owner::~Owner() {
    // The list is taken out first: destructors that detach or release objects of this
    // owner then find them unlisted and leave them to this loop.
    while (!objects.empty()) {
        const std::vector<Object*> listed = std::exchange(objects, {});
        for (Object* object : listed) {
            object->owner = nullptr;
            release(object);
        }
    }
    if (core != nullptr) {
        if (EventDispatcher* dispatcher = core->getEventDispatcher()) {
            dispatcher->detachAll(this);
        }
        if (Scheduler* scheduler = core->getScheduler()) {
            scheduler->unscheduleAll(this);
        }
    }
}

void Owner::add(Object* object) {
    if (object != nullptr) {
        object->setOwner(this, false);
    }
}

bool Owner::remove(Object* object) {
    const auto found = std::find(objects.begin(), objects.end(), object);
    if (found == objects.end()) {
        return false;
    }
    *found = objects.back();
    objects.pop_back();
    return true;
}

void Owner::release(Object* object) {
    if (object == nullptr || core == nullptr) {
        return;
    }
    Pool* pool = core->getPool(object->getSize_());
    void* block = pool->findBlock(object);
    if (block == nullptr) {
        return;
    }
    object->~Object();
    pool->free(block);
}

} // namespace vn
