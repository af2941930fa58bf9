#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture composited in linear light and premultiplied alpha, as the game's render targets
// hold it, and saved through the sRGB encoding of the game's back buffer: what is drawn here
// looks as it does in the game.
namespace tools {

struct Linear {
    float r = 0, g = 0, b = 0;
};

// An image to draw from: premultiplied RGBA8, rows top first.
struct Source {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class Canvas {
public:
    Canvas(int width, int height, Linear background);

    [[nodiscard]] int width() const { return w; }
    [[nodiscard]] int height() const { return h; }

    // Draws the region (sx, sy, sw, sh) of source scaled by `scale` with its top-left corner
    // at (x, y), tinted by tint (multiplied, as a sprite's colour) at opacity, over what is
    // there; additive adds light instead (the premultiplied-additive sprites). Bilinear.
    void draw(const Source& source, int sx, int sy, int sw, int sh, float x, float y, float scale,
              Linear tint = {1, 1, 1}, float opacity = 1.0f, bool additive = false) {
        drawStretched(source, sx, sy, sw, sh, x, y, scale, scale, tint, opacity, additive);
    }
    // The same with a scale of its own along each axis.
    void drawStretched(const Source& source, int sx, int sy, int sw, int sh, float x, float y,
                       float scaleX, float scaleY, Linear tint = {1, 1, 1}, float opacity = 1.0f,
                       bool additive = false);

    // A filled rectangle.
    void fill(int x, int y, int width, int height, Linear color, float opacity = 1.0f);

    // Coverage 0..255 (rows top first) painted in color with its top-left at (x, y).
    void paint(const std::vector<std::uint8_t>& coverage, int width, int height, int x, int y,
               Linear color, float opacity = 1.0f);

    // The picture as sRGB, optionally in grey scale (luminance), into a PNG file.
    void save(const std::string& path) const;

    // Copies the region into another place of the canvas in grey scale (Rec. 709 luminance).
    void greyCopy(int x, int y, int width, int height, int toX, int toY);

private:
    void blend(int x, int y, float r, float g, float b, float a, bool additive);

    int w;
    int h;
    std::vector<float> pixels; // r, g, b per pixel, linear, opaque
};

} // namespace tools
