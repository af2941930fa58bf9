/*
 * Measures audio for the sound tests. A Hann-windowed 4096-point FFT gives the power of each bin.
 * bandLevels averages that power over overlapping frames into third-octave bands in dB, and
 * profileDistance and rmsDb reduce bands or samples to a single dB figure. spectrogram draws a
 * peak strip above a log-frequency spectrum, one column per quarter second, with section marks
 * ticked in the strip. Every calculation assumes 48 kHz samples.
 */
#include "tests/tools/sound/synth/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace tools::sound::test {

namespace {

constexpr double sampleRate = 48000.0;
constexpr double pi = 3.14159265358979323846;
// Frames of 4096 samples give bins 48000 / 4096 ≈ 11.7 Hz apart.
constexpr std::size_t fftSize = 4096;

// In-place radix-2 transform; the size is a power of two.
void fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    // Bit-reversal reordering: j follows i with its bits reversed, and each pair is swapped once,
    // only when i < j.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    // Butterflies over doubling lengths, each combining two halves with twiddle factors that are
    // powers of root = e^(−2πi/length).
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> root = std::polar(1.0, -2.0 * pi / static_cast<double>(length));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = data[i + k];
                const std::complex<double> odd = data[i + k + length / 2] * w;
                data[i + k] = even + odd;
                data[i + k + length / 2] = even - odd;
                w *= root;
            }
        }
    }
}

// The power of each bin of one Hann-windowed frame starting at `start`, scaled so a
// full-scale sine reads about 0 dB.
std::vector<double> powerAt(const std::vector<float>& samples, std::size_t start) {
    std::vector<std::complex<double>> frame(fftSize);
    for (std::size_t i = 0; i < fftSize; ++i) {
        // Hann window; samples past the end of the input count as zero, so a frame that overruns
        // it is padded.
        const double window = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / fftSize);
        const double value = start + i < samples.size() ? samples[start + i] : 0.0;
        frame[i] = value * window;
    }
    fft(frame);
    std::vector<double> power(fftSize / 2);
    // The window halves a sine's amplitude and a real sine splits between ±f, so a full-scale sine
    // peaks near N/4; scaling by 4/N brings that to about 1, which is 0 dB.
    const double scale = 4.0 / static_cast<double>(fftSize);
    for (std::size_t k = 0; k < power.size(); ++k) {
        power[k] = std::norm(frame[k] * scale);
    }
    return power;
}

double toDb(double power) {
    // Power is floored at 1e-12, so silence reads -120 dB instead of minus infinity.
    return 10.0 * std::log10(std::max(power, 1e-12));
}

std::vector<double> bandEdges() {
    std::vector<double> edges;
    // Edges start at 50 Hz and rise by a third of an octave; the 1% margin lets the edge at about
    // 16.1 kHz in, giving 26 edges and 25 bands.
    for (double f = 50.0; f <= 16000.0 * 1.01; f *= std::cbrt(2.0)) {
        edges.push_back(f);
    }
    return edges;
}

} // namespace

std::vector<double> bandLevels(const std::vector<float>& samples, std::size_t from,
                               std::size_t to) {
    const std::vector<double> edges = bandEdges();
    std::vector<double> sums(edges.size() - 1, 0.0);
    int frames = 0;
    // Frames must lie wholly inside [from, to) and overlap by half; for example, 12 s at 48 kHz
    // (576000 samples) gives 280 frames.
    for (std::size_t start = from; start + fftSize <= to; start += fftSize / 2, ++frames) {
        const std::vector<double> power = powerAt(samples, start);
        // Bin 0 (DC) is skipped. upper_bound finds the first edge above the bin's frequency, so
        // bins under 50 Hz or at or above the top edge fall in no band.
        for (std::size_t k = 1; k < power.size(); ++k) {
            const double frequency = static_cast<double>(k) * sampleRate / fftSize;
            const auto band = std::upper_bound(edges.begin(), edges.end(), frequency);
            if (band != edges.begin() && band != edges.end()) {
                sums[static_cast<std::size_t>(band - edges.begin()) - 1] += power[k];
            }
        }
    }
    // With no whole frame the sums stay zero, the division is by 1, and every band reads -80.
    std::vector<double> levels;
    for (double sum : sums) {
        // Below -80 dB a band is silent: how silent does not count.
        levels.push_back(std::max(-80.0, toDb(sum / std::max(frames, 1))));
    }
    return levels;
}

double profileDistance(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    // Compares over the shorter profile, taking the root of the mean squared difference; two
    // profiles 3 dB apart in every band come out 3 dB apart.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return std::sqrt(sum /
                     static_cast<double>(std::max<std::size_t>(1, std::min(a.size(), b.size()))));
}

double rmsDb(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    // An empty range sums to 0 and divides by 1, which gives -120 dB.
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return toDb(sum / static_cast<double>(std::max<std::size_t>(1, to - from)));
}

Picture spectrogram(const std::vector<float>& samples, const std::vector<double>& marks) {
    constexpr int strip = 80;
    constexpr int rows = 320;
    // One column per quarter second (12000 samples), with the width rounded up so a last partial
    // quarter gets its own column.
    const auto hop = static_cast<std::size_t>(sampleRate / 4.0);
    Picture picture;
    picture.width = static_cast<int>((samples.size() + hop - 1) / hop);
    picture.height = strip + rows;
    // The picture starts black; pixel (x, y) keeps its three bytes at (y * width + x) * 3.
    picture.rgb.assign(static_cast<std::size_t>(picture.width * picture.height) * 3, 0);
    const auto put = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                         static_cast<std::size_t>(x)) *
                        3;
        picture.rgb[at] = r;
        picture.rgb[at + 1] = g;
        picture.rgb[at + 2] = b;
    };
    const double low = std::log(40.0);
    const double high = std::log(16000.0);
    for (int x = 0; x < picture.width; ++x) {
        const std::size_t begin = static_cast<std::size_t>(x) * hop;
        const std::size_t end = std::min(samples.size(), begin + hop);
        float peak = 0.0f;
        for (std::size_t i = begin; i < end; ++i) {
            peak = std::max(peak, std::abs(samples[i]));
        }
        // At full scale the bar reaches 38 pixels either side of the strip's middle row; peaks
        // above 1 are clipped.
        const int half = static_cast<int>(std::min(1.0f, peak) * (strip / 2 - 2));
        for (int y = strip / 2 - half; y <= strip / 2 + half; ++y) {
            put(x, y, 120, 190, 230);
        }
        const std::size_t centre = begin + hop / 2;
        // The FFT frame is centred on the column, and clamped to start at sample 0 near the
        // beginning.
        const std::vector<double> power =
            powerAt(samples, centre > fftSize / 2 ? centre - fftSize / 2 : 0);
        for (int row = 0; row < rows; ++row) {
            // Rows are spaced evenly in log frequency from 40 Hz to 16 kHz, with row 0 at the
            // bottom.
            const double fromHz = std::exp(low + (high - low) * row / rows);
            const double toHz = std::exp(low + (high - low) * (row + 1) / rows);
            auto k0 = static_cast<std::size_t>(fromHz * fftSize / sampleRate);
            // At low frequencies several rows share one bin; keeping k1 at least k0 + 1 gives each
            // row one or more bins, and the row takes the loudest of them.
            auto k1 = std::max(k0 + 1, static_cast<std::size_t>(toHz * fftSize / sampleRate));
            double most = 0.0;
            for (std::size_t k = k0; k < k1 && k < power.size(); ++k) {
                most = std::max(most, power[k]);
            }
            // -90 dB maps to 0 and 0 dB maps to 1 on the colour ramp.
            const double t = std::clamp((toDb(most) + 90.0) / 90.0, 0.0, 1.0);
            // Black, violet, orange, pale yellow.
            const double r = std::clamp(t * 1.8, 0.0, 1.0);
            const double g = std::clamp(t * 1.6 - 0.6, 0.0, 1.0);
            const double b =
                t < 0.5
                    ? t * 1.2
                    : std::clamp(0.6 - (t - 0.5) * 1.2 + std::max(0.0, t - 0.85) * 4.0, 0.0, 1.0);
            // Rows are drawn upward from the picture's bottom edge, below the strip.
            put(x, picture.height - 1 - row, static_cast<std::uint8_t>(r * 255),
                static_cast<std::uint8_t>(g * 255), static_cast<std::uint8_t>(b * 255));
        }
    }
    for (double mark : marks) {
        // Marks are in seconds; at four columns per second, a mark is clamped to the picture.
        const int x = std::clamp(static_cast<int>(mark * 4.0), 0, picture.width - 1);
        // Every other pixel down the strip is set, which draws a dashed white tick.
        for (int y = 0; y < strip; y += 2) {
            put(x, y, 255, 255, 255);
        }
    }
    return picture;
}

} // namespace tools::sound::test
