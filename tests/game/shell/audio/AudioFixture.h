#pragma once

#include "game/shell/GameData.h"
#include "tests/support/SoundBanks.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

// A working folder with the game's banks in "Assets/", and a GameData whose audio runs
// on the virtual output with a clock the test moves.
struct AudioFixture : testing::Test {
    AudioFixture() : previous(std::filesystem::current_path()) {
        vn::test::writeGameBanks(folder.path());
        std::filesystem::current_path(folder.path());
    }
    ~AudioFixture() override { std::filesystem::current_path(previous); }

    void loadBanks() {
        ASSERT_TRUE(audio().available);
        audio().system->setVirtualClock([this] { return now; });
        audio().load();
        ASSERT_TRUE(audio().available);
        audio().studio->update();
    }

    // Moves the sound layer's clock on and pumps it once.
    void advance(double seconds) {
        now += seconds;
        audio().studio->update();
    }

    Audio& audio() { return data.audio; }

    static bool playing(Audio::EventInstance* instance) {
        platform::studio::PlaybackState state = platform::studio::PlaybackState::Stopped;
        instance->getPlaybackState(&state);
        return state == platform::studio::PlaybackState::Playing;
    }
    static int timeline(Audio::EventInstance* instance) {
        int position = -1;
        instance->getTimelinePosition(&position);
        return position;
    }
    static float volume(Audio::EventInstance* instance) {
        float value = -1.0f;
        instance->getVolume(&value);
        return value;
    }

    vn::test::TemporaryFolder folder;
    std::filesystem::path previous;
    GameData data;
    double now = 10.0;
};
