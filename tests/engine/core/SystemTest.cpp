// The engine's and the game's macOS branches ask VN_MACOS, and each file that asks it
// includes the header that defines it: a file that tested the compiler's __APPLE__ would
// hide its macOS calls from the macOS program's link check, and one that asked VN_MACOS
// without the header would take the Linux branch on macOS too (an undefined name counts
// as 0 in an #if).
#include "engine/core/System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(SystemTest, FollowsTheCompilerUnlessTheBuildSetsIt) {
#if defined(__APPLE__)
    EXPECT_EQ(VN_MACOS, 1);
#else
    EXPECT_EQ(VN_MACOS, 0);
#endif
}

// Whether line is an #if or #elif that asks name.
bool asks(const std::string& line, const std::string& name) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') {
        return false;
    }
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos ||
        (line.compare(at, 2, "if") != 0 && line.compare(at, 4, "elif") != 0)) {
        return false;
    }
    return line.find(name, at) != std::string::npos;
}

TEST(SystemTest, MacosBranchesAskTheSwitchThroughItsHeader) {
    const fs::path source = VN_SOURCE_DIR;
    const std::string header = "#include \"engine/core/System.h\"";
    int branchFiles = 0;
    for (const char* folder : {"engine", "game"}) {
        int files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            ++files;
            const std::string path = fs::relative(entry.path(), source).generic_string();
            if (path == "engine/core/System.h") {
                continue;
            }
            std::ifstream in(entry.path());
            bool includesHeader = false;
            int branches = 0;
            std::string text;
            for (int line = 1; std::getline(in, text); ++line) {
                includesHeader = includesHeader || text.rfind(header, 0) == 0;
                EXPECT_FALSE(asks(text, "__APPLE__"))
                    << path << ":" << line << " tests __APPLE__: ask VN_MACOS instead";
                branches += asks(text, "VN_MACOS") ? 1 : 0;
            }
            if (branches > 0) {
                ++branchFiles;
                EXPECT_TRUE(includesHeader)
                    << path << " asks VN_MACOS without including engine/core/System.h";
            }
        }
        // A moved folder must not let the check pass on nothing.
        EXPECT_GT(files, 50) << folder;
    }
    // The log's system name, the display sizes, the version text and the texts' locale.
    EXPECT_GE(branchFiles, 4);
}

} // namespace
