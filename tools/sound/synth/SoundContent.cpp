// Makes the game's sound banks: synthesises the music and the effects, encodes them as
// Ogg Vorbis and packs the banks. Run by the build:
//
//   SoundContent piece <name> <out.ogg>     one music piece ("Menu", "Game/Somnis",
//                                           "Game/Somnis:tension"); writes <out>.frames too
//   SoundContent bank <2-5> <out.dat> <folder of pieces>
//   SoundContent wav <name> <out.wav>       a piece or an effect, for listening
#include "game/shell/audio/AudioNames.h"
#include "keys/BankKey.h"
#include "tools/sound/BankWriter.h"
#include "tools/sound/synth/Music.h"
#include "tools/sound/synth/Sounds.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tools::sound;

namespace {

// Linear search by exact name; with duplicate names the first match wins.
const Piece& pieceNamed(const std::string& name) {
    // Built on the first call and reused for the rest of the process.
    static const std::vector<Piece> pieces = gamePieces();
    for (const Piece& piece : pieces) {
        if (piece.name == name) {
            return piece;
        }
    }
    // The "wav" command catches this exception type to fall back to the effects, so a missing
    // piece must throw invalid_argument.
    throw std::invalid_argument("no piece " + name);
}

// "Game/Somnis:tension" -> the tension layer of "Game/Somnis".
Stereo render(const std::string& name) {
    // Only the text before the first colon names the piece; any colon at all selects the tension
    // layer.
    const auto colon = name.find(':');
    if (colon != std::string::npos) {
        return composeTension(pieceNamed(name.substr(0, colon)));
    }
    return compose(pieceNamed(name));
}

// Replaces '/', ' ' and ':', e.g. "Game/Somnis:tension" becomes "Game-Somnis-tension". musicBank
// applies the same mapping to find the files that "piece" wrote, so output files must be named
// this way.
std::string fileName(const std::string& name) {
    std::string file = name;
    for (char& c : file) {
        if (c == '/' || c == ' ' || c == ':') {
            c = '-';
        }
    }
    return file;
}

std::vector<char> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    // Reads the whole file as raw bytes; an empty file gives an empty vector.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One check after the write covers both a failed open and a failed write, because either
    // leaves the stream failed.
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Writes a 44-byte canonical header for 16-bit stereo PCM at 48 kHz, then the frames. One second,
// 48000 frames, gives 192000 data bytes and a RIFF size of 192036.
void writeWav(const std::string& path, const Stereo& audio) {
    std::vector<char> bytes;
    // Appends `size` bytes of `value`, low byte first, as WAV requires.
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    const auto frames = static_cast<std::uint32_t>(audio.size());
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: 36 header bytes plus the data, which is 4
    // bytes per frame (2 channels × 2 bytes).
    put(36 + frames * 4, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // fmt chunk: 16 bytes long, format 1 (PCM), 2 channels, 48000 Hz, byte rate 48000 × 4, block
    // align 4, 16 bits.
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(48000, 4);
    put(48000 * 4, 4);
    put(4, 2);
    put(16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(frames * 4, 4);
    for (std::size_t i = 0; i < audio.size(); ++i) {
        for (float sample : {audio.left[i], audio.right[i]}) {
            // Clamps to [-1, 1] before scaling, so 1.0 maps to 32767 and -1.0 to -32767; louder
            // samples clip instead of wrapping around.
            const auto value =
                static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
            put(static_cast<std::uint16_t>(value), 2);
        }
    }
    writeBytes(path, bytes);
}

// Formats a curve as a JSON array of pairs, e.g. {{0, 0.85}, {1, 0.85}} gives "[[0, 0.85], [1,
// 0.85]]".
std::string points(const std::vector<std::pair<double, double>>& curve) {
    std::string text;
    for (const auto& [x, y] : curve) {
        text += fmt::format("{}[{}, {}]", text.empty() ? "" : ", ", x, y);
    }
    return "[" + text + "]";
}

std::string modulation(const std::string& parameter, const std::string& target,
                       const std::vector<std::pair<double, double>>& curve) {
    // The doubled braces are fmt's escape for literal JSON braces.
    return fmt::format(R"({{"parameter": "{}", "target": "{}", "points": {}}})", parameter, target,
                       points(curve));
}

std::string parameter(const std::string& name, double minimum, double maximum, double initial) {
    return fmt::format(R"({{"name": "{}", "minimum": {}, "maximum": {}, "initial": {}}})", name,
                       minimum, maximum, initial);
}

// Collects the bank's manifest as JSON fragments, plus the encoded files in `entries`.
struct Bank {
    std::vector<std::string> parameters;
    std::vector<std::string> samples;
    std::vector<std::string> events;
    std::vector<BankEntry> entries;

    // Pushes the sample's description and its bytes together, so an index into `samples` matches
    // `entries`. The returned index is what layer() refers to.
    int addSample(const std::string& entry, std::vector<char> ogg, std::size_t frames, int channels,
                  bool stream) {
        samples.push_back(
            fmt::format(R"({{"entry": "{}", "frames": {}, "channels": {}, "stream": {}}})", entry,
                        frames, channels, stream));
        entries.push_back({entry, std::move(ogg)});
        return static_cast<int>(samples.size()) - 1;
    }

    // Joins each list into a JSON array with one item per line; an empty list becomes "[]".
    std::string manifest() const {
        const auto join = [](const std::vector<std::string>& items) {
            std::string text;
            for (const std::string& item : items) {
                text += (text.empty() ? "\n  " : ",\n  ") + item;
            }
            return "[" + text + "]";
        };
        return fmt::format(R"({{"format": 1, "parameters": {}, "samples": {}, "events": {}}})",
                           join(parameters), join(samples), join(events));
    }
};

// `locals` and `layers` are already JSON array text and are inserted as they are; `modulations`
// are joined into an array here.
std::string event(const std::string& path, std::size_t lengthMs, bool loop, bool spatial,
                  const std::string& locals, const std::vector<std::string>& modulations,
                  const std::string& layers) {
    std::string list;
    for (const std::string& m : modulations) {
        list += (list.empty() ? "" : ", ") + m;
    }
    return fmt::format(
        R"({{"path": "{}", "length": {}, "loop": {}, "volume": 1, "spatial": {}, "pick": "all", )"
        R"("parameters": {}, "modulations": [{}], "layers": {}}})",
        path, lengthMs, loop, spatial, locals, list, layers);
}

// `sample` is an index returned by Bank::addSample.
std::string layer(int sample, double gain, const std::vector<std::string>& modulations = {}) {
    std::string list;
    for (const std::string& m : modulations) {
        list += (list.empty() ? "" : ", ") + m;
    }
    return fmt::format(R"({{"sample": {}, "gain": {}, "start": 0, "modulations": [{}]}})", sample,
                       gain, list);
}

// Milliseconds at 48 kHz, rounded up: 48001 frames give 1001 ms. The music events use frames / 48
// instead, which rounds down.
std::size_t lengthMs(std::size_t frames) {
    return (frames + 47) / 48;
}

// Music fades out (and muffles) as "Fade" falls: 0.5 is the muffled level of overlays.
std::vector<std::string> fadeModulations() {
    // Fade 0 means silence under a 700 Hz low-pass, and 1 means full gain with the filter at 20000
    // Hz; between them, e.g. 0.5 gives gain 0.72 at 2200 Hz.
    return {modulation("Fade", "gain",
                       {{0.0, 0.0}, {0.3125, 0.5}, {0.5, 0.72}, {0.625, 0.85}, {1.0, 1.0}}),
            modulation("Fade", "filter",
                       {{0.0, 700.0}, {0.5, 2200.0}, {0.625, 4500.0}, {1.0, 20000.0}})};
}

// Reads the count from the ".frames" file that the "piece" command writes beside the Ogg, so every
// piece must be rendered before banks 3–5 are packed.
std::size_t framesOf(const std::string& oggPath) {
    std::ifstream file(oggPath + ".frames");
    std::size_t frames = 0;
    if (!(file >> frames)) {
        throw std::runtime_error("no frame count beside " + oggPath);
    }
    return frames;
}

// Bank 2: each effect from soundNames becomes one sample, encoded at quality 0.5 and not streamed,
// plus one spatial, non-looping event. A few effects get extra parameter curves.
void effectsBank(Bank& bank) {
    bank.parameters = {
        parameter("BlockFallProgress", 0, 1, 0), parameter("EndExplosionProgress", 0, 1, 0),
        parameter("LevelRevealProgress", 0, 1, 0), parameter("OutroRevealProgress", 0, 1, 0)};
    for (std::string_view name : soundNames) {
        Effect effect = makeEffect(std::string(name));
        const int channels = effect.stereo ? 2 : 1;
        // Stereo effects are interleaved; mono ones keep only the left channel.
        std::vector<float> samples = effect.stereo ? effect.audio.interleaved() : effect.audio.left;
        const std::size_t frames = effect.audio.size();
        const int sample =
            bank.addSample("Sounds/" + fileName(effect.name) + ".ogg",
                           encodeVorbis(samples, channels, 0.5f), frames, channels, false);
        std::string locals = "[]";
        std::vector<std::string> modulations;
        if (name == "Block/Color") {
            // A parameter local to this event, from 0 to 100, starting at 0.
            locals = "[" + parameter("Blocks", 0, 100, 0) + "]";
            // Each further block charged raises the chime by a step of the major scale.
            modulations = {modulation("Blocks", "pitch",
                                      {{1, 1.0},
                                       {2, 1.1225},
                                       {3, 1.2599},
                                       {4, 1.3348},
                                       {5, 1.4983},
                                       {6, 1.6818},
                                       {7, 1.8877},
                                       {8, 2.0}})};
        } else if (name == "Block/Fall") {
            // The fall's pitch rises from 0.85 to 1.2 with its progress, and its gain fades in by
            // 0.05 and out after 0.97.
            modulations = {modulation("BlockFallProgress", "pitch", {{0, 0.85}, {1, 1.2}}),
                           modulation("BlockFallProgress", "gain",
                                      {{0, 0.0}, {0.05, 0.8}, {0.8, 1.0}, {0.97, 0.3}, {1, 0.0}})};
        } else if (name == "End/Explosion") {
            modulations = {
                modulation("EndExplosionProgress", "filter", {{0, 1500.0}, {1, 16000.0}})};
        } else if (name == "Miscellaneous/Level Reveal") {
            modulations = {modulation("LevelRevealProgress", "filter", {{0, 500.0}, {1, 14000.0}}),
                           modulation("LevelRevealProgress", "gain", {{0, 0.5}, {1, 1.0}})};
        } else if (name == "Outro/Reveal") {
            modulations = {modulation("OutroRevealProgress", "filter", {{0, 400.0}, {1, 12000.0}}),
                           modulation("OutroRevealProgress", "gain", {{0, 0.4}, {1, 1.0}})};
        }
        // The event length is lengthMs rounded up; the single layer plays the sample at gain 1.
        bank.events.push_back(event(std::string(soundPrefix) + std::string(name), lengthMs(frames),
                                    false, true, locals, modulations,
                                    "[" + layer(sample, 1.0) + "]"));
    }
}

// Banks 3–5 hold only prerendered music: the pieces are read from `folder` as streamed stereo
// samples, with lengths taken from their ".frames" files.
void musicBank(Bank& bank, int number, const std::string& folder) {
    bank.parameters = {parameter("Fade", 0, 1, 0)};
    // Returns the sample index and the frame count; it throws if the Ogg or its ".frames" file is
    // missing.
    const auto stream = [&](const std::string& name) {
        const std::string path = folder + "/" + fileName(name) + ".ogg";
        const std::size_t frames = framesOf(path);
        return std::make_pair(
            bank.addSample("Music/" + fileName(name) + ".ogg", readBytes(path), frames, 2, true),
            frames);
    };
    // Bank 3 holds the music events from musicNames, each driven by Fade.
    if (number == 3) {
        bank.parameters.push_back(parameter("SkipProgress", 0, 1, 0));
        for (std::string_view name : musicNames) {
            const auto [sample, frames] = stream(std::string(name));
            std::vector<std::string> modulations = fadeModulations();
            // Only "Menu" loops (loop is !story); every other piece ends, and it also gets the
            // skip curves.
            const bool story = name != "Menu";
            if (story) {
                // Holding to skip draws the story music back.
                modulations.push_back(modulation("SkipProgress", "gain", {{0, 1.0}, {1, 0.3}}));
                modulations.push_back(
                    modulation("SkipProgress", "filter", {{0, 20000.0}, {1, 1500.0}}));
            }
            // Length in whole milliseconds, rounded down from frames at 48 kHz.
            bank.events.push_back(event(std::string(musicPrefix) + std::string(name), frames / 48,
                                        !story, false, "[]", modulations,
                                        "[" + layer(sample, 1.0) + "]"));
        }
        return;
    }
    // Turns starts at 4, where the tension layer's gain is 0.
    bank.parameters.push_back(parameter("Turns", 0, 100, 4));
    // Bank 4 takes the first three track names and bank 5 the rest.
    const std::vector<std::string_view> names =
        number == 4 ? std::vector<std::string_view>(trackNames.begin(), trackNames.begin() + 3)
                    : std::vector<std::string_view>(trackNames.begin() + 3, trackNames.end());
    for (std::string_view name : names) {
        const std::string full = "Game/" + std::string(name);
        const auto [main, frames] = stream(full);
        // Its frame count goes unused; the event takes its length from the main layer.
        const auto [tension, tensionFrames] = stream(full + ":tension");
        (void)tensionFrames;
        // As the moves run out the tension layer comes in.
        const std::string layers =
            "[" + layer(main, 1.0) + ", " +
            layer(tension, 1.0,
                  {modulation("Turns", "gain",
                              {{0, 1.0}, {1, 0.8}, {2, 0.5}, {3, 0.15}, {4, 0.0}})}) +
            "]";
        // Both layers start together, and the tension layer's gain rises to 1 as Turns falls to 0.
        bank.events.push_back(event(std::string(trackPrefix) + std::string(name), frames / 48,
                                    false, false, "[]", fadeModulations(), layers));
    }
}

int run(const std::vector<std::string>& arguments) {
    // "piece": renders, encodes stereo Vorbis at quality 0.35 and writes the frame count beside
    // the file for the bank step.
    if (arguments.size() == 3 && arguments[0] == "piece") {
        const Stereo audio = render(arguments[1]);
        writeBytes(arguments[2], encodeVorbis(audio.interleaved(), 2, 0.35f));
        std::ofstream(arguments[2] + ".frames") << audio.size() << "\n";
        return 0;
    }
    // Tries the name as a piece first; an invalid_argument from the lookup falls back to an effect
    // of that name.
    if (arguments.size() == 3 && arguments[0] == "wav") {
        try {
            writeWav(arguments[2], render(arguments[1]));
        } catch (const std::invalid_argument&) {
            writeWav(arguments[2], makeEffect(arguments[1]).audio);
        }
        return 0;
    }
    if (arguments.size() == 4 && arguments[0] == "bank") {
        // A bank number that is not a number makes stoi throw, which main reports with exit code
        // 1.
        const int number = std::stoi(arguments[1]);
        Bank bank;
        if (number == 2) {
            effectsBank(bank);
        } else if (number >= 3 && number <= 5) {
            musicBank(bank, number, arguments[3]);
        } else {
            throw std::invalid_argument("banks are numbered 2 to 5");
        }
        const std::string key(bankKey.begin(), bankKey.end());
        // The manifest and the entries are packed into an archive, sealed, then written in one go.
        writeBytes(arguments[2], sealBank(writeBankArchive(bank.manifest(), bank.entries), key));
        return 0;
    }
    // Any other arguments print the usage and exit with 2.
    std::cerr
        << "usage: SoundContent piece <name> <out.ogg> | bank <2-5> <out.dat> <pieces folder> | "
           "wav <name> <out.wav>\n";
    return 2;
}

} // namespace

// Exit codes: 0 on success, 1 for any exception (its message goes to stderr), 2 for bad usage.
int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "SoundContent: " << error.what() << "\n";
        return 1;
    }
}
