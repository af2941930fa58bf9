#pragma once

#include "platform/studio/Bank.h"
#include "platform/studio/CoreSystem.h"
#include "platform/studio/EventDescription.h"
#include "platform/studio/EventInstance.h"
#include "platform/studio/System.h"
#include "platform/studio/detail/Manifest.h"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// The shared state behind one studio system and its objects. Every public call locks
// `mutex`; so does the mixer for each block it mixes.
namespace platform::studio::detail {

class DeviceOutput;
class Mixer;

struct SampleData {
    SampleDeclaration declaration;
    std::vector<char> encoded; // the Ogg Vorbis data of a streamed sample
    std::vector<float> pcm;    // a decoded sample, interleaved
};

struct BankData {
    Manifest manifest;
    std::vector<SampleData> samples; // in the manifest's order
};

struct GlobalParameter {
    ParameterDeclaration declaration;
    float value = 0.0f;
};

class World {
public:
    explicit World(System& system);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Appends one line to the record of calls (virtual output only).
    template <typename... Arguments>
    void record(fmt::format_string<Arguments...> format, Arguments&&... arguments) {
        if (output == Output::Virtual) {
            calls.push_back(fmt::format(format, std::forward<Arguments>(arguments)...));
        }
    }
    [[nodiscard]] static std::string nameOf(const EventInstance& instance);

    // The global parameter's index, or -1.
    [[nodiscard]] int findGlobal(std::string_view name) const;
    // The value a modulation of instance reads.
    [[nodiscard]] float valueOf(const EventInstance& instance,
                                const EventDescription::Source& source) const;
    // The instance's playback speed: its pitch times the pitch modulations.
    [[nodiscard]] double speedOf(const EventInstance& instance) const;
    [[nodiscard]] static double lengthOf(const EventInstance& instance);

    // Instances stopped by a call count as Stopped from now on.
    void settleStops();
    // Virtual output: moves every playing instance on by seconds.
    void advance(double seconds);
    // Starts instance from its timeline (the lock is held).
    void startLocked(EventInstance& instance);
    // Stops instance at once: Stopping until the next update, or Stopped when it
    // reached its end.
    void stopLocked(EventInstance& instance, bool ended = false);
    // Mixes frames into out (interleaved stereo); the lock is held.
    void mixLocked(float* out, int frames);

    Result loadBankLocked(const char* path, Bank** out);
    void unloadLocked(Bank& bank);

    mutable std::mutex mutex;
    System& system;
    CoreSystem core{*this};
    ChannelGroup master{*this};

    Output output = Output::Device;
    bool initialized = false;
    int maxVoices = 48;
    AdvancedSettings settings;
    CoreAdvancedSettings coreSettings;
    std::mt19937 random;

    std::vector<std::unique_ptr<Bank>> banks;
    std::map<std::string, EventDescription*, std::less<>> events; // loaded events by path
    std::vector<GlobalParameter> globals;
    std::vector<EventInstance*> instances; // every instance made, in creation order

    bool masterMuted = false;
    bool masterPaused = false;
    float masterVolume = 1.0f;

    std::function<double()> clock; // virtual output; empty: the steady clock
    double lastClock = -1.0;       // below 0: the next update only starts measuring
    std::vector<std::string> calls;
    std::string lastError; // why the last bank could not be loaded

    std::function<void(const float*, int)> observer;
    std::unique_ptr<Mixer> mixer;         // device and offline output, once initialised
    std::unique_ptr<DeviceOutput> device; // device output, once initialised
};

} // namespace platform::studio::detail
