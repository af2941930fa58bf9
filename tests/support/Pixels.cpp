#include "tests/support/Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace vn::test {

std::ostream& operator<<(std::ostream& out, const Pixel& pixel) {
    return out << "(" << pixel.r << ", " << pixel.g << ", " << pixel.b << ")";
}

testing::AssertionResult near(const Pixel& actual, const Pixel& expected, int tolerance) {
    if (std::abs(actual.r - expected.r) <= tolerance &&
        std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << actual << " is not " << expected;
}

int srgbEncode(double linear) {
    const double v = std::clamp(linear, 0.0, 1.0);
    const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(s * 255.0));
}

Pixel Screenshot::at(int x, int y) const {
    const unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2]};
}

Screenshot readScreenshot(const std::string& path) {
    Screenshot shot;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 4);
    if (pixels == nullptr) {
        shot.width = 0;
        shot.height = 0;
        return shot;
    }
    shot.rgba.assign(pixels, pixels + static_cast<std::size_t>(shot.width) * shot.height * 4);
    stbi_image_free(pixels);
    return shot;
}

Variety measureVariety(const Screenshot& shot) {
    std::set<int> colours;
    int darkest = 255;
    int brightest = 0;
    for (int y = 0; y < shot.height; y += 7) {
        for (int x = 0; x < shot.width; x += 7) {
            const Pixel p = shot.at(x, y);
            colours.insert(p.r << 16 | p.g << 8 | p.b);
            darkest = std::min(darkest, p.g);
            brightest = std::max(brightest, p.g);
        }
    }
    return {colours.size(), std::max(0, brightest - darkest)};
}

} // namespace vn::test
