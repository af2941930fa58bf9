/*
 * Tests scrambling and the file check. Scrambling the same bytes twice gives them back, and
 * scrambling zeros gives the key itself, repeated every 64 bytes. checkFile compares a whole
 * file's CRC with an expected value, and a missing or empty file counts as CRC zero.
 */
#include "game/shell/Scrambler.h"

#include "keys/GameKeys.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

TEST(ScramblerTest, KeyIsSixtyFourPrintableCharacters) {
    ASSERT_EQ(gameScrambleKey.size(), 64u);
    for (const unsigned char character : gameScrambleKey) {
        EXPECT_GE(character, 0x20) << int(character);
        EXPECT_LE(character, 0x7E) << int(character);
    }
}

TEST(ScramblerTest, ScramblingTwiceRestoresTheBytes) {
    std::vector<unsigned char> bytes(1000);
    // 1000 bytes counting up from 0 wrap every 256, so every byte value goes through the
    // scrambler.
    std::iota(bytes.begin(), bytes.end(), static_cast<unsigned char>(0));
    const std::vector<unsigned char> original = bytes;

    scramble(bytes.data(), bytes.size());
    EXPECT_NE(bytes, original);
    scramble(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, original);
}

TEST(ScramblerTest, KeyRepeatsEverySixtyFourBytes) {
    // 130 bytes cover two whole key periods and two more bytes, so the wrap back to the key's
    // start is checked twice.
    std::vector<unsigned char> zeros(130, 0);
    scramble(zeros.data(), zeros.size());
    EXPECT_EQ(zeros[64], gameScrambleKey[0]);
    for (std::size_t i = 0; i < zeros.size(); ++i) {
        ASSERT_EQ(zeros[i], gameScrambleKey[i % 64]) << "byte " << i;
    }
}

class CheckFileTest : public testing::Test {
protected:
    vn::test::TemporaryFolder folder;
};

TEST_F(CheckFileTest, MissingAndEmptyFilesHaveCrcZero) {
    folder.write("empty", "");
    for (const char* name : {"missing", "empty"}) {
        // 0xCBF43926 is the value these tests pair with "123456789"; a file that reads as nothing
        // must never match it.
        EXPECT_TRUE(checkFile(folder.file(name), 0u)) << name;
        EXPECT_FALSE(checkFile(folder.file(name), 0xCBF43926u)) << name;
    }
}

TEST_F(CheckFileTest, ComparesTheWholeFile) {
    folder.write("archive", "123456789");
    EXPECT_TRUE(checkFile(folder.file("archive"), 0xCBF43926u));

    // '9' and '8' differ only in their lowest bit, so a change of one bit in the last byte must
    // change the result.
    folder.write("archive", "123456788"); // the last byte's lowest bit flipped
    EXPECT_FALSE(checkFile(folder.file("archive"), 0xCBF43926u));
}

// The check keeps one buffer for the process: what an earlier check read must not be
// counted for a file that reads as nothing.
TEST_F(CheckFileTest, AMissingFileAfterAReadOneStillReadsAsNothing) {
    folder.write("archive", "123456789");
    ASSERT_TRUE(checkFile(folder.file("archive"), 0xCBF43926u));
    // The check just before read nine bytes into the shared buffer; the missing file must still
    // count as zero bytes.
    EXPECT_TRUE(checkFile(folder.file("missing"), 0u));
    EXPECT_FALSE(checkFile(folder.file("missing"), 0xCBF43926u));
}

} // namespace
