#include "platform/studio/detail/BankReader.h"

#include "tests/support/NonFiles.h"
#include "tests/support/SoundBanks.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/sound/BankWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace platform::studio;
using namespace platform::studio::detail;
using vn::test::TestEvent;
using vn::test::TestSample;

namespace {

struct BankReaderTest : testing::Test {
    const std::vector<TestSample> samples = {
        {"Samples/Tone.ogg", vn::test::tone(440.0f, 0.1f, 0.5f)},
        {"Samples/Long.ogg", vn::test::tone(220.0f, 0.5f, 0.5f, 2), 2, true}};
    const std::vector<TestEvent> events = {{"event:/Sounds/Tone", 100}, {"event:/Music/Long", 500}};

    std::string manifest() const { return vn::test::manifestText(events, samples); }

    // The unscrambled bank: magic, checksum, archive.
    std::vector<char> image() const {
        std::vector<char> bytes = vn::test::bankFile(manifest(), samples);
        scrambleBank(bytes, vn::test::bankKeyText());
        return bytes;
    }

    static Result read(std::vector<char> bytes, std::string& error) {
        std::unique_ptr<BankData> data;
        return readBankImage(std::move(bytes), data, error);
    }
};

} // namespace

TEST_F(BankReaderTest, ReadsWhatTheWriterWrites) {
    vn::test::TemporaryFolder folder;
    vn::test::writeFile(folder.file("bank"), vn::test::bankFile(manifest(), samples));
    std::unique_ptr<BankData> data;
    std::string error;
    ASSERT_EQ(readBankFile(folder.file("bank"), vn::test::bankKeyText(), data, error), Result::Ok)
        << error;
    ASSERT_EQ(data->samples.size(), 2u);
    // The short sample is decoded when the bank loads, within the codec's error.
    const std::vector<float>& pcm = data->samples[0].pcm;
    ASSERT_EQ(pcm.size(), 4800u);
    float worst = 0.0f;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        worst = std::max(worst, std::abs(pcm[i] - samples[0].samples[i]));
    }
    EXPECT_LT(worst, 0.05f);
    // The streamed one stays encoded.
    EXPECT_TRUE(data->samples[1].pcm.empty());
    EXPECT_FALSE(data->samples[1].encoded.empty());
}

TEST_F(BankReaderTest, MissingFilesAndWrongKeys) {
    vn::test::TemporaryFolder folder;
    std::unique_ptr<BankData> data;
    std::string error;
    EXPECT_EQ(readBankFile(folder.file("missing"), vn::test::bankKeyText(), data, error),
              Result::FileNotFound);
    EXPECT_EQ(readBankFile(folder.path(), vn::test::bankKeyText(), data, error),
              Result::FileNotFound);
    {
        // Neither read nor waited on.
        const vn::test::NamedPipe pipe(folder.file("pipe"));
        EXPECT_EQ(readBankFile(pipe.path(), vn::test::bankKeyText(), data, error),
                  Result::FileNotFound);
        EXPECT_EQ(error, pipe.path() + " is not a file");
        EXPECT_FALSE(pipe.waitedOn());
    }
    vn::test::writeFile(folder.file("bank"), vn::test::bankFile(manifest(), samples));
    std::string wrong = vn::test::bankKeyText();
    wrong[3] ^= 1;
    EXPECT_EQ(readBankFile(folder.file("bank"), wrong, data, error), Result::FileBad);
    EXPECT_EQ(readBankFile(folder.file("bank"), "", data, error), Result::FileBad);
    EXPECT_EQ(data, nullptr);
}

// Any flipped byte and any truncation is caught before the archive is trusted.
TEST_F(BankReaderTest, FlippedBytesAndTruncationsAreRefused) {
    const std::vector<char> good = image();
    std::string error;
    ASSERT_EQ(read(good, error), Result::Ok) << error;
    for (std::size_t at = 0; at < good.size(); at += 97) {
        std::vector<char> bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        EXPECT_EQ(read(bad, error), Result::FileBad) << "byte " << at;
    }
    for (std::size_t size :
         {std::size_t{0}, std::size_t{7}, std::size_t{9}, good.size() / 2, good.size() - 1}) {
        EXPECT_EQ(
            read(std::vector<char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)),
                 error),
            Result::FileBad)
            << "size " << size;
    }
}

// Behind a valid checksum (made by someone who knows the format) the archive is still
// checked completely.
TEST_F(BankReaderTest, SampleLengthsThatLieAreRefused) {
    for (int sample = 0; sample < 2; ++sample) {
        for (int delta : {-1, 1, 4800}) {
            std::vector<TestSample> lying = samples;
            const auto frames =
                lying[static_cast<std::size_t>(sample)].samples.size() /
                static_cast<std::size_t>(lying[static_cast<std::size_t>(sample)].channels);
            lying[static_cast<std::size_t>(sample)].declaredFrames =
                static_cast<std::uint32_t>(static_cast<int>(frames) + delta);
            const std::vector<char> archive =
                vn::test::bankArchive(vn::test::manifestText(events, lying), lying);
            std::unique_ptr<BankData> data;
            std::string error;
            EXPECT_EQ(readBankArchive(archive.data(), archive.size(), data, error), Result::FileBad)
                << "sample " << sample << " delta " << delta;
            EXPECT_NE(error.find("declaration"), std::string::npos) << error;
        }
    }
}

TEST_F(BankReaderTest, BrokenArchivesAreRefused) {
    std::unique_ptr<BankData> data;
    std::string error;
    // No manifest, a manifest that is not JSON, a sample that is not Vorbis.
    const std::vector<char> noManifest = tools::sound::writeBankArchive("{}", {});
    EXPECT_EQ(readBankArchive(noManifest.data(), noManifest.size(), data, error), Result::FileBad);
    const std::vector<char> cut = vn::test::bankArchive(manifest().substr(0, 40), samples);
    EXPECT_EQ(readBankArchive(cut.data(), cut.size(), data, error), Result::FileBad);
    EXPECT_NE(error.find("not JSON"), std::string::npos) << error;
    const std::vector<char> noise = tools::sound::writeBankArchive(
        manifest(), {{"Samples/Tone.ogg", std::vector<char>(3000, 'x')}, {"Samples/Long.ogg", {}}});
    EXPECT_EQ(readBankArchive(noise.data(), noise.size(), data, error), Result::FileBad);
    EXPECT_EQ(data, nullptr);
}

// An entry that claims 4 GiB is refused before anything is allocated for it.
TEST_F(BankReaderTest, HugeDeclaredEntriesAreRefusedBeforeAllocation) {
    std::vector<char> archive = vn::test::bankArchive(manifest(), samples);
    const std::string name = "manifest.json";
    const auto patch = [&](const char* signature, std::size_t sizeOffset) {
        for (std::size_t at = 0; at + 46 < archive.size(); ++at) {
            if (std::memcmp(&archive[at], signature, 4) == 0) {
                const std::size_t nameOffset = signature[2] == 1 ? 46 : 30;
                if (std::memcmp(&archive[at + nameOffset], name.data(), name.size()) == 0) {
                    const std::uint32_t huge = 0xFFFFFFF0u;
                    std::memcpy(&archive[at + sizeOffset], &huge, 4);
                    return true;
                }
            }
        }
        return false;
    };
    ASSERT_TRUE(patch("PK\3\4", 22));
    ASSERT_TRUE(patch("PK\1\2", 24));
    std::unique_ptr<BankData> data;
    std::string error;
    EXPECT_EQ(readBankArchive(archive.data(), archive.size(), data, error), Result::FileBad);
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
}
