/*
 * Turns the world's playing event instances into interleaved stereo at 48 kHz, one block of at
 * most blockFrames at a time. In each block, aim sets every layer's target gains, pan and cutoff
 * from the parameter curves and lists the audible layers as voices. The quietest voices beyond the
 * world's limit are then silenced. Next, mixInstance advances each timeline and calls mixLayer,
 * which fetches source frames from decoded PCM or a StreamReader, resamples and filters them, and
 * adds them with ramped gains. aim must run first in a block, since mixInstance dereferences the
 * LayerPlayback objects it creates.
 */
#include "platform/studio/detail/Mixer.h"

#include "platform/studio/detail/World.h"

#include <algorithm>
#include <cmath>

namespace platform::studio::detail {

namespace {

constexpr float halfPi = 1.5707963f;
// The pan gain of each side when x is 0: the angle is then halfPi / 2, and its cosine and sine
// both come to this value. Stereo layers divide by it, so the centre leaves them at full gain.
constexpr float centre = 0.70710678f; // cos and sin of a quarter of halfPi x 2

// The low-pass of one channel: two one-pole stages (12 dB per octave, no resonance),
// cheap enough for every voice and smooth while the cutoff moves.
void lowPass(float* samples, int frames, int stride, float cutoff, float state[2]) {
    // The smoothing factor of each stage is 1 - exp(-2 pi fc / fs), with the cutoff held at or
    // below 21600 Hz (0.45 of the rate). For 1000 Hz it is about 0.123, so each stage moves about
    // an eighth of the way to its input per frame.
    const float a =
        1.0f - std::exp(-2.0f * 3.14159265f * std::min(cutoff, 0.45f * sampleRate) / sampleRate);
    // The stages start from the previous block's state and store theirs back, so a layer's filter
    // runs on without a jump across blocks.
    float first = state[0];
    float second = state[1];
    for (int i = 0; i < frames; ++i) {
        first += a * (samples[i * stride] - first);
        second += a * (first - second);
        samples[i * stride] = second;
    }
    state[0] = first;
    state[1] = second;
}

// Frames read from samples (interleaved, starting one frame before the first read) at
// positions whole + fraction stepping by speed: copied when exact, else Catmull-Rom.
template <int channels>
void resample(const float* samples, std::int64_t whole, float fraction, double speed, bool exact,
              float* out, int count) {
    // With speed 1 and a whole start position, every output frame is a source frame. samples
    // begins one frame early, hence the +1.
    if (exact) {
        std::copy_n(samples + (whole + 1) * channels, static_cast<std::ptrdiff_t>(count) * channels,
                    out);
        return;
    }
    // The step is split into whole and fractional parts so that whole never picks up float error.
    // At speed 1.5 the parts are 1 and 0.5, and a fraction reaching 1.0 carries into whole.
    const auto wholeStep = static_cast<std::int64_t>(std::floor(speed));
    const auto fractionStep = static_cast<float>(speed - std::floor(speed));
    for (int i = 0; i < count; ++i) {
        // y points at the frame before the position. The interpolation uses that frame and the
        // next three, so the caller supplies frames up to two past the last position.
        const float* y = samples + whole * channels;
        for (int c = 0; c < channels; ++c) {
            const float ym1 = y[c];
            const float y0 = y[channels + c];
            const float y1 = y[2 * channels + c];
            const float y2 = y[3 * channels + c];
            // Catmull-Rom coefficients for the segment between y0 and y1: at fraction 0 the result
            // is y0, and at fraction 1 it is y1.
            const float c1 = 0.5f * (y1 - ym1);
            const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
            const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
            out[i * channels + c] = ((c3 * fraction + c2) * fraction + c1) * fraction + y0;
        }
        whole += wholeStep;
        fraction += fractionStep;
        if (fraction >= 1.0f) {
            fraction -= 1.0f;
            whole += 1;
        }
    }
}

// Adds frames to out (interleaved stereo) with gains ramping by their steps.
template <int channels>
void accumulate(const float* frames, int count, float left, float stepLeft, float right,
                float stepRight, float* out) {
    // Each gain takes its step before its frame is scaled, so the last frame is mixed at the
    // target. Index channels - 1 is the right channel of a stereo frame and the only channel of a
    // mono one, which therefore feeds both sides.
    for (int i = 0; i < count; ++i) {
        left += stepLeft;
        right += stepRight;
        out[2 * i] += frames[i * channels] * left;
        out[2 * i + 1] += frames[i * channels + channels - 1] * right;
    }
}

} // namespace

// The decoder reads sample.encoded in place, so the sample must outlive the reader. A stream that
// does not open is ended from the start and reads as silence.
StreamReader::StreamReader(const SampleData& sample)
    : decoder(sample.encoded.data(), sample.encoded.size()), channels(sample.declaration.channels) {
    ended = !decoder.isOpen();
}

void StreamReader::read(std::int64_t first, int count, float* out) {
    // Silence first, so every frame the window cannot supply stays zero.
    std::fill(out, out + static_cast<std::ptrdiff_t>(count) * channels, 0.0f);
    // Frames before 0 are skipped: first -3 with count 10 leaves the three leading frames silent
    // and reads frames 0 to 6.
    if (first < 0) {
        const auto skip = static_cast<int>(std::min<std::int64_t>(-first, count));
        out += static_cast<std::ptrdiff_t>(skip) * channels;
        count -= skip;
        first = 0;
    }
    if (count <= 0) {
        return;
    }
    // Backwards, or far ahead: seek instead of decoding the way there.
    if (first < windowStart || first > windowEnd() + sampleRate) {
        // Far ahead means more than one second (48000 frames) past the decoded window. A failed
        // seek ends the stream, so its frames read as silence until a later seek succeeds.
        window.clear();
        windowStart = first;
        ended = !decoder.seek(first);
    }
    const std::int64_t last = first + count;
    constexpr long chunk = 4096;
    // Decodes 4096-frame chunks until the window reaches last. The window grows by a full chunk
    // and is cut back to what arrived; a return of 0 or -1 ends the stream.
    while (!ended && windowEnd() < last) {
        const std::size_t size = window.size();
        window.resize(size + static_cast<std::size_t>(chunk) * channels);
        const long got = decoder.read(window.data() + size, chunk);
        window.resize(size + static_cast<std::size_t>(std::max(got, 0L)) * channels);
        ended = got <= 0;
    }
    // Frames before first are dropped, so the window holds only what this read and later ones can
    // use. If the window ended before first, it empties and its start moves to its old end.
    if (first > windowStart) {
        const auto drop = static_cast<std::size_t>(std::min(first, windowEnd()) - windowStart);
        window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(drop * channels));
        windowStart += static_cast<std::int64_t>(drop);
    }
    if (first < windowStart) {
        return;
    }
    // Frames past the window's end, where the stream ended, stay silent.
    const auto available =
        static_cast<int>(std::clamp<std::int64_t>(windowEnd() - first, 0, count));
    std::copy_n(window.begin(), static_cast<std::ptrdiff_t>(available) * channels, out);
}

// Cuts the request into blocks of at most 1024 frames, so targets, voice choice and gain ramps are
// set once per block: 2500 frames become blocks of 1024, 1024 and 452.
void Mixer::mix(World& world, float* out, int frames) {
    while (frames > 0) {
        const int block = std::min(frames, blockFrames);
        mixBlock(world, out, block);
        out += static_cast<std::ptrdiff_t>(block) * 2;
        frames -= block;
    }
}

void Mixer::mixBlock(World& world, float* out, int frames) {
    // When the master is paused, the block is silence and no timeline moves.
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    if (world.masterPaused) {
        return;
    }
    voices.clear();
    for (EventInstance* instance : world.instances) {
        if (instance->valid && instance->playing && !instance->paused) {
            aim(world, *instance);
        }
    }
    // Beyond the voice count the quietest layers go silent; their time still passes.
    if (voices.size() > static_cast<std::size_t>(world.maxVoices)) {
        // nth_element puts the maxVoices loudest voices ahead of limit, in no given order, ranked
        // by aim's gain before pan. Each voice after limit is silenced for this block only, since
        // aim clears the flag again.
        const auto limit = voices.begin() + world.maxVoices;
        std::nth_element(voices.begin(), limit, voices.end(),
                         [](const Voice& a, const Voice& b) { return a.loudness > b.loudness; });
        for (auto voice = limit; voice != voices.end(); ++voice) {
            voice->layer->silenced = true;
        }
    }
    // Mixing starts only after every instance has been aimed and the voice limit applied.
    for (EventInstance* instance : world.instances) {
        if (instance->valid && instance->playing && !instance->paused) {
            mixInstance(world, *instance, out, frames);
        }
    }
    // Master volume, then a hard clip to [-1, 1]: a sum of 1.5 at volume 0.8 becomes 1.2 and is
    // written as 1.0.
    const float master = world.masterMuted ? 0.0f : world.masterVolume;
    for (int i = 0; i < frames * 2; ++i) {
        out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
    }
}

void Mixer::aim(World& world, EventInstance& instance) {
    const EventDescription& description = instance.description;
    const EventDeclaration& declaration = description.declaration;
    if (instance.timelineMoved) {
        // Streams find their new place by themselves; the gains start afresh.
        for (auto& layer : instance.layers) {
            if (layer) {
                layer->primed = false;
            }
        }
        instance.timelineMoved = false;
    }
    // Event modulations read eventSources[m], one per modulation in order. Gain curves multiply;
    // filter curves keep the lowest cutoff, with 0 meaning none yet, so the first filter value is
    // taken as it is. Pitch targets are not applied here.
    float eventGain = declaration.volume * instance.volume;
    float eventCutoff = 0.0f;
    for (std::size_t m = 0; m < declaration.modulations.size(); ++m) {
        const Modulation& modulation = declaration.modulations[m];
        const float value =
            modulation.curve.at(world.valueOf(instance, description.eventSources[m]));
        if (modulation.target == Target::Gain) {
            eventGain *= value;
        } else if (modulation.target == Target::Filter) {
            eventCutoff = eventCutoff > 0.0f ? std::min(eventCutoff, value) : value;
        }
    }
    // Constant-power pan: the angle runs from 0 (left) to a quarter turn (right).
    float panLeft = centre;
    float panRight = centre;
    // Only spatial events pan, by position.x clamped to [-1, 1]. x = -1 gives angle 0, so left 1
    // and right 0; x = 0 gives 0.7071 on both sides.
    if (declaration.spatial) {
        const float x = std::clamp(instance.attributes.position.x, -1.0f, 1.0f);
        const float angle = (x + 1.0f) * 0.5f * halfPi;
        panLeft = std::cos(angle);
        panRight = std::sin(angle);
    }
    const double timeline = instance.timeline;
    for (std::size_t l = 0; l < declaration.layers.size(); ++l) {
        // Playback state is made on first use and kept across blocks, so filters, ramps and
        // streams continue.
        if (!instance.layers[l]) {
            instance.layers[l] = std::make_unique<LayerPlayback>();
        }
        LayerPlayback& layer = *instance.layers[l];
        const LayerDeclaration& layerDeclaration = declaration.layers[l];
        const SampleData& sample =
            description.bank.data->samples[static_cast<std::size_t>(layerDeclaration.sample)];
        // The layer's position in frames is the timeline less startMs times 48. A layer starting
        // at 500 ms is at 16000 when the timeline is 20000.
        const double position =
            timeline - static_cast<double>(layerDeclaration.startMs) * (sampleRate / 1000);
        layer.silenced = false;
        // A layer is audible when it is the chosen one (or chosenLayer < 0), from 8192 frames
        // before its start until its last frame. Otherwise it is unprimed, so it re-enters without
        // a ramp.
        layer.audible = (instance.chosenLayer < 0 || instance.chosenLayer == static_cast<int>(l)) &&
                        position + blockFrames * 8.0 >= 0.0 && position < sample.declaration.frames;
        if (!layer.audible) {
            layer.primed = false;
            continue;
        }
        float gain = eventGain * layerDeclaration.gain;
        float cutoff = eventCutoff;
        // Layer modulations combine like the event's, on top of them, with sources from
        // layerSources[l][m].
        for (std::size_t m = 0; m < layerDeclaration.modulations.size(); ++m) {
            const Modulation& modulation = layerDeclaration.modulations[m];
            const float value =
                modulation.curve.at(world.valueOf(instance, description.layerSources[l][m]));
            if (modulation.target == Target::Gain) {
                gain *= value;
            } else if (modulation.target == Target::Filter) {
                cutoff = cutoff > 0.0f ? std::min(cutoff, value) : value;
            }
        }
        if (sample.declaration.channels == 2) {
            // A stereo layer keeps its balance at the centre and leans when panned.
            layer.targetLeft = gain * (declaration.spatial ? panLeft / centre : 1.0f);
            layer.targetRight = gain * (declaration.spatial ? panRight / centre : 1.0f);
            layer.targetLeft = std::min(layer.targetLeft, gain);
            layer.targetRight = std::min(layer.targetRight, gain);
        } else {
            // A mono layer feeds both sides, at 0.7071 times gain each when the event is not
            // spatial.
            layer.targetLeft = gain * panLeft;
            layer.targetRight = gain * panRight;
        }
        // A cutoff of 20 kHz or more switches the filter off.
        layer.cutoff = cutoff >= 20000.0f ? 0.0f : cutoff;
        // The voice limit ranks by this gain, with pan not included.
        voices.push_back({&layer, gain});
    }
}

void Mixer::mixInstance(World& world, EventInstance& instance, float* out, int frames) {
    const EventDeclaration& declaration = instance.description.declaration;
    const double length = World::lengthOf(instance);
    const double speed = world.speedOf(instance);
    double timeline = instance.timeline;
    int done = 0;
    while (done < frames) {
        int count = frames - done;
        // The block is split where the timeline reaches length. With length 1000, timeline 990 and
        // speed 1.5, the first part is ceil(6.67) = 7 frames, leaving the timeline at 1000.5. A
        // looping event then goes on from fmod, 0.5; any other event stops, and its timeline is
        // not stored.
        const double untilEnd = std::ceil((length - timeline) / speed);
        if (untilEnd < count) {
            // At least one frame, so the loop moves on even when the timeline already sits at or
            // past length.
            count = std::max(1, static_cast<int>(untilEnd));
        }
        // Each part calls mixLayer, whose ramp reaches the target within that part, so later parts
        // of the same block have no ramp.
        for (std::size_t l = 0; l < declaration.layers.size(); ++l) {
            const LayerPlayback& layer = *instance.layers[l];
            if (layer.audible && !layer.silenced) {
                mixLayer(instance, static_cast<int>(l), timeline, speed,
                         out + static_cast<std::ptrdiff_t>(done) * 2, count);
            }
        }
        timeline += count * speed;
        done += count;
        if (timeline >= length) {
            if (!declaration.loop) {
                world.stopLocked(instance, true);
                return;
            }
            timeline = std::fmod(timeline, length);
        }
    }
    instance.timeline = timeline;
}

void Mixer::mixLayer(EventInstance& instance, int layerIndex, double timeline, double speed,
                     float* out, int frames) {
    const EventDescription& description = instance.description;
    const LayerDeclaration& layerDeclaration =
        description.declaration.layers[static_cast<std::size_t>(layerIndex)];
    const SampleData& sample =
        description.bank.data->samples[static_cast<std::size_t>(layerDeclaration.sample)];
    LayerPlayback& layer = *instance.layers[static_cast<std::size_t>(layerIndex)];
    const int channels = sample.declaration.channels;
    const double sampleFrames = sample.declaration.frames;
    const double start =
        timeline - static_cast<double>(layerDeclaration.startMs) * (sampleRate / 1000);

    // The output frames [first, last) whose source position lies within the sample.
    int first = 0;
    // first is the earliest output frame at or after source position 0: with start -10.5 and speed
    // 1 it is 11, at position 0.5.
    if (start < 0.0) {
        first = static_cast<int>(std::ceil(-start / speed));
    }
    int last = frames;
    if (start + (frames - 1) * speed >= sampleFrames) {
        // last stops before position sampleFrames: with 100 frames, start 90 and speed 1 it is 10,
        // so the frame at position 99 is the last one mixed.
        last = std::clamp(static_cast<int>(std::ceil((sampleFrames - start) / speed)), 0, frames);
    }
    if (first >= last) {
        return;
    }

    // Source frames from one before the first position to two after the last: straight
    // from a decoded sample when they lie within it, else copied with silence around.
    const bool exact = speed == 1.0 && start == std::floor(start);
    // sourceFirst is one frame before the first position, and sourceLast (exclusive) is two frames
    // past the last, as the interpolation needs: positions 0.5 to 9.5 take frames -1 to 11.
    const auto sourceFirst = static_cast<std::int64_t>(std::floor(start + first * speed)) - 1;
    const auto sourceLast = static_cast<std::int64_t>(std::floor(start + (last - 1) * speed)) + 3;
    const auto sourceCount = static_cast<int>(sourceLast - sourceFirst);
    const float* samples = nullptr;
    // A non-streamed sample covering the whole range is read in place. Otherwise the range goes
    // into source, either from the PCM with zeros past either end, or from the layer's stream
    // reader.
    if (!sample.declaration.stream && sourceFirst >= 0 &&
        sourceLast <= static_cast<std::int64_t>(sampleFrames)) {
        samples = sample.pcm.data() + sourceFirst * channels;
    } else {
        source.resize(static_cast<std::size_t>(sourceCount) * channels);
        if (sample.declaration.stream) {
            // The reader is made on the layer's first streamed read and kept, so its window
            // carries over to later blocks.
            if (!layer.stream) {
                layer.stream = std::make_unique<StreamReader>(sample);
            }
            layer.stream->read(sourceFirst, sourceCount, source.data());
        } else {
            std::fill(source.begin(), source.end(), 0.0f);
            const std::int64_t from = std::max<std::int64_t>(sourceFirst, 0);
            const std::int64_t to =
                std::min<std::int64_t>(sourceLast, static_cast<std::int64_t>(sampleFrames));
            if (to > from) {
                std::copy(sample.pcm.begin() + from * channels, sample.pcm.begin() + to * channels,
                          source.begin() + (from - sourceFirst) * channels);
            }
        }
        samples = source.data();
    }

    // Gains move linearly from the previous block's to this block's.
    if (!layer.primed) {
        // An unprimed layer starts at its targets, so its first block has no ramp.
        layer.gainLeft = layer.targetLeft;
        layer.gainRight = layer.targetRight;
        layer.primed = true;
    }
    const int count = last - first;
    // The steps spread the change over the frames mixed: from 0.5 to 1.0 over 512 frames, each
    // step is about 0.00098.
    const float stepLeft = (layer.targetLeft - layer.gainLeft) / static_cast<float>(count);
    const float stepRight = (layer.targetRight - layer.gainRight) / static_cast<float>(count);
    float* target = out + static_cast<std::ptrdiff_t>(first) * 2;

    rendered.resize(static_cast<std::size_t>(count) * channels);
    const double position = start + first * speed;
    // Because samples begins at sourceFirst, one frame before floor(position), whole comes to 0
    // and fraction is the part after the point.
    const auto whole = static_cast<std::int64_t>(std::floor(position)) - sourceFirst - 1;
    const auto fraction = static_cast<float>(position - std::floor(position));
    if (channels == 1) {
        resample<1>(samples, whole, fraction, speed, exact, rendered.data(), count);
    } else {
        resample<2>(samples, whole, fraction, speed, exact, rendered.data(), count);
    }
    // Each channel is filtered on its own, with stride channels, and its state is kept in
    // filter[c].
    if (layer.cutoff > 0.0f) {
        for (int c = 0; c < channels; ++c) {
            lowPass(rendered.data() + c, count, channels, layer.cutoff, layer.filter[c]);
        }
    }
    if (channels == 1) {
        accumulate<1>(rendered.data(), count, layer.gainLeft, stepLeft, layer.gainRight, stepRight,
                      target);
    } else {
        accumulate<2>(rendered.data(), count, layer.gainLeft, stepLeft, layer.gainRight, stepRight,
                      target);
    }
    // The targets become the gains the next block ramps from.
    layer.gainLeft = layer.targetLeft;
    layer.gainRight = layer.targetRight;
}

} // namespace platform::studio::detail
