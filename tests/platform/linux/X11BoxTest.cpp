#include "platform/linux/X11Box.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::linux::BoxIcon;

// Every character 10 pixels wide.
int measure(std::string_view text) {
    return static_cast<int>(text.size()) * 10;
}

TEST(X11BoxTest, TextIsWrappedAtSpacesAndLongWordsWhereTheyMust) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short", {"short"}},
        {"one two three four", {"one two", "three four"}},
        {"first line\nsecond", {"first line", "second"}},
        {"a  b\n\nc\n", {"a b", "", "c"}},
        {"/a/very/long/path/name", {"/a/very/lo", "ng/path/na", "me"}},
        {"see \"/a/very/long/path\" now", {"see", "\"/a/very/l", "ong/path\"", "now"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::linux::wrapText(c.text, 100, measure), c.lines) << c.text;
    }
}

TEST(X11BoxTest, TextIsShownInLatin1) {
    EXPECT_EQ(platform::linux::toLatin1("Plain text, 100%."), "Plain text, 100%.");
    EXPECT_EQ(platform::linux::toLatin1("Fran\xC3\xA7ois \xC2\xA9"), "Fran\xE7ois \xA9");
    // Beyond Latin-1, broken sequences, controls: '?'; a tab is a space.
    EXPECT_EQ(platform::linux::toLatin1("\xE2\x82\xAC \xF0\x9F\x8E\xAE \xC3 \xFF\x01\tx"),
              "? ? ? ?? x");
}

TEST(X11BoxTest, WithoutAnXServerNothingIsShown) {
    const vn::test::EnvironmentOverride noServer("DISPLAY", ":4711");
    EXPECT_FALSE(platform::linux::showX11Box(BoxIcon::Error, "Caption", "Nobody sees this."));
    const vn::test::EnvironmentOverride noDisplay("DISPLAY", nullptr);
    EXPECT_FALSE(platform::linux::showX11Box(BoxIcon::Error, "Caption", "Nobody sees this."));
}

} // namespace
