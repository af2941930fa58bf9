#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The manifest of a bank: which events it holds, their samples and how parameters
// shape them. Written as JSON ("manifest.json" in the bank) by the content tools.
//
//   {"format": 1,
//    "parameters": [{"name": "Fade", "minimum": 0, "maximum": 1, "initial": 0}],
//    "samples": [{"entry": "Samples/Menu.ogg", "frames": 12960000, "channels": 2,
//                 "stream": true}],
//    "events": [{"path": "event:/Music/Menu", "length": 270000, "loop": true,
//                "volume": 1, "spatial": false, "pick": "all",
//                "parameters": [...local parameters, as above...],
//                "modulations": [{"parameter": "Fade", "target": "gain",
//                                 "points": [[0, 0], [1, 1]]}],
//                "layers": [{"sample": 0, "gain": 1, "start": 0, "modulations": []}]}]}
//
// Lengths and starts are milliseconds; frames are at 48 kHz. "pick" is "all" (the
// layers sound together) or "random" (one layer per start). A modulation's curve
// maps the parameter's value to a gain factor (0 to 4), a low-pass cutoff in Hz
// (20 to 24000) or a pitch factor (0.125 to 8), linearly between its points and held
// beyond them. Every member is required, unknown members are refused, and every
// count and value is bounded (the limits below), so a hostile manifest cannot make
// the reader allocate without bound.
namespace platform::studio::detail {

inline constexpr int sampleRate = 48000;
inline constexpr std::size_t maxManifestBytes = 1u << 20;
inline constexpr std::size_t maxEvents = 256;
inline constexpr std::size_t maxSamples = 512;
inline constexpr std::size_t maxParameters = 64;
inline constexpr std::size_t maxLayers = 16;
inline constexpr std::size_t maxModulations = 8;
inline constexpr std::size_t maxPoints = 32;
inline constexpr std::size_t maxNameLength = 256;
inline constexpr std::uint32_t maxLengthMs = 20 * 60 * 1000;
inline constexpr std::uint32_t maxFrames = maxLengthMs / 1000 * sampleRate;
// Samples that are not streamed are decoded whole when the bank loads.
inline constexpr std::uint32_t maxDecodedFrames = 30 * sampleRate;
// A sample's encoded size is bounded by what its frames need, with a margin.
inline constexpr std::size_t maxEncodedBytesPerFrame = 64;
inline constexpr std::size_t maxEncodedOverhead = 1u << 16;

enum class Target { Gain, Filter, Pitch };

struct Curve {
    std::vector<std::pair<float, float>> points; // x strictly ascending; one at least
    // The curve's value at x: linear between points, held beyond the first and last.
    [[nodiscard]] float at(float x) const;
};

struct Modulation {
    std::string parameter;
    Target target = Target::Gain;
    Curve curve;
};

struct ParameterDeclaration {
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float initial = 0.0f;
};

struct SampleDeclaration {
    std::string entry; // the archive entry with the Ogg Vorbis data
    std::uint32_t frames = 0;
    int channels = 1;
    bool stream = false; // decoded while it plays instead of when the bank loads
};

struct LayerDeclaration {
    int sample = 0; // index into Manifest::samples
    float gain = 1.0f;
    std::uint32_t startMs = 0;
    std::vector<Modulation> modulations;
};

struct EventDeclaration {
    std::string path;
    std::uint32_t lengthMs = 0;
    bool loop = false;
    float volume = 1.0f;
    bool spatial = false;
    bool pickRandom = false;
    std::vector<ParameterDeclaration> parameters; // local to each instance
    std::vector<Modulation> modulations;          // on every layer
    std::vector<LayerDeclaration> layers;
};

struct Manifest {
    std::vector<ParameterDeclaration> parameters; // global
    std::vector<SampleDeclaration> samples;
    std::vector<EventDeclaration> events;
};

// The manifest in text, checked completely; on failure nothing and the reason in
// error.
[[nodiscard]] std::optional<Manifest> parseManifest(std::string_view text, std::string& error);

} // namespace platform::studio::detail
