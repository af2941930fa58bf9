/*
 * CPU versions of the game's fragment effects. Each one computes the colour a single fragment
 * should get from its texture coordinates, window position, vertex colour and uniforms, so display
 * tests can compare rendered pixels against it. Every texture read goes through Image::sample,
 * which repeats linear filtering with clamp-to-edge on top of texel. blur, aberration and sharpen
 * combine several such samples. color and the graded aberration share grade for the colour curve.
 * Results come back unclamped.
 */
#include "tests/game/shell/effects/EffectReference.h"

#include <algorithm>
#include <cmath>

namespace reference {

namespace {

// Mixes each component separately. A t outside 0..1 extrapolates, which sharpen relies on with
// 1.5.
Vec4 mix(const Vec4& a, const Vec4& b, float t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t,
            a[3] + (b[3] - a[3]) * t};
}

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// The bounds are inclusive, so a tap lying exactly on 0 or 1 still counts as inside.
bool inside(Vec2 p) {
    return p[0] >= 0.0f && p[0] <= 1.0f && p[1] >= 0.0f && p[1] <= 1.0f;
}

float distance(Vec2 a, Vec2 b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// Column-major 3 x 3 matrix times vector.
Vec3 times(const std::array<Vec3, 3>& columns, Vec3 v) {
    Vec3 out{};
    for (int row = 0; row < 3; ++row) {
        // columns[k][row] is the entry in that row and column k.
        out[row] = columns[0][row] * v[0] + columns[1][row] * v[1] + columns[2][row] * v[2];
    }
    return out;
}

} // namespace

Vec4 Image::texel(int i, int j) const {
    // Clamping the indices makes reads past the picture repeat its edge texels.
    i = std::clamp(i, 0, width - 1);
    j = std::clamp(j, 0, height - 1);
    // Rows are stored bottom first, 4 bytes a texel, at index (j * width + i) * 4.
    const std::uint8_t* p = &bytes[(std::size_t(j) * width + i) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Vec4 Image::sample(Vec2 uv) const {
    // The half-texel shift sends texel centres to whole indices. With width 500, u = 0.5 / 500
    // gives x = 0 and fx = 0, which returns texel 0 unmixed.
    const float x = uv[0] * static_cast<float>(width) - 0.5f;
    const float y = uv[1] * static_cast<float>(height) - 0.5f;
    const int i = static_cast<int>(std::floor(x));
    const int j = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(i);
    const float fy = y - static_cast<float>(j);
    // j counts from the bottom, so row j + 1 is the upper one.
    const Vec4 bottom = mix(texel(i, j), texel(i + 1, j), fx);
    const Vec4 top = mix(texel(i, j + 1), texel(i + 1, j + 1), fx);
    return mix(bottom, top, fy);
}

Vec4 blur(const Image& texture, const Fragment& f, int axis, bool alphaOnly) {
    // The centre weight plus twice the other 14 adds up to 1.
    static constexpr float weights[15] = {0.06747f,  0.066542f, 0.063832f, 0.05956f,  0.054054f,
                                          0.047716f, 0.04097f,  0.034216f, 0.027795f, 0.021961f,
                                          0.016878f, 0.012617f, 0.009173f, 0.006488f, 0.004463f};
    Vec4 sum = texture.sample(f.uv);
    for (float& channel : sum) {
        channel *= weights[0];
    }
    for (int side : {1, -1}) {
        for (int k = 1; k <= 14; ++k) {
            Vec2 p = f.uv;
            // Taps are 0.002 apart in texture space, on the side given by side.
            p[axis] += static_cast<float>(side * k) * 0.002f;
            if (!inside(p)) {
                // A side stops at its first tap outside the texture, and the farther taps are
                // dropped too. Near an edge the weights then add up to less than 1.
                break;
            }
            const Vec4 s = texture.sample(p);
            for (int c = 0; c < 4; ++c) {
                sum[c] += s[c] * weights[k];
            }
        }
    }
    // The shadow blur is black and keeps only blurred alpha times vertex alpha. The colour blur
    // keeps the blurred RGB but takes its alpha from the vertex.
    if (alphaOnly) {
        return {0.0f, 0.0f, 0.0f, sum[3] * f.color[3]};
    }
    return {sum[0], sum[1], sum[2], f.color[3]};
}

Vec3 grade(Vec3 s, const Grading& g) {
    Vec3 c{};
    for (int i = 0; i < 3; ++i) {
        const float sigmoid =
            1.0f / (1.0f + std::exp(-g.curve[i] * ((s[i] * 0.9f + 0.05f) - g.shift[i])));
        c[i] = sigmoid / g.temp1[i] - g.temp2[i];
    }
    const float m = std::max({c[0], c[1], c[2]});
    for (float& channel : c) {
        // Dividing by the largest channel and multiplying back leaves that channel unchanged. The
        // power shift[3] only reshapes the others relative to it.
        channel = std::pow(channel / m, g.shift[3]) * m;
    }
    c = times({{{2.671471f, -1.025107f, 0.06100095f},
                {-1.267236f, 1.984091f, -0.2236708f},
                {-0.4109956f, 0.04395025f, 1.159021f}}},
              c);
    const float grey = c[0] * 0.3f + c[1] * 0.59f + c[2] * 0.11f;
    for (float& channel : c) {
        // temp1[3] = 1 keeps the colour, and 0 turns it into the grey of the weights above.
        channel = (1.0f - g.temp1[3]) * grey + g.temp1[3] * channel;
    }
    c = times({{{0.5003034f, 0.2579689f, 0.02345179f},
                {0.3380976f, 0.6761953f, 0.1126993f},
                {0.1645898f, 0.06583585f, 0.8668396f}}},
              c);
    // curve[3] sets the strength: 0 returns the input, 1 the fully graded colour.
    return {mix(s[0], c[0], g.curve[3]), mix(s[1], c[1], g.curve[3]), mix(s[2], c[2], g.curve[3])};
}

// The texture's alpha is ignored; the vertex alpha alone sets it.
Vec4 color(const Image& texture, const Fragment& f, const Grading& g) {
    const Vec4 s = texture.sample(f.uv);
    const Vec3 c = grade({s[0], s[1], s[2]}, g);
    return {c[0], c[1], c[2], f.color[3]};
}

Vec4 aberration(const Image& texture, const Fragment& f, Vec4 curve, Vec4 properties,
                const Grading* graded) {
    const Vec2 c0 = {f.uv[0] - 0.5f, f.uv[1] - 0.5f};
    const Vec2 c1 = {c0[0] * properties[0], c0[1]};
    // t grows with the distance from the centre, where x is stretched by properties[0]. The
    // distance is scaled by properties[2] and raised to curve[0], then multiplied by curve[1].
    const float t = curve[1] * std::pow(std::hypot(c1[0], c1[1]) * properties[2], curve[0]);
    Vec3 sum{};
    // Where |t| is within properties[1], a single plain sample is taken, so the middle of the
    // picture is copied.
    if (std::fabs(t) <= properties[1]) {
        const Vec4 s = texture.sample(f.uv);
        if (graded == nullptr) {
            return s;
        }
        sum = {s[0], s[1], s[2]};
    } else {
        const auto at = [&](float factor) {
            // A sample point is the centre offset divided by 1 + factor * t. With t > 0, negative
            // factors land farther out and positive ones nearer the centre.
            return Vec2{c0[0] / (1.0f + factor * t) + 0.5f, c0[1] / (1.0f + factor * t) + 0.5f};
        };
        const auto add = [&](Vec2 p, Vec3 weight) {
            const Vec4 s = texture.sample(p);
            for (int i = 0; i < 3; ++i) {
                sum[i] += s[i] * weight[i];
            }
        };
        const std::pair<float, Vec3> outer[4] = {{-0.125f, {1, 1, 0}},
                                                 {-0.25f, {1, 0.5f, 0}},
                                                 {-0.375f, {1, 0, 0}},
                                                 {-0.5f, {0.5f, 0, 0.5f}}};
        // Once an outer point leaves the texture the remaining outer points are skipped, because
        // they lie still farther out.
        for (const auto& [factor, weight] : outer) {
            if (!inside(at(factor))) {
                break;
            }
            add(at(factor), weight);
        }
        add(f.uv, {0.5f, 1, 0.5f});
        add(at(0.125f), {0, 1, 1});
        add(at(0.25f), {0, 0.5f, 1});
        add(at(0.375f), {0, 0, 1});
        // Each channel's weights over all 8 samples add up to 4, so with no sample skipped the
        // 0.25 turns the sum into an average.
        for (float& channel : sum) {
            channel *= 0.25f;
        }
    }
    if (graded != nullptr) {
        sum = grade(sum, *graded);
    }
    // Alpha is 1 on this path. Only the ungraded early return keeps the texture's alpha.
    return {sum[0], sum[1], sum[2], 1.0f};
}

Vec4 circleSaturation(const Image& texture, const Fragment& f, Vec4 center, Vec4 properties) {
    const float inside =
        distance(f.position, {center[0], center[1]}) <= properties[2] ? 1.0f : 0.0f;
    const Vec4 s = texture.sample(f.uv);
    Vec4 c{};
    for (int i = 0; i < 3; ++i) {
        // The texture's red is a brightness mask. Outside, it scales the vertex colour times
        // properties[1]; inside, it scales white.
        c[i] = mix(f.color[i] * properties[1], 1.0f, inside) * s[0];
    }
    c[3] = f.color[3] * s[1];
    const float luminance = c[0] * 0.2126f + c[1] * 0.7152f + c[2] * 0.0722f;
    for (int i = 0; i < 3; ++i) {
        // Only the inside moves towards luminance, by properties[0]. Both sides are then
        // premultiplied by the alpha, which is vertex alpha times texture green.
        c[i] = mix(c[i], luminance, inside * properties[0]) * c[3];
    }
    return c;
}

Vec4 lighting(const Image& texture, const Fragment& f, Vec4 properties, float noise) {
    const float d = distance(f.position, {properties[0], properties[1]});
    const float s = texture.sample(f.uv)[0];
    const float l =
        std::clamp(1.0f - std::max(std::min(4.0f * (1.0f - d / properties[0]), 1.0f), s) +
                       0.1625f * (noise - 0.5f),
                   0.0f, 1.0f);
    return {f.color[0] * l, f.color[1] * l, f.color[2] * l, f.color[3] * l};
}

Vec4 gamma(const Image& texture, const Fragment& f, Vec4 amount) {
    // The red is raised to 1 / amount. With amount 2.2, a red of 0.5 gives about 0.73.
    const float s = std::pow(texture.sample(f.uv)[0], 1.0f / amount[0]);
    return {f.color[0] * s, f.color[1] * s, f.color[2] * s, 1.0f};
}

Vec4 shadows(const Image& texture, const Fragment& f, Vec4 amount) {
    const float s = texture.sample(f.uv)[3];
    // The vertex colour is premultiplied, and alpha grows by 0.7 * amount times the texture's
    // alpha.
    return {f.color[0] * f.color[3], f.color[1] * f.color[3], f.color[2] * f.color[3],
            f.color[3] + 0.7f * amount[0] * s};
}

Vec4 fixedShadows(const Image& mask, const Image& light, const Fragment& f, float viewTexelY,
                  const Vec4* outro) {
    const float s = 0.45f * mask.sample(f.uv)[3];
    const float y = 1.0f - f.position[1] * viewTexelY;
    // y is 0 at the top of the view and 1 at the bottom. In the top fifth, g runs from -1 at the
    // top to 0, so the light's weight 1 + 0.2g drops to 0.8. Below that it is 1.
    const float g = 1.0f - y >= 0.8f ? (y - 0.2f) / 0.2f : 0.0f;
    Vec2 lightAt = f.uv;
    if (outro != nullptr && (*outro)[0] > 0.5f) {
        // In the outro, a first property above 0.5 reads the light turned half a turn around the
        // centre.
        lightAt = {1.0f - f.uv[0], 1.0f - f.uv[1]};
    }
    const float lit = light.sample(lightAt)[0];
    const float under = (outro != nullptr ? 0.2125f : 0.6f) * s;
    const float alpha = mix(f.color[3] + 0.7f * s, under, (1.0f + 0.2f * g) * lit);
    Vec4 result = {f.color[0] * f.color[3], f.color[1] * f.color[3], f.color[2] * f.color[3],
                   alpha};
    if (outro != nullptr) {
        // The outro result is pulled 6.25% towards opaque black.
        result = mix(result, {0, 0, 0, 1}, 0.0625f);
    }
    return result;
}

Vec4 sharpen(const Image& texture, const Fragment& f, Vec2 viewTexel) {
    const auto at = [&](float dx, float dy) {
        return texture.sample({f.uv[0] + dx * viewTexel[0], f.uv[1] + dy * viewTexel[1]});
    };
    const Vec4 centre = at(0, 0);
    Vec3 blurred{};
    for (int c = 0; c < 3; ++c) {
        // The 3 x 3 kernel's weights add up to 1, and its taps are one view pixel apart.
        blurred[c] = 0.225806f * centre[c] +
                     0.150538f * (at(-1, 0)[c] + at(1, 0)[c] + at(0, -1)[c] + at(0, 1)[c]) +
                     0.0430108f * (at(-1, -1)[c] + at(1, -1)[c] + at(-1, 1)[c] + at(1, 1)[c]);
    }
    const auto luminance = [](const auto& c) {
        return c[0] * 0.3278688f + c[1] * 0.6557377f + c[2] * 0.01639344f;
    };
    const float l = luminance(centre);
    // This reduces to 0.5 * (1 - l + blurred luminance). It is 0.5 when a texel matches its
    // neighbours, where the smoothstep is also 0.5 and factor comes out as 1.
    const float x =
        std::clamp(((0.5f * (l + 1.0f - luminance(blurred))) - 1.0f) / -1.0f, 0.0f, 1.0f);
    const float smooth = x * x * (3.0f - 2.0f * x);
    // Extrapolating by 1.5 pushes the luminance away from the blur. Dividing by l scales the
    // colour to the new luminance, so l must not be 0.
    const float factor = mix(l, 1.0f - 2.0f * (1.0f - l) * smooth, 1.5f) / l;
    return {centre[0] * factor, centre[1] * factor, centre[2] * factor, 1.0f};
}

Vec4 sticker(const Image& texture, const Fragment& f) {
    const Vec4 s = texture.sample(f.uv);
    // Equal red and green means a grey texel, which tints the vertex colour.
    if (s[0] == s[1]) {
        return {f.color[0] * s[0], f.color[1] * s[0], f.color[2] * s[0], f.color[3] * s[3]};
    }
    // Otherwise the pixel becomes a plain grey. A vertex red of 0 gives 1 - g / r, and any other
    // vertex red gives the texel's red.
    const float grey = f.color[0] == 0.0f ? 1.0f - s[1] / s[0] : s[0];
    return {grey, grey, grey, f.color[3] * s[3]};
}

} // namespace reference
