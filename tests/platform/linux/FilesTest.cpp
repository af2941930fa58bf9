// The file writing of the platform layer: writeFile when the folder takes no file.
#include "engine/core/Platform.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A folder that cannot be written, or a write that stops partway as on a full disk: the
// write fails with the system's reason, the old file stays whole, and no new file is left.
TEST(FilesTest, AWriteThatFailsKeepsTheOldFileAndSaysWhy) {
    const std::string text(4096, 'n');
    {
        vn::test::TemporaryFolder folder;
        folder.write("Config", "old");
        const vn::test::ReadOnlyFolder readOnly(folder.path());
        std::string error;
        EXPECT_FALSE(vn::writeFile(folder.file("Config"), text, &error));
        EXPECT_EQ(error, "Permission denied");
        EXPECT_FALSE(vn::writeFile(folder.file("New"), text));
        EXPECT_EQ(folder.read("Config"), "old");
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"Config"});
    }
    {
        vn::test::TemporaryFolder folder;
        folder.write("Config", "old");
        std::string error;
        {
            const vn::test::FileSizeLimit full(1000);
            EXPECT_FALSE(vn::writeFile(folder.file("Config"), text, &error));
        }
        EXPECT_EQ(error, "File too large");
        EXPECT_EQ(folder.read("Config"), "old");
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"Config"});
        EXPECT_TRUE(vn::writeFile(folder.file("Config"), text, &error));
        EXPECT_EQ(folder.read("Config"), text);
    }
}

} // namespace
