#pragma once

#include <functional>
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

    // Adds the files of an archive image (a ZIP image as add's entries make, folders left
    // out) whose paths keep accepts, in the form they have there: a compressed entry is
    // copied as it is, not unpacked and packed again. The image must outlive build().
    ArchiveBuilder& addFrom(const std::vector<char>& image,
                            std::function<bool(const std::string& path)> keep);

    // The archive image.
    [[nodiscard]] std::vector<char> build() const;

private:
    struct Entry {
        std::string path;
        std::string bytes;
        bool compressed;
    };
    struct Source {
        const std::vector<char>* image;
        std::function<bool(const std::string& path)> keep;
    };
    std::vector<Entry> entries;
    std::vector<Source> sources;
};

} // namespace vn::test
