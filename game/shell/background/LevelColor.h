#pragma once

#include "engine/core/Color.h"

#include <array>

class GameData;

namespace vn {
class Core;
}

// The level colour and the colour grading derived from it.
//
// Hues are degrees; a sector position x in [0, 24) names a point between the 15-degree
// sectors of the hue tables: entry k of a table holds at x = k + 0.5, and between two
// such points the value is interpolated linearly (wrapping from entry 23 to entry 0).

using HueTable = std::array<float, 24>;

// The four tables, one entry per 15-degree sector.
extern const HueTable saturationMaximum;
extern const HueTable saturationMinimum;
extern const HueTable curveStrength;       // the fourth component of "colorCurve"
extern const HueTable temperatureStrength; // the fourth component of "colorTemp1"

// The table's value at sector position x (any x; it is taken modulo 24).
[[nodiscard]] float sectorValue(const HueTable& table, float x);

// Picks the next level colour with the engine's generator: a hue within maxStep degrees
// of the newest recent hue and at least minDistance degrees from each of the first
// recentCount (at most 4) recent hues, compared as stored, and a saturation between the
// hue's bounds. Stores the colour in GameData::color and its sector position in
// hueIndex, keeps the old ones in previousColor and previousHueIndex and pushes the hue
// onto recentHues. When the rules leave no hue (they can exclude the whole circle) the
// search stops after a bounded number of tries with the candidate that broke them
// least, and says so in the log. Main thread.
void getRandomColor(GameData* data, float minDistance, float maxStep, int recentCount);

// The colour-temperature uniforms of "Color" and "ColoredChromaticAberration" for the
// colour: per channel c, k = 8 + (0.75 - c / 170) x strength, sig = 1 / (exp(k / 2) + 1),
// t = 1 - 2 sig, u = sig / t; "colorCurve" = (k, curve strength at sector),
// "colorTemp1" = (t, temperature strength at sector), "colorTemp2" = u. Programs not
// loaded yet are skipped. Main thread.
void setColorTemperature(vn::Core* core, const vn::Color& colour, float sector, float strength);

// "colorShift" = (v, 0.5) on both programs, per channel v = 0.36 + (0.03 - c / 4250) x
// strength.
void setColorShift(vn::Core* core, const vn::Color& colour, float strength);

// setColorTemperature, then setColorShift.
void setColorGrading(vn::Core* core, const vn::Color& colour, float sector,
                     float temperatureStrength, float shiftStrength);
