/*
 * Implements the studio system's public calls over a shared World. Each call checks its
 * out-pointers first, then takes the world's mutex and works on the world's state, and many calls
 * log themselves with world->record. initialize builds the mixer and, for Device output, opens the
 * SDL device with the lock released. update settles stops and, for Virtual output only, moves time
 * on. release takes the device out of the world under the lock and destroys it outside the lock
 * before the system deletes itself.
 */
#include "platform/studio/System.h"

#include "platform/studio/EventInstance.h"
#include "platform/studio/detail/DeviceOutput.h"
#include "platform/studio/detail/Mixer.h"
#include "platform/studio/detail/World.h"

#include <atomic>
#include <chrono>

namespace platform::studio {

namespace {

// The process-wide output choice is atomic, so setDefaultOutput and getDefaultOutput may run on
// different threads without a lock.
std::atomic<Output> defaultOutput{Output::Device};

// Monotonic seconds since the steady clock's epoch. Only the difference between two calls means
// anything, and a difference is all that update uses.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void setDefaultOutput(Output output) {
    defaultOutput = output;
}

Output getDefaultOutput() {
    return defaultOutput;
}

System::System() : world(std::make_unique<detail::World>(*this)) {}

System::~System() = default;

Result System::create(System** system, unsigned version) {
    if (system == nullptr) {
        return Result::InvalidParameter;
    }
    *system = nullptr;
    // *system is nulled before the version check, so the caller sees null on a mismatch:
    // create(&s, 0x00020000) leaves s null and returns HeaderMismatch.
    if (version != headerVersion) {
        return Result::HeaderMismatch;
    }
    *system = new System();
    (*system)->world->record("create");
    return Result::Ok;
}

// Hands out the core system that lives inside the world, without taking the lock. The pointer
// stays valid until release deletes the world.
Result System::getCoreSystem(CoreSystem** core) {
    if (core == nullptr) {
        return Result::InvalidParameter;
    }
    *core = &world->core;
    return Result::Ok;
}

Result System::getAdvancedSettings(AdvancedSettings* settings) const {
    if (settings == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world->mutex);
    *settings = world->settings;
    return Result::Ok;
}

Result System::setAdvancedSettings(const AdvancedSettings* settings) {
    if (settings == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world->mutex);
    // A call after initialize is refused with Initialized and leaves the earlier settings in
    // place.
    if (world->initialized) {
        return Result::Initialized;
    }
    world->settings = *settings;
    // The key itself is never recorded.
    world->record("setAdvancedSettings key of {} characters", settings->encryptionKey.size());
    return Result::Ok;
}

Result System::initialize(int maxChannels, unsigned /*studioFlags*/, unsigned /*flags*/,
                          void* /*driverData*/) {
    std::unique_lock lock(world->mutex);
    if (world->initialized) {
        return Result::Initialized;
    }
    // The range is checked after the Initialized check, so a second initialize reports Initialized
    // whatever count it passes.
    if (maxChannels < 1 || maxChannels > 256) {
        return Result::InvalidParameter;
    }
    world->maxVoices = maxChannels;
    // The generator is seeded here, so the core's randomSeed must be set before initialize to take
    // effect.
    world->random.seed(world->coreSettings.randomSeed);
    world->record("initialize {}", maxChannels);
    // Device and Offline both get a real mixer. Virtual gets none and is driven by update instead.
    if (world->output != Output::Virtual) {
        world->mixer = std::make_unique<detail::Mixer>();
    }
    if (world->output == Output::Device) {
        auto device = std::make_unique<detail::DeviceOutput>(*world);
        // The device calls back into the world, which takes the lock itself.
        lock.unlock();
        std::string error;
        const bool opened = device->open(error);
        lock.lock();
        // On failure the mixer is dropped and initialized stays false, so initialize may be called
        // again. getLastError then returns the device's reason.
        if (!opened) {
            world->mixer.reset();
            world->lastError = error;
            return Result::OutputFailed;
        }
        world->device = std::move(device);
    }
    world->initialized = true;
    return Result::Ok;
}

Result System::loadBankFile(const char* path, LoadBankFlags /*flags*/, Bank** bank) {
    if (bank == nullptr) {
        return Result::InvalidParameter;
    }
    *bank = nullptr;
    // bank was nulled before this check, so it is null on every failure path.
    if (path == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world->mutex);
    if (!world->initialized) {
        return Result::Uninitialized;
    }
    return world->loadBankLocked(path, bank);
}

Result System::getEvent(const char* path, EventDescription** description) {
    if (description == nullptr) {
        return Result::InvalidParameter;
    }
    *description = nullptr;
    if (path == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world->mutex);
    // The lookup is an exact match on the whole path, done with a string_view.
    const auto found = world->events.find(std::string_view(path));
    world->record("getEvent {}{}", path, found == world->events.end() ? " missing" : "");
    if (found == world->events.end()) {
        return Result::EventNotFound;
    }
    *description = found->second;
    return Result::Ok;
}

Result System::setParameterByName(const char* name, float value, bool /*ignoreSeekSpeed*/) {
    if (name == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world->mutex);
    world->record("setParameterByName {} {:g}", name, value);
    const int index = world->findGlobal(name);
    if (index < 0) {
        return Result::ParameterNotFound;
    }
    // value != value holds only for NaN, which std::clamp would pass through unchanged. The name
    // is looked up first, so an unknown name with NaN reports ParameterNotFound.
    if (value != value) {
        return Result::InvalidParameter;
    }
    auto& parameter = world->globals[static_cast<std::size_t>(index)];
    // Out-of-range values are held at the declared ends and still return Ok: with minimum 0 and
    // maximum 1, a value of 1.5 is stored as 1.
    parameter.value =
        std::clamp(value, parameter.declaration.minimum, parameter.declaration.maximum);
    return Result::Ok;
}

Result System::getParameterByName(const char* name, float* value) const {
    if (name == nullptr || value == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world->mutex);
    const int index = world->findGlobal(name);
    if (index < 0) {
        return Result::ParameterNotFound;
    }
    *value = world->globals[static_cast<std::size_t>(index)].value;
    return Result::Ok;
}

Result System::getLastError(std::string* text) const {
    if (text == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world->mutex);
    *text = world->lastError;
    return Result::Ok;
}

Result System::update() {
    const std::lock_guard lock(world->mutex);
    if (!world->initialized) {
        return Result::Uninitialized;
    }
    world->record("update");
    world->settleStops();
    if (world->output == Output::Virtual) {
        // A clock set on the world takes precedence over the steady clock, so tests can step time
        // exactly.
        const double now = world->clock ? world->clock() : steadySeconds();
        // A negative lastClock skips the advance, so only the time between two updates counts:
        // updates at 2.0 s and 2.5 s advance instances by 0.5 s.
        if (world->lastClock >= 0.0) {
            world->advance(now - world->lastClock);
        }
        world->lastClock = now;
    }
    return Result::Ok;
}

Result System::unloadAll() {
    const std::lock_guard lock(world->mutex);
    world->record("unloadAll");
    for (auto& bank : world->banks) {
        world->unloadLocked(*bank);
    }
    return Result::Ok;
}

Result System::release() {
    // The device stops calling back before anything it reads goes.
    std::unique_ptr<detail::DeviceOutput> device;
    {
        const std::lock_guard lock(world->mutex);
        device = std::move(world->device);
    }
    // The device is reset outside the lock because its destructor waits for the callback, and the
    // callback takes this same mutex; holding the mutex here would deadlock.
    device.reset();
    // Deleting the system destroys the world and everything it owns, so nothing may touch this
    // object after this line.
    delete this;
    return Result::Ok;
}

} // namespace platform::studio
