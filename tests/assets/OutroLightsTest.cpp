// The chapter endings' light sheets: each holds the light of every picture its ending shows,
// made from that picture's light, white in premultiplied alpha and clear at its edges.

#include "engine/assets/AssetManager.h"
#include "engine/assets/Frame.h"
#include "engine/assets/Texture.h"
#include "engine/assets/detail/Image.h"
#include "engine/assets/detail/SpriteSheet.h"
#include "tests/assets/BuiltArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using content::test::Coverage;
using content::test::entry;
using content::test::pictureName;

// The pictures (0 the menu's) whose lights the ending of chapter c shows: its twenty
// levels, and in the last chapter also levels 1, 20, 40, 60, 80 and the menu's picture.
std::vector<int> endingPictures(int chapter) {
    // Chapter 4 starts with its six extra pictures, so its list runs 0, 1, 20, 40, 60, 80, 81 to
    // 100 (26 entries), and its first entry, used below as the size reference, is the menu's
    // picture 0; chapters 0 to 3 get twenty entries each.
    std::vector<int> pictures;
    if (chapter == 4) {
        pictures = {0, 1, 20, 40, 60, 80};
    }
    // Chapter c covers levels 20c + 1 to 20c + 20, e.g. chapter 2 gives 41 to 60.
    for (int level = 20 * chapter + 1; level <= 20 * chapter + 20; ++level) {
        pictures.push_back(level);
    }
    return pictures;
}

// Picture 0 gives "#LightMenu.png", picture 7 "#Light7.png".
std::string frameName(int picture) {
    return "#Light" + pictureName(picture) + ".png";
}

// Sheets are numbered from one: chapter 0 reads "@Lights.Outro/1".
std::string sheetName(int chapter) {
    return "@Lights.Outro/" + std::to_string(chapter + 1);
}

class OutroLights : public testing::Test {
protected:
    static void SetUpTestSuite() { content::test::useBuiltArchive(); }
};

TEST_F(OutroLights, EachChaptersSheetHoldsExactlyTheLightsItsEndingShows) {
    for (int chapter = 0; chapter < 5; ++chapter) {
        SCOPED_TRACE(sheetName(chapter));
        const std::optional<std::string> json = entry(sheetName(chapter) + ".json");
        ASSERT_TRUE(json);
        ASSERT_TRUE(entry(sheetName(chapter) + ".ktx"));
        const vn::detail::SpriteSheet sheet =
            vn::detail::parseSpriteSheet(json->data(), json->size());
        ASSERT_EQ(sheet.error, "");
        EXPECT_TRUE(sheet.faults.empty());
        // Multisets, so a frame listed twice and a frame left out both make the comparison fail.
        std::multiset<std::string> names;
        for (const vn::detail::SheetFrame& frame : sheet.frames) {
            names.insert(frame.name);
        }
        std::multiset<std::string> wanted;
        for (const int picture : endingPictures(chapter)) {
            wanted.insert(frameName(picture));
        }
        EXPECT_EQ(names, wanted);
    }
}

TEST_F(OutroLights, TheEndingFindsEveryFrameInItsSheet) {
    for (int chapter = 0; chapter < 5; ++chapter) {
        SCOPED_TRACE(sheetName(chapter));
        // As the ending loads and removes its sheet.
        vn::AssetManager assets;
        assets.loadFrames(sheetName(chapter), true, true);
        const auto sizeOf = [&](int picture) {
            const vn::Rect<int> rect = assets.get<vn::Frame>(frameName(picture))->getRect();
            return vn::Vector2<int>{rect.width, rect.height};
        };
        // The first picture's frame size is the reference every frame of the chapter must match.
        const vn::Vector2<int> first = sizeOf(endingPictures(chapter)[0]);
        for (const int picture : endingPictures(chapter)) {
            SCOPED_TRACE(frameName(picture));
            auto* frame = assets.get<vn::Frame>(frameName(picture));
            const vn::Texture* texture = frame->getTexture();
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->getName(), sheetName(chapter) + ".ktx");
            EXPECT_EQ(texture->getFormat(), vn::Texture::Format::RGBA8);
            const vn::Rect<int> rect = frame->getRect();
            // One size for all: the ending swaps lights of one size for the next.
            EXPECT_EQ(sizeOf(picture), first);
            // The rectangle, counted from the texture's corner, must end within the texture's
            // width and height.
            EXPECT_LE(rect.x + rect.width, texture->getSize().x);
            EXPECT_LE(rect.y + rect.height, texture->getSize().y);
            // The pictures' proportions, small enough to be drawn 3.75 and 5.25 times as
            // large, and no larger than the sheet the ending can load.
            EXPECT_NEAR(static_cast<float>(rect.width) / rect.height, 1024.0f / 768.0f, 0.02f);
            EXPECT_GE(rect.width, 120);
            EXPECT_LE(rect.width, 256);
            EXPECT_LE(texture->getSize().x, 2048);
            EXPECT_LE(texture->getSize().y, 2048);
        }
        assets.removeFrames(sheetName(chapter));
    }
}

// A frame's texels, premultiplied RGBA, rows top first.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Four bytes a texel: in a 160-wide frame, (2, 1) starts at byte (160 + 2) × 4 = 648.
    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// Parses the chapter's sheet, decodes its texture and copies each ending picture's rectangle with
// rows turned top first. A missing sheet, a non-RGBA8 texture, or a frame that is absent or
// rejected by fitsTexture is reported and left out, so the result can be shorter than
// endingPictures.
std::vector<std::pair<int, FramePixels>> readFrames(int chapter) {
    std::vector<std::pair<int, FramePixels>> result;
    const std::optional<std::string> json = entry(sheetName(chapter) + ".json");
    const std::optional<std::string> ktx = entry(sheetName(chapter) + ".ktx");
    if (!json || !ktx) {
        ADD_FAILURE() << sheetName(chapter) << " is missing";
        return result;
    }
    const vn::detail::SpriteSheet sheet = vn::detail::parseSpriteSheet(json->data(), json->size());
    const vn::detail::DecodedImage decoded = vn::detail::decodeImage(ktx->data(), ktx->size());
    // The row copy below takes four bytes a texel, which only RGBA8 bears out.
    if (!decoded.error.empty() || decoded.image.format != vn::detail::ImageFormat::RGBA8) {
        ADD_FAILURE() << sheetName(chapter) << ".ktx is no RGBA8 texture: " << decoded.error;
        return result;
    }
    const vn::detail::Image& image = decoded.image;
    for (const int picture : endingPictures(chapter)) {
        const auto found =
            std::find_if(sheet.frames.begin(), sheet.frames.end(),
                         [&](const auto& f) { return f.name == frameName(picture); });
        if (found == sheet.frames.end() ||
            !vn::detail::fitsTexture(*found, {image.width, image.height})) {
            ADD_FAILURE() << frameName(picture) << " is missing or outside its texture";
            continue;
        }
        const vn::Rect<int> r = found->rect;
        FramePixels pixels{r.width, r.height, {}};
        for (int y = r.y; y < r.y + r.height; ++y) {
            // Flips rows: in a 2048-high texture, y = 0 reads row 2047.
            const int row = image.height - 1 - y; // decoded rows run bottom first
            // Starts at texel r.x of that row and takes r.width texels of four bytes each.
            const std::uint8_t* p =
                image.pixels.data() + (static_cast<std::size_t>(row) * image.width + r.x) * 4;
            pixels.rgba.insert(pixels.rgba.end(), p, p + static_cast<std::size_t>(r.width) * 4);
        }
        result.emplace_back(picture, std::move(pixels));
    }
    return result;
}

TEST_F(OutroLights, EveryFrameIsItsPicturesLightInWhiteWithClearEdges) {
    for (int chapter = 0; chapter < 5; ++chapter) {
        // readFrames has already reported what it left out, so this only walks the frames it
        // found.
        for (const auto& [picture, frame] : readFrames(chapter)) {
            SCOPED_TRACE(sheetName(chapter) + " " + frameName(picture));
            // The picture's own light, sampled where each texel of the frame lies.
            const Coverage light =
                content::test::decodeCoverage("@Lights/" + pictureName(picture) + ".ktx");
            // decodeCoverage returns width 0 on failure; this assertion then ends the whole test
            // before light.at is reached.
            ASSERT_GT(light.width, 0);
            int brightest = 0;
            bool white = true;
            bool clearEdges = true;
            double difference = 0.0;
            int compared = 0;
            for (int y = 0; y < frame.height; ++y) {
                for (int x = 0; x < frame.width; ++x) {
                    const std::uint8_t* t = frame.at(x, y);
                    brightest = std::max<int>(brightest, t[3]);
                    // Premultiplied white keeps red, green and blue equal to alpha, e.g. 200, 200,
                    // 200, 200; one tinted texel clears the flag for good.
                    white = white && t[0] == t[3] && t[1] == t[3] && t[2] == t[3];
                    const bool edge =
                        x == 0 || y == 0 || x == frame.width - 1 || y == frame.height - 1;
                    // Every texel of the outermost rows and columns must be fully transparent.
                    clearEdges = clearEdges && (!edge || t[3] == 0);
                    // Away from the faded edges the frame is the light, made smaller.
                    const float u = (x + 0.5f) / frame.width;
                    const float v = (y + 0.5f) / frame.height;
                    // Only texels whose centre lies in the middle 70 % each way are compared.
                    if (u > 0.15f && u < 0.85f && v > 0.15f && v < 0.85f) {
                        const int lx = static_cast<int>(u * light.width);
                        // Coverage counts y from the bottom and frames from the top: in a 768-high
                        // light, v = 0.5 gives ly = 767 - 384 = 383.
                        const int ly = light.height - 1 - static_cast<int>(v * light.height);
                        // Compares alpha against the light's value, both 0..255; the mean over
                        // compared texels must stay below 8 at the end.
                        difference += std::abs(static_cast<int>(t[3]) - light.at(lx, ly));
                        ++compared;
                    }
                }
            }
            EXPECT_GE(brightest, 200) << "the light is faint or missing";
            EXPECT_TRUE(white) << "not premultiplied white";
            EXPECT_TRUE(clearEdges) << "the frame's rectangle would show";
            ASSERT_GT(compared, 0);
            EXPECT_LT(difference / compared, 8.0) << "not made from its picture's light";
        }
    }
}

} // namespace
