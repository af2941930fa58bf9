#pragma once

#include "platform/studio/Types.h"

#include <memory>
#include <string>

namespace platform::studio {

class Bank;
class CoreSystem;
class EventDescription;

namespace detail {
class World;
}

// The studio system: banks, events and global parameters, over a core system that
// mixes them. Made by create, ended by release (which frees every object it made).
// Every call is thread-safe: the game's main thread and its audio thread call it
// without locks of their own.
//
// Order: create; getCoreSystem and its settings; setAdvancedSettings with the bank
// key; initialize; loadBankFile; loadSampleData; getEvent; createInstance; update
// regularly; unloadAll; release.
class System {
public:
    // A new system with the default output (setDefaultOutput). headerVersion must be
    // platform::studio::headerVersion.
    static Result create(System** system, unsigned version = headerVersion);

    System(const System&) = delete;
    System& operator=(const System&) = delete;

    Result getCoreSystem(CoreSystem** core);
    Result getAdvancedSettings(AdvancedSettings* settings) const;
    // Before initialisation.
    Result setAdvancedSettings(const AdvancedSettings* settings);
    // Opens the output; maxChannels (1 to 256) bounds the layers mixed at once, the
    // quietest going silent beyond it. Flags and driver data are accepted and unused.
    Result initialize(int maxChannels, unsigned studioFlags, unsigned flags, void* driverData);

    // Reads, unscrambles and checks a bank file completely; a null bank on failure
    // (FileNotFound, FileBad, AlreadyLoaded).
    Result loadBankFile(const char* path, LoadBankFlags flags, Bank** bank);
    // The event of a loaded bank ("event:/Sounds/Block/Push"); null when missing.
    Result getEvent(const char* path, EventDescription** description);
    // A global parameter declared by a loaded bank, held within its range.
    Result setParameterByName(const char* name, float value, bool ignoreSeekSpeed = false);
    Result getParameterByName(const char* name, float* value) const;

    // Why the last initialisation or bank load failed, for the log.
    Result getLastError(std::string* text) const;

    // Instances stopped by a call since the last update count as Stopped from now on.
    // Virtual output: moves playing instances on by the clock's time since the last
    // update (other outputs move on as they mix).
    Result update();
    Result unloadAll();
    // Closes the output and frees the system and everything it made.
    Result release();

private:
    System();
    ~System();

    std::unique_ptr<detail::World> world;
};

} // namespace platform::studio
