/*
 * Renders single notes and effects by adding into an existing Stereo buffer, so several calls
 * layer into one mix. Each function turns its start and duration into a frame span clipped to the
 * buffer. It then computes, frame by frame, an oscillator value, an envelope from swell or strike,
 * and a gain for each side. pad, bell, pluck and bass take a Note, while air and thump take their
 * times directly. air draws its noise from the caller's Random, so the order of calls changes what
 * every later draw returns.
 */
#include "tools/sound/synth/Instruments.h"

#include <algorithm>

namespace tools::sound {

namespace {

// The first frame to write and the number of frames, already limited to the buffer.
struct Span {
    std::size_t first;
    std::size_t count;
};

Span spanOf(const Stereo& out, double start, double seconds) {
    // A negative start clamps to frame 0 while the note's own time still begins at 0, so such a
    // note is moved to the buffer's start with its attack, not cut.
    const auto first = static_cast<std::size_t>(std::max(0.0, start) * rate);
    // A start past the end gives count 0, so the render loops draw nothing.
    if (first >= out.size()) {
        return {first, 0};
    }
    // For a 48000-frame buffer, a start of 0.5 s (frame 24000) and 1 s of sound give count 24000.
    const auto count = std::min(static_cast<std::size_t>(seconds * rate), out.size() - first);
    return {first, count};
}

// Constant-power pan gains.
std::pair<float, float> panGains(float pan) {
    // Pan from -1 to 1 maps to an angle from 0 to pi/2. Pan 0 gives about 0.707 on each side, pan
    // -1 gives 1 left and 0 right, and cos² + sin² stays 1.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * 0.25 * pi;
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

} // namespace

void pad(Stereo& out, const Note& note, double attack, double release, double cutoff) {
    const Span span = spanOf(out, note.start, note.length + release);
    const double frequency = noteFrequency(note.pitch);
    // Each saw sits a little apart in pitch and in the stereo field.
    Saw saws[3] = {Saw(0.11), Saw(0.57), Saw(0.83)};
    // The second saw is 7 cents sharp, the third 6 cents flat.
    const double detune[3] = {1.0, std::pow(2.0, 7.0 / 1200.0), std::pow(2.0, -6.0 / 1200.0)};
    // The second saw is weighted 0.3 left and 1.7 right, the third the reverse.
    const double spread[3] = {0.0, 0.7, -0.7};
    Svf leftFilter;
    Svf rightFilter;
    const auto [panLeft, panRight] = panGains(note.pan);
    for (std::size_t i = 0; i < span.count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The filter coefficients are recomputed once every 64 frames (about 1.3 ms), not every
        // frame.
        if ((i & 63) == 0) {
            // The filter opens with the swell and breathes at 0.1 Hz.
            const double open = 0.6 + 0.4 * swell(t, attack * 1.5, note.length, release);
            // The sine uses note.start + t, so every pad note shares one breathing phase in
            // absolute time.
            const double breath = 1.0 + 0.15 * std::sin(2.0 * pi * 0.1 * (note.start + t));
            leftFilter.set(cutoff * open * breath, 0.6);
            rightFilter.set(cutoff * open * breath, 0.6);
        }
        double left = 0.0;
        double right = 0.0;
        for (int s = 0; s < 3; ++s) {
            const double value = saws[s].next(frequency * detune[s]);
            left += value * (1.0 - spread[s]);
            right += value * (1.0 + spread[s]);
        }
        const double gain = swell(t, attack, note.length, release) * note.velocity * 0.2;
        out.left[span.first + i] += static_cast<float>(leftFilter.process(left) * gain * panLeft);
        out.right[span.first + i] +=
            static_cast<float>(rightFilter.process(right) * gain * panRight);
    }
}

void bell(Stereo& out, const Note& note, double decay, double ratio, double index) {
    // The span lasts 7 decay constants. There strike is about e^-7, roughly -61 dB.
    const Span span = spanOf(out, note.start, decay * 7.0);
    const double frequency = noteFrequency(note.pitch);
    const auto [panLeft, panRight] = panGains(note.pan);
    double carrier = 0.0;
    double modulator = 0.0;
    double shimmer = 0.0;
    for (std::size_t i = 0; i < span.count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double envelope = strike(t, 0.004, decay);
        // The FM depth decays 0.35 times as fast as the amplitude, so the tone starts brighter
        // than it ends.
        const double depth = index * strike(t, 0.002, decay * 0.35);
        // The phases grow in radians without wrapping.
        modulator += 2.0 * pi * frequency * ratio / rate;
        carrier += 2.0 * pi * frequency / rate;
        // A partial at 2.003 times the pitch, a slightly sharp octave, fades twice as fast as the
        // body.
        shimmer += 2.0 * pi * frequency * 2.003 / rate;
        const double value = std::sin(carrier + depth * std::sin(modulator)) +
                             0.25 * std::sin(shimmer) * strike(t, 0.004, decay * 0.5);
        const double gain = envelope * note.velocity * 0.35;
        out.left[span.first + i] += static_cast<float>(value * gain * panLeft);
        out.right[span.first + i] += static_cast<float>(value * gain * panRight);
    }
}

void pluck(Stereo& out, const Note& note, double decay, double brightness) {
    const Span span = spanOf(out, note.start, decay * 7.0);
    const double frequency = noteFrequency(note.pitch);
    const auto [panLeft, panRight] = panGains(note.pan);
    double phase = 0.0;
    for (std::size_t i = 0; i < span.count; ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += frequency / rate;
        // Keeps the phase in [0, 1).
        phase -= std::floor(phase);
        const double sine = std::sin(2.0 * pi * phase);
        // A triangle from the phase: 1 at phase 0, -1 at 0.5 and back to 1 at 1.
        const double triangle = 4.0 * std::abs(phase - 0.5) - 1.0;
        // brightness sets the triangle's share, and that share also decays at 0.3 times decay,
        // leaving mostly sine.
        const double tone =
            sine * (1.0 - brightness) + triangle * brightness * strike(t, 0.001, decay * 0.3);
        const double gain = strike(t, 0.003, decay) * note.velocity * 0.4;
        out.left[span.first + i] += static_cast<float>(tone * gain * panLeft);
        out.right[span.first + i] += static_cast<float>(tone * gain * panRight);
    }
}

void bass(Stereo& out, const Note& note, double attack, double release) {
    const Span span = spanOf(out, note.start, note.length + release);
    const double frequency = noteFrequency(note.pitch);
    double phase = 0.0;
    for (std::size_t i = 0; i < span.count; ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += 2.0 * pi * frequency / rate;
        // A sine with its second harmonic at 0.18 and its third at 0.05. The same value goes to
        // both sides, with no pan.
        const double value =
            std::sin(phase) + 0.18 * std::sin(2.0 * phase) + 0.05 * std::sin(3.0 * phase);
        const double gain = swell(t, attack, note.length, release) * note.velocity * 0.45;
        out.left[span.first + i] += static_cast<float>(value * gain);
        out.right[span.first + i] += static_cast<float>(value * gain);
    }
}

void air(Stereo& out, Random& random, double start, double length, double from, double to,
         float gain, double q, float pan) {
    const Span span = spanOf(out, start, length);
    Svf left;
    Svf right;
    const auto [panLeft, panRight] = panGains(pan);
    for (std::size_t i = 0; i < span.count; ++i) {
        // x runs from 0 to just under 1 across the span and drives both the glide and the
        // envelope.
        const double x =
            static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(span.count, 1));
        if ((i & 31) == 0) {
            // A geometric glide: with from 300 and to 1200, x 0.5 gives 600 Hz.
            const double centre = from * std::pow(to / from, x);
            left.set(centre, q);
            // The right filter sits 3% higher, so the two sides differ.
            right.set(centre * 1.03, q);
        }
        // A half-sine that is 0 at both ends of the span and peaks at gain in the middle.
        const double envelope = std::sin(pi * x) * gain;
        out.left[span.first + i] += static_cast<float>(
            left.process(random.between(-1.0, 1.0), Svf::Mode::BandPass) * envelope * panLeft);
        out.right[span.first + i] += static_cast<float>(
            right.process(random.between(-1.0, 1.0), Svf::Mode::BandPass) * envelope * panRight);
    }
}

void thump(Stereo& out, double start, double high, double low, double decay, float gain,
           float pan) {
    // The span lasts 8 decay constants of the strike envelope.
    const Span span = spanOf(out, start, decay * 8.0);
    const auto [panLeft, panRight] = panGains(pan);
    double phase = 0.0;
    for (std::size_t i = 0; i < span.count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The pitch falls exponentially with time constant 0.4*decay. With 90 to 42 Hz and decay
        // 1.6, it is about 42 + 48/e, roughly 59.7 Hz, at 0.64 s.
        const double frequency = low + (high - low) * std::exp(-t / (decay * 0.4));
        phase += 2.0 * pi * frequency / rate;
        // The second and third harmonics carry the thump on small speakers.
        const double value =
            (std::sin(phase) + 0.45 * std::sin(2.0 * phase) + 0.2 * std::sin(3.0 * phase)) *
            strike(t, 0.002, decay) * gain * 0.7;
        out.left[span.first + i] += static_cast<float>(value * panLeft);
        out.right[span.first + i] += static_cast<float>(value * panRight);
    }
}

} // namespace tools::sound
