// The archive as shipped and the checksum the game checks it against.

#include "game/shell/ArchiveCrc32.h"
#include "game/shell/Crc32.h"
#include "game/shell/Scrambler.h"
#include "tests/assets/BuiltArchive.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened yields an empty string, which the size assertions in each test turn
// into a failure.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ArchiveChecksum, TheBuiltArchivePassesTheGamesCheck) {
    const std::string archive = readAll(content::test::archivePath());
    ASSERT_FALSE(archive.empty());
    // The CRC-32 of the whole file must equal the constant, and checkFile must reach the same
    // answer by reading the path itself.
    EXPECT_EQ(crc32(archive.data(), archive.size()), archiveCrc32);
    EXPECT_TRUE(checkFile(content::test::archivePath(), archiveCrc32));
}

TEST(ArchiveChecksum, OneFlippedByteAnywhereFailsTheCheck) {
    const std::string archive = readAll(content::test::archivePath());
    ASSERT_GT(archive.size(), 100u);
    const vn::test::TemporaryFolder folder;
    // The first, middle and last bytes are tried. A 1000-byte archive gives positions 0, 500 and
    // 999.
    for (const std::size_t at : {std::size_t{0}, archive.size() / 2, archive.size() - 1}) {
        std::string damaged = archive;
        // XOR with 0x01 flips one bit, and a CRC-32 catches every single-bit change.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        folder.write("Assets.1.dat.1", damaged);
        EXPECT_FALSE(checkFile(folder.file("Assets.1.dat.1"), archiveCrc32)) << "byte " << at;
    }
}

TEST(ArchiveChecksum, TheArchiveShipsScrambled) {
    // A ZIP file starts with "PK"; the scrambled one must not give itself away.
    std::string archive = readAll(content::test::archivePath());
    ASSERT_GT(archive.size(), 4u);
    EXPECT_NE(archive.substr(0, 2), "PK");
    // One pass of scramble over the shipped bytes must restore the ZIP local file header
    // signature.
    scramble(archive.data(), archive.size());
    EXPECT_EQ(archive.substr(0, 4), std::string("PK\x03\x04", 4));
}

} // namespace
