#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace vn::test {

// A colour on the screen, channels 0..255, alpha left out.
struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;

    bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& pixel);

// Success when every channel of actual lies within tolerance of expected; the failure
// names both colours.
[[nodiscard]] testing::AssertionResult near(const Pixel& actual, const Pixel& expected,
                                            int tolerance = 3);

// What the sRGB back buffer stores (0..255) for a linear value; values outside 0..1 are
// clamped.
[[nodiscard]] int srgbEncode(double linear);

// A PNG file read back (a screenshot the renderer wrote), as 8-bit RGBA.
struct Screenshot {
    int width = 0;
    int height = 0;
    // Four bytes a pixel, rows from the top, as the file stores them.
    std::vector<unsigned char> rgba;

    // False when the file was missing or could not be read.
    [[nodiscard]] bool loaded() const { return !rgba.empty(); }
    // The colour at x, y counted from the top-left corner; both must lie inside the picture.
    [[nodiscard]] Pixel at(int x, int y) const;
};

// The picture in the PNG file at path; an empty one (0 x 0, not loaded) when the file is
// missing or is not a PNG.
[[nodiscard]] Screenshot readScreenshot(const std::string& path);

// How varied a picture is, from every seventh pixel of every seventh row: the number of
// distinct colours and the spread of the green channel (brightest minus darkest).
struct Variety {
    std::size_t colours = 0;
    int greenRange = 0;
};
[[nodiscard]] Variety measureVariety(const Screenshot& shot);

} // namespace vn::test
