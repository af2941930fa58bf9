#pragma once

#include "platform/studio/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::studio {

namespace detail {
class World;
}

// The group every event plays through: mute, pause and volume of all sound.
class ChannelGroup {
public:
    ChannelGroup(const ChannelGroup&) = delete;
    ChannelGroup& operator=(const ChannelGroup&) = delete;

    // Muted sound goes on silently (timelines move on).
    Result setMute(bool mute);
    Result getMute(bool* mute) const;
    // Paused sound holds where it is.
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;

private:
    friend class detail::World;
    explicit ChannelGroup(detail::World& world) : world(world) {}

    detail::World& world;
};

// The mixing side of a studio system: output format, output choice and the master
// group. Owned by its System. Any thread.
class CoreSystem {
public:
    CoreSystem(const CoreSystem&) = delete;
    CoreSystem& operator=(const CoreSystem&) = delete;

    // Before initialisation: 48000 Hz stereo is the one format mixed.
    Result setSoftwareFormat(int sampleRate, SpeakerMode mode, int rawSpeakers);
    // Before initialisation.
    Result setOutput(Output output);
    Result getOutput(Output* output) const;
    Result getAdvancedSettings(CoreAdvancedSettings* settings) const;
    // Before initialisation.
    Result setAdvancedSettings(const CoreAdvancedSettings* settings);
    Result getMasterChannelGroup(ChannelGroup** group);

    // Offline output: mixes the next frames into out (interleaved stereo floats) and
    // moves every playing instance on by them.
    Result mix(float* out, int frames);

    // Virtual output: the clock (seconds) that System::update reads to move playing
    // instances on; an empty function restores the steady clock. The next update
    // measures from the new clock's current time.
    Result setVirtualClock(std::function<double()> clock);
    // Virtual output: every call made on the system and its objects since the last
    // clear, one line each ("event:/Sounds/Block/Fall#1 start").
    [[nodiscard]] std::vector<std::string> getRecordedCalls() const;
    void clearRecordedCalls();

    // Device and offline output: called after every mix with the mixed frames, on the
    // mixing thread, with the system locked (for measurements; keep it short).
    Result setMixObserver(std::function<void(const float* frames, int count)> observer);

private:
    friend class detail::World;
    explicit CoreSystem(detail::World& world) : world(world) {}

    detail::World& world;
};

} // namespace platform::studio
