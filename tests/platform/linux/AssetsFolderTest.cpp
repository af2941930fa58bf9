/*
 * Checks where assets are looked for: programFolder gives the running program's folder.
 * assetsFolder returns that folder's Assets/ when it exists as a folder, and otherwise the
 * relative Assets/ under the working folder.
 */
#include "platform/linux/AssetsFolder.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(AssetsFolderTest, TheProgramFolderHoldsThisTestProgram) {
    const std::string folder = platform::linux::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::exists(folder + "/AssetsFolderTest"));
}

TEST(AssetsFolderTest, AnAssetsFolderBesideTheProgramComesFirst) {
    const vn::test::TemporaryFolder program;
    // Having no Assets entry beside the program, or having a plain file named Assets, gives the
    // relative path; only a real folder gives the absolute one.
    EXPECT_EQ(platform::linux::assetsFolder(program.path()), "Assets/");

    program.write("Assets", "a file, not a folder");
    EXPECT_EQ(platform::linux::assetsFolder(program.path()), "Assets/");

    std::filesystem::remove(program.file("Assets"));
    std::filesystem::create_directory(program.file("Assets"));
    EXPECT_EQ(platform::linux::assetsFolder(program.path()), program.path() + "/Assets/");
}

TEST(AssetsFolderTest, AnUnknownProgramFolderFallsBackToTheWorkingFolder) {
    EXPECT_EQ(platform::linux::assetsFolder(""), "Assets/");
}

} // namespace
