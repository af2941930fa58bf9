#include "engine/assets/detail/Image.h"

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

std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (const int value : values) {
        text.push_back(static_cast<char>(value));
    }
    return text;
}

// Tiny files of other formats that the general image decoder mishandled (an out-of-bounds
// write, uninitialised pixels, allocations of gigabytes), and a PNG whose header claims
// far more pixels than its data can hold: each is refused before any pixel memory is
// asked for.
TEST(ImageTest, HostileFilesAreRefusedBeforeDecoding) {
    std::string hugePng = vn::test::makePng(4, 4, 4, std::vector<std::uint8_t>(64, 200));
    for (const int at : {16, 20}) { // IHDR width and height (big-endian): 16384
        hugePng.replace(static_cast<std::size_t>(at), 4, bytes({0, 0, 0x40, 0}));
    }
    std::string jpeg = bytes({0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00});
    jpeg += std::string(16, '\xFF'); // a Huffman table whose 16 counts are all 255
    std::string tga = bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x2E, 0x05, 0x28, 24, 0});
    tga += std::string(88, '\x7F');
    struct Case {
        const char* what;
        std::string data;
        const char* error;
    };
    const Case cases[] = {
        {"23-byte JPEG", jpeg, "not a PNG or KTX image"},
        {"PNM header without pixels", "P6\n10 10\n255\n", "not a PNG or KTX image"},
        {"19-byte PNM of 16384 x 16384", "P5\n16384 16384\n255\n", "not a PNG or KTX image"},
        {"106-byte TGA of 11776 x 10245", tga, "not a PNG or KTX image"},
        {"GIF header", "GIF89a" + bytes({0xFF, 0x7F, 0xFF, 0x7F, 0, 0, 0}),
         "not a PNG or KTX image"},
        {"PNG claiming 16384 x 16384", hugePng, "16384 x 16384 pixels cannot come from"},
    };
    for (const Case& c : cases) {
        const auto decoded = decodeExact(c.data);
        EXPECT_NE(decoded.error.find(c.error), std::string::npos)
            << c.what << ": " << decoded.error;
        EXPECT_TRUE(decoded.image.pixels.empty()) << c.what;
    }
}

// stb_image allocates for a chunk's length before it reads the chunk: a file whose chunks
// claim more bytes than it holds is refused before it is decoded. The first case is a
// whole 41-byte file: signature, IHDR of 1 x 1 pixels, and the header of an IDAT chunk that
// claims 1.5 GB.
TEST(ImageTest, ChunksLongerThanTheFileAreRefusedBeforeDecoding) {
    const std::string png = vn::test::makePng(1, 1, 4, {1, 2, 3, 4});
    const std::string header = png.substr(0, 33); // signature and IHDR
    const std::string idat = bytes({0x59, 0x68, 0x2F, 0x00}) + "IDAT";
    std::string longIend = png;
    longIend.replace(png.size() - 12, 4, bytes({0, 0, 0, 1})); // IEND's length, without data
    std::string hugeLength = png;
    hugeLength.replace(33, 4, bytes({0x80, 0, 0, 0})); // beyond the format's 2^31 - 1
    struct Case {
        const char* what;
        std::string data;
        const char* error;
    };
    const Case cases[] = {
        {"41 bytes claiming 1.5 GB", header + idat,
         "the PNG chunk \"IDAT\" at byte 33 claims 1500000000 bytes, but only 0 bytes"},
        {"IDAT one byte longer than the file", header + bytes({0, 0, 0, 5}) + "IDAT" + "abcd",
         "the PNG chunk \"IDAT\" at byte 33 claims 5 bytes, but only 4 bytes"},
        {"a chunk header cut short", header + bytes({0, 0, 0}), "ends inside the chunk header"},
        {"IEND claiming a byte", longIend, "the PNG chunk \"IEND\""},
        {"a length of 2^31", hugeLength, "claims 2147483648 bytes"},
    };
    ASSERT_EQ(header.size() + idat.size(), 41u);
    for (const Case& c : cases) {
        const auto decoded = decodeExact(c.data);
        EXPECT_NE(decoded.error.find(c.error), std::string::npos)
            << c.what << ": " << decoded.error;
        EXPECT_TRUE(decoded.image.pixels.empty()) << c.what;
    }
    // Bytes after the end chunk are no chunks of the image.
    EXPECT_EQ(decodeExact(png + "trailing bytes").error, "");
}

} // namespace
