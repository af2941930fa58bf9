#include "game/shell/audio/Audio.h"
#include "tests/game/shell/audio/AudioFixture.h"
#include "tests/support/NonFiles.h"
#include "tools/sound/BankWriter.h"

#include <fmt/format.h>

#include <fstream>

using vn::test::TestEvent;
using vn::test::TestSample;

namespace {

const std::string corrupt = "The data file \"Assets.{}.dat\" is corrupt. "
                            "Please validate the game files.\n";

struct AudioBanksTest : AudioFixture {
    std::string bankPath(int number) const {
        return folder.file(fmt::format("Assets/Assets.{}.dat", number));
    }

    // The events of bank `number` (2 to 5) with these samples and manifest text.
    void rewrite(int number, const std::string& manifest, const std::vector<TestSample>& samples) {
        vn::test::writeFile(bankPath(number), vn::test::bankFile(manifest, samples));
    }
    std::string manifestOf(int number, const std::vector<TestSample>& samples) const {
        return vn::test::manifestText(
            vn::test::gameBankEvents()[static_cast<std::size_t>(number - 2)], samples);
    }

    // Loads and returns the error boxes shown.
    std::string load() {
        testing::internal::CaptureStdout();
        audio().load();
        // The box's caption is the game name, which these tests do not set.
        std::string boxes = testing::internal::GetCapturedStdout();
        const auto colon = boxes.find(": ");
        return boxes.rfind("[box] ", 0) == 0 && colon != std::string::npos ? boxes.substr(colon + 2)
                                                                           : boxes;
    }

    const std::vector<TestSample> samples = {
        {"Samples/Tone.ogg", vn::test::tone(440.0f, 0.05f, 0.5f)}};
};

} // namespace

TEST_F(AudioBanksTest, TheGameBanksLoad) {
    EXPECT_EQ(load(), "");
    EXPECT_TRUE(audio().available);
}

// A missing bank is reported as missing, naming every one that is; a damaged bank beside
// them is reported as corrupt in the same box.
TEST_F(AudioBanksTest, MissingBanksAreNamedAsMissing) {
    std::filesystem::remove(bankPath(4));
    EXPECT_EQ(load(), "Unable to locate game assets. \"Assets.4.dat\" not found.\n");
    EXPECT_FALSE(audio().available);
    audio().playMusic(Music::Menu);
    EXPECT_EQ(audio().musicInstance, nullptr);
}

TEST_F(AudioBanksTest, EveryMissingBankIsNamed) {
    for (const int number : {2, 4, 5}) {
        std::filesystem::remove(bankPath(number));
    }
    EXPECT_EQ(load(), "Unable to locate game assets. \"Assets.2.dat\", \"Assets.4.dat\" and "
                      "\"Assets.5.dat\" not found.\n");
    EXPECT_FALSE(audio().available);
}

TEST_F(AudioBanksTest, MissingAndDamagedBanksAreToldApart) {
    std::filesystem::remove(bankPath(5));
    std::filesystem::remove(bankPath(3));
    std::filesystem::create_directory(bankPath(3)); // no file there either
    vn::test::writeFile(bankPath(2), std::vector<char>(64, 'x'));
    std::filesystem::remove(bankPath(4));
    const vn::test::NamedPipe pipe(bankPath(4)); // nor here, and it is not waited on
    EXPECT_EQ(load(), "Unable to locate game assets. \"Assets.3.dat\", \"Assets.4.dat\" and "
                      "\"Assets.5.dat\" not found.\n" +
                          fmt::format(fmt::runtime(corrupt), 2));
    EXPECT_FALSE(pipe.waitedOn());
    EXPECT_FALSE(audio().available);
}

TEST_F(AudioBanksTest, AFlippedByteMakesTheBankCorrupt) {
    std::fstream file(bankPath(3), std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(300);
    char byte = 0;
    file.read(&byte, 1);
    file.seekp(300);
    byte = static_cast<char>(byte ^ 0x01);
    file.write(&byte, 1);
    file.close();
    EXPECT_EQ(load(), fmt::format(fmt::runtime(corrupt), 3));
    EXPECT_FALSE(audio().available);
}

TEST_F(AudioBanksTest, ATruncatedManifestMakesTheBankCorrupt) {
    const std::string manifest = manifestOf(2, samples);
    rewrite(2, manifest.substr(0, manifest.size() / 2), samples);
    EXPECT_EQ(load(), fmt::format(fmt::runtime(corrupt), 2));
    EXPECT_FALSE(audio().available);
}

TEST_F(AudioBanksTest, ASampleLengthThatLiesMakesTheBankCorrupt) {
    std::vector<TestSample> lying = samples;
    lying[0].declaredFrames = 2401;
    rewrite(5, manifestOf(5, lying), lying);
    EXPECT_EQ(load(), fmt::format(fmt::runtime(corrupt), 5));
    EXPECT_FALSE(audio().available);
}

TEST_F(AudioBanksTest, AMissingEventLeavesTheGameSilent) {
    auto events = vn::test::gameBankEvents()[3];
    events.pop_back(); // "Somnis"
    rewrite(5, vn::test::manifestText(events, samples), samples);
    EXPECT_EQ(load(), "Unable to load audio assets. Please validate the game files.\n");
    EXPECT_FALSE(audio().available);
    audio().playMusic(Music::Game);
    EXPECT_EQ(audio().musicInstance, nullptr);
}
