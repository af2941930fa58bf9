#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the music tests measure in a rendered piece: its spectrum in third-octave bands, its
// loudness, and a picture of its spectrogram to look at.
namespace tools::sound::test {

// The mean power in third-octave bands from 50 Hz to 16 kHz of samples [from, to) of a
// 48 kHz signal, in dB, no lower than -80 dB.
[[nodiscard]] std::vector<double> bandLevels(const std::vector<float>& samples, std::size_t from,
                                             std::size_t to);
// The RMS over the bands of the difference of two band profiles, in dB.
[[nodiscard]] double profileDistance(const std::vector<double>& a, const std::vector<double>& b);
// The RMS level of samples [from, to), in dBFS.
[[nodiscard]] double rmsDb(const std::vector<float>& samples, std::size_t from, std::size_t to);

// A spectrogram as an RGB image: time to the right, 0.25 s a column; a waveform strip on
// top with a tick at each of `marks` (seconds); below it log frequency, 40 Hz at the
// bottom to 16 kHz at the top, coloured from -90 dB (black) to 0 dB (pale yellow).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};
[[nodiscard]] Picture spectrogram(const std::vector<float>& samples,
                                  const std::vector<double>& marks);

} // namespace tools::sound::test
