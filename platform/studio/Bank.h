#pragma once

#include "platform/studio/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::studio {

class EventDescription;

namespace detail {
class World;
class Mixer;
struct BankData;
} // namespace detail

// A loaded bank file: its events and their samples. Owned by the system; the pointer
// stays valid until the system is released. Any thread.
class Bank {
public:
    ~Bank();
    Bank(const Bank&) = delete;
    Bank& operator=(const Bank&) = delete;

    // The samples were decoded or checked when the bank loaded: nothing is left to do.
    Result loadSampleData();
    // Stops the bank's instances and forgets its events.
    Result unload();
    Result getEventCount(int* count) const;
    Result getPath(std::string* path) const;

private:
    friend class detail::World;
    friend class detail::Mixer;

    Bank(detail::World& world, std::string path, std::unique_ptr<detail::BankData> data);

    detail::World& world;
    std::string path;
    std::unique_ptr<detail::BankData> data;
    std::vector<std::unique_ptr<EventDescription>> events;
    bool valid = true;
};

} // namespace platform::studio
