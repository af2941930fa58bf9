#include "engine/assets/Image.h"

#include "tests/support/ImageFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vn::detail::ImageFormat;

vn::detail::DecodedImage decodeExact(const std::string& bytes) {
    const std::vector<char> exact(bytes.begin(), bytes.end());
    return vn::detail::decodeImage(exact.data(), exact.size());
}

TEST(ImageTest, PngChannelsGiveR8Rg8AndRgba8WithTheBottomRowFirst) {
    // 2 x 2 pixels, top row first as the file stores them; channel c of pixel p is
    // 16 p + c + 1.
    struct Case {
        int channels;
        ImageFormat format;
    };
    const Case cases[] = {{1, ImageFormat::R8},
                          {2, ImageFormat::RG8},
                          {3, ImageFormat::RGBA8},
                          {4, ImageFormat::RGBA8}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file;
        for (int pixel = 0; pixel < 4; ++pixel) {
            for (int channel = 0; channel < c.channels; ++channel) {
                file.push_back(static_cast<std::uint8_t>(16 * pixel + channel + 1));
            }
        }
        const auto decoded = decodeExact(vn::test::makePng(2, 2, c.channels, file));
        ASSERT_EQ(decoded.error, "") << c.channels;
        EXPECT_EQ(decoded.image.format, c.format);
        EXPECT_EQ(decoded.image.width, 2);
        EXPECT_EQ(decoded.image.height, 2);

        // Pixels 2 and 3 (the file's bottom row) come first; three channels gain an
        // opaque alpha.
        std::vector<std::uint8_t> expected;
        for (const int pixel : {2, 3, 0, 1}) {
            for (int channel = 0; channel < c.channels; ++channel) {
                expected.push_back(static_cast<std::uint8_t>(16 * pixel + channel + 1));
            }
            if (c.channels == 3) {
                expected.push_back(0xFF);
            }
        }
        EXPECT_EQ(decoded.image.pixels, expected) << c.channels << " channels";
    }
}

TEST(ImageTest, KtxDataGoesToTheKtxReader) {
    const auto decoded = decodeExact(vn::test::makeKtx(vn::test::glAlpha8, 2, 1, {9, 8}).bytes());
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.image.format, ImageFormat::A8);
    EXPECT_EQ(decoded.image.pixels, (std::vector<std::uint8_t>{9, 8}));
}

TEST(ImageTest, DataThatIsNoImageIsRefused) {
    const std::string png = vn::test::makePng(4, 4, 4, std::vector<std::uint8_t>(64, 200));
    std::string tooWide = png;
    // IHDR width (bytes 16-19, big-endian) beyond the largest side.
    tooWide[16] = 0;
    tooWide[17] = 0x01;
    tooWide[18] = 0;
    tooWide[19] = 0;
    const std::string cases[] = {
        "",      "not an image at all",  png.substr(0, 8), png.substr(0, png.size() / 2),
        tooWide, std::string(100, '\0'),
    };
    for (const std::string& bytes : cases) {
        const auto decoded = decodeExact(bytes);
        EXPECT_NE(decoded.error, "") << bytes.size() << " bytes";
        EXPECT_TRUE(decoded.image.pixels.empty());
    }
    EXPECT_NE(vn::detail::decodeImage(nullptr, 10).error, "");
}

} // namespace
