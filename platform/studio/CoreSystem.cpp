/*
 * Implements ChannelGroup and CoreSystem as thin front ends over detail::World. Every setting
 * lives in world fields, and each call that reads or writes them takes world.mutex. Format, output
 * and advanced settings can change only while world.initialized is false; after that, the calls
 * that check return Result::Initialized. mix runs only on an initialised system with Offline
 * output and hands the work to world.mixLocked. The virtual clock, recorded calls and mix observer
 * are stored in the world for the mixing and update code to read.
 */
#include "platform/studio/CoreSystem.h"

#include "platform/studio/detail/World.h"

namespace platform::studio {

// Mute, pause and volume only set the master fields in the world; their effect on sound is decided
// where the world mixes.
Result ChannelGroup::setMute(bool mute) {
    const std::lock_guard lock(world.mutex);
    world.record("master setMute {}", mute);
    world.masterMuted = mute;
    return Result::Ok;
}

Result ChannelGroup::getMute(bool* mute) const {
    if (mute == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *mute = world.masterMuted;
    return Result::Ok;
}

Result ChannelGroup::setPaused(bool paused) {
    const std::lock_guard lock(world.mutex);
    world.record("master setPaused {}", paused);
    world.masterPaused = paused;
    return Result::Ok;
}

Result ChannelGroup::getPaused(bool* paused) const {
    if (paused == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *paused = world.masterPaused;
    return Result::Ok;
}

Result ChannelGroup::setVolume(float volume) {
    // The negated comparison rejects negative values and also NaN, since any comparison with NaN
    // is false. Infinity passes here, unlike in EventInstance::setVolume.
    if (!(volume >= 0.0f)) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    world.record("master setVolume {:g}", volume);
    world.masterVolume = volume;
    return Result::Ok;
}

Result ChannelGroup::getVolume(float* volume) const {
    if (volume == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *volume = world.masterVolume;
    return Result::Ok;
}

// Nothing is stored: the call only checks the request against the one mixed format, and mode is
// ignored. For example, 44100 or a nonzero rawSpeakers gives InvalidParameter. The call is
// recorded even when it is rejected.
Result CoreSystem::setSoftwareFormat(int sampleRate, SpeakerMode /*mode*/, int rawSpeakers) {
    const std::lock_guard lock(world.mutex);
    world.record("setSoftwareFormat {} stereo {}", sampleRate, rawSpeakers);
    if (world.initialized) {
        return Result::Initialized;
    }
    return sampleRate == detail::sampleRate && rawSpeakers == 0 ? Result::Ok
                                                                : Result::InvalidParameter;
}

Result CoreSystem::setOutput(Output output) {
    const std::lock_guard lock(world.mutex);
    if (world.initialized) {
        return Result::Initialized;
    }
    world.output = output;
    return Result::Ok;
}

Result CoreSystem::getOutput(Output* output) const {
    if (output == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *output = world.output;
    return Result::Ok;
}

Result CoreSystem::getAdvancedSettings(CoreAdvancedSettings* settings) const {
    if (settings == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    *settings = world.coreSettings;
    return Result::Ok;
}

// This call is recorded only after the initialised check, so a rejected call leaves no line in the
// recorded calls.
Result CoreSystem::setAdvancedSettings(const CoreAdvancedSettings* settings) {
    if (settings == nullptr) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    if (world.initialized) {
        return Result::Initialized;
    }
    world.record("setAdvancedSettings seed {}", settings->randomSeed);
    world.coreSettings = *settings;
    return Result::Ok;
}

// No lock is taken, since only the address of world.master is handed out.
Result CoreSystem::getMasterChannelGroup(ChannelGroup** group) {
    if (group == nullptr) {
        return Result::InvalidParameter;
    }
    *group = &world.master;
    return Result::Ok;
}

// A frame count of 0 is accepted and passed on. The checks run in order, so an uninitialised
// system reports Uninitialized whatever its output.
Result CoreSystem::mix(float* out, int frames) {
    if (out == nullptr || frames < 0) {
        return Result::InvalidParameter;
    }
    const std::lock_guard lock(world.mutex);
    if (!world.initialized) {
        return Result::Uninitialized;
    }
    if (world.output != Output::Offline) {
        return Result::InvalidParameter;
    }
    world.mixLocked(out, frames);
    return Result::Ok;
}

Result CoreSystem::setVirtualClock(std::function<double()> clock) {
    const std::lock_guard lock(world.mutex);
    world.clock = std::move(clock);
    // Resetting lastClock discards the last reading taken from the previous clock.
    world.lastClock = -1.0;
    return Result::Ok;
}

std::vector<std::string> CoreSystem::getRecordedCalls() const {
    const std::lock_guard lock(world.mutex);
    // The list is returned as a copy made under the lock, so the caller can read it while other
    // threads keep recording.
    return world.calls;
}

void CoreSystem::clearRecordedCalls() {
    const std::lock_guard lock(world.mutex);
    world.calls.clear();
}

Result CoreSystem::setMixObserver(std::function<void(const float*, int)> observer) {
    const std::lock_guard lock(world.mutex);
    world.observer = std::move(observer);
    return Result::Ok;
}

} // namespace platform::studio
