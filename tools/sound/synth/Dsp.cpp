/*
 * Implements the Stereo buffer operations and the synthesiser's processing stages. The envelopes
 * return a gain for a time. The reverb and ping-pong delay add to or rewrite a Stereo buffer in
 * place, and the level tools rescale a finished mix. Reverb keeps its line contents, read
 * positions and filter states between calls to process, so successive calls continue one signal.
 * normaliseLoudness is built from rms, scale, peak, softClip and normalisePeak, applied in that
 * order.
 */
#include "tools/sound/synth/Dsp.h"

#include <algorithm>

namespace tools::sound {

void Stereo::mix(const Stereo& source, std::size_t offset, float gain) {
    // An offset at or past the end mixes nothing. Otherwise count is trimmed so that writes stop
    // at this buffer's end: size 100, offset 90 and a source of 30 frames give count 10.
    if (offset >= size()) {
        return;
    }
    const std::size_t count = std::min(source.size(), size() - offset);
    for (std::size_t i = 0; i < count; ++i) {
        left[offset + i] += source.left[i] * gain;
        right[offset + i] += source.right[i] * gain;
    }
}

void Stereo::scale(float gain) {
    for (std::size_t i = 0; i < size(); ++i) {
        left[i] *= gain;
        right[i] *= gain;
    }
}

std::vector<float> Stereo::interleaved() const {
    // Frame i goes to out[2i] for left and out[2i+1] for right, the interleaved layout that
    // encodeVorbis takes for two channels.
    std::vector<float> out(size() * 2);
    for (std::size_t i = 0; i < size(); ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return out;
}

float Stereo::peak() const {
    float result = 0.0f;
    for (std::size_t i = 0; i < size(); ++i) {
        // The largest absolute sample over both channels, or 0 for an empty buffer.
        result = std::max({result, std::abs(left[i]), std::abs(right[i])});
    }
    return result;
}

double Stereo::rms() const {
    double sum = 0.0;
    for (std::size_t i = 0; i < size(); ++i) {
        // Squares are summed in double. The mean divides by twice the frame count because both
        // channels count, and an empty buffer returns 0 rather than dividing by zero.
        sum += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
    }
    return size() == 0 ? 0.0 : std::sqrt(sum / (2.0 * static_cast<double>(size())));
}

// A smoothstep from 0 to 1 over attack, 1 while held, then a squared fall over release after
// length. With attack 2 and t 1, x is 0.5 and the gain is 0.5. With length 4, release 2 and t 5,
// the gain is multiplied by 0.25, and from t 6 on it is 0.
double swell(double t, double attack, double length, double release) {
    if (t < 0.0) {
        return 0.0;
    }
    double gain = 1.0;
    if (t < attack) {
        const double x = t / attack;
        gain = x * x * (3.0 - 2.0 * x); // smooth start
    }
    // The two stages multiply, so a note shorter than its attack is released from its partial
    // gain.
    if (t > length) {
        const double x = (t - length) / release;
        if (x >= 1.0) {
            return 0.0;
        }
        gain *= (1.0 - x) * (1.0 - x);
    }
    return gain;
}

// A linear ramp reaching 1 at attack, then exponential decay: at t = attack + decay the gain is
// e^-1, about 0.37.
double strike(double t, double attack, double decay) {
    if (t < 0.0) {
        return 0.0;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

Reverb::Reverb(double seconds, double damping, double predelay)
    : damping(static_cast<float>(std::exp(-2.0 * pi * damping / rate))) {
    // Eight different lengths. process fixes count at 8 and indexes these lines, positions, gains
    // and filter states.
    const std::size_t lengths[] = {1553, 1871, 2161, 2467, 2791, 3119, 3413, 3709};
    for (std::size_t length : lengths) {
        lines.emplace_back(length, 0.0f);
        positions.push_back(0);
        // Each line loses 60 dB over `seconds`.
        gains.push_back(static_cast<float>(
            std::pow(10.0, -3.0 * static_cast<double>(length) / (seconds * rate))));
        lowpass.push_back(0.0f);
    }
    // At least one frame, so the ring buffer's modulo never divides by zero. For example, 0.02 s
    // gives 960 frames.
    predelayLine.assign(std::max<std::size_t>(1, static_cast<std::size_t>(predelay * rate)), 0.0f);
}

void Reverb::process(const Stereo& input, Stereo& output, float wet) {
    constexpr std::size_t count = 8;
    float outs[count];
    for (std::size_t i = 0; i < input.size(); ++i) {
        const float in = 0.5f * (input.left[i] + input.right[i]);
        // The value is read before it is overwritten, so it was written predelayLine.size() frames
        // earlier.
        const float delayed = predelayLine[predelayPosition];
        predelayLine[predelayPosition] = in;
        predelayPosition = (predelayPosition + 1) % predelayLine.size();
        float sum = 0.0f;
        for (std::size_t l = 0; l < count; ++l) {
            outs[l] = lines[l][positions[l]];
            sum += outs[l];
        }
        const float householder = sum * (2.0f / count);
        float left = 0.0f;
        float right = 0.0f;
        for (std::size_t l = 0; l < count; ++l) {
            float feedback = (outs[l] - householder) * gains[l];
            lowpass[l] = feedback + (lowpass[l] - feedback) * damping;
            // The predelayed mono input enters every line at 0.35, with the sign alternating
            // between even and odd lines.
            lines[l][positions[l]] = lowpass[l] + ((l & 1) != 0 ? -delayed : delayed) * 0.35f;
            positions[l] = (positions[l] + 1) % lines[l].size();
            // Even lines feed the left side and odd lines the right. Lines with bit 2 set (2, 3,
            // 6, 7) enter inverted, so the two sides differ.
            if ((l & 1) == 0) {
                left += outs[l] * ((l & 2) != 0 ? -1.0f : 1.0f);
            } else {
                right += outs[l] * ((l & 2) != 0 ? -1.0f : 1.0f);
            }
        }
        // The reverb is added, not assigned, so output keeps the signal it already held.
        output.left[i] += left * wet * 0.5f;
        output.right[i] += right * wet * 0.5f;
    }
}

// Two lines of seconds*rate frames share one position. The mono input enters the left line. What
// leaves the left line is low-passed into the right line, and what leaves the right line goes back
// into the left, each times feedback. The first echo is heard on the left after seconds, the next
// on the right after twice that.
void pingPong(Stereo& audio, double seconds, float feedback, float wet, double damping) {
    const auto length = static_cast<std::size_t>(seconds * rate);
    std::vector<float> leftLine(length, 0.0f);
    std::vector<float> rightLine(length, 0.0f);
    const auto coefficient = static_cast<float>(std::exp(-2.0 * pi * damping / rate));
    float leftState = 0.0f;
    float rightState = 0.0f;
    std::size_t at = 0;
    for (std::size_t i = 0; i < audio.size(); ++i) {
        const float fromLeft = leftLine[at];
        const float fromRight = rightLine[at];
        leftState = fromRight + (leftState - fromRight) * coefficient;
        rightState = fromLeft + (rightState - fromLeft) * coefficient;
        leftLine[at] = 0.5f * (audio.left[i] + audio.right[i]) + leftState * feedback;
        rightLine[at] = rightState * feedback;
        audio.left[i] += fromLeft * wet;
        audio.right[i] += fromRight * wet;
        at = (at + 1) % length;
    }
}

void softClip(Stereo& audio, float knee) {
    const auto clip = [knee](float x) {
        const float magnitude = std::abs(x);
        if (magnitude <= knee) {
            return x;
        }
        // over is the distance past the knee, scaled to the remaining headroom. With knee 0.8 and
        // x 1.0, over is 1 and the result is 0.8 + 0.2*tanh(1), about 0.952.
        const float over = (magnitude - knee) / (1.0f - knee);
        return std::copysign(knee + (1.0f - knee) * std::tanh(over), x);
    };
    for (std::size_t i = 0; i < audio.size(); ++i) {
        audio.left[i] = clip(audio.left[i]);
        audio.right[i] = clip(audio.right[i]);
    }
}

void normalisePeak(Stereo& audio, float peak) {
    const float current = audio.peak();
    // A silent buffer is left unchanged rather than divided by zero.
    if (current > 0.0f) {
        audio.scale(peak / current);
    }
}

void normaliseLoudness(Stereo& audio, double rms, float peak) {
    const double current = audio.rms();
    if (current <= 0.0) {
        return;
    }
    // First the whole buffer is scaled to the target RMS. If that pushes a peak over the limit,
    // softClip with its knee at 85% of the peak follows. softClip only bounds peaks below 1, so
    // normalisePeak is the last step when the peak is still too high.
    audio.scale(static_cast<float>(rms / current));
    if (audio.peak() > peak) {
        softClip(audio, peak * 0.85f);
        if (audio.peak() > peak) {
            normalisePeak(audio, peak);
        }
    }
}

} // namespace tools::sound
