/*
 * Turns a chapter and a step index into the times, colours, scales and particle choices that the
 * ending's steps use. Most functions work from their arguments alone. outroRandomPoint draws from
 * the engine's generator, and outroLightAnchor defers to getPointsAnchor.
 */
#include "game/story/OutroStepMath.h"

#include "engine/core/Platform.h"
#include "game/puzzle/end/EndChoices.h"
#include "game/shell/shared/Levels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr vn::Color white{255, 255, 255, 255};
constexpr vn::Color black{0, 0, 0, 255};
// Worth about 0.729. Zoom node 0 ends at e × 0.729 ≈ 1.98, and node 49 at e^2.225 × 0.729 ≈ 6.75.
constexpr float zoomFactor = 1.09375f / 1.5f;

} // namespace

int outroSetCount(int chapter) {
    // Must equal the length of outroSetIds(4): 7 special ids plus 20 levels.
    return chapter == outroLastChapter ? 27 : 20;
}

std::vector<float> outroStepTimes(int chapter) {
    const int n = outroSetCount(chapter);
    std::vector<float> times;
    times.reserve(static_cast<std::size_t>(n));
    float t = outroFirstStepDelay;
    // Going from n - 2 down to -1 yields n times. For chapter 0 they run 3.25, 6.0, … 55.5. For
    // chapter 4, step k = 1 comes at 69.25, the logo step at 74.0625 and the finale at 76.8125.
    for (int k = n - 2; k >= -1; --k) {
        times.push_back(t);
        t += outroNextStepDelay(chapter, k);
    }
    return times;
}

float outroNextStepDelay(int chapter, int k) {
    // Only the gap after chapter 4's menu step (k = 1) is longer; every other gap is
    // outroStepTime.
    return chapter == outroLastChapter && k == 1 ? outroLogoStepWait : outroStepTime;
}

bool isOutroLogoStep(int chapter, int k) {
    return chapter == outroLastChapter && k == 0;
}

OutroStepStart outroStepStart(int k, bool ended) {
    // k is tested before ended, so the finale call always yields Finish, even after the finale has
    // started.
    if (k < 0) {
        return OutroStepStart::Finish;
    }
    return ended ? OutroStepStart::Stop : OutroStepStart::Show;
}

ParallaxClosing outroParallaxClosing(int chapter, int k) {
    if (chapter == outroLastChapter) {
        // Chapter 4's last level step is k = 1, because k = 0 is the logo.
        if (k != 1) {
            return {};
        }
        return {true, 2.5f, 1.75f, vn::ease::sineOut};
    }
    if (k != 0) {
        return {};
    }
    return {true, 3.5f, 1.0f, vn::ease::quarticOut};
}

vn::Vector2<float> outroParallaxPoint(vn::Vector2<float> view, float angle, float radius) {
    // For a view 720 high and radius 0.1, the point lies 36 px from the centre.
    const float reach = view.y / 2.0f * radius;
    return {view.x / 2.0f + std::cos(angle) * reach, view.y / 2.0f + std::sin(angle) * reach};
}

StepMotion outroStepMotion(bool logoStep) {
    return logoStep ? StepMotion{2.125f, 0.3f} : StepMotion{1.15f, 0.15f};
}

CurvePulse outroCurvePulse(float moveTime) {
    // The four parts always sum to 2.75, one step time, whatever moveTime is. At 1.15 they are
    // 0.43125, 0.575, 0.125 and 1.61875; at 2.125 the rise lasts 0.765625.
    return {moveTime * 0.375f, moveTime * 0.5f, 0.125f, 2.625f - moveTime * 0.875f};
}

float outroZoomNodeScale(int z) {
    return std::exp(1.0f + 0.025f * static_cast<float>(z)) * zoomFactor;
}

float outroZoomNodeDelay(int z) {
    // Node 0 starts at 0.03875 s and node 49 at 1.9375 s.
    return 0.03875f * static_cast<float>(z + 1);
}

float outroZoomLightFactor() {
    // Equal to the final scale of zoom node 0.
    return std::numbers::e_v<float> * zoomFactor;
}

float outroZoomReach(vn::Vector2<float> view) {
    // For 1280 × 720 this is hypot(640, 360) ≈ 734.3.
    return std::hypot(view.x / 2.0f, view.y / 2.0f);
}

vn::Vector2<float> outroZoomDirection(vn::Vector2<float> offset) {
    const float length = std::hypot(offset.x, offset.y);
    // The exact zero test avoids dividing by zero for a particle at the very centre.
    if (length == 0.0f) {
        return offset;
    }
    return {offset.x / length, offset.y / length};
}

FirstShapeColors outroFirstShapeColors(vn::Color level, float backgroundLevel) {
    // These are the same formulas that outroCrossFade applies to its mixed colour c, here taken
    // with the level colour.
    const vn::Color c1 = vn::Color::merge(white, level, 0.875f);
    return {c1, vn::Color::merge(black, level, backgroundLevel * 0.02f),
            vn::Color::merge(black, c1, backgroundLevel), vn::Color::merge(black, level, 0.075f)};
}

CrossFadeColors outroCrossFade(vn::Color previous, vn::Color current, float previousHue, float hue,
                               float v, float backgroundLevel, bool logoStep) {
    CrossFadeColors colors;
    const vn::Color c = vn::Color::merge(previous, current, v);
    colors.mixed = c;
    colors.clouds = vn::Color::merge(white, c, 0.875f);
    // With backgroundLevel at its default of 0.2, the corners merge with weight 0.004 and the
    // background with weight 0.2.
    colors.corners = vn::Color::merge(black, c, backgroundLevel * 0.02f);
    colors.background = vn::Color::merge(black, colors.clouds, backgroundLevel);
    colors.lighting = c;
    colors.lightingShadow = vn::Color::merge(black, c, 0.075f);
    // On the logo step the particles leave the previous colour for white rather than for the
    // current colour.
    colors.particles = logoStep ? vn::Color::merge(previous, white, v) : c;
    colors.hue = vn::lerp(previousHue, hue, v);
    return colors;
}

vn::Color outroParticleColor(vn::Color base, float tint) {
    return vn::Color::merge(white, base, tint);
}

vn::Color outroBackgroundFade(vn::Color held, float v) {
    return vn::Color::merge(black, held, v);
}

float outroOrbTintShare(vn::Color orb) {
    // The weights are the Rec. 709 luma coefficients. White gives a share of 0; outroBlue gives
    // luminance ≈ 0.431, so a share of ≈ 0.569.
    const float luminance =
        (0.2126f * static_cast<float>(orb.r) + 0.7152f * static_cast<float>(orb.g) +
         0.0722f * static_cast<float>(orb.b)) /
        255.0f;
    return std::clamp(1.0f - luminance, 0.0f, 1.0f);
}

std::string outroLightFrame(int id) {
    // Id 20, for example, gives "#Light20.png".
    return id == 0 ? std::string("#LightMenu.png") : "#Light" + std::to_string(id) + ".png";
}

vn::Vector2<float> outroLightAnchor(int id) {
    return getPointsAnchor(id);
}

float outroLightScale(int j, float u) {
    // Light 0 is the larger and fainter one: at u = 1 it has scale 5.25 at opacity 0.5, against
    // 3.75 at opacity 0.75.
    return u * (j == 0 ? 5.25f : 3.75f);
}

float outroLightOpacity(int j) {
    return j == 0 ? 0.5f : 0.75f;
}

vn::Vector2<float> outroSizeRatio(vn::Vector2<float> to, vn::Vector2<float> from) {
    // An axis where `from` is zero keeps factor 1 instead of dividing by zero.
    return {from.x != 0.0f ? to.x / from.x : 1.0f, from.y != 0.0f ? to.y / from.y : 1.0f};
}

ParticleRole outroParticleRole(std::size_t i, std::size_t previous, std::size_t current) {
    // With previous 3000 and current 2000, particles 0–1999 move, 2000–2999 leave and the rest
    // stay idle. With current 4000, particles 3000–3999 enter.
    if (i < current) {
        return i < previous ? ParticleRole::Moves : ParticleRole::Enters;
    }
    return i < previous ? ParticleRole::Leaves : ParticleRole::Idle;
}

std::size_t outroShownPoints(std::size_t points, std::size_t particles) {
    return std::min(points, particles);
}

std::optional<vn::Vector2<float>> outroRandomPoint(const std::vector<vn::Vector2<float>>& points,
                                                   std::size_t count) {
    // Clamping keeps the drawn index inside the vector even when count exceeds its size.
    count = std::min(count, points.size());
    if (count == 0) {
        return std::nullopt;
    }
    return points[static_cast<std::size_t>(random(0, static_cast<int>(count) - 1))];
}

vn::Vector2<float> outroEntryPoint(const std::optional<vn::Vector2<float>>& from,
                                   vn::Vector2<float> view) {
    // view × 0.5 is the view's centre.
    return from.value_or(view * 0.5f);
}
