/*
 * Keeps a floating-point RGB picture in linear light with premultiplied compositing. Every drawing
 * call ends in blend, which adds the source colour and scales what is there by 1 − alpha, or by 1
 * for additive light. drawStretched samples a source region bilinearly, fill and paint draw flat
 * colour, and greyCopy writes a region's luminance elsewhere on the canvas. save encodes each
 * value with the sRGB curve into an 8-bit PNG.
 */
#include "tools/contact/Canvas.h"

#include "tools/common/ImageFile.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

// Bytes are only scaled to 0..1, with no sRGB decoding, so source texels are taken as already
// linear.
float toLinear(std::uint8_t value) {
    return value / 255.0f;
}

std::uint8_t srgb(float linear) {
    const float c = std::clamp(linear, 0.0f, 1.0f);
    // The sRGB transfer curve. For example, 0.5 gives 1.055 × 0.5^(1/2.4) − 0.055 ≈ 0.7354, which
    // is stored as 188. Values above 1, which additive drawing can produce, are clamped and
    // saturate at 255.
    const float encoded = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::lround(encoded * 255.0f));
}

} // namespace

// background is written as it is, as linear values.
Canvas::Canvas(int width, int height, Linear background)
    : w(width), h(height), pixels(static_cast<std::size_t>(width) * height * 3) {
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = background.r;
        pixels[i + 1] = background.g;
        pixels[i + 2] = background.b;
    }
}

void Canvas::blend(int x, int y, float r, float g, float b, float a, bool additive) {
    if (x < 0 || y < 0 || x >= w || y >= h) {
        return;
    }
    float* p = pixels.data() + (static_cast<std::size_t>(y) * w + x) * 3;
    // Premultiplied "over": the source colour is already scaled by its alpha, so only the
    // destination is scaled, while additive keeps the destination whole. Pixels outside the canvas
    // were dropped above.
    const float keep = additive ? 1.0f : 1.0f - a;
    p[0] = r + p[0] * keep;
    p[1] = g + p[1] * keep;
    p[2] = b + p[2] * keep;
}

void Canvas::drawStretched(const Source& source, int sx, int sy, int sw, int sh, float x, float y,
                           float scaleX, float scaleY, Linear tint, float opacity, bool additive) {
    // A negative scale mirrors the region.
    const bool flipX = scaleX < 0;
    const bool flipY = scaleY < 0;
    scaleX = std::abs(scaleX);
    scaleY = std::abs(scaleY);
    // Rounded up so that a partial pixel is still drawn; for example, sw 3 at scale 1.5 covers 5
    // pixels.
    const int width = static_cast<int>(std::ceil(sw * scaleX));
    const int height = static_cast<int>(std::ceil(sh * scaleY));
    const auto texel = [&](int tx, int ty, int channel) {
        // Clamping to the region repeats its edge texels instead of reading the source outside the
        // region.
        tx = std::clamp(tx, sx, sx + sw - 1);
        ty = std::clamp(ty, sy, sy + sh - 1);
        return toLinear(source.rgba[(static_cast<std::size_t>(ty) * source.width + tx) * 4 +
                                    static_cast<std::size_t>(channel)]);
    };
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            // The pixel's centre in the source, then bilinear between the four texels.
            const float along = (px + 0.5f) / scaleX;
            const float down = (py + 0.5f) / scaleY;
            // Example with scale 2 and sw 4: pixel 0 has along 0.25, so u = sx − 0.25, giving u0 =
            // sx − 1 (clamped to sx) and fu 0.75. Mirrored, along becomes 3.75 and u = sx + 3.25.
            const float u = sx + (flipX ? sw - along : along) - 0.5f;
            const float v = sy + (flipY ? sh - down : down) - 0.5f;
            const int u0 = static_cast<int>(std::floor(u));
            const int v0 = static_cast<int>(std::floor(v));
            const float fu = u - u0;
            const float fv = v - v0;
            float c[4];
            for (int channel = 0; channel < 4; ++channel) {
                const float top =
                    texel(u0, v0, channel) * (1 - fu) + texel(u0 + 1, v0, channel) * fu;
                const float bottom =
                    texel(u0, v0 + 1, channel) * (1 - fu) + texel(u0 + 1, v0 + 1, channel) * fu;
                c[channel] = top * (1 - fv) + bottom * fv;
            }
            // Tint and opacity scale the three colour channels, and opacity alone scales alpha,
            // which keeps the colour premultiplied. The destination corner is rounded to whole
            // pixels.
            blend(static_cast<int>(std::lround(x)) + px, static_cast<int>(std::lround(y)) + py,
                  c[0] * tint.r * opacity, c[1] * tint.g * opacity, c[2] * tint.b * opacity,
                  c[3] * opacity, additive);
        }
    }
}

void Canvas::fill(int x, int y, int width, int height, Linear color, float opacity) {
    for (int py = y; py < y + height; ++py) {
        for (int px = x; px < x + width; ++px) {
            // The colour is premultiplied by opacity to match what blend expects.
            blend(px, py, color.r * opacity, color.g * opacity, color.b * opacity, opacity, false);
        }
    }
}

void Canvas::paint(const std::vector<std::uint8_t>& coverage, int width, int height, int x, int y,
                   Linear color, float opacity) {
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            // For example, coverage 128 at opacity 1 gives alpha ≈ 0.502.
            const float a = coverage[static_cast<std::size_t>(py) * width + px] / 255.0f * opacity;
            blend(x + px, y + py, color.r * a, color.g * a, color.b * a, a, false);
        }
    }
}

void Canvas::greyCopy(int x, int y, int width, int height, int toX, int toY) {
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            // Pixels past the right or bottom edge of either region are skipped.
            if (x + px >= w || y + py >= h || toX + px >= w || toY + py >= h) {
                continue;
            }
            const float* from = pixels.data() + (static_cast<std::size_t>(y + py) * w + x + px) * 3;
            // The weights sum to one, so a pixel that is already grey keeps its value if the two
            // regions overlap.
            const float grey = 0.2126f * from[0] + 0.7152f * from[1] + 0.0722f * from[2];
            float* to = pixels.data() + (static_cast<std::size_t>(toY + py) * w + toX + px) * 3;
            to[0] = to[1] = to[2] = grey;
        }
    }
}

void Canvas::save(const std::string& path) const {
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.channels = 3;
    picture.pixels.resize(pixels.size());
    // Each linear value is clamped and encoded with srgb. The picture has only three channels,
    // since the canvas is opaque.
    std::transform(pixels.begin(), pixels.end(), picture.pixels.begin(), srgb);
    writePng(path, picture);
}

} // namespace tools
