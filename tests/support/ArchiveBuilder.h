#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vn::test {

// Writes a ZIP archive in memory, the form in which the game hands its asset archive
// to the engine (vn::setAssetStorageData).
class ArchiveBuilder {
public:
    // Adds an entry with these bytes at path ("Levels/1", "Textures/Textures.1.ktx").
    // compressed false stores the bytes as they are.
    ArchiveBuilder& add(std::string path, std::string bytes, bool compressed = true);

    // The archive image.
    [[nodiscard]] std::vector<char> build() const;

private:
    struct Entry {
        std::string path;
        std::string bytes;
        bool compressed;
    };
    std::vector<Entry> entries;
};

} // namespace vn::test
