/*
 * Defines the game's music as data and renders nothing itself. gamePieces fills one Piece after
 * another with a key, a tempo, chords, an intensity shape for each layer and a list of Sections,
 * then returns them in a fixed order. The four mode tables give scale degrees as semitones above
 * the tonic. A piece's shapes set each layer's base level over its length. From its `from`
 * fraction on, each Section multiplies those levels, may bring its own chords, and lifts the pad,
 * the arpeggio and the bells. The names are the lookup keys the sound tool matches against, so
 * each must be unique.
 */
#include "tools/sound/synth/Music.h"

namespace tools::sound {

namespace {

// Seven offsets per mode. Minor differs from major at the third, sixth and seventh (3, 8, 10),
// lydian at the raised fourth (6), and dorian keeps minor's third and seventh but has the major
// sixth (9).
const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> lydian = {0, 2, 4, 6, 7, 9, 11};
const std::vector<int> dorian = {0, 2, 3, 5, 7, 9, 10};

} // namespace

std::vector<Piece> gamePieces() {
    std::vector<Piece> pieces;

    // The title and menus: D major, unhurried, looping seamlessly every 4:30.
    Piece menu;
    menu.name = "Menu";
    // With the 7.5 s chords noted below, 270 s is exactly 36 chord lengths, so the seam where the
    // loop wraps falls on a chord boundary.
    menu.seconds = 270.0;
    menu.loop = true;
    menu.bpm = 64.0;
    menu.tonic = 50;
    menu.scale = major;
    // As semitones above tonic 50, the first chord is MIDI 50, 54, 57, 61 and 64 (D, F#, A, C#,
    // and E an octave up); offsets above 12 are the extensions.
    menu.progression = {
        {0, 4, 7, 11, 14}, {9, 12, 16, 19, 23}, {5, 9, 12, 16, 19}, {7, 12, 14, 21}};
    // The section marks are written as n/36, so each lands on chord n: 8/36 is chord 8 at 60 s,
    // 20/36 is chord 20 at 150 s, 28/36 is 210 s and 32/36 is 240 s.
    menu.barsPerChord = 2;
    menu.seed = 11;
    // The menu's shapes are flat, so every change across it comes from the sections' multipliers;
    // in A' the bells play at 0.55 × 1.4 = 0.77.
    menu.pad = {{0.0, 0.85}, {1.0, 0.85}};
    menu.bells = {{0.0, 0.55}, {1.0, 0.55}};
    // A section with arp 0 silences the arpeggio whatever the shape says, so here it sounds only
    // in B (× 1.0) and A' (× 0.45).
    menu.arp = {{0.0, 0.55}, {1.0, 0.55}};
    menu.bass = {{0.0, 0.7}, {1.0, 0.7}};
    menu.air = {{0.0, 0.6}, {1.0, 0.6}};
    // Chords last 7.5 s: A for 60 s; B in the relative minor, lower and darker, chords held
    // for 15 s under a plucked arpeggio; A' a fifth higher with bright bells; C floating
    // without bass; then A once more, which runs into the start.
    menu.sections = {
        Section{.from = 0.0, .bells = 0.8, .arp = 0.0},
        Section{.from = 8.0 / 36.0,
                .progression = {{2, 5, 9, 12, 16}, {9, 12, 16, 19}, {5, 9, 12, 16}, {4, 7, 11, 14}},
                .hold = 2,
                .lift = -2,
                .cutoff = 1300.0,
                .bass = 1.15,
                .bells = 0.3},
        Section{.from = 20.0 / 36.0,
                .lift = 7,
                .cutoff = 3000.0,
                .pad = 0.9,
                .bass = 0.7,
                .bells = 1.4,
                .arp = 0.45},
        Section{.from = 28.0 / 36.0,
                .progression = {{5, 9, 12, 16, 19}, {0, 7, 14, 16}},
                .hold = 2,
                .lift = 5,
                .cutoff = 2000.0,
                .pad = 0.8,
                .bass = 0.0,
                .bells = 0.8,
                .arp = 0.0},
        Section{.from = 32.0 / 36.0, .bells = 0.8, .arp = 0.0}};
    pieces.push_back(menu);

    // The intro: from a dim B minor to open air.
    Piece intro;
    intro.name = "Intro";
    intro.seconds = 110.0;
    intro.bpm = 60.0;
    // MIDI 47 is B2, the tonic of the B minor named above.
    intro.tonic = 47;
    intro.scale = minor;
    intro.progression = {{0, 3, 7, 14}, {8, 12, 15, 19}, {3, 7, 10, 14}, {10, 14, 17, 21}};
    intro.barsPerChord = 2;
    intro.seed = 23;
    intro.padCutoff = 1400.0;
    // The pad goes from 0.3 at the start to 0.8 at fraction 0.15, which is 16.5 s into the 110 s.
    intro.pad = {{0.0, 0.3}, {0.15, 0.8}, {0.9, 0.9}, {1.0, 0.5}};
    intro.bells = {{0.0, 0.0}, {0.25, 0.4}, {0.6, 0.8}, {0.9, 0.6}, {1.0, 0.2}};
    // The arpeggio's shape stays at 0 until 0.4 (44 s), so B's × 1.6 from 40 s only takes effect
    // once the shape leaves zero.
    intro.arp = {{0.0, 0.0}, {0.4, 0.0}, {0.55, 0.5}, {0.85, 0.6}, {1.0, 0.0}};
    intro.bass = {{0.0, 0.0}, {0.2, 0.6}, {1.0, 0.7}};
    intro.air = {{0.0, 0.8}, {0.5, 0.5}, {1.0, 0.3}};
    // The marks 40/110 and 80/110 put B at 40 s and A' at 80 s. The first Section{} keeps every
    // default: the piece's chords, no lift, the piece's cutoff and × 1 levels.
    intro.sections = {
        Section{},
        Section{.from = 40.0 / 110.0,
                .progression = {{3, 7, 10, 14}, {10, 14, 17, 21}, {8, 12, 15, 19}, {5, 8, 12, 15}},
                .lift = 5,
                .cutoff = 1800.0,
                .bass = 0.8,
                .bells = 0.7,
                .arp = 1.6},
        Section{.from = 80.0 / 110.0, .lift = 7, .cutoff = 2400.0, .bells = 1.2, .arp = 0.8}};
    pieces.push_back(intro);

    // The credits: warm G major.
    Piece credits;
    credits.name = "Credits";
    credits.seconds = 130.0;
    credits.bpm = 70.0;
    credits.tonic = 43;
    credits.scale = major;
    // No barsPerChord is set, so it stays at 1 and chords change twice as often as in the two-bar
    // pieces at a similar tempo; B's hold = 2 brings its chords back to two lengths.
    credits.progression = {{0, 4, 7, 11, 14}, {4, 7, 11, 14}, {5, 9, 12, 16, 19}, {7, 12, 14, 19}};
    credits.seed = 37;
    credits.padCutoff = 2200.0;
    credits.pad = {{0.0, 0.5}, {0.1, 0.9}, {0.9, 0.9}, {1.0, 0.4}};
    credits.bells = {{0.0, 0.3}, {0.2, 0.7}, {0.8, 0.7}, {1.0, 0.2}};
    credits.arp = {{0.0, 0.0}, {0.2, 0.4}, {0.75, 0.5}, {0.9, 0.0}};
    credits.bass = {{0.0, 0.3}, {0.15, 0.8}, {0.9, 0.8}, {1.0, 0.3}};
    credits.air = {{0.0, 0.4}, {1.0, 0.4}};
    credits.sections = {
        Section{},
        Section{.from = 0.35,
                .progression = {{9, 12, 16, 19}, {2, 5, 9, 12}, {7, 11, 14, 17}, {4, 7, 11, 14}},
                .hold = 2,
                .lift = -3,
                .cutoff = 1500.0,
                .bells = 0.5,
                .arp = 0.5},
        Section{.from = 0.68,
                .lift = 7,
                .cutoff = 2800.0,
                .pad = 0.9,
                .bass = 0.8,
                .bells = 1.3,
                .arp = 1.2}};
    pieces.push_back(credits);

    // The chapter endings: E major rising to the tonic at 159.375 s, where the ending
    // reaches its last part, then settling.
    Piece outro;
    outro.name = "Outro";
    outro.seconds = 192.0;
    outro.bpm = 62.0;
    outro.tonic = 52;
    outro.scale = major;
    outro.progression = {{0, 4, 7, 11, 14}, {9, 12, 16, 19}, {5, 9, 12, 16}, {7, 11, 14, 18}};
    outro.barsPerChord = 2;
    // The anchor fixes where chord anchorChord starts, 159.375 s into the 192 s. The last
    // section's `from` is derived from it below instead of being written out, so moving the anchor
    // moves both.
    outro.anchor = 159.375;
    outro.anchorChord = 0;
    outro.arrival = true;
    outro.seed = 41;
    // The pad, bells and bass shapes peak at 0.83. That is the anchor (159.375 / 192 ≈ 0.830), so
    // the arrival is also the loudest point.
    outro.pad = {{0.0, 0.3}, {0.5, 0.7}, {0.83, 1.0}, {0.95, 0.6}, {1.0, 0.3}};
    outro.bells = {{0.0, 0.2}, {0.6, 0.6}, {0.83, 1.0}, {1.0, 0.3}};
    outro.arp = {{0.0, 0.0}, {0.35, 0.3}, {0.8, 0.9}, {0.9, 0.3}, {1.0, 0.0}};
    outro.bass = {{0.0, 0.3}, {0.83, 1.0}, {1.0, 0.4}};
    outro.air = {{0.0, 0.6}, {1.0, 0.4}};
    // The last section begins on the tonic at the mark.
    outro.sections = {
        Section{},
        Section{.from = 0.3,
                .progression = {{9, 12, 16, 19}, {4, 7, 11, 14}, {2, 5, 9, 12}, {5, 9, 12, 16}},
                .lift = -2,
                .cutoff = 1500.0,
                .bells = 0.6,
                .arp = 0.7},
        Section{.from = 0.58,
                .progression = {{5, 9, 12, 16}, {7, 11, 14, 18}, {9, 12, 16, 19}, {7, 11, 14, 17}},
                .lift = 2,
                .cutoff = 2000.0,
                .bells = 0.7,
                .arp = 1.3},
        Section{.from = outro.anchor / outro.seconds,
                .lift = 7,
                .cutoff = 2800.0,
                .bass = 1.2,
                .bells = 1.3,
                .arp = 0.5}};
    pieces.push_back(outro);

    // The five game tracks: each its own key, mode and pace; they end, and the
    // playlist moves on.
    Piece arc;
    // The sound tool looks these up as "Game/" plus each track name, so the text after the prefix
    // must match the track names exactly.
    arc.name = "Game/Arc Lumini";
    arc.seconds = 156.0;
    arc.bpm = 66.0;
    arc.tonic = 50;
    arc.scale = major;
    arc.progression = {{0, 4, 7, 14}, {7, 11, 14, 21}, {9, 12, 16, 21}, {5, 9, 12, 16}};
    arc.seed = 101;
    arc.pad = {{0.0, 0.4}, {0.1, 0.8}, {0.9, 0.8}, {1.0, 0.4}};
    arc.bells = {{0.0, 0.3}, {0.2, 0.8}, {0.7, 0.8}, {1.0, 0.3}};
    arc.arp = {{0.0, 0.0}, {0.3, 0.4}, {0.7, 0.4}, {0.8, 0.0}};
    arc.bass = {{0.0, 0.3}, {0.15, 0.7}, {1.0, 0.6}};
    arc.air = {{0.0, 0.4}, {1.0, 0.4}};
    arc.sections = {
        Section{},
        Section{.from = 0.38,
                .progression = {{9, 12, 16, 19}, {4, 7, 11, 14}, {5, 9, 12, 16}, {7, 11, 14, 17}},
                .hold = 2,
                .lift = -3,
                .cutoff = 1500.0,
                .bells = 0.5,
                .arp = 1.4},
        Section{.from = 0.7,
                .lift = 7,
                .cutoff = 2800.0,
                .pad = 0.9,
                .bass = 0.8,
                .bells = 1.2,
                .arp = 0.8}};
    pieces.push_back(arc);

    Piece augmentum;
    augmentum.name = "Game/Augmentum";
    augmentum.seconds = 168.0;
    augmentum.bpm = 72.0;
    augmentum.tonic = 45;
    augmentum.scale = minor;
    augmentum.progression = {{0, 3, 7, 14}, {8, 12, 15, 19}, {3, 7, 10, 14}, {10, 14, 17, 22}};
    augmentum.seed = 202;
    // A section cutoff of 0 means the piece's, so the first Section{} plays at 1500 Hz and the
    // later ones at 2200 and 1800.
    augmentum.padCutoff = 1500.0;
    // Only Augmentum (2.0) and Somnis (2.76) change bellRatio from the default 3.5.
    augmentum.bellRatio = 2.0;
    augmentum.pad = {{0.0, 0.5}, {1.0, 0.7}};
    augmentum.bells = {{0.0, 0.0}, {0.3, 0.5}, {0.8, 0.6}, {1.0, 0.2}};
    augmentum.arp = {{0.0, 0.3}, {0.15, 0.7}, {0.85, 0.7}, {1.0, 0.2}};
    augmentum.bass = {{0.0, 0.6}, {1.0, 0.7}};
    augmentum.air = {{0.0, 0.3}, {1.0, 0.3}};
    augmentum.sections = {
        Section{},
        Section{.from = 0.36,
                .progression = {{3, 7, 10, 14}, {10, 14, 17, 21}, {5, 8, 12, 15}, {8, 12, 15, 19}},
                .hold = 2,
                .lift = 5,
                .cutoff = 2200.0,
                .bass = 0.8,
                .bells = 1.4,
                .arp = 0.5},
        Section{.from = 0.7, .lift = 7, .cutoff = 1800.0, .arp = 1.2}};
    pieces.push_back(augmentum);

    Piece via;
    via.name = "Game/In Via Lucis";
    via.seconds = 176.0;
    via.bpm = 58.0;
    via.tonic = 53;
    // Lydian's raised fourth (6) appears in the second chord {2, 6, 9, 14}, a major triad on the
    // second degree.
    via.scale = lydian;
    via.progression = {{0, 4, 7, 11}, {2, 6, 9, 14}, {0, 4, 7, 11, 14}, {4, 7, 11, 14}};
    via.barsPerChord = 2;
    via.seed = 303;
    via.padCutoff = 2400.0;
    via.pad = {{0.0, 0.6}, {0.5, 0.9}, {1.0, 0.6}};
    via.bells = {{0.0, 0.5}, {0.5, 0.7}, {1.0, 0.4}};
    // The shape confines the arpeggio to 0.4–0.7. The last section leaves arp at × 1.0, but the
    // shape is already 0 from 0.7 on.
    via.arp = {{0.0, 0.0}, {0.4, 0.3}, {0.6, 0.3}, {0.7, 0.0}};
    via.bass = {{0.0, 0.2}, {1.0, 0.4}};
    via.air = {{0.0, 0.7}, {1.0, 0.7}};
    via.sections = {
        Section{},
        Section{.from = 0.35,
                .progression = {{9, 12, 16, 19}, {4, 7, 11, 14}, {2, 6, 9, 14}, {11, 14, 18, 21}},
                .lift = -2,
                .cutoff = 1600.0,
                .bass = 1.5,
                .bells = 0.5,
                .arp = 1.5},
        Section{.from = 0.7, .lift = 7, .cutoff = 3000.0, .pad = 0.9, .bass = 0.8, .bells = 1.3}};
    pieces.push_back(via);

    Piece lux;
    lux.name = "Game/Lux Aeterna";
    lux.seconds = 150.0;
    lux.bpm = 56.0;
    lux.tonic = 51;
    lux.scale = major;
    lux.progression = {{0, 4, 7, 14}, {5, 9, 12, 16}, {9, 12, 16, 19}, {7, 11, 14, 19}};
    lux.seed = 404;
    lux.padCutoff = 1600.0;
    lux.pad = {{0.0, 0.6}, {0.2, 1.0}, {0.9, 1.0}, {1.0, 0.5}};
    lux.bells = {{0.0, 0.2}, {0.5, 0.4}, {1.0, 0.2}};
    lux.bass = {{0.0, 0.5}, {1.0, 0.6}};
    lux.air = {{0.0, 0.3}, {1.0, 0.3}};
    // The arp shape is a flat 0.35, but the first and last sections zero it. It therefore plays
    // only in B, from 0.35 (52.5 s) to 0.7 (105 s).
    lux.arp = {{0.0, 0.35}, {1.0, 0.35}};
    lux.sections = {
        Section{.from = 0.0, .arp = 0.0},
        Section{.from = 0.35,
                .progression = {{9, 12, 16, 19}, {2, 5, 9, 12}, {7, 11, 14, 17}, {5, 9, 12, 16}},
                .hold = 2,
                .lift = -5,
                .cutoff = 1100.0,
                .bass = 1.3,
                .bells = 0.3},
        Section{.from = 0.7,
                .lift = 7,
                .cutoff = 2400.0,
                .pad = 0.9,
                .bass = 0.8,
                .bells = 1.5,
                .arp = 0.0}};
    pieces.push_back(lux);

    Piece somnis;
    somnis.name = "Game/Somnis";
    somnis.seconds = 162.0;
    somnis.bpm = 62.0;
    somnis.tonic = 49;
    // C# dorian: the IV chord {5, 9, 12, 15} is major because dorian has the major sixth (9).
    somnis.scale = dorian;
    somnis.progression = {{0, 3, 7, 10, 14}, {5, 9, 12, 15}, {0, 3, 7, 10}, {10, 14, 17, 21}};
    somnis.seed = 505;
    somnis.bellRatio = 2.76;
    somnis.pad = {{0.0, 0.5}, {1.0, 0.6}};
    somnis.bells = {{0.0, 0.4}, {0.5, 0.8}, {1.0, 0.4}};
    somnis.arp = {{0.0, 0.3}, {0.5, 0.5}, {1.0, 0.2}};
    somnis.bass = {{0.0, 0.4}, {1.0, 0.5}};
    somnis.air = {{0.0, 0.5}, {1.0, 0.5}};
    somnis.sections = {
        Section{},
        Section{.from = 0.36,
                .progression = {{3, 7, 10, 14}, {10, 14, 17, 21}, {5, 9, 12, 16}, {7, 10, 14, 17}},
                .hold = 2,
                .lift = 5,
                .cutoff = 2000.0,
                .bass = 0.8,
                .bells = 1.3,
                .arp = 0.4},
        Section{.from = 0.7, .lift = 7, .cutoff = 2600.0, .bells = 0.8, .arp = 1.3}};
    pieces.push_back(somnis);
    // pieceNamed in the sound tool keeps this result in a static, so each process builds the list
    // once.
    return pieces;
}

} // namespace tools::sound
