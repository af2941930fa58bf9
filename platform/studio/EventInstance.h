#pragma once

#include "platform/studio/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::studio {

class EventDescription;

namespace detail {
class World;
class Mixer;
struct LayerPlayback;
} // namespace detail

// One playable copy of an event: its own timeline, volume, pitch, position and local
// parameters. Made by EventDescription::createInstance and owned by the system; the
// pointer stays valid until the system is released (calls on an instance whose bank
// was unloaded return Result::InvalidHandle). Any thread.
class EventInstance {
public:
    ~EventInstance();
    EventInstance(const EventInstance&) = delete;
    EventInstance& operator=(const EventInstance&) = delete;

    // Plays from the start of the timeline, or from the position set while stopped.
    Result start();
    // Stops at once; the next start begins at the start of the timeline.
    Result stop(StopMode mode);
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    // A linear gain on the event (not clamped; 1 is the event's own level).
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    // A factor on the playback speed and pitch, 0.125 to 8 (held at the ends).
    Result setPitch(float pitch);
    Result getPitch(float* pitch) const;
    Result set3DAttributes(const Attributes3D* attributes);
    Result get3DAttributes(Attributes3D* attributes) const;
    // Milliseconds from the start of the timeline, held within the event's length.
    Result setTimelinePosition(int position);
    Result getTimelinePosition(int* position) const;
    Result getPlaybackState(PlaybackState* state) const;
    // A parameter local to this instance; ignoreSeekSpeed is accepted for every value.
    Result setParameterByName(const char* name, float value, bool ignoreSeekSpeed = false);
    Result getParameterByName(const char* name, float* value) const;
    Result getDescription(EventDescription** description) const;

private:
    friend class EventDescription;
    friend class detail::World;
    friend class detail::Mixer;

    EventInstance(detail::World& world, EventDescription& description, int number);

    detail::World& world;
    EventDescription& description;
    int number; // 1 for the first instance of its description, for recorded calls
    bool valid = true;
    bool playing = false;
    bool stopping = false; // stopped by a call since the last update
    bool paused = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    Attributes3D attributes;
    double timeline = 0.0;         // frames at 48 kHz from the start of the timeline
    bool timelineMoved = false;    // the mixer re-positions its streams
    int chosenLayer = -1;          // the layer picked for this start; -1: all layers
    std::vector<float> parameters; // local values, in the description's order
    std::vector<std::unique_ptr<detail::LayerPlayback>> layers; // the mixer's state
};

} // namespace platform::studio
