#pragma once

#include "engine/core/Event.h"
#include "engine/core/Hash.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vn {

// The core's events: fifteen fixed ones that the engine fires, and named events that
// the game creates and fires by name (compared by the FNV-1a hash of the name). The
// last three come from the native full-screen window and are fired only where the
// system has one (macOS); elsewhere they exist but stay silent.
// Created by vn::Core::initialize, deleted with the core. Main thread only.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The named event with no arguments, created empty on first use.
    [[nodiscard]] Event<>* get(const std::string& name) { return get<>(name); }

    // The named event with these argument types, created empty on first use. A name
    // keeps the argument types of its first use; asking for it with other types
    // throws std::logic_error.
    template <typename... Args>
    [[nodiscard]] Event<Args...>* get(const std::string& name);

    // Detaches the owner's listeners from every event, fixed and named.
    void detachAll(void* owner);

    Event<> postRender;                 // the main loop, after redraw
    Event<> preRender;                  // the main loop, before redraw, unlocked
    Event<> frameEnd;                   // redraw, after the frame is submitted
    Event<> windowClose;                // the window's close button
    Event<unsigned int> characterTyped; // a Unicode code point
    Event<bool> focusChanged;           // true: the window gained the focus
    Event<int> keyPressed;              // GLFW key code; repeats are not sent
    Event<int> keyReleased;             // GLFW key code
    Event<int> mouseButtonPressed;      // GLFW button number
    Event<int> mouseButtonReleased;     // GLFW button number
    Event<Vector2<float>> mouseMoved;   // cursor in logical window pixels
    Event<float> update;                // once per simulation step, its length
    Event<> fullScreenEntered;          // the window entered native full screen
    Event<> fullScreenExited;           // the window left native full screen
    Event<bool> occlusionChanged;       // true: fully covered; false: visible again

private:
    struct Entry {
        std::uint32_t key; // 0 for the fixed events, else the name's hash
        EventBase* event;
        bool named;
    };

    [[nodiscard]] EventBase* find(std::uint32_t key) const;
    [[noreturn]] static void wrongTypes(const std::string& name);

    std::vector<Entry> events;
    std::vector<std::unique_ptr<EventBase>> namedEvents;
};

template <typename... Args>
Event<Args...>* EventDispatcher::get(const std::string& name) {
    const std::uint32_t key = hash(name);
    if (EventBase* found = find(key)) {
        auto* event = dynamic_cast<Event<Args...>*>(found);
        if (event == nullptr) {
            wrongTypes(name);
        }
        return event;
    }
    auto event = std::make_unique<Event<Args...>>();
    Event<Args...>* result = event.get();
    events.push_back({key, result, true});
    namedEvents.push_back(std::move(event));
    return result;
}

} // namespace vn
