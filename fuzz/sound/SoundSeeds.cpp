/*
 * Builds the valid inputs the sound fuzzers share: a manifest text, a short Ogg Vorbis tone and an
 * archive holding both. soundSeedArchive encodes the tone again and passes it with the manifest to
 * the content tools' writeBankArchive under the entry name Tone.ogg. That is the name the
 * manifest's single sample refers to. Its declared 4800 frames and one channel match what
 * soundSeedSample produces.
 */
#include "fuzz/sound/SoundSeeds.h"

#include "tools/sound/BankWriter.h"

#include <cmath>
#include <vector>

std::string soundSeedManifest() {
    return R"({"format": 1,
  "parameters": [{"name": "Fade", "minimum": 0, "maximum": 1, "initial": 0}],
  "samples": [{"entry": "Tone.ogg", "frames": 4800, "channels": 1, "stream": false}],
  "events": [{"path": "event:/Sounds/Tone", "length": 100, "loop": false, "volume": 1,
              "spatial": true, "pick": "random",
              "parameters": [{"name": "Blocks", "minimum": 0, "maximum": 100, "initial": 0}],
              "modulations": [{"parameter": "Blocks", "target": "pitch", "points": [[0, 1], [8, 2]]}],
              "layers": [{"sample": 0, "gain": 1, "start": 0, "modulations": [
                  {"parameter": "Fade", "target": "filter", "points": [[0, 500], [1, 20000]]}]}]}]})";
}

std::string soundSeedSample() {
    std::vector<float> tone(4800);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        // 6.2831853 is 2π, so sample i has phase 2π x 440 x i / 48000. The 4800 samples make 0.1 s
        // of a 440 Hz sine at amplitude 0.5.
        tone[i] = 0.5f * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / 48000.0f);
    }
    const std::vector<char> ogg = tools::sound::encodeVorbis(tone, 1, 0.2f);
    return {ogg.begin(), ogg.end()};
}

std::string soundSeedArchive() {
    const std::string sample = soundSeedSample();
    const std::vector<char> archive = tools::sound::writeBankArchive(
        soundSeedManifest(), {{"Tone.ogg", std::vector<char>(sample.begin(), sample.end())}});
    return {archive.begin(), archive.end()};
}
