#include "engine/assets/Texture.h"

#include "engine/core/Hash.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Format = vn::Texture::Format;

std::pair<const void*, unsigned> view(const std::string& bytes) {
    return {bytes.data(), static_cast<unsigned>(bytes.size())};
}

TEST(TextureTest, DecodedFormatsMapToTheStoredFormat) {
    struct Case {
        std::string file;
        Format format;
    };
    const Case cases[] = {
        {vn::test::makeKtx(vn::test::glAlpha8, 2, 2, std::vector<std::uint8_t>(4)).bytes(),
         Format::A8},
        {vn::test::makeKtx(vn::test::glR8, 2, 2, std::vector<std::uint8_t>(4)).bytes(), Format::A8},
        {vn::test::makeKtx(vn::test::glRg8, 2, 2, std::vector<std::uint8_t>(8)).bytes(),
         Format::RG8},
        {vn::test::makeKtx(vn::test::glR16, 2, 2, std::vector<std::uint8_t>(8)).bytes(),
         Format::R16},
        {vn::test::makeKtx(vn::test::glRg16, 2, 2, std::vector<std::uint8_t>(16)).bytes(),
         Format::RG16},
        {vn::test::makeKtx(vn::test::glRgba16, 2, 2, std::vector<std::uint8_t>(32)).bytes(),
         Format::RGBA16},
        {vn::test::makeKtx(vn::test::glRgba8, 2, 2, std::vector<std::uint8_t>(16)).bytes(),
         Format::RGBA8},
        {vn::test::makePng(2, 2, 1, std::vector<std::uint8_t>(4)), Format::A8},
        {vn::test::makePng(2, 2, 2, std::vector<std::uint8_t>(8)), Format::RG8},
        {vn::test::makePng(2, 2, 3, std::vector<std::uint8_t>(12)), Format::RGBA8},
    };
    for (const Case& c : cases) {
        vn::Texture texture;
        texture.load("@Sheet.ktx", view(c.file), false, true);
        EXPECT_EQ(texture.getFormat(), c.format);
        EXPECT_EQ(texture.getSize(), vn::Vector2<int>(2, 2));
        EXPECT_EQ(texture.getName(), "@Sheet.ktx");
        EXPECT_EQ(texture.getHash(), vn::hash("@Sheet.ktx"));
    }
}

TEST(TextureTest, LoadsAFileByItsPath) {
    vn::test::TemporaryFolder folder;
    folder.write("Picture.png", vn::test::makePng(3, 5, 4, std::vector<std::uint8_t>(60, 1)));
    vn::Texture texture;
    texture.load(folder.file("Picture.png"), true, true);
    EXPECT_EQ(texture.getSize(), vn::Vector2<int>(3, 5));
    EXPECT_EQ(texture.getFormat(), Format::RGBA8);
    EXPECT_TRUE(texture.isLinear());
    EXPECT_TRUE(texture.isDeferred());
}

// Every undecodable image ends the process through the fatal error box, after a log
// line that says why.
TEST(TextureDeathTest, DataThatCannotBeDecodedIsFatal) {
    const std::string valid =
        vn::test::makeKtx(vn::test::glRgba8, 4, 4, std::vector<std::uint8_t>(64)).bytes();
    vn::test::KtxFile impossible =
        vn::test::makeKtx(vn::test::glRgba8, 4, 4, std::vector<std::uint8_t>(64));
    impossible.width = 0x10000000u;
    vn::test::KtxFile unsupported =
        vn::test::makeKtx(vn::test::glRgba8, 4, 4, std::vector<std::uint8_t>(64));
    unsupported.internalFormat = 0x8051;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"truncated", valid.substr(0, valid.size() - 5), "cut short"},
        {"impossible dimensions", impossible.bytes(), "impossible KTX image size"},
        {"unsupported format", unsupported.bytes(), "unsupported KTX format 0x8051"},
        {"missing entry", "", "no image data"},
    };
    for (const Case& c : cases) {
        const std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        EXPECT_EXIT(
            {
                vn::Texture texture;
                texture.load("@Broken.ktx", {exact.data(), static_cast<unsigned>(exact.size())},
                             true, true);
            },
            testing::ExitedWithCode(255),
            std::string("Asset Manager \\| The texture @Broken.ktx cannot be decoded: .*") +
                c.reason +
                ".*Asset Manager \\| Game assets are corrupt\\. Please validate "
                "the game files\\.")
            << c.what;
    }
}

TEST(TextureDeathTest, MissingFileIsFatal) {
    EXPECT_EXIT(
        {
            vn::Texture texture;
            texture.load("/nonexistent/Texture.png", true, true);
        },
        testing::ExitedWithCode(255),
        "Game assets are corrupt\\. Please validate the game files\\.");
}

} // namespace
