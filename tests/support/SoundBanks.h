#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Small sound banks for tests, written with the content tools' bank writer.
namespace vn::test {

// The bank key of config/keys.txt.
[[nodiscard]] std::string bankKeyText();

// Interleaved samples of a sine of frequency Hz at 48 kHz (the same on every channel).
[[nodiscard]] std::vector<float> tone(float frequency, float seconds, float amplitude,
                                      int channels = 1);

struct TestSample {
    std::string entry;
    std::vector<float> samples; // interleaved
    int channels = 1;
    bool stream = false;
    std::uint32_t declaredFrames = 0; // 0: the true count
};

struct TestEvent {
    TestEvent() = default;
    TestEvent(std::string path, unsigned lengthMs, bool loop = false, bool spatial = false)
        : path(std::move(path)), lengthMs(lengthMs), loop(loop), spatial(spatial) {}

    std::string path;
    unsigned lengthMs = 500;
    bool loop = false;
    bool spatial = false;
    std::string pick = "all";
    std::string parameters = "[]";  // the local parameters' JSON
    std::string modulations = "[]"; // the event's modulations' JSON
    // The layers' JSON; empty: one layer of sample 0 at gain 1.
    std::string layers;
};

// The manifest's JSON text.
[[nodiscard]] std::string manifestText(const std::vector<TestEvent>& events,
                                       const std::vector<TestSample>& samples,
                                       const std::string& globals = "[]");
// The archive (unscrambled, without magic and checksum) of a manifest and samples.
[[nodiscard]] std::vector<char> bankArchive(const std::string& manifest,
                                            const std::vector<TestSample>& samples);
// A whole bank file, scrambled with key.
[[nodiscard]] std::vector<char> bankFile(const std::string& manifest,
                                         const std::vector<TestSample>& samples,
                                         const std::string& key = bankKeyText());
void writeFile(const std::string& path, const std::vector<char>& bytes);

// The events of the game's four banks ("Assets.2.dat" to "Assets.5.dat"), each event
// on one short tone; music lengths as the game needs them (Menu loops for 4:30, the
// tracks 60 s each and ending, Outro 170 s).
[[nodiscard]] std::vector<std::vector<TestEvent>> gameBankEvents();
// Writes the four banks into folder + "/Assets/".
void writeGameBanks(const std::string& folder);

} // namespace vn::test
