/*
 * Implements the public calls of Bank and EventDescription. These objects hold no sound state of
 * their own and pass changes on to the shared detail::World under world.mutex. A bank owns its
 * event descriptions. Each description owns the instances it creates and also lists them in
 * world.instances, so the world can reach every instance. Once valid is false, most calls here
 * report Result::InvalidHandle, while getPath and isLooping still answer from the stored path and
 * declaration.
 */
#include "platform/studio/Bank.h"

#include "platform/studio/detail/World.h"

namespace platform::studio {

Bank::Bank(detail::World& world, std::string path, std::unique_ptr<detail::BankData> data)
    : world(world), path(std::move(path)), data(std::move(data)) {}

Bank::~Bank() = default;

// The call is recorded before validity is checked, so a call on an unloaded bank still shows in
// the recorded calls.
Result Bank::loadSampleData() {
    const std::lock_guard lock(world.mutex);
    world.record("loadSampleData {}", path);
    return valid ? Result::Ok : Result::InvalidHandle;
}

Result Bank::unload() {
    const std::lock_guard lock(world.mutex);
    world.record("unload {}", path);
    if (!valid) {
        return Result::InvalidHandle;
    }
    // The unload work belongs to World and runs while this call still holds world.mutex.
    world.unloadLocked(*this);
    return Result::Ok;
}

Result Bank::getEventCount(int* count) const {
    if (count == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *count = valid ? static_cast<int>(events.size()) : 0;
    return valid ? Result::Ok : Result::InvalidHandle;
}

Result Bank::getPath(std::string* out) const {
    if (out == nullptr) {
        return Result::InvalidParameter;
    }
    *out = path;
    return Result::Ok;
}

EventDescription::EventDescription(detail::World& world, Bank& bank,
                                   const detail::EventDeclaration& declaration)
    : world(world), bank(bank), declaration(declaration) {
    // A name matching one of the event's own parameters gives that local index, and
    // world.findGlobal is asked only when none matches. A local parameter therefore hides a global
    // one of the same name.
    const auto resolve = [&](const std::string& name) {
        Source source;
        for (std::size_t i = 0; i < declaration.parameters.size(); ++i) {
            if (declaration.parameters[i].name == name) {
                source.local = static_cast<int>(i);
                return source;
            }
        }
        source.global = world.findGlobal(name);
        return source;
    };
    // Sources are resolved once, in modulation order, so eventSources[i] pairs with
    // declaration.modulations[i] and layerSources[l][m] with layers[l].modulations[m].
    for (const auto& modulation : declaration.modulations) {
        eventSources.push_back(resolve(modulation.parameter));
    }
    for (const auto& layer : declaration.layers) {
        std::vector<Source> sources;
        for (const auto& modulation : layer.modulations) {
            sources.push_back(resolve(modulation.parameter));
        }
        layerSources.push_back(std::move(sources));
    }
}

EventDescription::~EventDescription() = default;

Result EventDescription::createInstance(EventInstance** instance) {
    if (instance == nullptr) {
        return Result::InvalidParameter;
    }
    *instance = nullptr;
    const std::lock_guard lock(world.mutex);
    if (!valid) {
        return Result::InvalidHandle;
    }
    // The number is one more than the instances made so far: the first gets 1 and the third gets
    // 3. It names the instance in recorded calls.
    const int number = static_cast<int>(instances.size()) + 1;
    // Plain new is used because the constructor is private; EventDescription is a friend, but
    // std::make_unique is not.
    auto made = std::unique_ptr<EventInstance>(new EventInstance(world, *this, number));
    *instance = made.get();
    // The raw pointer goes to the world before made is moved into instances, because made is empty
    // after the move.
    world.instances.push_back(made.get());
    instances.push_back(std::move(made));
    world.record("{} created", detail::World::nameOf(**instance));
    return Result::Ok;
}

Result EventDescription::getLength(int* length) const {
    if (length == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *length = static_cast<int>(declaration.lengthMs);
    return valid ? Result::Ok : Result::InvalidHandle;
}

Result EventDescription::getPath(std::string* path) const {
    if (path == nullptr) {
        return Result::InvalidParameter;
    }
    *path = declaration.path;
    return Result::Ok;
}

Result EventDescription::isLooping(bool* looping) const {
    if (looping == nullptr) {
        return Result::InvalidParameter;
    }
    *looping = declaration.loop;
    return Result::Ok;
}

Result EventDescription::getInstanceCount(int* count) const {
    if (count == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *count = static_cast<int>(instances.size());
    return Result::Ok;
}

} // namespace platform::studio
