#include "engine/core/EventDispatcher.h"

namespace vn {

EventDispatcher::EventDispatcher() {
    for (EventBase* event : std::initializer_list<EventBase*>{
             &postRender, &preRender, &frameEnd, &windowClose, &characterTyped, &focusChanged,
             &keyPressed, &keyReleased, &mouseButtonPressed, &mouseButtonReleased, &mouseMoved,
             &update, &fullScreenEntered, &fullScreenExited, &occlusionChanged}) {
        events.push_back({0, event, false});
    }
}

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::detachAll(void* owner) {
    for (const Entry& entry : events) {
        entry.event->detach(owner);
    }
}

EventBase* EventDispatcher::find(std::uint32_t key) const {
    for (const Entry& entry : events) {
        // The fixed events are listed under 0, which a name may hash to as well.
        if (entry.named && entry.key == key) {
            return entry.event;
        }
    }
    return nullptr;
}

void EventDispatcher::wrongTypes(const std::string& name) {
    throw std::logic_error("The named event \"" + name +
                           "\" was asked for with other argument types than at its first use.");
}

} // namespace vn
