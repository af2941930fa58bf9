#include "tools/sound/synth/Music.h"

#include "tests/support/ImageFiles.h"
#include "tests/support/TestNames.h"
#include "tests/tools/sound/synth/Spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using tools::sound::Piece;
using tools::sound::rate;
using tools::sound::Stereo;
namespace spectrum = tools::sound::test;

std::vector<std::string> pieceNames() {
    std::vector<std::string> names;
    for (const Piece& piece : tools::sound::gamePieces()) {
        names.push_back(piece.name);
    }
    return names;
}

Piece pieceNamed(const std::string& name) {
    for (const Piece& piece : tools::sound::gamePieces()) {
        if (piece.name == name) {
            return piece;
        }
    }
    throw std::invalid_argument("no piece " + name);
}

std::vector<float> middle(const Stereo& audio) {
    std::vector<float> mono(audio.size());
    for (std::size_t i = 0; i < audio.size(); ++i) {
        mono[i] = 0.5f * (audio.left[i] + audio.right[i]);
    }
    return mono;
}

std::string fileName(std::string name) {
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == ' '; }, '-');
    return name;
}

std::size_t frameAt(double seconds) {
    return static_cast<std::size_t>(seconds * rate);
}

class PieceSections : public testing::TestWithParam<std::string> {};

// Each piece has at least three sections, and every section sounds unlike the one before:
// the spectra of their middles (4 s of each edge left out, where the reverb carries one
// into the next) differ by at least 2.5 dB RMS over the third-octave bands. The picture
// of the piece is kept as build/tests/screenshots/Spectrogram-<piece>.png, the sections
// ticked on its waveform.
TEST_P(PieceSections, EverySectionSoundsUnlikeTheOneBefore) {
    const Piece piece = pieceNamed(GetParam());
    ASSERT_GE(piece.sections.size(), 3u) << piece.name;
    const std::vector<float> audio = middle(tools::sound::compose(piece));
    std::vector<double> marks;
    for (const auto& section : piece.sections) {
        marks.push_back(section.from * piece.seconds);
    }
    const spectrum::Picture picture = spectrum::spectrogram(audio, marks);
    const std::filesystem::path kept = std::filesystem::path(GLIMMERFALL_SCREENSHOTS) /
                                       ("Spectrogram-" + fileName(piece.name) + ".png");
    std::filesystem::create_directories(kept.parent_path());
    std::ofstream(kept, std::ios::binary)
        << vn::test::makePng(picture.width, picture.height, 3, picture.rgb);

    std::vector<std::vector<double>> profiles;
    std::vector<double> loudness;
    for (std::size_t s = 0; s < marks.size(); ++s) {
        const double end = s + 1 < marks.size() ? marks[s + 1] : piece.seconds;
        ASSERT_GT(end - marks[s], 12.0) << piece.name << " section " << s << " is too short";
        const std::size_t from = frameAt(marks[s] + 4.0);
        const std::size_t to = frameAt(end - 4.0);
        profiles.push_back(spectrum::bandLevels(audio, from, to));
        loudness.push_back(spectrum::rmsDb(audio, from, to));
    }
    for (std::size_t s = 1; s < profiles.size(); ++s) {
        const double distance = spectrum::profileDistance(profiles[s - 1], profiles[s]);
        std::cout << piece.name << ": section " << s - 1 << " -> " << s << ": spectra differ by "
                  << distance << " dB, loudness " << loudness[s - 1] << " -> " << loudness[s]
                  << " dBFS\n";
        EXPECT_GE(distance, 2.5) << piece.name << " sections " << s - 1 << " and " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPiece, PieceSections, testing::ValuesIn(pieceNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return vn::test::testNameOf(info.param);
                         });

// The menu music loops: it keeps its 4:30 length, and its end runs into its start with no
// seam. The step across the join is no larger than the largest step of the first second;
// and the join sounds like the same change of chord inside the piece (at 30 s, where the
// progression starts again): the 3 s either side of it differ in loudness and colour no
// more than there, with 1.5 dB to spare.
TEST(MenuLoop, TheEndRunsIntoTheStartWithoutASeam) {
    const Piece piece = pieceNamed("Menu");
    ASSERT_TRUE(piece.loop);
    const Stereo stereo = tools::sound::compose(piece);
    ASSERT_EQ(stereo.size(), frameAt(270.0));
    // Back from a level the game resumes the menu at 4:00: the opening section starts again
    // there, on its first chord, and runs into the loop.
    const tools::sound::Section resumed = tools::sound::sectionAt(piece, 240.0 / 270.0);
    EXPECT_NEAR(resumed.from * 270.0, 240.0, 1e-9);
    EXPECT_TRUE(resumed.progression.empty() && resumed.lift == 0 && resumed.hold == 1);
    const std::size_t span = frameAt(3.0);
    for (const std::vector<float>* side : {&stereo.left, &stereo.right}) {
        const std::vector<float>& audio = *side;
        float largest = 0.0f;
        for (std::size_t i = 1; i < frameAt(1.0); ++i) {
            largest = std::max(largest, std::abs(audio[i] - audio[i - 1]));
        }
        EXPECT_LE(std::abs(audio.front() - audio.back()), largest);
        // The loop as the player hears it: the last seconds, then the first.
        std::vector<float> join(audio.end() - static_cast<std::ptrdiff_t>(span), audio.end());
        join.insert(join.end(), audio.begin(), audio.begin() + static_cast<std::ptrdiff_t>(span));
        const std::size_t inside = frameAt(30.0);
        const double joinLoudness =
            std::abs(spectrum::rmsDb(join, 0, span) - spectrum::rmsDb(join, span, 2 * span));
        const double insideLoudness = std::abs(spectrum::rmsDb(audio, inside - span, inside) -
                                               spectrum::rmsDb(audio, inside, inside + span));
        const double joinColour = spectrum::profileDistance(
            spectrum::bandLevels(join, 0, span), spectrum::bandLevels(join, span, 2 * span));
        const double insideColour =
            spectrum::profileDistance(spectrum::bandLevels(audio, inside - span, inside),
                                      spectrum::bandLevels(audio, inside, inside + span));
        std::cout << "Menu: across the loop " << joinLoudness << " dB louder or softer, spectra "
                  << joinColour << " dB apart; across 30 s " << insideLoudness << " dB, "
                  << insideColour << " dB\n";
        EXPECT_LE(joinLoudness, insideLoudness + 1.5);
        EXPECT_LE(joinColour, insideColour + 1.5);
    }
}

} // namespace
