#include "engine/assets/detail/KtxReader.h"

#include "tests/support/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

using vn::detail::ImageFormat;
using vn::test::KtxFile;
using vn::test::makeKtx;

// Bytes in a buffer of exactly their size, so that the sanitizer sees any read past it.
vn::detail::DecodedImage readExact(const std::string& bytes) {
    const std::vector<char> exact(bytes.begin(), bytes.end());
    return vn::detail::readKtx(exact.data(), exact.size());
}

std::vector<std::uint8_t> counting(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

struct FormatCase {
    std::uint32_t internalFormat;
    ImageFormat format;
    unsigned pixelBytes;
};

const FormatCase formats[] = {
    {vn::test::glRgba8, ImageFormat::RGBA8, 4}, {vn::test::glR8, ImageFormat::R8, 1},
    {vn::test::glRg8, ImageFormat::RG8, 2},     {vn::test::glR16, ImageFormat::R16, 2},
    {vn::test::glRg16, ImageFormat::RG16, 4},   {vn::test::glRgba16, ImageFormat::RGBA16, 8},
    {vn::test::glAlpha8, ImageFormat::A8, 1},
};

TEST(KtxReaderTest, EachAcceptedFormatRoundTripsWithoutRowPadding) {
    // Three pixels a row: rows of 1- and 2-byte pixels are padded in the file.
    for (const FormatCase& c : formats) {
        const auto pixels = counting(3 * 2 * c.pixelBytes);
        const auto decoded = readExact(makeKtx(c.internalFormat, 3, 2, pixels).bytes());
        ASSERT_EQ(decoded.error, "") << std::hex << c.internalFormat;
        EXPECT_EQ(decoded.image.format, c.format);
        EXPECT_EQ(decoded.image.width, 3);
        EXPECT_EQ(decoded.image.height, 2);
        EXPECT_EQ(decoded.image.pixels, pixels) << std::hex << c.internalFormat;
        EXPECT_EQ(platform::gpu::bytesPerPixel(c.format), c.pixelBytes);
    }
}

TEST(KtxReaderTest, FileOfTheOtherByteOrderGivesChannelsInTheMachinesOrder) {
    for (const FormatCase& c : formats) {
        const auto pixels = counting(3 * 2 * c.pixelBytes);
        KtxFile file = makeKtx(c.internalFormat, 3, 2, pixels);
        file.swapped = true;
        const auto decoded = readExact(file.bytes());
        ASSERT_EQ(decoded.error, "") << std::hex << c.internalFormat;
        EXPECT_EQ(decoded.image.pixels, pixels) << std::hex << c.internalFormat;
    }
}

TEST(KtxReaderTest, SkipsKeyValueDataAndReadsOnlyTheFirstLevel) {
    const auto pixels = counting(4 * 4 * 4);
    KtxFile file = makeKtx(vn::test::glRgba8, 4, 4, pixels);
    file.keyValueData = std::string("\x17\0\0\0KTXorientation\0S=r,T=u\0\0", 28);
    file.mipLevels = 3;
    // The other levels follow level 0 and are not read.
    const auto decoded = readExact(file.bytes() + std::string(4 + 16 + 4 + 4, '\x7F'));
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.image.pixels, pixels);
}

TEST(KtxReaderTest, DamagedFilesAreRefusedWithoutReadingPastTheData) {
    const std::string valid = makeKtx(vn::test::glR8, 5, 3, counting(15)).bytes();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"identifier only", valid.substr(0, 12)},
        {"header cut short", valid.substr(0, 40)},
        {"header without image size", valid.substr(0, 64)},
        {"image size cut short", valid.substr(0, 66)},
        {"last row missing", valid.substr(0, valid.size() - 8)},
        {"last byte missing", valid.substr(0, valid.size() - 1)},
        {"wrong identifier", "\xAB"
                             "KTX 20" +
                                 valid.substr(7)},
    };
    auto damaged = [&](const char* what, auto change) {
        KtxFile file = makeKtx(vn::test::glR8, 5, 3, counting(15));
        change(file);
        cases.push_back({what, file.bytes()});
    };
    // Impossible dimensions.
    damaged("width 0", [](KtxFile& f) { f.width = 0; });
    damaged("height 0 (a 1D texture)", [](KtxFile& f) { f.height = 0; });
    damaged("width above the largest side", [](KtxFile& f) { f.width = 16385; });
    damaged("huge width", [](KtxFile& f) { f.width = 0xFFFFFFFFu; });
    damaged("huge height", [](KtxFile& f) { f.height = 0x80000001u; });
    damaged("image size below the rows", [](KtxFile& f) { f.imageSize = 15; });
    damaged("image size far above the data", [](KtxFile& f) { f.imageSize = 0xFFFFFFFFu; });
    damaged("rows larger than the data", [](KtxFile& f) {
        f.width = 16384;
        f.height = 16384;
        f.imageSize = 16384u * 16384u;
    });
    damaged("key/value data beyond the end", [](KtxFile& f) { f.keyValueBytes = 0xFFFFFFF0u; });
    // Not a plain 2D image.
    damaged("depth", [](KtxFile& f) { f.depth = 1; });
    damaged("array", [](KtxFile& f) { f.arrayElements = 2; });
    damaged("cube map", [](KtxFile& f) { f.faces = 6; });
    // Unsupported formats.
    damaged("GL_RGB8", [](KtxFile& f) { f.internalFormat = 0x8051; });
    damaged("ETC1", [](KtxFile& f) {
        f.internalFormat = 0x8D64;
        f.type = 0;
        f.typeSize = 1;
    });
    damaged("16-bit type for an 8-bit format", [](KtxFile& f) { f.type = 0x1403; });
    damaged("float type", [](KtxFile& f) { f.type = 0x1406; });
    damaged("type size 2 for bytes", [](KtxFile& f) { f.typeSize = 2; });

    for (Case& c : cases) {
        const auto decoded = readExact(c.bytes);
        EXPECT_NE(decoded.error, "") << c.what;
        EXPECT_TRUE(decoded.image.pixels.empty()) << c.what;
    }

    std::string order = valid;
    order[12] = 0x05;
    EXPECT_NE(readExact(order).error, "");
}

TEST(KtxReaderTest, RecognisesTheIdentifierOnly) {
    const std::string valid = makeKtx(vn::test::glR8, 1, 1, {7}).bytes();
    EXPECT_TRUE(vn::detail::isKtx(valid.data(), valid.size()));
    EXPECT_TRUE(vn::detail::isKtx(valid.data(), 12));
    EXPECT_FALSE(vn::detail::isKtx(valid.data(), 11));
    EXPECT_FALSE(vn::detail::isKtx(nullptr, 0));
    EXPECT_FALSE(vn::detail::isKtx("\x89PNG\r\n\x1A\n\0\0\0\0", 12));
}

} // namespace
