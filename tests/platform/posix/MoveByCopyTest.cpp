// The way a file is kept aside on a file system that can neither rename without replacing
// nor give a file a second name (FAT, exFAT, some network shares): a copy under the new
// name, then the old name removed. No such file system can be mounted here, so the copy is
// tried on its own, and the choice of it on the system's codes.
#include "platform/posix/MoveByCopy.h"

#include "tests/support/FileFaults.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The bytes and the permission bits go over whole, also for a file larger than one read;
// the old name is gone.
TEST(MoveByCopyTest, AFileGetsTheNewNameWithItsBytesAndPermissions) {
    vn::test::TemporaryFolder folder;
    std::string large(200000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 7 % 251);
    }
    for (const auto& [bytes, mode] :
         {std::pair<std::string, mode_t>{"the player's", 0600}, {large, 0640}, {"", 0644}}) {
        folder.write("Stats", bytes);
        ASSERT_EQ(::chmod(folder.file("Stats").c_str(), mode), 0);
        std::string error;
        ASSERT_TRUE(platform::posix::moveByCopy(folder.file("Stats"), folder.file("Stats.unusable"),
                                                &error))
            << error;
        EXPECT_FALSE(fs::exists(folder.file("Stats")));
        EXPECT_EQ(folder.read("Stats.unusable"), bytes);
        EXPECT_EQ(permissionsOf(folder.file("Stats.unusable")), mode);
        fs::remove(folder.file("Stats.unusable"));
    }
}

// A link is moved as a link with the same text, also one that leads nowhere.
TEST(MoveByCopyTest, ALinkIsMovedItselfNeverFollowed) {
    vn::test::TemporaryFolder folder;
    for (const char* text : {"drive/Stats", "loop", "/nowhere/at/all"}) {
        fs::create_symlink(text, folder.file("Stats"));
        std::string error;
        ASSERT_TRUE(platform::posix::moveByCopy(folder.file("Stats"), folder.file("Stats.unusable"),
                                                &error))
            << text << ": " << error;
        EXPECT_FALSE(fs::is_symlink(folder.file("Stats")));
        ASSERT_TRUE(fs::is_symlink(folder.file("Stats.unusable")));
        EXPECT_EQ(fs::read_symlink(folder.file("Stats.unusable")), text);
        fs::remove(folder.file("Stats.unusable"));
    }
}

// A new name in a folder that is not there is refused and the file stays (what stands at a
// new name is never replaced: FilesTest.RenamingNeverReplacesAnything).
TEST(MoveByCopyTest, ANewNameInAMissingFolderLeavesTheFileWhereItWas) {
    vn::test::TemporaryFolder folder;
    folder.write("Stats", "the player's");
    std::string reason;
    EXPECT_FALSE(
        platform::posix::moveByCopy(folder.file("Stats"), folder.file("gone/Stats"), &reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_EQ(folder.read("Stats"), "the player's");
}

// A copy that cannot be made (the file may not be read; the disk fills partway) leaves the
// file where it was and no part-made copy behind.
TEST(MoveByCopyTest, ACopyThatCannotBeMadeLeavesNoPartBehind) {
    vn::test::TemporaryFolder folder;
    const std::string bytes(100000, 'p');
    {
        folder.write("Stats", bytes);
        const vn::test::FileSizeLimit full(4096);
        std::string reason;
        EXPECT_FALSE(platform::posix::moveByCopy(folder.file("Stats"),
                                                 folder.file("Stats.unusable"), &reason));
        EXPECT_EQ(reason, "File too large");
    }
    EXPECT_FALSE(fs::exists(folder.file("Stats.unusable")));
    EXPECT_EQ(folder.read("Stats"), bytes);
    {
        const vn::test::UnreadableFile unreadable(folder.file("Stats"));
        std::string reason;
        EXPECT_FALSE(platform::posix::moveByCopy(folder.file("Stats"),
                                                 folder.file("Stats.unusable"), &reason));
        EXPECT_EQ(reason, "Permission denied");
    }
    EXPECT_FALSE(fs::exists(folder.file("Stats.unusable")));
    ASSERT_EQ(::chmod(folder.file("Stats").c_str(), 0600), 0);
    EXPECT_EQ(folder.read("Stats"), bytes);
}

// The system's codes for "no second names here" lead to the copy; any other refusal of a
// second name (the new name taken, no room, no permission in the folder) does not.
TEST(MoveByCopyTest, OnlyAFileSystemWithoutSecondNamesIsMovedByCopy) {
    for (const int code : {EPERM, ENOTSUP, EOPNOTSUPP, ENOSYS}) {
        EXPECT_TRUE(platform::posix::hasNoHardLinks(code)) << code;
    }
    for (const int code : {EEXIST, ENOSPC, EACCES, EROFS, EXDEV, EMLINK, ENOENT, EIO}) {
        EXPECT_FALSE(platform::posix::hasNoHardLinks(code)) << code;
    }
}

} // namespace
