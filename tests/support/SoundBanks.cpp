/*
 * Builds sound banks for tests. tone makes sine samples, manifestText turns TestEvent and
 * TestSample values into the manifest's JSON, bankArchive packs it with Vorbis-encoded samples
 * through the content tools, and bankFile seals the result with a key. writeFile stores the bytes.
 * gameBankEvents lays out the game's events over four banks, and writeGameBanks writes those banks
 * into Assets.2.dat to Assets.5.dat, all on one shared tone.
 */
#include "tests/support/SoundBanks.h"

#include "game/shell/audio/AudioNames.h"
#include "keys/BankKey.h"
#include "tools/sound/BankWriter.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vn::test {

std::string bankKeyText() {
    return std::string(bankKey.begin(), bankKey.end());
}

std::vector<float> tone(float frequency, float seconds, float amplitude, int channels) {
    // The frame count is truncated at 48 kHz: 0.05 s gives 2400 frames, and 2400 samples per
    // channel.
    const auto frames = static_cast<std::size_t>(seconds * 48000.0f);
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const float value =
            amplitude * std::sin(6.2831853f * frequency * static_cast<float>(i) / 48000.0f);
        for (int c = 0; c < channels; ++c) {
            samples[i * static_cast<std::size_t>(channels) + c] = value;
        }
    }
    return samples;
}

std::string manifestText(const std::vector<TestEvent>& events,
                         const std::vector<TestSample>& samples, const std::string& globals) {
    std::string sampleList;
    for (const TestSample& sample : samples) {
        // Interleaved samples divided by channels: 4800 floats on 2 channels make 2400 frames.
        const std::size_t frames =
            sample.samples.size() / static_cast<std::size_t>(sample.channels);
        // A separator goes before every entry but the first; doubled braces are literal braces in
        // fmt's format string.
        sampleList +=
            fmt::format(R"({}{{"entry": "{}", "frames": {}, "channels": {}, "stream": {}}})",
                        sampleList.empty() ? "" : ", ", sample.entry,
                        sample.declaredFrames != 0 ? sample.declaredFrames : frames,
                        sample.channels, sample.stream);
    }
    std::string eventList;
    for (const TestEvent& event : events) {
        const std::string layers =
            event.layers.empty() ? R"([{"sample": 0, "gain": 1, "start": 0, "modulations": []}])"
                                 : event.layers;
        // parameters, modulations and layers are pasted in unquoted, so they must already be JSON
        // text; path and pick are quoted but not escaped. fmt writes loop and spatial as true or
        // false.
        eventList += fmt::format(
            R"({}{{"path": "{}", "length": {}, "loop": {}, "volume": 1, "spatial": {}, )"
            R"("pick": "{}", "parameters": {}, "modulations": {}, "layers": {}}})",
            eventList.empty() ? "" : ", ", event.path, event.lengthMs, event.loop, event.spatial,
            event.pick, event.parameters, event.modulations, layers);
    }
    return fmt::format(R"({{"format": 1, "parameters": {}, "samples": [{}], "events": [{}]}})",
                       globals, sampleList, eventList);
}

std::vector<char> bankArchive(const std::string& manifest, const std::vector<TestSample>& samples) {
    std::vector<tools::sound::BankEntry> entries;
    for (const TestSample& sample : samples) {
        // Each sample is encoded as Vorbis and stored under its entry name, the name the manifest
        // lists.
        entries.push_back(
            {sample.entry, tools::sound::encodeVorbis(sample.samples, sample.channels, 0.4f)});
    }
    return tools::sound::writeBankArchive(manifest, entries);
}

std::vector<char> bankFile(const std::string& manifest, const std::vector<TestSample>& samples,
                           const std::string& key) {
    return tools::sound::sealBank(bankArchive(manifest, samples), key);
}

void writeFile(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, which also catches a file that could not be opened, since writing
    // to a failed stream leaves it failed.
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::vector<TestEvent>> gameBankEvents() {
    // Bank 0 holds the sounds, bank 1 the music, and banks 2 and 3 the tracks.
    std::vector<std::vector<TestEvent>> banks(4);
    for (std::size_t i = 0; i < soundNames.size(); ++i) {
        TestEvent event;
        event.path = std::string(soundPrefix) + std::string(soundNames[i]);
        event.lengthMs = 500;
        event.spatial = true;
        // Only the BlockColor sound gets a local parameter, Blocks, ranging from 0 to 100.
        if (static_cast<Sound>(i) == Sound::BlockColor) {
            event.parameters =
                R"([{"name": "Blocks", "minimum": 0, "maximum": 100, "initial": 0}])";
        }
        banks[0].push_back(event);
    }
    // Indexed by music number, so musicNames must have at most four entries, in the order of these
    // lengths.
    const unsigned musicLengths[] = {120000, 60000, 270000, 170000};
    for (std::size_t i = 0; i < musicNames.size(); ++i) {
        TestEvent event;
        event.path = std::string(musicPrefix) + std::string(musicNames[i]);
        event.lengthMs = musicLengths[i];
        // Only the event whose index is Music::Menu loops.
        event.loop = static_cast<Music>(i) == Music::Menu;
        banks[1].push_back(event);
    }
    for (std::size_t i = 0; i < trackNames.size(); ++i) {
        TestEvent event;
        event.path = std::string(trackPrefix) + std::string(trackNames[i]);
        event.lengthMs = 60000;
        // The first three tracks go to bank 2 and the rest to bank 3.
        banks[i < 3 ? 2 : 3].push_back(event);
    }
    return banks;
}

void writeGameBanks(const std::string& folder) {
    const std::string globals =
        R"([{"name": "BlockFallProgress", "minimum": 0, "maximum": 1, "initial": 0},)"
        R"( {"name": "EndExplosionProgress", "minimum": 0, "maximum": 1, "initial": 0},)"
        R"( {"name": "Fade", "minimum": 0, "maximum": 1, "initial": 0},)"
        R"( {"name": "LevelRevealProgress", "minimum": 0, "maximum": 1, "initial": 0},)"
        R"( {"name": "OutroRevealProgress", "minimum": 0, "maximum": 1, "initial": 0},)"
        R"( {"name": "SkipProgress", "minimum": 0, "maximum": 1, "initial": 0},)"
        R"( {"name": "Turns", "minimum": 0, "maximum": 100, "initial": 4}])";
    std::filesystem::create_directories(folder + "/Assets");
    // One 0.05 s mono tone at 440 Hz and half amplitude is sample 0 in every bank.
    const std::vector<TestSample> samples = {{"Samples/Tone.ogg", tone(440.0f, 0.05f, 0.5f)}};
    const auto banks = gameBankEvents();
    for (std::size_t i = 0; i < banks.size(); ++i) {
        // Bank index 0 to 3 is written as Assets.2.dat to Assets.5.dat, each bank with the same
        // globals and samples.
        writeFile(fmt::format("{}/Assets/Assets.{}.dat", folder, i + 2),
                  bankFile(manifestText(banks[i], samples, globals), samples));
    }
}

} // namespace vn::test
