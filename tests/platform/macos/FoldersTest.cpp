#include "platform/macos/Folders.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(FoldersTest, WritablePathCreatesTheFolderAndMissingParents) {
    const vn::test::TemporaryFolder temporary;
    // A fresh system: not even the Application Support folder is there yet.
    const std::string base = temporary.file("Library/Application Support");
    const std::string path = platform::macos::writablePath(base, "/Glimmerfall", "/Stats");
    EXPECT_EQ(path, base + "/Glimmerfall/Stats");
    EXPECT_TRUE(fs::is_directory(base + "/Glimmerfall"));
    EXPECT_FALSE(fs::exists(path));

    // Every call checks again: a removed folder comes back.
    fs::remove_all(base + "/Glimmerfall");
    EXPECT_EQ(platform::macos::writablePath(base, "/Glimmerfall", "/Config"),
              base + "/Glimmerfall/Config");
    EXPECT_TRUE(fs::is_directory(base + "/Glimmerfall"));
}

TEST(FoldersTest, FolderThatCannotBeCreatedStillGivesThePath) {
    const vn::test::TemporaryFolder temporary;
    temporary.write("Blocked", "a file where the folder should be");
    const std::string base = temporary.file("Blocked");
    EXPECT_EQ(platform::macos::writablePath(base, "/Glimmerfall", "/Stats"),
              base + "/Glimmerfall/Stats");
    EXPECT_FALSE(fs::exists(base + "/Glimmerfall"));
}

} // namespace
