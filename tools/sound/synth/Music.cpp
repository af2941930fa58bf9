/*
 * Composes a whole piece from a Piece description into one Stereo buffer. chordsOf lays the chord
 * progressions over time, section by section. compose then walks those chords in order, voicing
 * each near the previous one with voiceLead, and renders pad, bass, arpeggio and bell layers into
 * separate buffers. Their levels follow the piece's shapes times the section's factors. The layers
 * are then delayed, mixed, sent through one reverb, joined at the loop point or faded, and
 * normalised. composeTension builds pulses and a trembling high chord from the same chords.
 */
#include "tools/sound/synth/Music.h"

#include "tools/sound/synth/Instruments.h"

#include <algorithm>
#include <cstdlib>

namespace tools::sound {

namespace {

// Interpolates linearly between (x, y) points and holds the end values outside them. For
// (0,0),(0.5,1), x 0.25 gives 0.5. The shape must not be empty. Two points with the same x make a
// step, and never a division by zero, because x already exceeds x0 there.
double level(const Shape& shape, double x) {
    if (x <= shape.front().first) {
        return shape.front().second;
    }
    for (std::size_t i = 1; i < shape.size(); ++i) {
        if (x <= shape[i].first) {
            const auto [x0, y0] = shape[i - 1];
            const auto [x1, y1] = shape[i];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    }
    return shape.back().second;
}

struct ChordSpan {
    double start;
    double length;
    std::vector<int> tones; // absolute MIDI pitch classes, as semitones above the tonic
    Section section;
};

// The chords over the piece, with a bar line on the anchor. Each section plays its own
// progression from its first chord (the first section counts from the anchor); a section
// that holds its chords joins that many of the piece's chord lengths into one.
std::vector<ChordSpan> chordsOf(const Piece& piece) {
    // A bar is four beats of 60/bpm seconds: 96 bpm gives 2.5 s, and 2 bars per chord give 5 s.
    const double bar = 240.0 / piece.bpm;
    const double chordLength = bar * piece.barsPerChord;
    // With the anchor at 12 s and 5 s chords, fmod gives 2 and start becomes -3, so chords begin
    // at -3, 2, 7 and 12.
    double start = std::fmod(piece.anchor, chordLength);
    if (start > 0.0) {
        start -= chordLength; // a chord already sounding at 0
    }
    std::vector<ChordSpan> chords;
    // Loops end on a whole chord so the progression joins.
    const double end = piece.loop ? piece.seconds : piece.seconds - 4.0;
    double sectionFrom = 0.0;
    long firstSlot = 0;
    // No chord starts with less than 0.5 s left.
    for (double t = start; t < end - 0.5; t += chordLength) {
        // The section is looked up 0.01 s after the chord's start, as a fraction of the piece,
        // with the chord before 0 counted at 0.
        const Section section = sectionAt(piece, std::max(0.0, t + 0.01) / piece.seconds);
        // Chord slots counted from the anchor: 0 at the anchor, negative before it.
        const long anchorSlot = std::lround((t - piece.anchor) / chordLength);
        // A new section is recognised by its from value, and firstSlot marks its first chord.
        if (section.from != sectionFrom) {
            sectionFrom = section.from;
            firstSlot = anchorSlot; // later sections start on their first chord
        }
        const auto& progression =
            section.progression.empty() ? piece.progression : section.progression;
        const auto count = static_cast<long>(progression.size());
        const long hold = std::max(1, section.hold);
        // In the first section the anchor lands on progression index anchorChord. Later sections
        // count from their own first chord.
        const long slot =
            section.from == 0.0 ? anchorSlot + piece.anchorChord * hold : anchorSlot - firstSlot;
        // Floor division, so negative slots round down: slot -1 with hold 2 gives step -1, not 0.
        const long step = slot >= 0 ? slot / hold : -((-slot + hold - 1) / hold);
        // A modulo that stays positive, so step -1 with four chords selects index 3.
        const auto index = static_cast<std::size_t>(((step % count) + count) % count);
        const auto& tones = progression[index];
        // The last chord is cut at end.
        const double length = std::min(chordLength, end - t);
        // A held chord goes on sounding: the same chord in the same section lengthens it.
        if (!chords.empty() && chords.back().tones == tones && slot % hold != 0 &&
            chords.back().section.from == section.from) {
            chords.back().length += length;
            continue;
        }
        // Any other chord starts a new span, including a repeat of the same tones on a hold
        // boundary or across a section change.
        chords.push_back({t, length, tones, section});
    }
    return chords;
}

// The voicing of tones nearest the previous one, within [low, high].
std::vector<int> voiceLead(const std::vector<int>& tones, int tonic,
                           const std::vector<int>& previous, int low, int high) {
    std::vector<int> best;
    // A large starting cost, so any voicing that fits the range beats it.
    int bestCost = 1 << 30;
    // Tries every inversion at octaves -1 to 2 above the tonic.
    for (std::size_t inversion = 0; inversion < tones.size(); ++inversion) {
        for (int octave = -1; octave <= 2; ++octave) {
            // Close position from this inversion: each tone the nearest above the last.
            std::vector<int> voicing = {tonic + tones[inversion] % 12 + 12 * octave};
            for (std::size_t k = 1; k < tones.size(); ++k) {
                int pitch = tonic + tones[(inversion + k) % tones.size()] % 12;
                // Together these loops put each tone strictly above the previous one and at most
                // 12 semitones above it.
                while (pitch <= voicing.back()) {
                    pitch += 12;
                }
                while (pitch - 12 > voicing.back()) {
                    pitch -= 12;
                }
                voicing.push_back(pitch);
            }
            if (voicing.front() < low || voicing.back() > high) {
                continue;
            }
            int cost = 0;
            for (std::size_t k = 0; k < voicing.size(); ++k) {
                // The cost sums each voice's distance to the previous voicing's voice of the same
                // index, reusing the last when there are more, or to the middle of the range when
                // there is no previous voicing. On a tie the first voicing found stays.
                cost += previous.empty()
                            ? std::abs(voicing[k] - (low + high) / 2)
                            : std::abs(voicing[k] - previous[std::min(k, previous.size() - 1)]);
            }
            if (cost < bestCost) {
                bestCost = cost;
                best = voicing;
            }
        }
    }
    // If nothing fits, each tone goes into the octave starting at low and the result is sorted. It
    // can pass high when the range is narrower than an octave.
    if (best.empty()) {
        for (int tone : tones) {
            best.push_back(low + ((tonic + tone - low) % 12 + 12) % 12);
        }
        std::sort(best.begin(), best.end());
    }
    return best;
}

// The nearest scale note to pitch.
int snap(int pitch, int tonic, const std::vector<int>& scale) {
    // Searches outward, upward first at each distance. With a major scale and tonic 60, pitch 61
    // becomes 62.
    for (int distance = 0; distance < 12; ++distance) {
        for (int sign : {1, -1}) {
            const int candidate = pitch + sign * distance;
            const int degree = ((candidate - tonic) % 12 + 12) % 12;
            if (std::find(scale.begin(), scale.end(), degree) != scale.end()) {
                return candidate;
            }
        }
    }
    return pitch;
}

} // namespace

// Returns the last section, in list order, whose from is at most x, or a default Section if none
// is.
Section sectionAt(const Piece& piece, double x) {
    Section current;
    for (const Section& section : piece.sections) {
        if (section.from <= x + 1e-9) {
            current = section;
        }
    }
    return current;
}

Stereo compose(const Piece& piece) {
    // A looping piece renders an extra reverbSeconds + 6 s, which is later folded onto the start.
    const double tail = piece.loop ? piece.reverbSeconds + 6.0 : 0.0;
    const auto frames = static_cast<std::size_t>(piece.seconds * rate);
    const auto total = static_cast<std::size_t>((piece.seconds + tail) * rate);
    // Separate layers, so that each gets its own mix gain and reverb send, and the arpeggios their
    // delay.
    Stereo pads(total);
    Stereo bells(total);
    Stereo arps(total);
    Stereo lows(total);
    Random random(piece.seed);
    const double beat = 60.0 / piece.bpm;
    const std::vector<ChordSpan> chords = chordsOf(piece);

    std::vector<int> voicing;
    // The melody starts two octaves above the tonic, on the third scale entry (taken modulo the
    // scale's size).
    int melody = piece.tonic + 24 + piece.scale[2 % piece.scale.size()];
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const ChordSpan& chord = chords[c];
        const double x = std::clamp(chord.start / piece.seconds, 0.0, 1.0);
        const Section& part = chord.section;
        // Passing the previous voicing keeps the voices moving as little as possible between
        // chords.
        voicing = voiceLead(chord.tones, piece.tonic, voicing, piece.tonic + 2 + part.lift,
                            piece.tonic + 26 + part.lift);
        const double padLevel = level(piece.pad, x) * part.pad;
        if (padLevel > 0.02) {
            for (std::size_t v = 0; v < voicing.size(); ++v) {
                // Voices are spread evenly from -0.5 to 0.5: three voices pan to -0.5, 0 and 0.5.
                const float pan =
                    voicing.size() > 1
                        ? static_cast<float>(-0.5 + static_cast<double>(v) /
                                                        static_cast<double>(voicing.size() - 1))
                        : 0.0f;
                pad(pads,
                    {chord.start, chord.length, static_cast<double>(voicing[v]),
                     static_cast<float>(padLevel), pan},
                    std::min(2.5, chord.length * 0.4), 3.0,
                    part.cutoff > 0.0 ? part.cutoff : piece.padCutoff);
            }
        }
        const double bassLevel = level(piece.bass, x) * part.bass;
        if (bassLevel > 0.02) {
            // The bass stays between C2 and B2.
            const int root = 36 + ((piece.tonic + chord.tones.front() - 36) % 12 + 12) % 12;
            bass(lows,
                 {chord.start, chord.length - 0.2, static_cast<double>(root),
                  static_cast<float>(bassLevel), 0.0f},
                 1.2, 1.5);
        }
        const double arpLevel = level(piece.arp, x) * part.arp;
        if (arpLevel > 0.02) {
            // Eighth notes, cycling through an up-and-down pattern over the voicing.
            const double step = beat / 2.0;
            int k = 0;
            for (double t = chord.start; t < chord.start + chord.length - 0.01; t += step, ++k) {
                const int pattern[] = {0, 1, 2, 3, 2, 1, 3, 2};
                // Taken modulo the voicing size, so a three-note voicing folds index 3 back to 0.
                const int index = pattern[k % 8] % static_cast<int>(voicing.size());
                const double pitch = voicing[static_cast<std::size_t>(index)] + 12;
                const float accent = (k % 4 == 0) ? 1.0f : 0.7f;
                pluck(arps,
                      {t, 0.1, pitch, static_cast<float>(arpLevel) * accent * 0.55f,
                       static_cast<float>(random.between(-0.4, 0.4))},
                      0.45, 0.25);
            }
        }
        const double bellLevel = level(piece.bells, x) * part.bells;
        if (bellLevel > 0.02) {
            // A short phrase in most chords: steps through the scale around the last
            // note, landing on a chord tone.
            double t = chord.start + beat * (random.chance(0.5) ? 1.0 : 0.0);
            // 1 to 4 notes when bellLevel is above 0.6, otherwise 1 to 3, and none start within
            // the chord's last beat.
            const int notes = 1 + random.below(bellLevel > 0.6 ? 4 : 3);
            for (int n = 0; n < notes && t < chord.start + chord.length - beat; ++n) {
                // A random walk of -2 to +2 semitones, clamped to the bell range and then snapped
                // to the scale.
                melody += random.below(5) - 2;
                melody =
                    std::clamp(melody, piece.tonic + 19 + part.lift, piece.tonic + 33 + part.lift);
                int pitch = snap(melody, piece.tonic, piece.scale);
                if (n == notes - 1) {
                    // The last note becomes the lowest voice of the chord voiced within [pitch -
                    // 6, pitch + 12], raised by octaves into the bell range.
                    pitch =
                        voiceLead(chord.tones, piece.tonic, {pitch}, pitch - 6, pitch + 12).front();
                    while (pitch < piece.tonic + 19 + part.lift) {
                        pitch += 12;
                    }
                }
                melody = pitch;
                bell(bells,
                     {t, 0.1, static_cast<double>(pitch),
                      static_cast<float>(bellLevel * random.between(0.55, 0.8)),
                      static_cast<float>(random.between(-0.5, 0.5))},
                     1.6, piece.bellRatio, 1.2);
                // Gaps of one beat, or two beats with a 30% chance.
                t += beat * (random.chance(0.3) ? 2.0 : 1.0);
            }
        }
    }
    const double airLevel = piece.air.empty() ? 0.0 : 1.0;
    if (airLevel > 0.0) {
        // Air phrases of 12 s start every 9 s, so each overlaps the next by 3 s. All air goes into
        // the pad layer.
        for (double t = 0.0; t < piece.seconds - 2.0; t += 9.0) {
            const double a = level(piece.air, t / piece.seconds);
            if (a > 0.02) {
                air(pads, random, t, 12.0, random.between(300.0, 700.0),
                    random.between(900.0, 2500.0), static_cast<float>(0.05 * a), 3.0,
                    static_cast<float>(random.between(-0.6, 0.6)));
            }
        }
    }
    if (piece.arrival) {
        const int top =
            voiceLead({0, 4, 7, 11, 14}, piece.tonic, {}, piece.tonic + 24, piece.tonic + 48)
                .back();
        // Eight bells, 0.11 s apart and rising in steps of about three semitones snapped to the
        // scale, start 0.6 s before the anchor and pan from -0.7 to 0.7, with a thump at the
        // anchor.
        for (int n = 0; n < 8; ++n) {
            const int pitch = snap(top - 14 + n * 3, piece.tonic, piece.scale);
            bell(bells,
                 {piece.anchor - 0.6 + n * 0.11, 0.1, static_cast<double>(pitch), 0.75f,
                  static_cast<float>(-0.7 + n * 0.2)},
                 2.5, piece.bellRatio, 1.0);
        }
        thump(lows, piece.anchor, 90.0, 42.0, 1.6, 0.5f);
    }

    // The delay is applied to the arpeggios alone, before mixing, with echoes three quarters of a
    // beat apart.
    pingPong(arps, beat * 0.75, 0.45f, 0.45f, 3500.0);
    Stereo mix(total);
    mix.mix(pads, 0, 0.9f);
    mix.mix(bells, 0, 1.0f);
    mix.mix(arps, 0, 0.7f);
    mix.mix(lows, 0, 0.6f);
    // The reverb input is built apart from the dry mix, and the low layer gets no reverb.
    Stereo send(total);
    send.mix(pads, 0, 0.6f);
    send.mix(bells, 0, 1.0f);
    send.mix(arps, 0, 0.8f);
    Reverb reverb(piece.reverbSeconds, 4500.0, 0.03);
    reverb.process(send, mix, 0.55f);

    if (piece.loop) {
        // What rings past the end belongs to the start: the loop joins without a seam.
        for (std::size_t i = frames; i < total; ++i) {
            mix.left[i - frames] += mix.left[i];
            mix.right[i - frames] += mix.right[i];
        }
        mix.resize(frames);
    } else {
        // A short fade at the very end keeps the last frame silent.
        const auto fade = static_cast<std::size_t>(1.5 * rate);
        // A linear fade over the last 1.5 s, reaching gain 0 on the final frame.
        for (std::size_t i = 0; i < fade; ++i) {
            const float gain = static_cast<float>(i) / static_cast<float>(fade);
            mix.left[frames - 1 - i] *= gain;
            mix.right[frames - 1 - i] *= gain;
        }
    }
    // The target RMS is -21 dB (about 0.089), with peaks held to 0.89.
    normaliseLoudness(mix, decibels(-21.0), 0.89f);
    return mix;
}

Stereo composeTension(const Piece& piece) {
    const auto frames = static_cast<std::size_t>(piece.seconds * rate);
    Stereo pulses(frames);
    Stereo high(frames);
    Random random(piece.seed ^ 0x5151);
    const double beat = 60.0 / piece.bpm;
    std::vector<int> voicing;
    for (const ChordSpan& chord : chordsOf(piece)) {
        // Voiced higher than compose's pads, from tonic + 14 to tonic + 38.
        voicing = voiceLead(chord.tones, piece.tonic, voicing, piece.tonic + 14, piece.tonic + 38);
        // The pulse root lies in 48 to 59.
        const int root = 48 + ((piece.tonic + chord.tones.front() - 48) % 12 + 12) % 12;
        int k = 0;
        // Eighth-note pulses, accenting every other one, with an added octave pulse on the third
        // eighth of every four.
        for (double t = chord.start; t < chord.start + chord.length - 0.01; t += beat / 2.0, ++k) {
            const float accent = (k % 2 == 0) ? 1.0f : 0.6f;
            pluck(pulses, {t, 0.05, static_cast<double>(root), accent * 0.9f, 0.0f}, 0.22, 0.5);
            if (k % 4 == 2) {
                pluck(pulses, {t, 0.05, static_cast<double>(root + 12), 0.35f, 0.0f}, 0.18, 0.6);
            }
        }
        // A high chord trembling at seven times a second.
        for (std::size_t v = voicing.size() >= 2 ? voicing.size() - 2 : 0; v < voicing.size();
             ++v) {
            // Each voice is rendered into its own buffer starting at 0, with 2 s for the release,
            // so the tremolo touches only that voice. It is then mixed in at the chord's start,
            // with a negative start clamped to 0.
            Stereo tone(static_cast<std::size_t>((chord.length + 2.0) * rate));
            pad(tone,
                {0.0, chord.length, static_cast<double>(voicing[v] + 12), 0.5f,
                 v % 2 == 0 ? -0.5f : 0.5f},
                0.6, 1.5, 5000.0);
            for (std::size_t i = 0; i < tone.size(); ++i) {
                const float tremolo = static_cast<float>(
                    0.65 + 0.35 * std::sin(2.0 * pi * 7.0 * static_cast<double>(i) / rate));
                tone.left[i] *= tremolo;
                tone.right[i] *= tremolo;
            }
            high.mix(tone, static_cast<std::size_t>(std::max(0.0, chord.start) * rate));
        }
    }
    Stereo mix(frames);
    mix.mix(pulses, 0, 1.0f);
    mix.mix(high, 0, 0.6f);
    Reverb reverb(3.0, 5000.0);
    // Only the high chord is sent to the reverb.
    reverb.process(high, mix, 0.4f);
    const auto fade = static_cast<std::size_t>(1.5 * rate);
    // The same 1.5 s fade as compose, stopped at the buffer's length.
    for (std::size_t i = 0; i < fade && i < frames; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(fade);
        mix.left[frames - 1 - i] *= gain;
        mix.right[frames - 1 - i] *= gain;
    }
    // A quieter target than compose: -24 dB RMS, with peaks held to 0.7.
    normaliseLoudness(mix, decibels(-24.0), 0.7f);
    return mix;
}

} // namespace tools::sound
