#pragma once

#include "platform/studio/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::studio {

class Bank;
class EventInstance;

namespace detail {
class World;
class Mixer;
struct EventDeclaration;
} // namespace detail

// One event of a loaded bank: its timeline length, looping, layers and parameters.
// Owned by the system; valid until the system is released. Any thread.
class EventDescription {
public:
    ~EventDescription();
    EventDescription(const EventDescription&) = delete;
    EventDescription& operator=(const EventDescription&) = delete;

    // A new instance, stopped, at the start of the timeline.
    Result createInstance(EventInstance** instance);
    // The timeline's length in milliseconds.
    Result getLength(int* length) const;
    Result getPath(std::string* path) const;
    Result isLooping(bool* looping) const;
    Result getInstanceCount(int* count) const;

private:
    friend class Bank;
    friend class EventInstance;
    friend class detail::World;
    friend class detail::Mixer;

    // Where a modulation reads its parameter: a local index or a global one.
    struct Source {
        int local = -1;
        int global = -1;
    };

    EventDescription(detail::World& world, Bank& bank, const detail::EventDeclaration& declaration);

    detail::World& world;
    Bank& bank;
    const detail::EventDeclaration& declaration; // lives in the bank's data
    bool valid = true;
    // Per modulation of the event, then per layer per modulation of that layer.
    std::vector<Source> eventSources;
    std::vector<std::vector<Source>> layerSources;
    std::vector<std::unique_ptr<EventInstance>> instances;
};

} // namespace platform::studio
