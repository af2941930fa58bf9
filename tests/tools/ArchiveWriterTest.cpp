/*
 * Checks tools::writeArchive by loading its output into the engine's asset storage and reading the
 * entries back with vn::getAsset. It also checks that the output is deterministic and that
 * ambiguous paths are refused.
 */
#include "tools/archive/ArchiveWriter.h"

#include "engine/assets/Archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Copies the entry out and frees it; "<missing>" tells an absent entry apart from an empty one.
std::string entry(const std::string& name) {
    const auto [data, size] = vn::getAsset(name);
    if (data == nullptr) {
        return "<missing>";
    }
    std::string text(static_cast<const char*>(data), size);
    std::free(data);
    return text;
}

TEST(ArchiveWriter, TheEngineFindsEveryEntryWithItsBytes) {
    std::string large(200000, 'a');
    // Every seventh byte cycles through the alphabet, so the entry is not one repeated byte yet
    // still compresses well.
    for (std::size_t i = 0; i < large.size(); i += 7) {
        large[i] = static_cast<char>('a' + i % 26);
    }
    const std::vector<std::uint8_t> image = tools::writeArchive(
        {{"Levels/1", bytes("1 2 3")}, {"Textures/Big.ktx", bytes(large)}, {"Empty", {}}});
    vn::setAssetStorageData(std::vector<char>(image.begin(), image.end()));
    EXPECT_EQ(entry("@Levels/1"), "1 2 3");
    // Asked for in another case than it was written, the lookup still finds the entry.
    EXPECT_EQ(entry("@textures/big.ktx"), large);
    EXPECT_EQ(entry("@Empty"), "");
    EXPECT_EQ(entry("@Missing"), "<missing>");
    // Deflated: the repetitive entry takes far less room than its bytes.
    EXPECT_LT(image.size(), large.size() / 4);
    // Empties the storage so later tests do not read this archive.
    vn::setAssetStorageData({});
}

TEST(ArchiveWriter, TheSameEntriesGiveTheSameBytesWhenEverTheyArePacked) {
    const std::vector<tools::ArchiveEntry> entries = {{"A", bytes("first")}, {"B/C", bytes("x")}};
    const std::vector<std::uint8_t> first = tools::writeArchive(entries);
    EXPECT_EQ(tools::writeArchive(entries), first);
}

TEST(ArchiveWriter, RefusesPathsTheEngineCouldNotTellApart) {
    EXPECT_THROW((void)tools::writeArchive({{"Fonts/Font.otf", {}}, {"fonts/FONT.otf", {}}}),
                 std::invalid_argument);
    EXPECT_THROW((void)tools::writeArchive({{"", bytes("x")}}), std::invalid_argument);
}

} // namespace
