#pragma once

#include <optional>
#include <string>
#include <vector>

// The asset archive the build packed (Assets/Assets.1.dat.1 beside the program), read and
// unscrambled as the game does, and handed to the engine once per test program.
namespace content::test {

// The archive file's path in the build tree.
[[nodiscard]] const std::string& archivePath();

// Hands the unscrambled archive to the engine (vn::setAssetStorageData), once.
void useBuiltArchive();

// The bytes of an archive entry ("@Points/1"), or nothing when it is missing.
[[nodiscard]] std::optional<std::string> entry(const std::string& name);

// "Menu" for 0, the decimal number for a level: how background and point-set names call
// the pictures.
[[nodiscard]] std::string pictureName(int picture);

// The decoded one-channel picture (rows bottom first, as the engine decodes it).
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> values;
    // The value at (x, y), y counted from the bottom row as point sets count it.
    [[nodiscard]] unsigned char at(int x, int y) const {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};
[[nodiscard]] Coverage decodeCoverage(const std::string& name);

} // namespace content::test
