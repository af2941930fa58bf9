/*
 * Builds the game's sound effects by name from synthesis building blocks, all in the D major
 * pentatonic notes defined below. Each entry in the lookup table lays instrument voices, filtered
 * noise and reverb into a fixed-length stereo buffer, then hands it to mono or wide. Those two
 * share one finishing chain: high-pass, fade-out, then peak normalisation. makeEffect finds the
 * maker, runs it, and folds effects marked mono down to identical sides so that they can be stored
 * as one channel.
 */
#include "tools/sound/synth/Sounds.h"

#include "tools/sound/synth/Instruments.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace tools::sound {

namespace {

// The effects sit in D major pentatonic, the key of the menu music.
constexpr double d5 = 74.0, e5 = 76.0, fs5 = 78.0, a5 = 81.0, b5 = 83.0, d6 = 86.0, a4 = 69.0;

// Sample count is seconds times rate, truncated toward zero. Every maker sizes its buffer here, so
// the effect's length is fixed by this value and not by how long its voices ring.
Stereo buffer(double seconds) {
    return Stereo(static_cast<std::size_t>(seconds * rate));
}

// A touch of room, kept short so effects stay clear.
void room(Stereo& audio, double seconds, float wet) {
    // Keeps a copy of the dry signal because the reverb writes into `audio`. Without the copy the
    // output would overwrite the input while it is still being read.
    Stereo dry = audio;
    Reverb reverb(seconds, 6000.0, 0.01);
    reverb.process(dry, audio, wet);
}

// A soft whoosh: noise through a band-pass sweeping from `from` to `to` Hz.
Stereo whoosh(double seconds, double from, double to, float gain, std::uint64_t seed) {
    Stereo audio = buffer(seconds);
    // Each whoosh caller passes its own seed (1, 2, 15, 16, 26, 27, 30, 31), so mirrored pairs
    // such as Move Left and Right do not share noise.
    Random random(seed);
    air(audio, random, 0.0, seconds, from, to, gain, 1.5);
    return audio;
}

// Below 30 Hz there is nothing to hear, only offset: a gentle high-pass removes it.
void dcBlock(Stereo& audio) {
    // Each channel gets its own filter so state from one side never leaks into the other. Both
    // start fresh on every call.
    Svf left;
    Svf right;
    left.set(30.0, 0.7);
    right.set(30.0, 0.7);
    for (std::size_t i = 0; i < audio.size(); ++i) {
        audio.left[i] = static_cast<float>(left.process(audio.left[i], Svf::Mode::HighPass));
        audio.right[i] = static_cast<float>(right.process(audio.right[i], Svf::Mode::HighPass));
    }
}

// Every effect ends in silence, whatever still rings when its buffer ends: a raised-cosine
// fade over its last eighth, at least 50 ms so the end is never a click and at most 250 ms
// so long tails keep their shape. Comes after the high-pass, which would ring on past it.
void fadeOut(Stereo& audio) {
    // Fade length is an eighth of the buffer, clamped to 50–250 ms. Worked cases: a 0.25 s buffer
    // gives 31 ms, clamped up to 50 ms. A 1.2 s buffer gives 150 ms unchanged. A 14 s buffer gives
    // 1.75 s, clamped down to 250 ms.
    const double seconds = std::clamp(static_cast<double>(audio.size()) / rate / 8.0, 0.05, 0.25);
    // Capping at the buffer size means a buffer shorter than 50 ms is faded over its whole length.
    // An empty buffer gives fade 0 and start 0, so the loop does nothing.
    const std::size_t fade = std::min(audio.size(), static_cast<std::size_t>(seconds * rate));
    const std::size_t start = audio.size() - fade;
    for (std::size_t i = 0; i < fade; ++i) {
        // Using i + 1 means the first faded sample is already just below 1. At i = fade - 1 the
        // cosine of pi gives exactly 0, so the last sample is always silent.
        const auto gain = static_cast<float>(
            0.5 + 0.5 * std::cos(pi * static_cast<double>(i + 1) / static_cast<double>(fade)));
        audio.left[start + i] *= gain;
        audio.right[start + i] *= gain;
    }
}

// Finishes an effect for single-channel storage. Normalising comes last so the requested peak
// holds after filtering and fading. The false flag makes makeEffect average the two sides.
Effect mono(const std::string& name, Stereo audio, float peak) {
    dcBlock(audio);
    fadeOut(audio);
    normalisePeak(audio, peak);
    return {name, std::move(audio), false};
}

// Same finishing chain as mono, but the true flag keeps left and right distinct.
Effect wide(const std::string& name, Stereo audio, float peak) {
    dcBlock(audio);
    fadeOut(audio);
    normalisePeak(audio, peak);
    return {name, std::move(audio), true};
}

// Voice i starts at i × step seconds. For example, Block/Special's {d5, fs5, a5, d6} with step
// 0.06 starts at 0, 0.06, 0.12 and 0.18 s. Every voice shares the same level, decay and the two
// trailing bell arguments.
Stereo chime(const std::vector<double>& pitches, double step, double decay, double seconds) {
    Stereo audio = buffer(seconds);
    for (std::size_t i = 0; i < pitches.size(); ++i) {
        bell(audio, {static_cast<double>(i) * step, 0.1, pitches[i], 0.8f, 0.0f}, decay, 3.5, 1.2);
    }
    return audio;
}

// Function-local static: the table is built on the first call and reused afterwards, and C++ makes
// that first initialisation happen once even with concurrent callers. Each lambda builds new audio
// on every call and receives the requested name so the Effect carries it. Adding 12 to a note
// constant gives the same letter an octave up, matching their numbering (a4 = 69, a5 = 81).
const std::map<std::string, std::function<Effect(const std::string&)>>& makers() {
    static const std::map<std::string, std::function<Effect(const std::string&)>> table = {
        {"Album/Move Left",
         [](const std::string& n) {
             // Move Left sweeps 2400→700 and Move Right sweeps 700→2400, so the pair mirror each
             // other. The pluck notes sit an octave below fs5 and a5.
             Stereo a = whoosh(0.45, 2400.0, 700.0, 0.9f, 1);
             pluck(a, {0.05, 0.1, fs5 - 12, 0.3f, 0.0f}, 0.2);
             return mono(n, a, 0.35f);
         }},
        {"Album/Move Right",
         [](const std::string& n) {
             Stereo a = whoosh(0.45, 700.0, 2400.0, 0.9f, 2);
             pluck(a, {0.05, 0.1, a5 - 12, 0.3f, 0.0f}, 0.2);
             return mono(n, a, 0.35f);
         }},
        {"Block/Color",
         [](const std::string& n) {
             // The charge chime; the "Blocks" parameter raises it by scale steps.
             Stereo a = buffer(1.6);
             // Two bells share start time 0: d6 at level 0.9 over a5 at 0.4.
             bell(a, {0.0, 0.1, d6, 0.9f, 0.0f}, 0.45, 3.5, 1.4);
             bell(a, {0.0, 0.1, a5, 0.4f, 0.0f}, 0.35, 2.0, 0.6);
             room(a, 1.2, 0.25f);
             return mono(n, a, 0.5f);
         }},
        {"Block/Directional",
         [](const std::string& n) {
             Stereo a = buffer(0.6);
             thump(a, 0.0, 180.0, 90.0, 0.06, 0.6f);
             Random random(4);
             air(a, random, 0.0, 0.35, 900.0, 3500.0, 0.5f, 4.0);
             pluck(a, {0.12, 0.1, e5, 0.5f, 0.0f}, 0.15);
             return mono(n, a, 0.6f);
         }},
        {"Block/Explosive",
         [](const std::string& n) {
             Stereo a = buffer(1.4);
             thump(a, 0.0, 140.0, 45.0, 0.35, 1.0f);
             Random random(5);
             // Both air layers draw from the same Random, so the second layer continues the
             // first's sequence rather than restarting at seed 5.
             air(a, random, 0.0, 0.9, 2500.0, 300.0, 2.4f, 0.8);
             air(a, random, 0.0, 0.25, 5000.0, 1500.0, 1.0f, 1.0);
             room(a, 1.5, 0.35f);
             return mono(n, a, 0.75f);
         }},
        {"Block/Fall",
         [](const std::string& n) {
             // A long airy descent with sparkles; the fall's progress drives pitch and gain.
             Stereo a = buffer(14.0);
             Random random(6);
             air(a, random, 0.0, 14.0, 3000.0, 500.0, 0.6f, 2.5);
             // Sparkle spacing is drawn from random.between(0.25, 0.6), so the number of bells
             // varies with the draws. The loop stops before 13 s, leaving the last second of the
             // 14 s buffer for tails and the fade.
             for (double t = 0.3; t < 13.0; t += random.between(0.25, 0.6)) {
                 // Pitch falls linearly from d6 + 12 (98) by 18 over 14 s. At t = 0.3 it is about
                 // 97.6, and near t = 13 about 81.3, before the random offset of random.below(3) ×
                 // 2 is added.
                 const double pitch = d6 + 12.0 - 18.0 * t / 14.0;
                 bell(a,
                      {t, 0.1, pitch + random.below(3) * 2.0, 0.25f,
                       static_cast<float>(random.between(-0.5, 0.5))},
                      0.3, 3.5, 0.8);
             }
             room(a, 2.0, 0.3f);
             return mono(n, a, 0.5f);
         }},
        {"Block/Push",
         [](const std::string& n) {
             // A soft push: a felt thump with a breath of air.
             Stereo a = buffer(0.5);
             thump(a, 0.0, 160.0, 80.0, 0.08, 1.0f);
             Random random(7);
             air(a, random, 0.0, 0.05, 1800.0, 900.0, 1.2f, 1.2);
             air(a, random, 0.0, 0.14, 1200.0, 400.0, 0.5f, 1.0);
             return mono(n, a, 0.6f);
         }},
        {"Block/Special",
         [](const std::string& n) {
             Stereo a = chime({d5, fs5, a5, d6}, 0.06, 0.35, 1.4);
             room(a, 1.0, 0.25f);
             return mono(n, a, 0.5f);
         }},
        {"Button/Select",
         [](const std::string& n) {
             Stereo a = buffer(0.7);
             // The bell starts 5 ms after the pluck, an octave above it.
             pluck(a, {0.0, 0.1, a5, 0.8f, 0.0f}, 0.12, 0.2);
             bell(a, {0.005, 0.1, a5 + 12, 0.3f, 0.0f}, 0.15, 3.5, 0.8);
             return mono(n, a, 0.35f);
         }},
        {"Button/Update",
         [](const std::string& n) {
             Stereo a = buffer(0.25);
             pluck(a, {0.0, 0.05, e5 + 12, 0.8f, 0.0f}, 0.04, 0.4);
             return mono(n, a, 0.25f);
         }},
        {"Collectable/Idle",
         [](const std::string& n) {
             Stereo a = buffer(2.5);
             Random random(10);
             for (int i = 0; i < 5; ++i) {
                 // The pitch table is rebuilt on each pass; one of its five entries is picked by
                 // random.below(5).
                 const double pitches[] = {d6, e5 + 12, fs5 + 12, a5 + 12, b5 + 12};
                 bell(a,
                      {i * 0.16 + random.between(0.0, 0.05), 0.1, pitches[random.below(5)], 0.5f,
                       0.0f},
                      0.5, 3.5, 0.7);
             }
             room(a, 2.0, 0.35f);
             return mono(n, a, 0.3f);
         }},
        {"Collectable/Pickup",
         [](const std::string& n) {
             Stereo a = chime({a5, b5, d6, e5 + 12, a5 + 12}, 0.07, 0.5, 2.0);
             room(a, 1.6, 0.3f);
             return mono(n, a, 0.6f);
         }},
        {"End/Explosion",
         [](const std::string& n) {
             // A deep blast and a glittering tail; the ending's progress opens the tail.
             Stereo a = buffer(5.0);
             thump(a, 0.0, 110.0, 30.0, 0.9, 1.0f);
             Random random(12);
             air(a, random, 0.0, 3.5, 2500.0, 120.0, 1.4f, 0.7);
             // Bell spacing of 0.08–0.2 s gives a dense tail until 4 s. Each bell's pitch adds
             // random.below(12) to d6, and its last field is drawn from −0.8..0.8.
             for (double t = 0.4; t < 4.0; t += random.between(0.08, 0.2)) {
                 bell(a,
                      {t, 0.1, d6 + random.below(12), 0.2f,
                       static_cast<float>(random.between(-0.8, 0.8))},
                      0.5, 3.5, 0.6);
             }
             room(a, 3.0, 0.4f);
             return wide(n, a, 0.85f);
         }},
        {"End/Failed",
         [](const std::string& n) {
             Stereo a = buffer(2.6);
             pad(a, {0.0, 0.5, a4, 0.9f, -0.2f}, 0.05, 1.0, 1400.0);
             pad(a, {0.45, 0.8, 65.0, 0.9f, 0.2f}, 0.05, 1.2, 1100.0);
             room(a, 2.0, 0.35f);
             return wide(n, a, 0.5f);
         }},
        {"End/Transformation",
         [](const std::string& n) {
             Stereo a = buffer(3.5);
             for (double p : {62.0, 66.0, 69.0, 74.0}) {
                 // The last field is (p − 68) / 8, giving −0.75, −0.25, 0.125 and 0.75 for notes
                 // 62, 66, 69 and 74.
                 pad(a, {0.0, 1.2, p, 0.8f, static_cast<float>((p - 68.0) / 8.0)}, 0.9, 1.5,
                     2500.0);
             }
             Stereo sparkle = chime({a5, b5, d6, e5 + 12, fs5 + 12, a5 + 12}, 0.12, 0.6, 3.5);
             // The second argument is 0.6 s converted to samples.
             a.mix(sparkle, static_cast<std::size_t>(0.6 * rate), 0.6f);
             room(a, 2.5, 0.4f);
             return wide(n, a, 0.6f);
         }},
        {"EndScreen/AppearDown",
         [](const std::string& n) {
             Stereo a = whoosh(0.6, 1800.0, 500.0, 0.8f, 15);
             pluck(a, {0.08, 0.1, d5 - 12, 0.4f, 0.0f}, 0.3);
             return mono(n, a, 0.35f);
         }},
        {"EndScreen/AppearUp",
         [](const std::string& n) {
             Stereo a = whoosh(0.6, 500.0, 1800.0, 0.8f, 16);
             pluck(a, {0.08, 0.1, a4, 0.4f, 0.0f}, 0.3);
             return mono(n, a, 0.35f);
         }},
        {"EndScreen/Label",
         [](const std::string& n) {
             Stereo a = buffer(1.2);
             thump(a, 0.0, 160.0, 80.0, 0.05, 0.5f);
             bell(a, {0.0, 0.1, fs5, 0.6f, 0.0f}, 0.4, 3.5, 1.0);
             room(a, 1.2, 0.3f);
             return mono(n, a, 0.45f);
         }},
        {"EndScreen/Split",
         [](const std::string& n) {
             Stereo a = buffer(1.0);
             Random random(18);
             // Two layers with identical sweeps, differing only in their final argument (−0.8 and
             // 0.8). They draw successive values from one Random, so their noise differs.
             air(a, random, 0.0, 0.9, 600.0, 3000.0, 0.8f, 1.2, -0.8f);
             air(a, random, 0.0, 0.9, 600.0, 3000.0, 0.8f, 1.2, 0.8f);
             return wide(n, a, 0.4f);
         }},
        {"Outro/Movement",
         [](const std::string& n) {
             Stereo a = buffer(2.5);
             Random random(19);
             // The second layer starts 0.1 s later with slightly higher sweep bounds and the
             // opposite final argument.
             air(a, random, 0.0, 2.2, 200.0, 1400.0, 1.0f, 1.2, -0.3f);
             air(a, random, 0.1, 2.2, 220.0, 1500.0, 1.0f, 1.2, 0.3f);
             pad(a, {0.2, 0.9, 50.0, 0.5f, 0.0f}, 0.6, 1.0, 700.0);
             return wide(n, a, 0.55f);
         }},
        {"Outro/Reveal",
         [](const std::string& n) {
             // A long swell; the reveal's progress opens its filter and raises it.
             Stereo a = buffer(15.0);
             for (double p : {52.0, 59.0, 64.0, 68.0, 71.0, 76.0}) {
                 // The last field is (p − 64) / 14, running from about −0.857 for note 52 to about
                 // 0.857 for note 76.
                 pad(a, {0.0, 11.0, p, 0.7f, static_cast<float>((p - 64.0) / 14.0)}, 4.0, 3.5,
                     3000.0);
             }
             Random random(20);
             air(a, random, 1.0, 13.0, 400.0, 4000.0, 0.15f, 2.0);
             room(a, 4.0, 0.45f);
             return wide(n, a, 0.6f);
         }},
        {"Outro/Transformation",
         [](const std::string& n) {
             Stereo a =
                 chime({d5, fs5, a5, d6, e5 + 12, fs5 + 12, a5 + 12, d6 + 12}, 0.09, 0.9, 4.0);
             Random random(21);
             air(a, random, 0.0, 2.5, 800.0, 6000.0, 0.4f, 1.5);
             room(a, 3.0, 0.45f);
             return wide(n, a, 0.6f);
         }},
        {"Selection/Explosive",
         [](const std::string& n) {
             // A fuse: crackling, fizzing noise.
             Stereo a = buffer(0.6);
             Random random(22);
             Svf filter;
             filter.set(4500.0, 0.8);
             // Samples are generated directly instead of through the instrument helpers, with left
             // and right set equal.
             for (std::size_t i = 0; i < a.size(); ++i) {
                 const double t = static_cast<double>(i) / rate;
                 // Each sample has a 0.004 chance of a spike of up to ±4, on top of ±0.4
                 // background noise. Both go through the 4500 Hz high-pass and are shaped by swell
                 // over time t.
                 const double crackle =
                     random.chance(0.004) ? random.between(-1.0, 1.0) * 4.0 : 0.0;
                 const double value =
                     filter.process(random.between(-0.4, 0.4) + crackle, Svf::Mode::HighPass) *
                     swell(t, 0.02, 0.4, 0.15);
                 a.left[i] = a.right[i] = static_cast<float>(value);
             }
             return mono(n, a, 0.35f);
         }},
        {"Star/Fall",
         [](const std::string& n) {
             Stereo a = buffer(1.2);
             for (int i = 0; i < 8; ++i) {
                 // Eight bells 0.08 s apart, each 2 below the last, from d6 + 12 (98) down to 84.
                 bell(a, {i * 0.08, 0.1, d6 + 12.0 - i * 2.0, 0.5f, 0.0f}, 0.25, 3.5, 0.8);
             }
             room(a, 1.0, 0.25f);
             return mono(n, a, 0.45f);
         }},
        {"Star/Impact",
         [](const std::string& n) {
             Stereo a = buffer(2.2);
             thump(a, 0.0, 150.0, 48.0, 0.3, 0.9f);
             bell(a, {0.0, 0.1, d6, 0.9f, 0.0f}, 0.7, 3.5, 1.6);
             bell(a, {0.0, 0.1, a5, 0.6f, 0.0f}, 0.7, 2.0, 0.8);
             room(a, 2.0, 0.35f);
             return mono(n, a, 0.7f);
         }},
        {"Star/Pickup",
         [](const std::string& n) {
             Stereo a = chime({d6, fs5 + 12, a5 + 12, d6 + 12}, 0.08, 0.7, 2.2);
             Random random(25);
             air(a, random, 0.0, 0.8, 2000.0, 8000.0, 0.3f, 2.0);
             room(a, 1.6, 0.3f);
             return mono(n, a, 0.6f);
         }},
        {"Submenu/In",
         [](const std::string& n) { return mono(n, whoosh(0.4, 600.0, 2600.0, 0.8f, 26), 0.3f); }},
        {"Submenu/Out",
         [](const std::string& n) { return mono(n, whoosh(0.4, 2600.0, 600.0, 0.8f, 27), 0.3f); }},
        {"Tooltip/In",
         [](const std::string& n) {
             Stereo a = buffer(1.0);
             pluck(a, {0.0, 0.1, d5, 0.6f, 0.0f}, 0.1);
             bell(a, {0.03, 0.1, a5, 0.5f, 0.0f}, 0.35, 3.5, 1.0);
             room(a, 1.0, 0.25f);
             return mono(n, a, 0.35f);
         }},
        {"Tooltip/Next",
         [](const std::string& n) {
             // Two bells, e5 + 12 then a5 + 12, 0.07 s apart.
             return mono(n, chime({e5 + 12, a5 + 12}, 0.07, 0.25, 0.8), 0.3f);
         }},
        {"Tooltip/Out",
         [](const std::string& n) {
             Stereo a = whoosh(0.45, 2000.0, 700.0, 0.6f, 30);
             bell(a, {0.02, 0.1, fs5, 0.3f, 0.0f}, 0.25, 3.5, 0.8);
             return mono(n, a, 0.3f);
         }},
        {"Turn/Undo",
         [](const std::string& n) {
             Stereo a = whoosh(0.5, 3000.0, 500.0, 0.7f, 31);
             bell(a, {0.1, 0.1, a5, 0.5f, 0.0f}, 0.2, 3.5, 0.8);
             // The second bell enters 0.12 s after the first, stepping from a5 down to e5.
             bell(a, {0.22, 0.1, e5, 0.5f, 0.0f}, 0.3, 3.5, 0.8);
             return mono(n, a, 0.45f);
         }},
        {"Miscellaneous/Heartbeat",
         [](const std::string& n) {
             Stereo a = buffer(1.0);
             thump(a, 0.0, 70.0, 45.0, 0.09, 1.0f);
             // A second thump 0.24 s after the first, with lower numbers (64/42) and level 0.75
             // instead of 1.0.
             thump(a, 0.24, 64.0, 42.0, 0.11, 0.75f);
             return mono(n, a, 0.7f);
         }},
        {"Miscellaneous/Level Reveal",
         [](const std::string& n) {
             // A shimmering swell; the reveal's progress opens it.
             Stereo a = buffer(9.0);
             for (double p : {50.0, 57.0, 62.0, 66.0, 69.0}) {
                 // The last field is (p − 60) / 10, giving −1.0, −0.3, 0.2, 0.6 and 0.9 for the
                 // five notes.
                 pad(a, {0.0, 5.0, p, 0.6f, static_cast<float>((p - 60.0) / 10.0)}, 2.0, 3.0,
                     2800.0);
             }
             Random random(33);
             // Bells are placed from 0.5 s up to before 6.5 s, 0.3–0.7 s apart. Each picks one of
             // four pitches and draws its last field from −0.7..0.7.
             for (double t = 0.5; t < 6.5; t += random.between(0.3, 0.7)) {
                 const double pitches[] = {d6, e5 + 12, fs5 + 12, a5 + 12};
                 bell(a,
                      {t, 0.1, pitches[random.below(4)], 0.3f,
                       static_cast<float>(random.between(-0.7, 0.7))},
                      0.7, 3.5, 0.7);
             }
             room(a, 3.0, 0.4f);
             return wide(n, a, 0.5f);
         }},
    };
    return table;
}

} // namespace

// Lookup is by exact name, so case and spacing must match the table keys, e.g. "Block/Push".
Effect makeEffect(const std::string& name) {
    const auto& table = makers();
    const auto found = table.find(name);
    if (found == table.end()) {
        // The thrown message joins the text "no effect " with the requested name.
        throw std::invalid_argument("no effect " + name);
    }
    // The maker receives the same name, so the returned Effect's name always equals the lookup
    // key.
    Effect effect = found->second(name);
    if (!effect.stereo) {
        // Stored mono: both sides as one.
        for (std::size_t i = 0; i < effect.audio.size(); ++i) {
            // Averages the sides so both hold the same value: left 0.4 and right 0.2 become 0.3
            // each. This runs after normalisation, so a peak sample whose sides differ ends below
            // the level the maker set.
            const float mid = 0.5f * (effect.audio.left[i] + effect.audio.right[i]);
            effect.audio.left[i] = effect.audio.right[i] = mid;
        }
    }
    return effect;
}

} // namespace tools::sound
