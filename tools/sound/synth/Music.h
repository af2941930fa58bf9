#pragma once

#include "tools/sound/synth/Dsp.h"

#include <string>
#include <utility>
#include <vector>

// Calm ambient pieces: a chord progression voiced for a pad, a bass, bells with a
// melody, a plucked arpeggio and air, each layer following its own intensity over the
// piece; all through a long reverb.
namespace tools::sound {

// Intensity of a layer over the piece: (fraction of the piece, level) points.
using Shape = std::vector<std::pair<double, double>>;

// A part of a piece with its own harmony, register and instruments, so the listener
// hears the piece move on: an A, a B on other chords, an A' higher and brighter.
struct Section {
    double from = 0.0; // where it begins, as a fraction of the piece
    // Its chords; empty: the piece's progression.
    std::vector<std::vector<int>> progression = {};
    int hold = 1;        // each chord lasts this many of the piece's chord lengths
    int lift = 0;        // semitones the pad, the arpeggio and the bells move by
    double cutoff = 0.0; // the pad's low-pass; 0: the piece's
    // Each layer's level is the piece's shape times these.
    double pad = 1.0;
    double bass = 1.0;
    double bells = 1.0;
    double arp = 1.0;
};

struct Piece {
    std::string name;
    double seconds = 120.0;
    bool loop = false; // render so that the end runs seamlessly into the start
    double bpm = 64.0;
    int tonic = 50;         // MIDI note of the key's tonic (50 = D3)
    std::vector<int> scale; // semitones of the mode above the tonic
    // Chords as semitones above the tonic (extensions above 12 allowed).
    std::vector<std::vector<int>> progression = {};
    int barsPerChord = 1;
    std::uint64_t seed = 1;
    double padCutoff = 2200.0;
    double bellRatio = 3.5;
    double reverbSeconds = 6.0;
    double anchor = 0.0; // a chord starts here (the Outro's mark)
    int anchorChord = 0; // the progression's chord that starts at the anchor
    Shape pad{{0.0, 1.0}, {1.0, 1.0}};
    Shape bass{{0.0, 0.0}, {1.0, 0.0}};
    Shape bells{{0.0, 0.0}, {1.0, 0.0}};
    Shape arp{{0.0, 0.0}, {1.0, 0.0}};
    Shape air{{0.0, 0.0}, {1.0, 0.0}};
    // In order of `from`; empty: the whole piece is one section.
    std::vector<Section> sections;
    // Bells at the anchor: a rising cascade that marks the arrival.
    bool arrival = false;
};

// The piece's main layer, and the game tracks' tension layer (pulses and a trembling
// high chord on the same harmony), both as long as the piece.
[[nodiscard]] Stereo compose(const Piece& piece);
[[nodiscard]] Stereo composeTension(const Piece& piece);

// The game's music, by event name ("Menu", "Game/Somnis").
[[nodiscard]] std::vector<Piece> gamePieces();

// The section sounding at fraction x of the piece (a default one when it has none).
[[nodiscard]] Section sectionAt(const Piece& piece, double x);

} // namespace tools::sound
