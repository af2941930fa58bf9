/*
 * Checks the block-sound queue. queueBlockSounds adds entries for a pushed block,
 * queuedBlockSounds exposes the shared queue, and hasQueuedExplosion reports a queued bomb.
 * playQueuedSounds starts each entry's event and rumble, or only empties the queue when asked not
 * to play. The fixture writes the game's sound banks into a temporary folder and makes it the
 * working directory. It also resets the global queue and motor speeds, plugs in a fake pad, and
 * runs a headless core with a scene. Rumble is measured by ticking the tweener and applying
 * vibration frame by frame.
 */
#include "game/shell/BlockSounds.h"

#include "engine/animation/Tweener.h"
#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/shell/GameData.h"
#include "game/shell/input/InputState.h"
#include "game/shell/input/Vibration.h"
#include "platform/gamepad/FakePad.h"
#include "platform/gamepad/Gamepad.h"
#include "platform/studio/CoreSystem.h"
#include "tests/support/SoundBanks.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The game's banks on the virtual sound output, a headless core with a scene for the
// rumble, and a fake pad in use.
class BlockSoundsTest : public testing::Test {
protected:
    // The working directory is saved before the constructor changes it, and the destructor
    // restores it. The queue and motor speeds are shared between tests, so they are reset here.
    // Vibration level 4 with gamepad controls lets the rumble reach the pad.
    BlockSoundsTest() : previous(std::filesystem::current_path()) {
        vn::test::writeGameBanks(folder.path());
        std::filesystem::current_path(folder.path());
        queuedBlockSounds().clear();
        motorSpeeds() = MotorSpeeds();
        platform::gamepad::setDevice(&pad);
        pad.plugIn(0);
        data.controls = Controls::Gamepad;
        data.config.vibration = 4;
        core.setUserData(&data);
        core.initializeHeadless({1920, 1080});
        scene = new vn::Scene(&core);
        core.setScene(scene);
    }
    // The pad is detached before its member is destroyed, and the folder is no longer current when
    // it is removed.
    ~BlockSoundsTest() override {
        queuedBlockSounds().clear();
        platform::gamepad::setDevice(nullptr);
        std::filesystem::current_path(previous);
    }

    // A failed ASSERT only leaves this helper, not the test. Clearing the recorded calls makes
    // started() see only the calls made after loading.
    void loadBanks() {
        data.audio.load();
        ASSERT_TRUE(data.audio.available);
        data.audio.system->clearRecordedCalls();
    }
    // The sound events started since the banks were loaded, in order.
    std::vector<std::string> started() const {
        // Keeps each recorded call ending in " start", cut at '#' so only the event path remains.
        std::vector<std::string> starts;
        for (const std::string& call : data.audio.system->getRecordedCalls()) {
            if (call.ends_with(" start")) {
                starts.push_back(call.substr(0, call.find('#')));
            }
        }
        return starts;
    }
    // The largest left motor speed sent over the next second of drawn frames.
    int strongestRumble() {
        // 128 ticks of 1/128 s make one second. The result is the peak left motor speed across
        // those ticks.
        int strongest = 0;
        for (int i = 0; i < 128; ++i) {
            core.getTweener()->tick(1.0f / 128.0f);
            applyVibration(&core);
            strongest = std::max<int>(strongest, pad.motors(0).leftMotorSpeed);
        }
        return strongest;
    }

    vn::test::TemporaryFolder folder;
    std::filesystem::path previous;
    GameData data;
    vn::Core core;
    vn::Scene* scene = nullptr; // owned by the core
    platform::gamepad::FakePad pad;
};

struct Push {
    BlockType type;
    float pan;
    float volume;
};

struct Queued {
    Sound sound;
    BlockType type;
    float pan;
    float volume;
};

// In every case the chain queues BlockPush once, with the first block's type, pan and volume.
// Explosive, Directional and Special blocks also queue their own sound once, with the values of
// the first block of that type; for example, the bomb sound takes (0.25, 0.5), not (0.3, 0.5).
// Normal, Ghost and Square blocks add nothing beyond the push.
TEST_F(BlockSoundsTest, AChainQueuesEachSoundOnceWithTheFirstBlocksValues) {
    using enum BlockType;
    struct Case {
        const char* what;
        std::vector<Push> pushes;
        std::vector<Queued> queue;
    };
    const Case cases[] = {
        {"three normal blocks and two bombs",
         {{Normal, -0.5f, 1.0f},
          {Explosive, 0.25f, 0.5f},
          {Normal, 0.1f, 0.5f},
          {Explosive, 0.3f, 0.5f},
          {Normal, 0.2f, 0.5f}},
         {{Sound::BlockPush, Normal, -0.5f, 1.0f},
          {Sound::BlockExplosive, Explosive, 0.25f, 0.5f}}},
        {"a bomb first",
         {{Explosive, 0.75f, 1.0f}, {Normal, 0.0f, 0.5f}},
         {{Sound::BlockPush, Explosive, 0.75f, 1.0f},
          {Sound::BlockExplosive, Explosive, 0.75f, 1.0f}}},
        {"a ghost block", {{Ghost, 0.0f, 1.0f}}, {{Sound::BlockPush, Ghost, 0.0f, 1.0f}}},
        {"a square block", {{Square, 0.0f, 1.0f}}, {{Sound::BlockPush, Square, 0.0f, 1.0f}}},
        {"a directional block",
         {{Directional, 0.0f, 1.0f}},
         {{Sound::BlockPush, Directional, 0.0f, 1.0f},
          {Sound::BlockDirectional, Directional, 0.0f, 1.0f}}},
        {"a special block",
         {{Special, -1.0f, 1.0f}, {Special, 1.0f, 1.0f}},
         {{Sound::BlockPush, Special, -1.0f, 1.0f}, {Sound::BlockSpecial, Special, -1.0f, 1.0f}}},
    };
    for (const Case& c : cases) {
        for (const Push& push : c.pushes) {
            queueBlockSounds(push.type, push.pan, push.volume);
        }
        const auto& queue = queuedBlockSounds();
        ASSERT_EQ(queue.size(), c.queue.size()) << c.what;
        for (std::size_t i = 0; i < queue.size(); ++i) {
            EXPECT_EQ(queue[i].sound, c.queue[i].sound) << c.what << ", entry " << i;
            EXPECT_EQ(queue[i].blockType, c.queue[i].type) << c.what << ", entry " << i;
            EXPECT_EQ(queue[i].pan, c.queue[i].pan) << c.what << ", entry " << i;
            EXPECT_EQ(queue[i].volume, c.queue[i].volume) << c.what << ", entry " << i;
        }
        // In each case the explosion, when queued, is the last entry. After the queue is cleared,
        // hasQueuedExplosion reports false.
        EXPECT_EQ(hasQueuedExplosion(), queue.back().sound == Sound::BlockExplosive) << c.what;
        queuedBlockSounds().clear();
    }
    EXPECT_FALSE(hasQueuedExplosion());
}

TEST_F(BlockSoundsTest, PlayingSoundsEveryEntryInOrderWithItsRumbleAndEmptiesTheQueue) {
    loadBanks();
    queueBlockSounds(BlockType::Directional, 0.5f, 1.0f);
    queueBlockSounds(BlockType::Explosive, 0.0f, 0.5f);
    // One Directional and one Explosive push give three events: the push, then one for each of the
    // two block types.
    playQueuedSounds(&core, &data.audio, true);
    EXPECT_EQ(started(), (std::vector<std::string>{"event:/Sounds/Block/Push",
                                                   "event:/Sounds/Block/Directional",
                                                   "event:/Sounds/Block/Explosive"}));
    EXPECT_TRUE(queuedBlockSounds().empty());
    // The bomb's entry rumbles with the explosive pattern (0.275 of the left motor,
    // scaled by its jitter of 12.5 %), stronger than the directional one (0.125).
    const int strongest = strongestRumble();
    // The bounds are the pattern's 0.275 with its jitter of 0.875 to 1.125, on the 16-bit motor
    // scale, with 1 % margin below and 10 % above.
    EXPECT_GT(strongest, static_cast<int>(0.275f * 0.875f * 65535.0f * 0.99f));
    EXPECT_LE(strongest, static_cast<int>(0.275f * 1.125f * 65535.0f * 1.1f));
}

TEST_F(BlockSoundsTest, NotPlayingOnlyEmptiesTheQueue) {
    loadBanks();
    queueBlockSounds(BlockType::Normal, 0.0f, 1.0f);
    // Passing false must leave no event started and no rumble over the following second.
    playQueuedSounds(&core, &data.audio, false);
    EXPECT_TRUE(queuedBlockSounds().empty());
    EXPECT_TRUE(started().empty());
    EXPECT_EQ(strongestRumble(), 0);
}

} // namespace
