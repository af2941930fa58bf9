/*
 * Round-trips images through tools::writeKtx and the engine's readKtx for each format, checking
 * the format, the size and every row. It then checks that the writer throws on images it cannot
 * describe.
 */
#include "tools/ktx/KtxWriter.h"

#include "engine/assets/detail/KtxReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using tools::KtxFormat;
using vn::detail::ImageFormat;

// A writer format and the format the reader should report for it.
struct FormatCase {
    KtxFormat written;
    ImageFormat read;
};

class KtxRoundTrip : public testing::TestWithParam<FormatCase> {};

// Widths 1 to 7 give every row padding (0 to 3 bytes) for the 1- and 2-byte formats.
TEST_P(KtxRoundTrip, TheEngineReadsBackEveryPixelWithTheBottomRowFirst) {
    const FormatCase format = GetParam();
    for (int width = 1; width <= 7; ++width) {
        const int height = 3;
        tools::KtxImage image{format.written, width, height, {}};
        // Unpadded size: an R8 image 5 wide and 3 high takes 15 bytes.
        image.pixels.resize(static_cast<std::size_t>(width * height) *
                            tools::ktxBytesPerPixel(format.written));
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            // i * 37 + 11, cut to a byte, differs between neighbours, so a dropped or shifted
            // padding byte shows in the comparison.
            image.pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }
        const std::vector<std::uint8_t> file = tools::writeKtx(image);

        const vn::detail::DecodedImage decoded = vn::detail::readKtx(file.data(), file.size());
        ASSERT_EQ(decoded.error, "") << "width " << width;
        EXPECT_EQ(decoded.image.format, format.read);
        EXPECT_EQ(decoded.image.width, width);
        EXPECT_EQ(decoded.image.height, height);
        // The reader's rows run bottom first; the writer was given them top first.
        const std::size_t row = image.pixels.size() / height;
        for (int y = 0; y < height; ++y) {
            EXPECT_EQ(std::memcmp(decoded.image.pixels.data() + y * row,
                                  image.pixels.data() + (height - 1 - y) * row, row),
                      0)
                << "width " << width << ", row " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachFormat, KtxRoundTrip,
                         testing::Values(FormatCase{KtxFormat::RGBA8, ImageFormat::RGBA8},
                                         FormatCase{KtxFormat::R8, ImageFormat::R8},
                                         FormatCase{KtxFormat::RG8, ImageFormat::RG8},
                                         FormatCase{KtxFormat::R16, ImageFormat::R16},
                                         FormatCase{KtxFormat::RG16, ImageFormat::RG16},
                                         FormatCase{KtxFormat::RGBA16, ImageFormat::RGBA16},
                                         FormatCase{KtxFormat::Alpha8, ImageFormat::A8}));

TEST(KtxWriter, RefusesImagesItCannotDescribe) {
    // A zero width is refused even though no pixels are expected.
    EXPECT_THROW((void)tools::writeKtx({KtxFormat::R8, 0, 4, {}}), std::invalid_argument);
    // A width of 16385 is refused although the image is given 16385 bytes for its 16385 pixels.
    EXPECT_THROW((void)tools::writeKtx({KtxFormat::R8, 16385, 1, std::vector<std::uint8_t>(16385)}),
                 std::invalid_argument);
    // Pixels that do not match the size and format.
    EXPECT_THROW((void)tools::writeKtx({KtxFormat::RGBA8, 2, 2, std::vector<std::uint8_t>(15)}),
                 std::invalid_argument);
}

} // namespace
