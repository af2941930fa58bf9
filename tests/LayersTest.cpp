// The layers of the source tree, checked on every source file's includes: the engine and
// the game never include the graphics or windowing system's headers (GLFW excepted), the
// game reaches the system only through the engine's public headers, the GPU layer stands
// on nothing of the engine, and the engine on nothing of the game.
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
    {"game", {"GL/", "GLES", "EGL/", "epoxy/", "SDL", "X11/", "platform/gpu/", "platform/linux/"}},
    {"platform/gpu", {"engine/", "game/"}},
};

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

} // namespace
