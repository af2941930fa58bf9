/*
 * Loads every sound bank the build produced into a mixer whose output is offline rather than a
 * device, then checks that the events and parameters the game looks up by name are there. SetUp
 * creates the system, switches its core to offline output and applies the bank key, in that order,
 * before initializing and loading each bank. Each test resolves events through event() from a path
 * prefix and a name taken from the shared bank lists. The last test starts each event, mixes 24000
 * frames by hand and measures the result's loudness and peak.
 */
#include "game/shell/audio/Audio.h"
#include "tests/support/SoundBanks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace platform::studio;

namespace {

// The banks the build made, opened with the real mixer without a device.
struct BuiltBanksTest : testing::Test {
    void SetUp() override {
        ASSERT_EQ(System::create(&studio), Result::Ok);
        CoreSystem* core = nullptr;
        studio->getCoreSystem(&core);
        // Offline output lets the clipping test below pull samples with core->mix() without any
        // sound device.
        core->setOutput(Output::Offline);
        AdvancedSettings settings;
        settings.encryptionKey = vn::test::bankKeyText();
        // Settings go in before initialize so the key is in place when the banks load below.
        studio->setAdvancedSettings(&settings);
        ASSERT_EQ(studio->initialize(48, 0, 0, nullptr), Result::Ok);
        for (std::string_view file : bankFiles) {
            const std::string path = std::string(GLIMMERFALL_SOUND_DIR) + "/" + std::string(file);
            Bank* bank = nullptr;
            // Every bank must load, and the streamed path names the one that failed.
            ASSERT_EQ(studio->loadBankFile(path.c_str(), LoadBankFlags::Normal, &bank), Result::Ok)
                << path;
        }
    }
    void TearDown() override {
        // studio stays null when create fails, so release is skipped then.
        if (studio != nullptr) {
            studio->release();
        }
    }

    // Joins prefix and name into the event path; the lookup's result code is ignored, so a failed
    // lookup returns null, which callers test.
    EventDescription* event(std::string_view prefix, std::string_view name) {
        EventDescription* description = nullptr;
        studio->getEvent((std::string(prefix) + std::string(name)).c_str(), &description);
        return description;
    }
    // Result codes are ignored here and in looping(), so a failed query yields 0 or false.
    static int length(EventDescription* description) {
        int value = 0;
        description->getLength(&value);
        return value;
    }
    static bool looping(EventDescription* description) {
        bool value = false;
        description->isLooping(&value);
        return value;
    }

    System* studio = nullptr;
};

} // namespace

TEST_F(BuiltBanksTest, EveryEventResolves) {
    int found = 0;
    for (std::string_view name : soundNames) {
        // A bool adds as 0 or 1, so found counts the resolved events across all three lists.
        found += event(soundPrefix, name) != nullptr;
    }
    for (std::string_view name : musicNames) {
        found += event(musicPrefix, name) != nullptr;
    }
    for (std::string_view name : trackNames) {
        found += event(trackPrefix, name) != nullptr;
    }
    EXPECT_EQ(found, 43);
    for (std::string_view name : parameterNames) {
        float value = 0.0f;
        // Empty entries in the parameter list are skipped rather than looked up.
        if (!name.empty()) {
            EXPECT_EQ(studio->getParameterByName(std::string(name).c_str(), &value), Result::Ok)
                << name;
        }
    }
}

TEST_F(BuiltBanksTest, MusicLengthsMeetTheGamesTimeline) {
    EventDescription* menu = event(musicPrefix, "Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(length(menu), 240000); // resumed at 4:00
    EXPECT_TRUE(looping(menu));
    EventDescription* outro = event(musicPrefix, "Outro");
    ASSERT_NE(outro, nullptr);
    EXPECT_GE(length(outro), 159375); // its mark
    for (std::string_view name : trackNames) {
        EventDescription* track = event(trackPrefix, name);
        ASSERT_NE(track, nullptr);
        EXPECT_FALSE(looping(track)) << name; // the playlist moves on when a track ends
        EXPECT_GT(length(track), 120000) << name;
    }
    for (std::string_view name : soundNames) {
        EventDescription* sound = event(soundPrefix, name);
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(looping(sound)) << name;
    }
}

// Every event sounds once its parameters let it, and nothing clips.
TEST_F(BuiltBanksTest, EveryEventSoundsWithoutClipping) {
    // Parameters are set once on the system before any instance starts, so every event checked
    // below sees Fade 1 and BlockFallProgress 0.5.
    studio->setParameterByName("Fade", 1.0f);
    CoreSystem* core = nullptr;
    studio->getCoreSystem(&core);
    // Sized as 24000 frames of two samples each, filled by the single mix call per event.
    std::vector<float> out(48000 / 2 * 2);
    const auto check = [&](std::string_view prefix, std::string_view name) {
        EventDescription* description = event(prefix, name);
        ASSERT_NE(description, nullptr);
        EventInstance* instance = nullptr;
        description->createInstance(&instance);
        // Swells are heard a few seconds in.
        const bool swell = name == "Block/Fall" || name == "Miscellaneous/Level Reveal" ||
                           name == "Outro/Reveal" || name == "Intro";
        // Positions share the millisecond scale of the lengths tested above: swells start 3 s in,
        // everything else at 0.
        instance->setTimelinePosition(swell ? 3000 : 0);
        instance->start();
        core->mix(out.data(), 48000 / 2);
        // Stopped at once so the next event is mixed alone.
        instance->stop(StopMode::Immediate);
        float peak = 0.0f;
        double sum = 0.0;
        for (float sample : out) {
            peak = std::max(peak, std::abs(sample));
            sum += static_cast<double>(sample) * sample;
        }
        // RMS over the whole buffer must exceed 0.003, and no sample may reach 0.99.
        EXPECT_GT(std::sqrt(sum / static_cast<double>(out.size())), 0.003) << name;
        EXPECT_LT(peak, 0.99f) << name;
    };
    studio->setParameterByName("BlockFallProgress", 0.5f);
    for (std::string_view name : soundNames) {
        check(soundPrefix, name);
    }
    for (std::string_view name : musicNames) {
        check(musicPrefix, name);
    }
    for (std::string_view name : trackNames) {
        check(trackPrefix, name);
    }
}
