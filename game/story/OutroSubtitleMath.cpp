/*
 * Computes the narration's geometry and timing as plain functions of their inputs: band corners
 * and offsets, spawn-delay ranges, the spawn cursor's walk, a mote's drift, look and target, the
 * spacing test and the dimming near a line. The only state touched is the caller's cursor, moved
 * in place by advanceSpawnCursor and walkSpawnCursor. walkSpawnCursor combines spawnTriesPerPass,
 * spawnPassRadius and advanceSpawnCursor with the caller's clear test.
 */
#include "game/story/OutroSubtitleMath.h"

#include "engine/core/Platform.h"

#include <algorithm>
#include <cmath>

float subtitleBandTop(float labelY, float s) {
    return labelY - 32.0f * s;
}

float subtitleBandSlide(float s) {
    return 288.0f * s;
}

std::array<vn::Vector2<float>, 4> subtitleBandCorners(int quad, float labelWidth, float s) {
    const float half = (labelWidth + 48.0f * s) / 2.0f;
    const float box = 64.0f * s;
    // Any quad other than 0 takes the gradient's rows. With s 1 and a 100-wide label, half is 74,
    // the box runs from 0 to 64 and the gradient from 63 to 319.
    const float top = quad == 0 ? 0.0f : box - 1.0f;
    const float bottom = quad == 0 ? box : box - 1.0f + 256.0f * s;
    return {{{-half, top}, {half, top}, {half, bottom}, {-half, bottom}}};
}

SpawnDelays spawnDelays(float v) {
    // At v 0.5 the range is [0.1875, 0.49375).
    return {0.375f - v * 0.375f, 0.875f - v * 0.7625f};
}

float spawnDelay(SpawnDelays delays, float r) {
    return delays.min + r * (delays.max - delays.min);
}

float spawnPassRadius(int pass) {
    return 200.0f - 20.0f * static_cast<float>(pass);
}

int spawnTriesPerPass(std::size_t count) {
    // 100 points give 100 x 0.0625 = 6.25, so 6 tries; fewer than 16 points give the floor of 1.
    return std::max(1, static_cast<int>(static_cast<float>(count) * 0.5f * 0.125f));
}

void advanceSpawnCursor(int& cursor, std::size_t count) {
    ++cursor;
    // Past the last point, or from a negative cursor, it wraps to 0.
    if (cursor < 0 || static_cast<std::size_t>(cursor) >= count) {
        cursor = 0;
    }
}

std::optional<std::size_t> walkSpawnCursor(int& cursor, std::size_t count,
                                           const std::function<bool(std::size_t, float)>& clear) {
    if (count == 0) {
        return std::nullopt;
    }
    const int tries = spawnTriesPerPass(count);
    std::size_t candidate = 0;
    for (int pass = 1; pass <= spawnPasses; ++pass) {
        const float radius = spawnPassRadius(pass);
        for (int attempt = 0; attempt < tries; ++attempt) {
            advanceSpawnCursor(cursor, count);
            candidate = static_cast<std::size_t>(cursor);
            if (clear(candidate, radius)) {
                // The break only ends this pass's tries; the next pass still moves the cursor on
                // from the candidate found.
                break;
            }
        }
    }
    return candidate;
}

float spawnDrift(float r, float s) {
    return 25.0f * s + r * (60.0f * s - 25.0f * s);
}

vn::Vector2<float> spawnTarget(vn::Vector2<float> start, vn::Vector2<float> centre,
                               float distance) {
    vn::Vector2<float> direction = start - centre;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length > 0.0f) {
        // A start on the centre keeps a zero direction, so start itself comes back.
        direction = direction / length;
    }
    return start + direction * distance;
}

SpawnLook spawnLook(float r2, float r3, float r4, float u) {
    SpawnLook look;
    look.size = (r2 * 0.775f + 0.75f) * u;
    look.fade = r3 * 0.5f + 1.5f;
    look.hold = r4 + 1.5f + look.fade;
    return look;
}

bool isClearOf(vn::Vector2<float> point, float distance, const SpawnObstacle& other) {
    const auto squared = [point](vn::Vector2<float> q) {
        const vn::Vector2<float> d = point - q;
        return d.x * d.x + d.y * d.y;
    };
    const float nearest =
        std::min({squared(other.start), squared(other.target), squared(other.position)});
    // A squared distance equal to the limit counts as clear.
    return !(distance * distance > nearest);
}

float dimmedOpacity(vn::Rect<float> lineBox, float h, float lineOpacity, vn::Vector2<float> p,
                    float own) {
    const vn::Rect<float> grown(lineBox.x - h, lineBox.y - h, lineBox.width + 2.0f * h,
                                lineBox.height + 2.0f * h);
    const float amount = vn::clamp(lineOpacity * 1.5f, 0.0f, 1.0f);
    float shown = 0.0f;
    if (!grown.contains(p)) {
        if (h > 0.0f) {
            const float dx = std::max({0.0f, grown.x - p.x, p.x - (grown.x + grown.width)});
            const float dy = std::max({0.0f, grown.y - p.y, p.y - (grown.y + grown.height)});
            const float distance = std::sqrt(dx * dx + dy * dy);
            // With h 10, a mote 5 outside the grown box and own 0.8, shown is 0.4; with line
            // opacity 0.4 amount is 0.6 and the result 0.8 + (0.4 - 0.8) x 0.6 = 0.56.
            shown = vn::clamp(std::min(h, distance) / h * own, 0.0f, 1.0f);
        } else {
            // No margin to fade across: outside the box a mote shows whole.
            shown = vn::clamp(own, 0.0f, 1.0f);
        }
    }
    return vn::lerp(own, shown, amount);
}
