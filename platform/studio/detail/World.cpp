/*
 * Implements the shared state behind a studio system: loading and unloading banks, looking up
 * global parameters, starting and stopping event instances, moving their timelines forward, and
 * mixing audio blocks. loadBankLocked reads a bank file, adds any new global parameters, and
 * registers one EventDescription per event in `events`, owned by the bank kept in `banks`. advance
 * moves each running instance's timeline by its speed from speedOf and compares it with lengthOf.
 * It wraps looping instances and ends the others through stopLocked. settleStops then clears the
 * `stopping` flag that stopLocked sets.
 */
#include "platform/studio/detail/World.h"

#include "platform/studio/detail/BankReader.h"
#include "platform/studio/detail/DeviceOutput.h"
#include "platform/studio/detail/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform::studio::detail {

// The initializer replaces the header's default of Device with whatever getDefaultOutput returns.
World::World(System& system) : system(system), output(getDefaultOutput()) {}

World::~World() = default;

std::string World::nameOf(const EventInstance& instance) {
    // For example, an event path "Music" and instance number 3 give "Music#3".
    return instance.description.declaration.path + "#" + std::to_string(instance.number);
}

// This is a linear scan that returns the first match. loadBankLocked never adds a name twice, so
// the match is unique.
int World::findGlobal(std::string_view name) const {
    for (std::size_t i = 0; i < globals.size(); ++i) {
        if (globals[i].declaration.name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

float World::valueOf(const EventInstance& instance, const EventDescription::Source& source) const {
    // A local source wins over a global one, and a source with neither index set reads 0.
    if (source.local >= 0) {
        return instance.parameters[static_cast<std::size_t>(source.local)];
    }
    return source.global >= 0 ? globals[static_cast<std::size_t>(source.global)].value : 0.0f;
}

double World::speedOf(const EventInstance& instance) const {
    double speed = instance.pitch;
    const EventDeclaration& declaration = instance.description.declaration;
    // Modulations and eventSources are read with the same index, so eventSources must hold at
    // least one entry per modulation. Targets other than Pitch are ignored.
    for (std::size_t i = 0; i < declaration.modulations.size(); ++i) {
        if (declaration.modulations[i].target == Target::Pitch) {
            speed *= declaration.modulations[i].curve.at(
                valueOf(instance, instance.description.eventSources[i]));
        }
    }
    return speed;
}

double World::lengthOf(const EventInstance& instance) {
    // The result is in frames, the unit advance uses for the timeline. At a rate of 48000, 500 ms
    // gives 500 * 48 = 24000 frames.
    return static_cast<double>(instance.description.declaration.lengthMs) * (sampleRate / 1000);
}

void World::settleStops() {
    for (EventInstance* instance : instances) {
        instance->stopping = false;
    }
}

void World::advance(double seconds) {
    // The negated comparison also rejects a NaN step, not just zero or negative ones.
    if (masterPaused || !(seconds > 0.0)) {
        return;
    }
    for (EventInstance* instance : instances) {
        if (!instance->valid || !instance->playing || instance->paused) {
            continue;
        }
        const double length = lengthOf(*instance);
        // For example, 0.1 s at 48000 with speed 1.5 adds 7200 frames.
        instance->timeline += seconds * sampleRate * speedOf(*instance);
        if (instance->timeline >= length) {
            if (instance->description.declaration.loop) {
                // The overshoot carries into the next pass: with a length of 24000, a timeline of
                // 25000 becomes 1000.
                instance->timeline = std::fmod(instance->timeline, length);
            } else {
                // Passing ended as true leaves `stopping` false, so an instance that ran out
                // counts as Stopped at once.
                stopLocked(*instance, true);
            }
        }
    }
}

void World::startLocked(EventInstance& instance) {
    const EventDeclaration& declaration = instance.description.declaration;
    // Starting again while playing begins anew; a stopped instance starts where its
    // timeline was put.
    if (instance.playing) {
        instance.timeline = 0.0;
    }
    instance.playing = true;
    instance.stopping = false;
    instance.timelineMoved = true;
    instance.chosenLayer =
        declaration.pickRandom ? static_cast<int>(random() % declaration.layers.size()) : -1;
}

void World::stopLocked(EventInstance& instance, bool ended) {
    // Only a call that interrupts a playing instance sets Stopping. Stopping an already stopped
    // instance leaves the flag false.
    instance.stopping = !ended && instance.playing;
    instance.playing = false;
    instance.timeline = 0.0;
    instance.timelineMoved = true;
}

void World::mixLocked(float* out, int frames) {
    if (mixer) {
        mixer->mix(*this, out, frames);
    } else {
        // With no mixer yet, the buffer is silenced: two floats per frame for interleaved stereo.
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    }
    // The observer sees the finished buffer, after mixing or silencing.
    if (observer) {
        observer(out, frames);
    }
}

Result World::loadBankLocked(const char* path, Bank** out) {
    std::unique_ptr<BankData> data;
    std::string error;
    const Result result = readBankFile(path, settings.encryptionKey, data, error);
    // On a read failure, `*out` is left untouched and the reader's error is kept in lastError.
    if (result != Result::Ok) {
        record("loadBankFile {} failed: {}", path, error);
        lastError = error;
        return result;
    }
    // Every event is checked before anything is changed, so a rejected bank adds no globals,
    // events or banks.
    for (const EventDeclaration& event : data->manifest.events) {
        if (events.count(event.path) != 0) {
            lastError = "the event " + event.path + " is loaded already";
            record("loadBankFile {} failed: {}", path, lastError);
            return Result::AlreadyLoaded;
        }
    }
    // Global parameters: the first declaration of a name holds.
    for (const ParameterDeclaration& parameter : data->manifest.parameters) {
        if (findGlobal(parameter.name) < 0) {
            globals.push_back({parameter, parameter.initial});
        }
    }
    auto bank = std::unique_ptr<Bank>(new Bank(*this, path, std::move(data)));
    for (const EventDeclaration& event : bank->data->manifest.events) {
        auto description =
            std::unique_ptr<EventDescription>(new EventDescription(*this, *bank, event));
        // The map holds a raw pointer while the bank's `events` vector owns the description.
        events.emplace(event.path, description.get());
        bank->events.push_back(std::move(description));
    }
    *out = bank.get();
    // `*out` stays valid after the move because the Bank object itself is not moved.
    banks.push_back(std::move(bank));
    record("loadBankFile {}", path);
    return Result::Ok;
}

void World::unloadLocked(Bank& bank) {
    // An already unloaded bank returns here, so unloading twice does nothing.
    if (!bank.valid) {
        return;
    }
    for (auto& description : bank.events) {
        for (auto& instance : description->instances) {
            // Each instance is stopped as interrupted, so one that was playing reads Stopping
            // until the next settleStops.
            stopLocked(*instance);
            instance->valid = false;
        }
        description->valid = false;
        // Erasing the paths lets a later bank load the same events again. The Bank object and its
        // globals stay in place.
        events.erase(description->declaration.path);
    }
    bank.valid = false;
}

} // namespace platform::studio::detail
