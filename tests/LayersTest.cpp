// The layers of the source tree, checked on every source file's includes: the engine and
// the game never include the graphics or windowing system's headers (GLFW excepted), the
// game reaches the system only through the engine's public headers, the GPU layer stands
// on nothing of the engine, the engine on nothing of the game, and the system layers
// (platform/posix, shared by Linux and macOS, and platform/linux, platform/macos) on
// nothing of each other's or of a foreign system's headers. Within the game, the
// folders stand in one order of layers, and no file includes a header of a higher one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rule {
    const char* folder;                 // below the source tree
    std::vector<std::string> forbidden; // include paths beginning so
};

const std::vector<Rule> rules = {
    {"engine", {"GL/", "GLES", "EGL/", "epoxy/", "SDL", "X11/", "game/"}},
    {"game",
     {"GL/", "GLES", "EGL/", "epoxy/", "SDL", "X11/", "platform/gpu/", "platform/linux/",
      "platform/macos/", "platform/posix/"}},
    {"platform/gpu", {"engine/", "game/"}},
    // The systems' layers: the shared POSIX part stands on neither system's own part, and
    // neither system's part on the other's; macOS reaches Cocoa only through Cocoa.h.
    {"platform/posix", {"game/", "platform/linux/", "platform/macos/", "X11/", "Cocoa/"}},
    {"platform/linux", {"game/", "platform/macos/", "Cocoa/"}},
    {"platform/macos", {"game/", "platform/linux/", "X11/", "Cocoa/", "AppKit/", "Foundation/"}},
    // The puzzle's rules are a library of their own, without the engine and its rendering.
    {"game/rules", {"engine/", "platform/"}},
};

// The game's layers, bottom to top. A file belongs to the longest folder of the table that
// holds it; it may include headers of its own layer and of those below.
const std::vector<std::string> gameLayers = {
    "game/rules",  // the puzzle's rules: boards, moves, level files
    "game/shell",  // settings, texts, assets, input, audio, effects, the shared backdrop,
                   // the restart loop and the table of scene makers
    "game/menus",  // the interface nodes, the option pages, the menu scene and its album
    "game/puzzle", // the game scene and what it shows over the board
    "game/story",  // the splash logos, the intro, the chapter endings, the credits
    "game/app",    // the program's entry and the scenes it puts in the table
};

// The index in gameLayers of the layer holding path (relative to the source tree), or -1.
int gameLayerOf(const std::string& path) {
    int found = -1;
    for (std::size_t i = 0; i < gameLayers.size(); ++i) {
        const std::string& folder = gameLayers[i];
        const bool inside = path.size() > folder.size() &&
                            path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/';
        if (inside &&
            (found < 0 || folder.size() > gameLayers[static_cast<std::size_t>(found)].size())) {
            found = static_cast<int>(i);
        }
    }
    return found;
}

// Internal engine headers live in detail/ folders; the game includes only the public ones.
bool isInternalEngineHeader(const std::string& path) {
    return path.rfind("engine/", 0) == 0 && path.find("/detail/") != std::string::npos;
}

// The path of an #include line, else empty.
std::string includedPath(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') {
        return {};
    }
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) {
        return {};
    }
    const std::size_t open = line.find_first_of("<\"", at + 7);
    if (open == std::string::npos) {
        return {};
    }
    const std::size_t close = line.find_first_of(">\"", open + 1);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

struct Include {
    std::string file;
    int line;
    std::string path;
};

std::vector<Include> includesBelow(const fs::path& root) {
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            if (std::string path = includedPath(text); !path.empty()) {
                found.push_back({entry.path().string(), line, std::move(path)});
            }
        }
    }
    return found;
}

TEST(LayersTest, NoLayerIncludesWhatLiesAboveItOrBesideIt) {
    const fs::path source = VN_SOURCE_DIR;
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.folder);
        const std::vector<Include> includes = includesBelow(source / rule.folder);
        // A moved folder must not let the rule pass on nothing.
        ASSERT_GT(includes.size(), 10u);
        for (const Include& include : includes) {
            for (const std::string& prefix : rule.forbidden) {
                EXPECT_NE(include.path.rfind(prefix, 0), 0u)
                    << include.file << ":" << include.line << " includes " << include.path;
            }
            if (std::string(rule.folder) == "game") {
                EXPECT_FALSE(isInternalEngineHeader(include.path))
                    << include.file << ":" << include.line << " includes " << include.path
                    << ", an internal engine header";
            }
        }
    }
}

TEST(LayersTest, GameLayerTableFindsTheLongestFolder) {
    EXPECT_EQ(gameLayerOf("game/rules/Board.h"), 0);
    EXPECT_EQ(gameLayerOf("game/puzzle/Pause.h"), 3);
    EXPECT_EQ(gameLayerOf("game/puzzle/end/EndScreen.h"), 3);
    EXPECT_EQ(gameLayerOf("game/shell/GameData.h"), 1);
    EXPECT_EQ(gameLayerOf("game/app/Main.cpp"), 5);
    EXPECT_EQ(gameLayerOf("game/shellfish/X.h"), -1);
    EXPECT_EQ(gameLayerOf("engine/vn.h"), -1);
}

TEST(LayersTest, NoGameFileIncludesAHeaderOfAHigherLayer) {
    const fs::path source = VN_SOURCE_DIR;
    for (const std::string& folder : gameLayers) {
        // A moved folder must not let the rule pass on nothing.
        ASSERT_TRUE(fs::is_directory(source / folder)) << folder;
    }
    const std::vector<Include> includes = includesBelow(source / "game");
    ASSERT_GT(includes.size(), 100u);
    for (const Include& include : includes) {
        const std::string file = fs::relative(include.file, source).generic_string();
        const int from = gameLayerOf(file);
        // A new folder of the game takes its place in the table first.
        ASSERT_GE(from, 0) << file << " lies in no layer of the game";
        const int to = gameLayerOf(include.path);
        if (to > from) {
            ADD_FAILURE() << file << ":" << include.line << " includes " << include.path << ": "
                          << gameLayers[static_cast<std::size_t>(to)] << " is a higher layer than "
                          << gameLayers[static_cast<std::size_t>(from)];
        }
    }
}

} // namespace
