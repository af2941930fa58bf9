#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// The building blocks of the synthesiser: a deterministic random generator, a stereo
// buffer, oscillators, filters, envelopes and a reverb. Everything runs at 48 kHz.
namespace tools::sound {

inline constexpr double rate = 48000.0;
inline constexpr double pi = 3.14159265358979323846;

// The frequency of a MIDI note (69 = A 440 Hz).
[[nodiscard]] inline double noteFrequency(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
[[nodiscard]] inline double decibels(double gain) {
    return std::pow(10.0, gain / 20.0);
}

// xorshift64*: the same numbers on every machine and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double between(double low, double high) { return low + (high - low) * uniform(); }
    int below(int count) { return static_cast<int>(uniform() * count); }
    bool chance(double probability) { return uniform() < probability; }

private:
    std::uint64_t state;
};

// Interleaved-free stereo audio.
struct Stereo {
    std::vector<float> left;
    std::vector<float> right;

    explicit Stereo(std::size_t frames = 0) : left(frames), right(frames) {}
    [[nodiscard]] std::size_t size() const { return left.size(); }
    void resize(std::size_t frames) {
        left.resize(frames);
        right.resize(frames);
    }
    // Adds source at frame offset, times gain; frames past the end are dropped.
    void mix(const Stereo& source, std::size_t offset, float gain = 1.0f);
    void scale(float gain);
    [[nodiscard]] std::vector<float> interleaved() const;
    [[nodiscard]] float peak() const;
    [[nodiscard]] double rms() const;
};

// A two-pole state-variable filter (trapezoidal form, stable under modulation).
class Svf {
public:
    enum class Mode { LowPass, BandPass, HighPass };
    void set(double cutoff, double q) {
        g = std::tan(pi * std::min(cutoff, rate * 0.45) / rate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double process(double input, Mode mode = Mode::LowPass) {
        const double v3 = input - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (mode) {
        case Mode::LowPass:
            return v2;
        case Mode::BandPass:
            return v1;
        case Mode::HighPass:
            return input - k * v1 - v2;
        }
        return v2;
    }

private:
    double g = 0.0, k = 1.0, a1 = 0.0, a2 = 0.0, a3 = 0.0, ic1 = 0.0, ic2 = 0.0;
};

// A saw with polyBLEP corners (little aliasing).
class Saw {
public:
    explicit Saw(double phase = 0.0) : phase(phase) {}
    double next(double frequency) {
        const double step = frequency / rate;
        double value = 2.0 * phase - 1.0;
        value -= blep(phase, step);
        phase += step;
        if (phase >= 1.0) {
            phase -= 1.0;
        }
        return value;
    }

private:
    static double blep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }
    double phase;
};

// Attack, hold and release of a note, each linear in decibels where it matters.
// Returns the gain at time t (seconds) of a note held for `length` seconds.
[[nodiscard]] double swell(double t, double attack, double length, double release);
// A struck envelope: an attack of `attack` seconds, then exponential decay with the
// given time constant.
[[nodiscard]] double strike(double t, double attack, double decay);

// A dense stereo reverb: eight feedback delay lines through a Householder matrix, each
// damped by a one-pole low-pass.
class Reverb {
public:
    Reverb(double seconds, double damping, double predelay = 0.02);
    // Adds the reverberation of input (times wet) to output; output may be input.
    void process(const Stereo& input, Stereo& output, float wet);

private:
    std::vector<std::vector<float>> lines;
    std::vector<std::size_t> positions;
    std::vector<float> gains;
    std::vector<float> lowpass;
    float damping;
    std::vector<float> predelayLine;
    std::size_t predelayPosition = 0;
};

// A ping-pong delay: repeats alternate between the sides.
void pingPong(Stereo& audio, double seconds, float feedback, float wet, double damping = 5000.0);

// A gentle limiter: tanh above `knee`, so peaks stay below 1.
void softClip(Stereo& audio, float knee = 0.8f);
// Scales to a peak, or to an RMS level without passing the peak.
void normalisePeak(Stereo& audio, float peak);
void normaliseLoudness(Stereo& audio, double rms, float peak);

} // namespace tools::sound
