#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

// The arithmetic of the ending's narration, apart from its nodes: the corners of the band
// that sweeps over a line, the motes' spawn delays, the walk of the spawn cursor over the
// first shape, a mote's drift and look, the spacing test and the dimming near the line.
// Pure and window-free; Outro (OutroSubtitles.cpp) applies the results. A line's own fades
// and sweeps follow subtitleTiming (IntroTimeline.h), the rule of the intro's lines; when
// the lines come up is Outro::start's.
//
// Coordinates are the view's (the logical resolution, y downwards); s is GameData::scale
// and u GameData::interfaceScale. Times are seconds.

// ---- The band

// The band's y for a label at labelY: 32 s above it. The band slides 288 s up off the line
// and back.
[[nodiscard]] float subtitleBandTop(float labelY, float s);
[[nodiscard]] float subtitleBandSlide(float s);

// The corners of band quad `quad` (0 the solid box, 1 the gradient below it) for a label
// labelWidth wide, relative to the band's node (x about the line's centre), in the order
// the quads take them. The box is 48 s wider than the text:
//
//   0-----------------1   y = 0
//   |      solid      |
//   3-----------------2   y = 64 s
//   0-----------------1   y = 64 s - 1    the gradient overlaps the box by one pixel,
//   |    gradient     |                   opaque at 0 and 1, clear at 2 and 3
//   3-----------------2   y = 64 s - 1 + 256 s
[[nodiscard]] std::array<vn::Vector2<float>, 4> subtitleBandCorners(int quad, float labelWidth,
                                                                    float s);

// ---- The emitter

// The spawner runs every 0.1125 s, from 1.5 s after the emitter starts; over its first
// 3 s the spawn delays shrink.
inline constexpr float spawnerStart = 1.5f;
inline constexpr float spawnerPeriod = 0.1125f;
inline constexpr float spawnRamp = 3.0f;

// The range of the delay before a spawn at ramp value v (0 to 1 over spawnRamp):
// [0.375, 0.875) at 0, shrinking linearly to [0, 0.1125) at 1.
struct SpawnDelays {
    float min = 0.0f;
    float max = 0.0f;
};
[[nodiscard]] SpawnDelays spawnDelays(float v);
// The delay for a draw r in [0, 1): min + r x (max - min).
[[nodiscard]] float spawnDelay(SpawnDelays delays, float r);

// ---- The spawn point

// Eight passes of the cursor per spawn, pass p (1 to 8) testing at the radius 200 - 20 p
// (180 down to 40; the test multiplies by s).
inline constexpr int spawnPasses = 8;
[[nodiscard]] float spawnPassRadius(int pass);
// Candidates one pass tries on a set of count points: max(1, (int)(count x 0.5 x 0.125)).
[[nodiscard]] int spawnTriesPerPass(std::size_t count);
// Moves the cursor to the next of count points, back to 0 past the last (and from any
// place outside the set). count must not be 0.
void advanceSpawnCursor(int& cursor, std::size_t count);

// The walk of one spawn over a set of count points: every pass moves the cursor on and
// tries candidates until clear(point index, pass radius) holds or its tries run out; the
// next pass goes on from there. Returns the point at which the last pass ended (clear at
// radius 40 when such a point was found within its tries, else the last point tried).
// The cursor moves at least once a pass. An empty set returns nothing and leaves the
// cursor alone.
[[nodiscard]] std::optional<std::size_t>
walkSpawnCursor(int& cursor, std::size_t count,
                const std::function<bool(std::size_t, float)>& clear);

// ---- A mote

// How far a mote drifts for a draw r in [0, 1): 25 s to 60 s.
[[nodiscard]] float spawnDrift(float r, float s);
// Where a mote spawned at start drifts to: distance further out along the line from the
// view's centre through start; start itself when it lies on the centre.
[[nodiscard]] vn::Vector2<float> spawnTarget(vn::Vector2<float> start, vn::Vector2<float> centre,
                                             float distance);

// A mote's size (its sprite's scale once grown; it starts at 0.625 of it), the length of
// its fade in and of its fade out, and when its fade out starts (after the fade in has
// ended: hold >= fade + 1.5). r2, r3 and r4 are draws in [0, 1).
struct SpawnLook {
    float size = 0.0f;
    float fade = 0.0f;
    float hold = 0.0f;
};
[[nodiscard]] SpawnLook spawnLook(float r2, float r3, float r4, float u);

// ---- Spacing and dimming

// What a new mote keeps away from: another live mote's spawn point, its target and where
// its sprite is now.
struct SpawnObstacle {
    vn::Vector2<float> start;
    vn::Vector2<float> target;
    vn::Vector2<float> position;
};
// True when point lies at least distance (already times s) from all three points.
[[nodiscard]] bool isClearOf(vn::Vector2<float> point, float distance, const SpawnObstacle& other);

// The opacity a mote at p shows, own being its own opacity: the line's box (the label's
// bounding box) grown by h on every side hides it, and within h outside the grown box it
// shows in proportion to its distance; the line's opacity x 1.5 (at most 1) decides how
// much of that applies, so with no line up every mote shows its own opacity. h is half
// the label's character size; with h 0 only the box itself hides.
[[nodiscard]] float dimmedOpacity(vn::Rect<float> lineBox, float h, float lineOpacity,
                                  vn::Vector2<float> p, float own);
