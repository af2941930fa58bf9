/*
 * Checks the sprite-sheet parser and the check that a frame lies inside its texture.
 * parseSpriteSheet takes a pointer and a byte count and returns three things: an error when the
 * whole text is rejected, a list of faults for elements it left out, and the frames it accepted,
 * in file order. The tests compare frame names, which get a '#' in front of the file name, along
 * with rectangles and rotation. fitsTexture is tested on its own, with hand-made frames against a
 * 64 x 32 texture.
 */
#include "engine/assets/detail/SpriteSheet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vn::detail::parseSpriteSheet;
using vn::detail::SheetFrame;

// Passes the string's own size, so the parser sees exactly the characters of the literal and
// nothing after them.
vn::detail::SpriteSheet parse(const std::string& text) {
    return parseSpriteSheet(text.data(), text.size());
}

// Only a JSON true sets rotated. The string "true" and the number 1 both leave it false without
// being counted as a fault, and a missing key means not rotated.
TEST(SpriteSheetTest, ReadsFramesInFileOrderWithOnlyTrueMeaningRotated) {
    const auto sheet = parse(R"({"meta": {"app": "packer"}, "frames": [
        {"filename": "Corners.png", "frame": {"x": 1, "y": 2, "w": 40, "h": 20}, "rotated": true},
        {"filename": "Plain.png", "frame": {"x": 0, "y": 0, "w": 8, "h": 9}},
        {"filename": "Odd.png", "frame": {"x": 3, "y": 4, "w": 5, "h": 6}, "rotated": "true"},
        {"filename": "Off.png", "frame": {"x": 3, "y": 4, "w": 5, "h": 6}, "rotated": 1}
    ]})");
    ASSERT_EQ(sheet.error, "");
    EXPECT_TRUE(sheet.faults.empty());
    ASSERT_EQ(sheet.frames.size(), 4u);
    // Each frame name is the file name with a '#' put in front.
    EXPECT_EQ(sheet.frames[0].name, "#Corners.png");
    EXPECT_EQ(sheet.frames[0].rect, vn::Rect<int>(1, 2, 40, 20));
    EXPECT_TRUE(sheet.frames[0].rotated);
    EXPECT_EQ(sheet.frames[1].name, "#Plain.png");
    EXPECT_FALSE(sheet.frames[1].rotated);
    EXPECT_FALSE(sheet.frames[2].rotated);
    EXPECT_FALSE(sheet.frames[3].rotated);
}

// Deep nesting used to recurse once per level and overflow the stack.
TEST(SpriteSheetTest, DeeplyNestedTextIsAnErrorOrHasNoFrames) {
    const std::string open(200000, '[');
    // Left unclosed after 200000 opening brackets, the text is rejected as a whole.
    const auto unclosed = parse("{\"frames\": " + open);
    EXPECT_NE(unclosed.error, "");
    // Closed inside the frames array, the text parses. Its single element is an array rather than
    // an object, so it becomes exactly one fault and no frame.
    const auto closed = parse("{\"frames\": [" + open + std::string(200000, ']') + "]}");
    EXPECT_EQ(closed.error, "");
    EXPECT_TRUE(closed.frames.empty());
    EXPECT_EQ(closed.faults.size(), 1u);
}

TEST(SpriteSheetTest, TextThatIsNotJsonIsAnError) {
    // Empty text, an unclosed array, a bare word and text after the closing brace are all
    // whole-text errors, and none of them returns frames.
    for (const std::string text : {"", "{\"frames\": [", "frames", "{} trailing"}) {
        const auto sheet = parse(text);
        EXPECT_NE(sheet.error, "") << text;
        EXPECT_TRUE(sheet.frames.empty());
    }
    // The size bounds the text: a terminating zero is not part of it.
    const std::string text = "{\"frames\": []}";
    EXPECT_EQ(parseSpriteSheet(text.c_str(), text.size()).error, "");
    // One byte short, the closing brace falls outside the range, so the text is unclosed even
    // though the string still holds the brace.
    EXPECT_NE(parseSpriteSheet(text.c_str(), text.size() - 1).error, "");
}

TEST(SpriteSheetTest, MissingFramesGiveAnEmptySheetAndBadElementsAreLeftOut) {
    // A missing frames key is neither a frame nor a fault. A frames value that is not an array, or
    // a top level that is not an object, counts as one fault.
    EXPECT_TRUE(parse("{}").frames.empty());
    EXPECT_TRUE(parse("{}").faults.empty());
    EXPECT_EQ(parse(R"({"frames": {}})").faults.size(), 1u);
    EXPECT_EQ(parse(R"([1, 2])").faults.size(), 1u);

    // Ten elements, two of them good. The eight faults are a missing filename, a non-string
    // filename, a missing frame, a missing h, a fractional x, a negative w, an x of 4294967296
    // that is beyond int, and a plain string. Bad elements are skipped, so the good ones keep
    // their order.
    const auto sheet = parse(R"({"frames": [
        {"filename": "Good.png", "frame": {"x": 0, "y": 0, "w": 1, "h": 1}},
        {"frame": {"x": 0, "y": 0, "w": 1, "h": 1}},
        {"filename": 7, "frame": {"x": 0, "y": 0, "w": 1, "h": 1}},
        {"filename": "NoFrame.png"},
        {"filename": "NoH.png", "frame": {"x": 0, "y": 0, "w": 1}},
        {"filename": "Float.png", "frame": {"x": 0.5, "y": 0, "w": 1, "h": 1}},
        {"filename": "Negative.png", "frame": {"x": 0, "y": 0, "w": -1, "h": 1}},
        {"filename": "Huge.png", "frame": {"x": 4294967296, "y": 0, "w": 1, "h": 1}},
        "Text.png",
        {"filename": "Last.png", "frame": {"x": 2, "y": 3, "w": 4, "h": 5}}
    ]})");
    ASSERT_EQ(sheet.frames.size(), 2u);
    EXPECT_EQ(sheet.frames[0].name, "#Good.png");
    EXPECT_EQ(sheet.frames[1].name, "#Last.png");
    EXPECT_EQ(sheet.faults.size(), 8u);
}

TEST(SpriteSheetTest, FrameFitsWhenTheRegionItOccupiesLiesInTheTexture) {
    struct Case {
        vn::Rect<int> rect;
        bool rotated;
        bool fits;
    };
    // In a 64 x 32 texture. A rotated frame of width w and height h occupies h x w pixels.
    const Case cases[] = {
        {{0, 0, 64, 32}, false, true},         {{0, 0, 65, 32}, false, false},
        {{1, 0, 64, 32}, false, false},        {{0, 0, 32, 64}, true, true},
        {{0, 0, 64, 32}, true, false},         {{60, 10, 20, 4}, true, true},
        {{60, 10, 20, 5}, true, false},        {{64, 32, 0, 0}, false, true},
        {{2147483647, 0, 1, 1}, false, false},
    };
    // A rotated 20 x 4 frame at (60, 10) covers 4 columns and 20 rows, reaching 64 and 30, so it
    // fits; with h = 5 it reaches 65 and fails. An empty frame at the far corner fits. An x of
    // 2147483647 plus a width of 1 goes past int's range, and that frame must still be reported as
    // not fitting.
    for (const Case& c : cases) {
        const SheetFrame frame{"#F.png", c.rect, c.rotated};
        EXPECT_EQ(vn::detail::fitsTexture(frame, {64, 32}), c.fits)
            << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height
            << (c.rotated ? " rotated" : "");
    }
}

} // namespace
