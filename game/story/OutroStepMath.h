#pragma once

#include "engine/animation/Easing.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The arithmetic of the chapter ending's steps (OutroSteps.cpp), without a window: when
// the steps come, what each step moves, and the colours, sizes and times it uses.
//
// A chapter's shapes are entries 0 .. n - 1 of its store and are shown from the last to
// the first: the first shape shows at once, then one step per shape k = n - 2 .. 0, and
// one more call (k = -1) starts the finale.

// Times in seconds.
constexpr float outroFirstStepDelay = 3.25f; // from playTransition to the first step
constexpr float outroStepTime = 2.75f;       // between two steps
constexpr float outroLogoStepWait = 4.8125f; // chapter 4: from the menu step to the logo step

// The last chapter, whose steps end in the menu picture and the logo.
constexpr int outroLastChapter = 4;
// The level colour of the menu step, and the base of the logo step's.
constexpr vn::Color outroBlue{0, 128, 255, 255};
// Both of them set GameData::hueIndex to this sector.
constexpr float outroBlueHue = 14.5f;

// How many shapes a chapter's ending shows: 20, or 27 for the last chapter.
[[nodiscard]] int outroSetCount(int chapter);

// Seconds from playTransition at which each call of transform comes, in order (k from
// n - 2 down to -1): n calls.
[[nodiscard]] std::vector<float> outroStepTimes(int chapter);

// The delay before the step after step k.
[[nodiscard]] float outroNextStepDelay(int chapter, int k);

// The step that turns the particles into the logo: chapter 4, k = 0.
[[nodiscard]] bool isOutroLogoStep(int chapter, int k);

// What a call of transform does first. Finish: k < 0, the finale starts. Stop: the
// finale has started already (ended), so the shape may never be built and nothing
// more is shown. Show: wait for shape k and show it.
enum class OutroStepStart { Finish, Stop, Show };
[[nodiscard]] OutroStepStart outroStepStart(int k, bool ended);

// The closing of the view's circling on the last level step (chapter 4, k = 1; any other
// chapter, k = 0): the radius eases to 0 over duration after delay. due is false on every
// other step.
struct ParallaxClosing {
    bool due = false;
    float duration = 0.0f;
    float delay = 0.0f;
    vn::ease::Function ease = nullptr;
};
[[nodiscard]] ParallaxClosing outroParallaxClosing(int chapter, int k);

// Where the view is turned while it circles: radius times half the view's height from the
// centre, at angle (radians).
[[nodiscard]] vn::Vector2<float> outroParallaxPoint(vn::Vector2<float> view, float angle,
                                                    float radius);

// A step's particle move: each moves over moveTime seconds after a delay drawn in
// [0, maxDelay).
struct StepMotion {
    float moveTime = 0.0f;
    float maxDelay = 0.0f;
};
[[nodiscard]] StepMotion outroStepMotion(bool logoStep);

// The two tweens of the aberration curve after a step of move time d: the curve falls
// from 5 to 0 and rises back; the two fill one step time.
struct CurvePulse {
    float fallDelay = 0.0f;
    float fallDuration = 0.0f;
    float riseDelay = 0.0f;
    float riseDuration = 0.0f;
};
[[nodiscard]] CurvePulse outroCurvePulse(float moveTime);

// The zoom-out of chapters 0 to 3: fifty nodes that grow at slightly different rates and
// carry the particles out of the view.
constexpr int outroZoomNodeCount = 50;
constexpr float outroZoomNodeTime = 5.875f;  // each node's growth
constexpr float outroZoomLightTime = 5.125f; // the lights' growth
// The final scale of zoom node z: e^(1 + 0.025 z) x 1.09375 / 1.5.
[[nodiscard]] float outroZoomNodeScale(int z);
// When zoom node z starts growing: 0.03875 (z + 1).
[[nodiscard]] float outroZoomNodeDelay(int z);
// The factor on the lights' scale: e x 1.09375 / 1.5.
[[nodiscard]] float outroZoomLightFactor();
// How far a particle flies out, before its own factor: the half diagonal of the view.
[[nodiscard]] float outroZoomReach(vn::Vector2<float> view);
// The direction in which a particle at offset (from the view's centre) flies out: the
// unit vector, or offset itself when it is zero.
[[nodiscard]] vn::Vector2<float> outroZoomDirection(vn::Vector2<float> offset);

// The colours of the first shape, for the level colour.
struct FirstShapeColors {
    vn::Color clouds;         // c1: both clouds layers, and the background at the start
    vn::Color corners;        // c3
    vn::Color background;     // where the background ends after its fade
    vn::Color lightingShadow; // the second lighting sprite
};
[[nodiscard]] FirstShapeColors outroFirstShapeColors(vn::Color level, float backgroundLevel);

// The cross-fade of one step at v (0 to 1) from the previous level colour to the current
// one. On the logo step the particles and the colour grading turn to white instead.
struct CrossFadeColors {
    vn::Color mixed;          // c
    vn::Color clouds;         // c1
    vn::Color corners;        // c3
    vn::Color background;     // merge(black, c1, backgroundLevel)
    vn::Color lighting;       // the first lighting sprite: c
    vn::Color lightingShadow; // the second: merge(black, c, 0.075)
    vn::Color particles;      // the base of the particles' colours and of the grading
    float hue = 0.0f;         // the grading's sector, between the two hues
};
[[nodiscard]] CrossFadeColors outroCrossFade(vn::Color previous, vn::Color current,
                                             float previousHue, float hue, float v,
                                             float backgroundLevel, bool logoStep);

// A particle's colour: white merged towards base by its tint (0.6 to 1).
[[nodiscard]] vn::Color outroParticleColor(vn::Color base, float tint);

// The logo step's fade of the background to black: v from 1 to 0.
[[nodiscard]] vn::Color outroBackgroundFade(vn::Color held, float v);

// How far a power orb is tinted towards the level colour on the first step: 1 minus the
// orb's luminance, within [0, 1].
[[nodiscard]] float outroOrbTintShare(vn::Color orb);

// The light pair of a shape.
// "#Light{id}.png", "#LightMenu.png" for the menu picture (id 0).
[[nodiscard]] std::string outroLightFrame(int id);
// The first pair's anchor: (0.58, 0.52) for 20, (0.546, 0.49) for 62, else the centre.
[[nodiscard]] vn::Vector2<float> outroLightAnchor(int id);
// Light j's scale (u the interface scale) and full opacity.
[[nodiscard]] float outroLightScale(int j, float u);
[[nodiscard]] float outroLightOpacity(int j);
// The factor per axis that gives a light of size `from` the size `to`; 1 on an axis
// where `from` has no extent.
[[nodiscard]] vn::Vector2<float> outroSizeRatio(vn::Vector2<float> to, vn::Vector2<float> from);

// What a step does with particle i, for a previous shape of previous points and a current
// one of current points (both already within the particle count). Moves: it was on the
// previous shape and takes point i of the current one. Enters: new on this shape; it
// starts on a random point of the previous shape (at the view's centre when that shape is
// empty) and fades in. Leaves: the current shape has no point for it; it flies to a
// random point of the current one and fades out (fades where it is when that shape is
// empty). Idle: on neither shape.
enum class ParticleRole { Moves, Enters, Leaves, Idle };
[[nodiscard]] ParticleRole outroParticleRole(std::size_t i, std::size_t previous,
                                             std::size_t current);

// The points of a shape that particles show: at most the particle count.
[[nodiscard]] std::size_t outroShownPoints(std::size_t points, std::size_t particles);

// One of the first count points, drawn with the engine's generator (random(0, count - 1));
// nothing, and no draw, when there is none to draw from.
[[nodiscard]] std::optional<vn::Vector2<float>>
outroRandomPoint(const std::vector<vn::Vector2<float>>& points, std::size_t count);

// Where a particle new to a shape starts: a point of the previous shape, or the view's
// centre when that shape gave none.
[[nodiscard]] vn::Vector2<float> outroEntryPoint(const std::optional<vn::Vector2<float>>& from,
                                                 vn::Vector2<float> view);
