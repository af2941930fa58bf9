#pragma once

#include "tools/sound/synth/Dsp.h"

// The synthesiser's instruments. Each renders one note into a stereo buffer; times are
// seconds from the buffer's start, pitches MIDI notes (fractions allowed), pan -1 to 1.
namespace tools::sound {

struct Note {
    double start = 0.0;
    double length = 1.0; // held for; the release comes after
    double pitch = 60.0;
    float velocity = 1.0f;
    float pan = 0.0f;
};

// A warm pad: three detuned saws through a low-pass that breathes slowly.
void pad(Stereo& out, const Note& note, double attack, double release, double cutoff);
// A glassy bell: two-operator FM with an inharmonic ratio and a decaying index.
void bell(Stereo& out, const Note& note, double decay, double ratio = 3.5, double index = 2.0);
// A soft plucked tone: sine and triangle with a fast attack and a short decay.
void pluck(Stereo& out, const Note& note, double decay, double brightness = 0.3);
// A round bass: sine with a touch of second harmonic, swelling in.
void bass(Stereo& out, const Note& note, double attack, double release);
// Air: noise through a band-pass whose centre glides from `from` to `to` Hz.
void air(Stereo& out, Random& random, double start, double length, double from, double to,
         float gain, double q = 2.0, float pan = 0.0f);
// A low thump: a sine falling from `high` to `low` Hz.
void thump(Stereo& out, double start, double high, double low, double decay, float gain,
           float pan = 0.0f);

} // namespace tools::sound
