/*
 * Checks the data home choice and folder creation. dataHome takes an Environment lookup and uses
 * XDG_DATA_HOME when it is absolute. Failing that it uses HOME with .local/share appended, and
 * after that the password database, dropping any trailing slash each time. makeDirectories creates
 * every missing folder along a path.
 */
#include "platform/linux/DataFolder.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

namespace {

using Variables = std::map<std::string, std::string>;

// The returned lookup refers to variables instead of copying it, so the map must outlive every
// call. A name that is missing gives null, as getenv does.
platform::linux::Environment environmentOf(const Variables& variables) {
    return [&variables](const char* name) -> const char* {
        auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

TEST(DataFolderTest, ChoosesTheDataHome) {
    struct Case {
        Variables variables;
        std::string expected;
    };
    // A relative or empty XDG_DATA_HOME is ignored, and a HOME of / gives /.local/share without a
    // doubled slash.
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/data/home"}, {"HOME", "/home/ana"}}, "/data/home"},
        {{{"XDG_DATA_HOME", "/data/home/"}}, "/data/home"},
        {{{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/ana"}}, "/home/ana/.local/share"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/ana"}}, "/home/ana/.local/share"},
        {{{"HOME", "/home/ana/"}}, "/home/ana/.local/share"},
        {{{"HOME", "/"}}, "/.local/share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(platform::linux::dataHome(environmentOf(c.variables)), c.expected);
    }
}

TEST(DataFolderTest, FallsBackToThePasswordDatabase) {
    const Variables none;
    // With no variables the home comes from the password database of the user running the test, so
    // only its shape is checked.
    const std::string home = platform::linux::dataHome(environmentOf(none));
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.front(), '/');
    EXPECT_TRUE(home.ends_with("/.local/share"));
}

TEST(DataFolderTest, MakesEveryMissingParent) {
    vn::test::TemporaryFolder folder;
    const std::string deep = folder.file("a/b/c/Glimmerfall");
    EXPECT_TRUE(platform::linux::makeDirectories(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    // A path that already exists as a folder counts as success. A path blocked by a file, a path
    // that is itself a file, and an empty path all fail.
    EXPECT_TRUE(platform::linux::makeDirectories(deep)); // existing is fine

    folder.write("file", "x");
    EXPECT_FALSE(platform::linux::makeDirectories(folder.file("file/below")));
    EXPECT_FALSE(platform::linux::makeDirectories(folder.file("file")));
    EXPECT_FALSE(platform::linux::makeDirectories(""));
}

} // namespace
