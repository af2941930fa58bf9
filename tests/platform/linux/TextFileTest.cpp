#include "platform/linux/TextFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFileTest, ReadsWholeFiles) {
    vn::test::TemporaryFolder folder;
    folder.write("text", std::string("two\nlines\0and a zero", 20));
    EXPECT_EQ(platform::linux::readTextFile(folder.file("text")),
              std::string("two\nlines\0and a zero", 20));
    folder.write("empty", "");
    EXPECT_EQ(platform::linux::readTextFile(folder.file("empty")), "");
    EXPECT_FALSE(platform::linux::readTextFile(folder.file("missing")).has_value());
    EXPECT_FALSE(platform::linux::readTextFile(folder.path()).has_value());
    // Kernel files claim a size of 0 but have contents.
    const auto uptime = platform::linux::readTextFile("/proc/uptime");
    ASSERT_TRUE(uptime.has_value());
    EXPECT_FALSE(uptime->empty());
}

TEST(TextFileTest, Trims) {
    EXPECT_EQ(platform::linux::trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(platform::linux::trim("  \n"), "");
    EXPECT_EQ(platform::linux::trim(""), "");
}

} // namespace
