/*
 * Picks a random level colour and turns a colour into grading uniforms. Candidate hues are scored
 * against the recent hues in GameData, and the best one is kept. Its saturation is drawn between
 * two per-sector bounds, which sectorValue reads from the hue tables. The grading functions
 * compute uniforms per channel and write them to both grading programs.
 */
#include "game/shell/background/LevelColor.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"

#include <algorithm>
#include <cmath>
#include <limits>

const HueTable saturationMaximum = {
    0.875f, 0.975f, 1.0f, 1.0f,   1.0f,   1.0f,   1.0f,   1.0f, 0.8625f, 0.85f, 0.9125f, 0.9875f,
    0.975f, 1.0f,   1.0f, 0.875f, 0.725f, 0.725f, 0.725f, 0.8f, 0.925f,  0.95f, 0.9375f, 0.9125f};
const HueTable saturationMinimum = {0.8125f, 0.85f, 0.875f,  0.875f, 0.875f, 0.875f, 0.875f, 0.85f,
                                    0.8f,    0.8f,  0.8375f, 0.85f,  0.85f,  0.875f, 0.875f, 0.775f,
                                    0.7f,    0.7f,  0.6875f, 0.75f,  0.8f,   0.8f,   0.8f,   0.8f};
const HueTable curveStrength = {0.2f, 0.2f, 0.225f, 0.225f, 0.225f, 0.225f, 0.2f,  0.2f,
                                0.2f, 0.2f, 0.225f, 0.2f,   0.225f, 0.25f,  0.25f, 0.225f,
                                0.2f, 0.2f, 0.2f,   0.225f, 0.2f,   0.2f,   0.2f,  0.2f};
const HueTable temperatureStrength = {2.5f, 2.75f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 2.75f,
                                      3.0f, 3.0f,  3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f,
                                      3.0f, 3.0f,  3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f};

namespace {

// Enough for any satisfiable request: a window of 1 degree is hit once in ~360 tries.
constexpr int maximumTries = 20000;

// Wraps the index in both directions, so -1 reads entry 23 and 24 reads entry 0.
float entry(const HueTable& table, int index) {
    return table[static_cast<std::size_t>(((index % 24) + 24) % 24)];
}

float uniform() {
    // The generator's output divided by 2^32.
    return static_cast<float>(static_cast<double>(vn::getGenerator()()) / 4294967296.0);
}

// How far the hue h breaks the rules of getRandomColor, in degrees; 0 when it keeps them.
float violation(const GameData& data, float h, float minDistance, float maxStep, int recentCount) {
    // The distance to the newest recent hue counts around the circle: h = 350 and 10 are 20 apart.
    // recentHues[0] is read even when recentCount is 0. With h = 100, a newest hue of 90, maxStep
    // 30 and minDistance 20, the step term is 0 and that entry adds 20 - 10 = 10.
    const float d0 = std::fabs(h - data.recentHues[0]);
    float broken = std::max(0.0f, std::min(d0, 360.0f - d0) - maxStep);
    for (int i = 0; i < recentCount; ++i) {
        const float d = std::fabs(data.recentHues[static_cast<std::size_t>(i)] - h);
        broken += std::max(0.0f, minDistance - std::min(d, 360.0f - d));
    }
    return broken;
}

std::array<float, 3> channels(const vn::Color& colour) {
    return {static_cast<float>(colour.r), static_cast<float>(colour.g),
            static_cast<float>(colour.b)};
}

template <typename Apply>
void forGradingPrograms(vn::Core* core, Apply apply) {
    const auto* data = static_cast<const GameData*>(core->getUserData());
    // Programs that are still null are skipped.
    for (vn::Shader::Program* program : {data->colorProgram, data->coloredChromaticAberration}) {
        if (program != nullptr) {
            apply(program);
        }
    }
}

} // namespace

float sectorValue(const HueTable& table, float x) {
    // At x = 3.2, whole is 3 and f is 0.2, so the result is lerp(entry 2, entry 3, 0.4). At x =
    // 3.7 it is lerp(entry 3, entry 4, 0.4).
    const float whole = std::trunc(x);
    const auto i = static_cast<int>(whole);
    const float f = x - whole;
    if (f < 0.5f) {
        return vn::lerp(entry(table, i - 1), entry(table, i), 2.0f * f);
    }
    return vn::lerp(entry(table, i), entry(table, i + 1), 2.0f * (f - 0.5f));
}

void getRandomColor(GameData* data, float minDistance, float maxStep, int recentCount) {
    // Keeps both the rule loop and the shift inside recentHues.
    recentCount = std::clamp(recentCount, 0, static_cast<int>(data->recentHues.size()));
    float h = 0.0f;
    float best = std::numeric_limits<float>::infinity();
    // Candidates fall in [0, 359). The lowest score wins, the first score of 0 ends the search,
    // and after maximumTries the best one so far is used.
    for (int tries = 0; tries < maximumTries; ++tries) {
        const float candidate = uniform() * 359.0f;
        const float broken = violation(*data, candidate, minDistance, maxStep, recentCount);
        if (broken < best) {
            best = broken;
            h = candidate;
        }
        if (broken == 0.0f) {
            break;
        }
    }
    if (best > 0.0f) {
        vn::log<vn::LogLevel::Warning>(
            "Glimmerfall",
            "No hue lies within {} degrees of the last one and {} degrees from the recent ones; "
            "using {:.1f} degrees, the closest found.",
            maxStep, minDistance, h);
    }

    // Moves entries 0 to recentCount - 2 down by one and drops entry recentCount - 1, so that
    // entry 0 is free for the new hue. With recentCount 0, recentHues is left as it is.
    for (int i = recentCount - 1; i > 0; --i) {
        data->recentHues[static_cast<std::size_t>(i)] =
            data->recentHues[static_cast<std::size_t>(i - 1)];
    }
    if (recentCount > 0) {
        data->recentHues[0] = h;
    }
    data->previousColor = data->color;
    data->previousHueIndex = data->hueIndex;

    // The 7.5-degree offset centres the sectors: h = 100 gives 107.5 / 15, about 7.17, and h = 0
    // gives 0.5, which is where entry 0 holds.
    const float x = std::fmod(h + 7.5f, 360.0f) / 15.0f;
    const float high = sectorValue(saturationMaximum, x);
    const float low = sectorValue(saturationMinimum, x);
    const float saturation = low + uniform() * (high - low);
    data->color = vn::Color::fromHSV(h, saturation, 1.0f);
    data->hueIndex = x;
}

void setColorTemperature(vn::Core* core, const vn::Color& colour, float sector, float strength) {
    vn::Vector4<float> curve;
    vn::Vector4<float> temperature;
    vn::Vector3<float> offset;
    const std::array<float, 3> c = channels(colour);
    float* curves[3] = {&curve.x, &curve.y, &curve.z};
    float* temperatures[3] = {&temperature.x, &temperature.y, &temperature.z};
    float* offsets[3] = {&offset.x, &offset.y, &offset.z};
    for (std::size_t i = 0; i < 3; ++i) {
        // For c = 127.5 and strength 1, the bracket is 0, so k = 8, sig = 1 / (e^4 + 1), about
        // 0.0180, t is about 0.9640 and u is about 0.0187. A larger c lowers k when strength is
        // positive.
        const float k = 8.0f + (0.75f - c[i] / 170.0f) * strength;
        const float sig = 1.0f / (std::exp(k / 2.0f) + 1.0f);
        const float t = 1.0f - 2.0f * sig;
        *curves[i] = k;
        *temperatures[i] = t;
        *offsets[i] = sig / t;
    }
    curve.w = sectorValue(curveStrength, sector);
    temperature.w = sectorValue(temperatureStrength, sector);
    forGradingPrograms(core, [&](vn::Shader::Program* program) {
        program->setUniform("colorCurve", curve);
        program->setUniform("colorTemp1", temperature);
        program->setUniform("colorTemp2", offset);
    });
}

void setColorShift(vn::Core* core, const vn::Color& colour, float strength) {
    const std::array<float, 3> c = channels(colour);
    // For c = 127.5 the bracket is 0, so the shift stays 0.36 at any strength.
    const auto shift = [&](std::size_t i) { return 0.36f + (0.03f - c[i] / 4250.0f) * strength; };
    const vn::Vector4<float> value{shift(0), shift(1), shift(2), 0.5f};
    forGradingPrograms(
        core, [&](vn::Shader::Program* program) { program->setUniform("colorShift", value); });
}

void setColorGrading(vn::Core* core, const vn::Color& colour, float sector,
                     float temperatureStrength, float shiftStrength) {
    setColorTemperature(core, colour, sector, temperatureStrength);
    setColorShift(core, colour, shiftStrength);
}
