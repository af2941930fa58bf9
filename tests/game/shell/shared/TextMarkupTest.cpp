#include "game/shell/shared/TextMarkup.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TextMarkupTest, ResolutionTexts) {
    EXPECT_EQ(parseResolution("1920 x 1080"), (vn::Vector2<int>{1920, 1080}));
    EXPECT_EQ(parseResolution("1366 x 768"), (vn::Vector2<int>{1366, 768}));
    EXPECT_THROW((void)parseResolution("wide x 1080"), std::invalid_argument);
    // Without the separator there is no second number (not "20" from inside the first).
    EXPECT_THROW((void)parseResolution("1920"), std::invalid_argument);
    EXPECT_THROW((void)parseResolution("1920x1080"), std::invalid_argument);
}

TEST(TextMarkupTest, AMarkedWordLosesItsBarsAndGivesItsGlyphRange) {
    std::string text = "Use |Move| now";
    int first = -1;
    int last = -1;
    EXPECT_EQ(extractHighlight(text, &first, &last, 0), 7);
    EXPECT_EQ(text, "Use Move now");
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 7);
}

TEST(TextMarkupTest, GlyphsCountCodePointsAndSkipSpaces) {
    // "Č" is two bytes and one glyph; the returned index counts bytes.
    std::string text = "Č a |žluť| b";
    int first = -1;
    int last = -1;
    EXPECT_EQ(extractHighlight(text, &first, &last, 0), 10);
    EXPECT_EQ(text, "Č a žluť b");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 6);
    EXPECT_EQ(text.substr(7, 4), "luť");
}

TEST(TextMarkupTest, TwoMarkedWordsComeOutOneAfterTheOther) {
    std::string text = "|A| and |B|";
    int first = -1;
    int last = -1;
    const int end = extractHighlight(text, &first, &last, 0);
    EXPECT_EQ(text, "A and |B|");
    EXPECT_EQ(end, 0);
    EXPECT_EQ(extractHighlight(text, &first, &last, static_cast<std::size_t>(end) + 1), 6);
    EXPECT_EQ(text, "A and B");
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 5);
}

TEST(TextMarkupTest, WithoutTwoBarsNothingChanges) {
    const struct {
        const char* text;
        std::size_t from;
    } cases[] = {{"one |bar", 0}, {"no bars", 0}, {"|a| b", 1}, {"|a|", 3}, {"|a|", 40}, {"", 0}};
    for (const auto& c : cases) {
        std::string text = c.text;
        int first = -7;
        int last = -7;
        EXPECT_EQ(extractHighlight(text, &first, &last, c.from), -1) << c.text;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(first, -7);
        EXPECT_EQ(last, -7);
    }
}

} // namespace
