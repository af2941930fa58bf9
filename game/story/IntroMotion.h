#pragma once

#include "engine/core/Vector.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace vn {
class Sprite;
}

// The arithmetic of the intro's particles, apart from their sprites: the record, the index
// lists, the emitter's clock, capture, orbit and death, the opacity rule of a new particle,
// the gathering flight and the extra points of the menu picture. Pure and window-free;
// Intro (IntroParticles.cpp) applies the results to the sprites.
//
// Coordinates: positions are relative to the screen centre c unless said otherwise;
// "screen" positions are in the logical resolution, y downwards. Angles are radians.

// One particle. Records start zeroed.
struct IntroParticle {
    vn::Sprite* sprite = nullptr; // "#IntroParticle.png", owned by the scene
    bool attracted = false;       // takes part: flies to its target (phase -1), orbits (1)
    bool fading = false;          // fading in: opacity +1.5 per second until 1
    bool speedingUp = false;      // angularSpeed approaches targetAngularSpeed from below
    bool hasTargetSpeed = false;  // angularSpeed eases towards targetAngularSpeed
    float angle = 0.0f;           // around the centre
    float radius = 0.0f;          // from the centre, pixels
    float weight = 0.0f;          // 0.4 to 1: how strongly it takes the level colour
    float speed = 0.0f;           // towards target, pixels per second
    float angularSpeed = 0.0f;    // factor on the scene's orbit and inward speeds
    float targetAngularSpeed = 0.0f;
    float accelerationTime = 0.0f; // time constant of the easing, seconds
    float baseScale = 0.0f;        // the scale it grows or returns to
    vn::Vector2<float> target;     // its point of the picture
    vn::Vector2<float> velocity;
};

// Particles are listed by 16-bit index, so there are at most 65535 of them.
using ParticleIndex = std::uint16_t;
inline constexpr std::size_t maxIntroParticles = 65535;

// How many particles a point set of that many points gets: one a point, at most 65535.
[[nodiscard]] unsigned introParticleCount(std::size_t points);

// Moves entry `at` of `from` to the end of `to`; the last entry of `from` takes its place
// (so the entry at `at` is a new one, to be looked at next). Allocates nothing while `to`
// has the room reserved.
void moveParticleIndex(std::vector<ParticleIndex>& from, std::size_t at,
                       std::vector<ParticleIndex>& to);

// A uniform number in [0, 1): one draw of the generator times 2^-32.
[[nodiscard]] float uniformUnit(std::mt19937& generator);

// The emitter's clock: adds delta to timer and returns how many 0.04 s quanta are due
// (taking them off timer). Each quantum emits 30 particles: 750 a second at any frame rate.
inline constexpr float emitQuantum = 0.04f;
inline constexpr int particlesPerQuantum = 30;
[[nodiscard]] int takeEmitQuanta(float& timer, float delta);

// True when p lies strictly inside (-margin, w + margin) x (-margin, h + margin).
[[nodiscard]] bool insideMargin(vn::Vector2<float> screen, vn::Vector2<float> size, float margin);

// Capture by the attractor: a particle at p within captureRadius of the centre takes its
// polar place from p; one slower than 1 gets a target speed between max(0.625, its speed)
// and 1 and an easing time of 1.325 to 1.825 s (two draws of the generator, only then).
// Returns whether it was captured (nothing changes otherwise).
[[nodiscard]] bool captureParticle(IntroParticle& particle, vn::Vector2<float> p,
                                   float captureRadius, std::mt19937& generator);

// One orbit step: the angle grows by angularSpeed x turn, the radius shrinks by
// angularSpeed x inward (both already times the step), and the speed eases towards its
// target over delta seconds. died: the particle crossed the centre (radius below 0).
struct OrbitStep {
    vn::Vector2<float> position; // relative to the centre
    bool died = false;
};
[[nodiscard]] OrbitStep orbitParticle(IntroParticle& particle, float turn, float inward,
                                      float delta);

// The opacity of a fading particle after delta seconds; fading ends at 1.
[[nodiscard]] float fadeInParticle(IntroParticle& particle, float opacity, float delta);

// The opacity a new particle starts with. requested below -0.99 leaves it to the place:
// inside the screen it starts at 0 and fades in, outside it starts opaque; requested at
// -0.01 or more is used as it is and fading is left alone; between, nothing is set.
struct EmitOpacity {
    bool setOpacity = false;
    float opacity = 0.0f;
    bool setFading = false;
    bool fading = false;
};
[[nodiscard]] EmitOpacity emitOpacity(float requested, bool inside);

// One step of the flight to the picture from position (both in the picture's space; t is
// GameData::scale): full speed until 200 t from the target, then slower in proportion to
// the distance; up to 1.2 times the base scale while farther than 325 t, growing to 1.2
// at 650 t.
struct GatherStep {
    vn::Vector2<float> velocity; // pixels per second
    float scale = 0.0f;
};
[[nodiscard]] GatherStep gatherParticle(const IntroParticle& particle, vn::Vector2<float> position,
                                        float t);

// The points the menu picture adds to the "Menu" set: 876 in a band of height 0.625 w
// across the middle of the screen, then 124 on a ring of radii 0.4 R to R around the
// centre (R = half the diagonal of w x w/1.6) that fall inside the screen. Screen
// coordinates; nothing is added for an empty size.
inline constexpr int pictureBandPoints = 876;
inline constexpr int pictureRingPoints = 124;
void appendPicturePoints(std::vector<vn::Vector2<float>>& points, vn::Vector2<float> size,
                         std::mt19937& generator);
// Shuffles every point but the last 124 (the ring's), uniformly.
void shufflePicturePoints(std::vector<vn::Vector2<float>>& points, std::mt19937& generator);

// The 750 particles that phase 0 puts round the screen, relative to the centre: i 0 to 249
// above, 250 to 499 below, 500 to 624 left, 625 to 749 right, in bands 0.675 (w - h)
// thick just outside the screen; r and r2 place them along and across the band.
inline constexpr int bandSpawnCount = 750;
[[nodiscard]] vn::Vector2<float> bandSpawnPoint(int i, vn::Vector2<float> size, float r, float r2);

// The ring that bursts from the centre in phase 1: a particle every 0.3125 degrees.
inline constexpr int ringBurstCount = 1152;
[[nodiscard]] float ringBurstAngle(int i);
