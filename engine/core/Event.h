#pragma once

#include <functional>
#include <list>
#include <vector>

namespace vn {

// The base of every event: what the dispatcher needs to detach an owner's listeners
// from events of any argument types.
class EventBase {
public:
    EventBase() = default;
    virtual ~EventBase() = default;
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;

    // Removes every listener whose owner is owner (compared by address). During a
    // dispatch of this event they are skipped for the rest of it and removed when it
    // ends.
    virtual void detach(void* owner) = 0;
};

// An event with an ordered list of listeners. A listener returns true to let the
// event go on to later listeners and false to stop it. Main thread only.
template <typename... Args>
class Event : public EventBase {
public:
    struct Listener {
        void* owner;
        std::function<bool(Args...)> callback;
        bool detached = false; // detached during a dispatch, removed when it ends
    };

    // Appends a listener; the record stays valid until the listener is removed.
    Listener* attach(void* owner, std::function<bool(Args...)> callback) {
        listeners.push_back({owner, std::move(callback)});
        return &listeners.back();
    }

    // Appends a listener that calls method on object; object is its owner.
    template <typename C>
    Listener* attach(C* object, bool (C::*method)(Args...)) {
        return attach(static_cast<void*>(object),
                      [object, method](Args... args) { return (object->*method)(args...); });
    }

    void detach(void* owner) override {
        for (auto it = listeners.begin(); it != listeners.end();) {
            if (it->owner != owner) {
                ++it;
            } else if (depth == 0) {
                it = listeners.erase(it);
            } else {
                if (!it->detached) {
                    it->detached = true;
                    pendingRemovals.push_back(it);
                }
                ++it;
            }
        }
    }

    // Calls the listeners in attach order until one returns false. Listeners attached
    // meanwhile are called in this dispatch when it reaches them; listeners detached
    // meanwhile are not called again (their owner may be gone) and are removed when
    // the outermost dispatch of this event ends. An empty callback throws
    // std::bad_function_call.
    void dispatch(Args... args) {
        const Dispatching guard(*this);
        for (auto it = listeners.begin(); it != listeners.end(); ++it) {
            if (it->detached) {
                continue;
            }
            if (!it->callback(args...)) {
                break;
            }
        }
    }

    [[nodiscard]] std::size_t getListenerCount() const {
        return listeners.size() - pendingRemovals.size();
    }

private:
    // Counts nested dispatches and removes the detached listeners when the outermost
    // one ends, also when a listener throws.
    struct Dispatching {
        explicit Dispatching(Event& event) : event(event) { ++event.depth; }
        ~Dispatching() {
            if (--event.depth == 0 && !event.pendingRemovals.empty()) {
                for (auto it : event.pendingRemovals) {
                    event.listeners.erase(it);
                }
                event.pendingRemovals.clear();
            }
        }
        Dispatching(const Dispatching&) = delete;
        Dispatching& operator=(const Dispatching&) = delete;
        Event& event;
    };

    std::list<Listener> listeners;
    std::vector<typename std::list<Listener>::iterator> pendingRemovals;
    int depth = 0; // dispatches of this event running (listeners may dispatch it again)
};

} // namespace vn
