#pragma once

#include "platform/studio/detail/Vorbis.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::studio {
class EventInstance;
}

// The real mixer: 48 kHz stereo float, at most the system's voice count of layers at
// once, constant-power pan, pitch by resampling (Catmull-Rom), gain ramps without
// clicks, and a two-stage low-pass where a parameter shapes a layer's filter.
namespace platform::studio::detail {

class World;
struct SampleData;

// A streamed sample decoded while it plays, through a small window of frames.
class StreamReader {
public:
    explicit StreamReader(const SampleData& sample);

    // Writes frames [first, first + count) interleaved into out; frames the stream does
    // not have (before 0, past its end, after damage) are silent.
    void read(std::int64_t first, int count, float* out);

private:
    VorbisDecoder decoder;
    int channels;
    std::vector<float> window; // decoded frames from windowStart on, interleaved
    std::int64_t windowStart = 0;
    bool ended = false; // the decoder has nothing more from windowEnd() on
    [[nodiscard]] std::int64_t windowEnd() const {
        return windowStart + static_cast<std::int64_t>(window.size()) / channels;
    }
};

// The mixer's state for one layer of one instance.
struct LayerPlayback {
    bool primed = false; // gainLeft and gainRight hold the previous block's gains
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    // This block's aim: gains, the low-pass cutoff in Hz (0: none), whether the layer
    // sounds now, and whether the voice limit silenced it.
    float targetLeft = 0.0f;
    float targetRight = 0.0f;
    float cutoff = 0.0f;
    bool audible = false;
    bool silenced = false;
    float filter[2][2] = {}; // per channel, the low-pass's two stages
    std::unique_ptr<StreamReader> stream;
};

class Mixer {
public:
    // Largest block mixed in one pass; longer requests are mixed in several.
    static constexpr int blockFrames = 1024;

    // Mixes frames into out (interleaved stereo) and moves playing instances on. The
    // world is locked by the caller.
    void mix(World& world, float* out, int frames);

private:
    struct Voice {
        LayerPlayback* layer;
        float loudness;
    };

    void mixBlock(World& world, float* out, int frames);
    // Sets the targets of the instance's layers and lists its audible layers as voices.
    void aim(World& world, EventInstance& instance);
    void mixInstance(World& world, EventInstance& instance, float* out, int frames);
    void mixLayer(EventInstance& instance, int layer, double timeline, double speed, float* out,
                  int frames);

    std::vector<Voice> voices;
    std::vector<float> source;   // source frames of one layer, interleaved
    std::vector<float> rendered; // one layer's resampled frames, interleaved
};

} // namespace platform::studio::detail
