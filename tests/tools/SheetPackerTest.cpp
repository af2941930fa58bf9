/*
 * Packs frames with tools::packSheet and reads the result back as the engine would:
 * parseSpriteSheet on describeSheet's text, and readKtx on the written texture. Test frames encode
 * their position and number in each pixel, so any misplaced, flipped or wrongly blended pixel
 * shows. The tests check placement and premultiplication, straight colours with edge repeats,
 * independence from input order, texture size, and the errors packSheet throws.
 */
#include "tools/sheets/SheetPacker.h"

#include "engine/assets/detail/KtxReader.h"
#include "engine/assets/detail/SpriteSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace {

// A frame whose every pixel tells its frame and place: red = x, green = y, blue = the
// frame's number, alpha from a table (opaque, half and clear).
tools::SheetFrame frame(const std::string& name, int width, int height, std::uint8_t number) {
    tools::SheetFrame f{name, width, height, {}};
    constexpr std::uint8_t alphas[] = {255, 128, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red x * 3 and green y * 5 stay within a byte for the frames here (widths up to 70,
            // heights up to 40); alpha steps through the table as x + y grows.
            f.rgba.insert(f.rgba.end(),
                          {static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 5),
                           number, alphas[(x + y) % 3]});
        }
    }
    return f;
}

std::uint8_t premultiplied(std::uint8_t channel, std::uint8_t alpha) {
    // Rounds channel * alpha / 255 to the nearest value: 200 at alpha 128 gives (25600 + 127) /
    // 255 = 100.
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

// The packed sheet as the engine sees it: the description parsed, the texture decoded.
struct ReadBack {
    vn::detail::SpriteSheet description;
    vn::detail::Image texture;

    // The pixel at (x, y), y from the top as frame rectangles count it.
    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        const int row = texture.height - 1 - y; // the texture's rows run bottom first
        // Four bytes per texel and rows width texels long: in a 64-high texture, (x, 0) is read
        // from row 63.
        return texture.pixels.data() + (static_cast<std::size_t>(row) * texture.width + x) * 4;
    }
};

ReadBack readBack(const tools::PackedSheet& sheet) {
    const std::string json = tools::describeSheet(sheet);
    // Goes through the writer as well, so the test checks the texture as a KTX file delivers it.
    const std::vector<std::uint8_t> ktx = tools::writeKtx(sheet.texture);
    ReadBack result{vn::detail::parseSpriteSheet(json.data(), json.size()),
                    vn::detail::readKtx(ktx.data(), ktx.size()).image};
    return result;
}

TEST(SheetPacker, FramesReadBackThroughTheEngineLandOnTheirPixels) {
    std::vector<tools::SheetFrame> frames = {frame("Tall.png", 9, 40, 1),
                                             frame("Wide.png", 70, 6, 2), frame("Dot.png", 1, 1, 3),
                                             frame("Square.png", 24, 24, 4)};
    const std::vector<tools::SheetFrame> given = frames;
    // Empty options leave premultiplication on, which the expected values below assume.
    const tools::PackedSheet sheet = tools::packSheet(std::move(frames), {});
    const ReadBack back = readBack(sheet);

    ASSERT_EQ(back.description.error, "");
    EXPECT_TRUE(back.description.faults.empty());
    ASSERT_EQ(back.description.frames.size(), 4u);
    std::map<std::string, const tools::SheetFrame*> byName;
    for (const tools::SheetFrame& f : given) {
        // The description names each frame as "#" followed by its file name.
        byName["#" + f.name] = &f;
    }
    for (const vn::detail::SheetFrame& placed : back.description.frames) {
        SCOPED_TRACE(placed.name);
        ASSERT_TRUE(byName.contains(placed.name));
        const tools::SheetFrame& source = *byName[placed.name];
        // Each frame must stay upright and keep its size, so the rectangle maps pixels one to one.
        EXPECT_FALSE(placed.rotated);
        EXPECT_EQ(placed.rect.width, source.width);
        EXPECT_EQ(placed.rect.height, source.height);
        // Checked first so that the reads through at() below stay inside the texture.
        ASSERT_TRUE(vn::detail::fitsTexture(placed, {back.texture.width, back.texture.height}));
        for (int y = 0; y < source.height; ++y) {
            for (int x = 0; x < source.width; ++x) {
                const std::uint8_t* expected = source.rgba.data() + (y * source.width + x) * 4;
                const std::uint8_t* actual = back.at(placed.rect.x + x, placed.rect.y + y);
                // Alpha passes unchanged; each colour channel must equal the rounded premultiplied
                // value.
                ASSERT_EQ(actual[3], expected[3]) << x << ", " << y;
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(actual[c], premultiplied(expected[c], expected[3]))
                        << x << ", " << y << ", channel " << c;
                }
            }
        }
    }
}

TEST(SheetPacker, StraightSheetsKeepTheFramesColoursUnderEveryAlpha) {
    // Texels that carry data in their colour channels whatever their alpha, as the album's
    // stickers do: the half and clear pixels keep their colours, edges included.
    const tools::SheetFrame given = frame("Sticker.png", 7, 5, 200);
    tools::SheetOptions options;
    options.premultiply = false;
    const ReadBack back = readBack(tools::packSheet({given}, options));
    ASSERT_EQ(back.description.frames.size(), 1u);
    const vn::Rect<int>& r = back.description.frames[0].rect;
    // Walks the frame plus options.border texels on each side; a texel outside the frame must
    // equal the nearest edge texel, found by clamping, so x = -1 maps to column 0.
    for (int y = -options.border; y < given.height + options.border; ++y) {
        for (int x = -options.border; x < given.width + options.border; ++x) {
            const int sx = std::clamp(x, 0, given.width - 1);
            const int sy = std::clamp(y, 0, given.height - 1);
            const std::uint8_t* expected = given.rgba.data() + (sy * given.width + sx) * 4;
            ASSERT_EQ(std::memcmp(back.at(r.x + x, r.y + y), expected, 4), 0) << x << ", " << y;
        }
    }
}

TEST(SheetPacker, RepeatsEachFramesEdgeAroundItSoStretchingPicksUpNoNeighbour) {
    const tools::PackedSheet sheet = tools::packSheet(
        {frame("A.png", 1, 1, 9), frame("B.png", 5, 3, 7), frame("C.png", 2, 8, 5)}, {});
    const ReadBack back = readBack(sheet);
    for (const vn::detail::SheetFrame& placed : back.description.frames) {
        SCOPED_TRACE(placed.name);
        const vn::Rect<int>& r = placed.rect;
        // The two pixels beyond each corner repeat the corner.
        for (const auto& [x, y] : {std::pair{r.x, r.y}, std::pair{r.x + r.width - 1, r.y},
                                   std::pair{r.x, r.y + r.height - 1},
                                   std::pair{r.x + r.width - 1, r.y + r.height - 1}}) {
            // Steps outward from each corner: left and up at the top-left, right and down at the
            // bottom-right.
            const int dx = x == r.x ? -1 : 1;
            const int dy = y == r.y ? -1 : 1;
            for (int step = 1; step <= 2; ++step) {
                EXPECT_EQ(std::memcmp(back.at(x + dx * step, y + dy * step), back.at(x, y), 4), 0);
                EXPECT_EQ(std::memcmp(back.at(x + dx * step, y), back.at(x, y), 4), 0);
                EXPECT_EQ(std::memcmp(back.at(x, y + dy * step), back.at(x, y), 4), 0);
            }
        }
    }
}

TEST(SheetPacker, TheSameFramesInAnyOrderGiveTheSameSheet) {
    const tools::PackedSheet a = tools::packSheet(
        {frame("A.png", 30, 10, 1), frame("B.png", 12, 12, 2), frame("C.png", 40, 3, 3)}, {});
    const tools::PackedSheet b = tools::packSheet(
        {frame("C.png", 40, 3, 3), frame("A.png", 30, 10, 1), frame("B.png", 12, 12, 2)}, {});
    // Both the description and the texels must match, so placement cannot depend on the input
    // order.
    EXPECT_EQ(tools::describeSheet(a), tools::describeSheet(b));
    EXPECT_EQ(a.texture.pixels, b.texture.pixels);
}

TEST(SheetPacker, KeepsTheTextureSmallAndWithinItsLimit) {
    std::vector<tools::SheetFrame> frames;
    for (int i = 0; i < 64; ++i) {
        frames.push_back(frame("F" + std::to_string(i) + ".png", 28, 28, 1));
    }
    // With room up to 512 a side, the packer must still choose an area of exactly 256 x 256 and a
    // height divisible by 4.
    const tools::PackedSheet sheet = tools::packSheet(std::move(frames), {512, 2});
    // 64 cells of 32 x 32 fill 256 x 256 exactly.
    EXPECT_EQ(sheet.texture.width * sheet.texture.height, 256 * 256);
    EXPECT_EQ(sheet.texture.height % 4, 0);
}

TEST(SheetPacker, RefusesWhatItCannotPack) {
    // Expects packSheet to throw invalid_argument with reason in its message; returning normally
    // is a failure.
    const auto refuses = [](std::vector<tools::SheetFrame> frames, int maxSide,
                            const std::string& reason) {
        try {
            (void)tools::packSheet(std::move(frames), {maxSide, 2});
            ADD_FAILURE() << "packed although " << reason;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    };
    // Width 61 alone is below 64, but with the repeated edges around it the frame no longer fits.
    refuses({frame("Big.png", 61, 10, 1)}, 64, "larger than a sheet of at most 64 x 64");
    // Duplicate names are refused even when the sizes differ.
    refuses({frame("A.png", 4, 4, 1), frame("A.png", 2, 2, 2)}, 64, "given twice");
    refuses({frame("Quote\".png", 4, 4, 1)}, 64, "may hold only");
    refuses({tools::SheetFrame{"Empty.png", 0, 0, {}}}, 64, "has no pixels");
    // A 2 x 2 frame needs 16 bytes of RGBA; 15 are given.
    refuses({tools::SheetFrame{"Short.png", 2, 2, std::vector<std::uint8_t>(15)}}, 64,
            "do not match its size");
    // Each frame fits, all of them do not.
    std::vector<tools::SheetFrame> many;
    for (int i = 0; i < 5; ++i) {
        many.push_back(frame("F" + std::to_string(i) + ".png", 28, 28, 1));
    }
    // Five 32 x 32 cells cannot fit in 64 x 64, which holds four.
    refuses(std::move(many), 64, "do not fit");
}

} // namespace
