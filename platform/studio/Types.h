#pragma once

#include <cstdint>
#include <string>

// Plain types of the sound layer: results, states, settings and vectors.
namespace platform::studio {

// The version of this interface; System::create refuses any other.
inline constexpr unsigned headerVersion = 0x00010000;

// The result of every call. Numbers are stable: the game prints them in messages.
enum class Result : int {
    Ok = 0,
    InvalidParameter = 1,  // an argument out of range, a null out-pointer
    InvalidHandle = 2,     // the object was released or its bank unloaded
    Uninitialized = 3,     // the system is not initialised yet
    Initialized = 4,       // the call is only allowed before initialisation
    HeaderMismatch = 5,    // System::create with another interface version
    OutputFailed = 6,      // the audio device could not be opened
    FileNotFound = 7,      // no bank file there, or one that cannot be opened
    FileBad = 8,           // a bank there but damaged, unreadable or hostile, or the wrong key
    AlreadyLoaded = 9,     // a bank whose events are loaded already
    EventNotFound = 10,    // no event of that path
    ParameterNotFound = 11 // no parameter of that name
};

[[nodiscard]] inline int toInt(Result result) {
    return static_cast<int>(result);
}

// Stopping: stopped by a call and silent already; Stopped from the next
// System::update on (so an instance stopped and played again at once stays apart from
// one that has ended). An instance that reaches its end is Stopped at once.
enum class PlaybackState { Playing, Stopping, Stopped };
enum class StopMode { Immediate, AllowFadeOut };
enum class SpeakerMode { Stereo };
enum class LoadBankFlags { Normal };

// Where the mixed sound goes, chosen before initialisation.
enum class Output {
    Device,  // the real mixer feeding the default audio device (SDL2)
    Offline, // the real mixer without a device: CoreSystem::mix renders on demand
    Virtual  // no mixing: update advances instances by a clock and records every call
};

// The output of systems created from now on (process-wide; Device unless changed).
// Test programs choose Virtual so that no test opens a device.
void setDefaultOutput(Output output);
[[nodiscard]] Output getDefaultOutput();

struct Vector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Position, velocity and orientation of a spatial event. The layer pans by
// position.x: -1 is full left, 1 full right (values beyond are held at the ends).
struct Attributes3D {
    Vector position;
    Vector velocity;
    Vector forward{0.0f, 0.0f, 1.0f};
    Vector up{0.0f, 1.0f, 0.0f};
};

// Settings of the studio system: the key that unscrambles its banks.
struct AdvancedSettings {
    std::string encryptionKey; // 32 characters; banks are refused without it
};

// Settings of the core system.
struct CoreAdvancedSettings {
    std::uint32_t randomSeed = 0; // picks among an event's variations
};

} // namespace platform::studio
