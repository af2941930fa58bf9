/*
 * Implements EventInstance's calls. Each setter takes world.mutex, records the call through
 * world.record and checks valid before changing any field. The fields set here (paused, volume,
 * pitch, attributes, timeline and local parameters) are read by World and Mixer, and start and
 * stop hand over to world.startLocked and world.stopLocked. Most getters copy their field under
 * the lock and still write it for an invalid instance, returning InvalidHandle alongside. Timeline
 * positions are kept in frames and converted to and from milliseconds here, at detail::sampleRate
 * / 1000 frames per millisecond.
 */
#include "platform/studio/EventInstance.h"

#include "platform/studio/detail/Mixer.h"
#include "platform/studio/detail/World.h"

#include <algorithm>
#include <cmath>

namespace platform::studio {

using detail::World;

EventInstance::EventInstance(detail::World& world, EventDescription& description, int number)
    : world(world), description(description), number(number) {
    // Each parameter starts at its declared initial value, in declaration order, so parameters[i]
    // pairs with declaration.parameters[i] as setParameterByName expects.
    for (const auto& parameter : description.declaration.parameters) {
        parameters.push_back(parameter.initial);
    }
    // Each declared layer gets one slot, and the slots start as null pointers; nothing in this
    // file fills them.
    layers.resize(description.declaration.layers.size());
}

EventInstance::~EventInstance() = default;

Result EventInstance::start() {
    const std::lock_guard lock(world.mutex);
    world.record("{} start", World::nameOf(*this));
    if (!valid) {
        return Result::InvalidHandle;
    }
    world.startLocked(*this);
    return Result::Ok;
}

// The mode is ignored, so every stop is handled the same way by world.stopLocked.
Result EventInstance::stop(StopMode /*mode*/) {
    const std::lock_guard lock(world.mutex);
    world.record("{} stop", World::nameOf(*this));
    if (!valid) {
        return Result::InvalidHandle;
    }
    world.stopLocked(*this);
    return Result::Ok;
}

Result EventInstance::setPaused(bool value) {
    const std::lock_guard lock(world.mutex);
    world.record("{} setPaused {}", World::nameOf(*this), value);
    if (!valid) {
        return Result::InvalidHandle;
    }
    paused = value;
    return Result::Ok;
}

Result EventInstance::getPaused(bool* value) const {
    if (value == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *value = paused;
    return valid ? Result::Ok : Result::InvalidHandle;
}

Result EventInstance::setVolume(float value) {
    const std::lock_guard lock(world.mutex);
    world.record("{} setVolume {:g}", World::nameOf(*this), value);
    if (!valid) {
        return Result::InvalidHandle;
    }
    // This rejects negative values, NaN (its comparison is false) and infinity. For example, -0.5
    // fails, while 2 is stored as given.
    if (!(value >= 0.0f) || std::isinf(value)) {
        return Result::InvalidParameter;
    }
    volume = value;
    return Result::Ok;
}

Result EventInstance::getVolume(float* value) const {
    if (value == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *value = volume;
    return valid ? Result::Ok : Result::InvalidHandle;
}

Result EventInstance::setPitch(float value) {
    const std::lock_guard lock(world.mutex);
    world.record("{} setPitch {:g}", World::nameOf(*this), value);
    if (!valid) {
        return Result::InvalidHandle;
    }
    // NaN is the only value unequal to itself. It must be caught here because std::clamp passes
    // NaN through unchanged. Other values are held at the ends: 10 becomes 8 and 0.01 becomes
    // 0.125.
    if (value != value) {
        return Result::InvalidParameter;
    }
    pitch = std::clamp(value, 0.125f, 8.0f);
    return Result::Ok;
}

Result EventInstance::getPitch(float* value) const {
    if (value == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *value = pitch;
    return valid ? Result::Ok : Result::InvalidHandle;
}

Result EventInstance::set3DAttributes(const Attributes3D* value) {
    if (value == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    world.record("{} set3DAttributes {:g}", World::nameOf(*this), value->position.x);
    if (!valid) {
        return Result::InvalidHandle;
    }
    attributes = *value;
    // A NaN x is stored as 0; the other fields are kept as given.
    if (attributes.position.x != attributes.position.x) {
        attributes.position.x = 0.0f;
    }
    return Result::Ok;
}

Result EventInstance::get3DAttributes(Attributes3D* value) const {
    if (value == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *value = attributes;
    return valid ? Result::Ok : Result::InvalidHandle;
}

Result EventInstance::setTimelinePosition(int position) {
    const std::lock_guard lock(world.mutex);
    world.record("{} setTimelinePosition {}", World::nameOf(*this), position);
    if (!valid) {
        return Result::InvalidHandle;
    }
    const auto length = static_cast<int>(description.declaration.lengthMs);
    // The position is held to 0 through length-1 ms and then scaled to frames. At 48000 Hz there
    // are 48 frames per ms, so 250 gives 12000. For a 1000 ms event, 5000 gives 999, which is
    // 47952 frames.
    timeline =
        static_cast<double>(std::clamp(position, 0, length - 1)) * (detail::sampleRate / 1000);
    timelineMoved = true;
    return Result::Ok;
}

Result EventInstance::getTimelinePosition(int* position) const {
    if (position == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    // Clock steps are rarely exact in binary: a hair below a millisecond counts as it.
    *position = static_cast<int>(timeline / (detail::sampleRate / 1000) + 1e-6);
    return valid ? Result::Ok : Result::InvalidHandle;
}

Result EventInstance::getPlaybackState(PlaybackState* state) const {
    if (state == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *state = playing    ? PlaybackState::Playing
             : stopping ? PlaybackState::Stopping
                        : PlaybackState::Stopped;
    return valid ? Result::Ok : Result::InvalidHandle;
}

Result EventInstance::setParameterByName(const char* name, float value, bool /*ignoreSeekSpeed*/) {
    if (name == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    world.record("{} setParameterByName {} {:g}", World::nameOf(*this), name, value);
    if (!valid) {
        return Result::InvalidHandle;
    }
    const auto& declarations = description.declaration.parameters;
    // Names are matched exactly, in declaration order, and the first match wins. NaN is checked
    // only after a match, so an unknown name with NaN gives ParameterNotFound. A match is clamped
    // to the declared range: with 0 to 1, a value of 1.5 is stored as 1.
    for (std::size_t i = 0; i < declarations.size(); ++i) {
        if (declarations[i].name == name) {
            if (value != value) {
                return Result::InvalidParameter;
            }
            parameters[i] = std::clamp(value, declarations[i].minimum, declarations[i].maximum);
            return Result::Ok;
        }
    }
    // Only the event's own parameters are searched, not global ones as in EventDescription's
    // source resolution, and no value changes.
    return Result::ParameterNotFound;
}

Result EventInstance::getParameterByName(const char* name, float* value) const {
    if (name == nullptr || value == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    const auto& declarations = description.declaration.parameters;
    for (std::size_t i = 0; i < declarations.size(); ++i) {
        if (declarations[i].name == name) {
            *value = parameters[i];
            return Result::Ok;
        }
    }
    return Result::ParameterNotFound;
}

Result EventInstance::getDescription(EventDescription** out) const {
    if (out == nullptr) {
        return Result::InvalidParameter;
    }
    *out = &description;
    return Result::Ok;
}

} // namespace platform::studio
