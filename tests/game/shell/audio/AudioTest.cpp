#include "game/shell/audio/Audio.h"

#include "engine/vn.h"
#include "tests/game/shell/audio/AudioFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

using platform::studio::Attributes3D;

namespace {

struct AudioTest : AudioFixture {
    void SetUp() override { loadBanks(); }

    Audio::Pool& pool(Sound sound) { return audio().sounds.at(static_cast<std::size_t>(sound)); }
    Audio::EventInstance* piece(Music music) {
        return audio().musics.at(static_cast<std::size_t>(music)).instance;
    }
    static float pan(Audio::EventInstance* instance) {
        Attributes3D attributes;
        instance->get3DAttributes(&attributes);
        return attributes.position.x;
    }
    static float pitch(Audio::EventInstance* instance) {
        float value = 0.0f;
        instance->getPitch(&value);
        return value;
    }
};

} // namespace

TEST_F(AudioTest, LoadFindsEveryEventAndShufflesThePlaylist) {
    EXPECT_EQ(audio().sounds.size(), 34u);
    EXPECT_EQ(audio().musics.size(), 4u);
    EXPECT_EQ(audio().tracks.size(), 5u);
    for (const Audio::Pool& pool : audio().sounds) {
        EXPECT_NE(pool.description, nullptr);
        EXPECT_TRUE(pool.instances.empty()); // instances come with the first play
    }
    for (const Audio::Piece& piece : audio().musics) {
        EXPECT_NE(piece.instance, nullptr);
    }
    std::vector<Audio::EventInstance*> sorted = audio().playlist;
    std::vector<Audio::EventInstance*> tracks;
    for (const Audio::Piece& track : audio().tracks) {
        tracks.push_back(track.instance);
    }
    std::sort(sorted.begin(), sorted.end());
    std::sort(tracks.begin(), tracks.end());
    EXPECT_EQ(sorted, tracks);
    EXPECT_EQ(audio().position, 0);
    for (int i : {0, 1}) {
        EXPECT_NE(audio().playlist[static_cast<std::size_t>(i)], audio().tracks[3].instance);
        EXPECT_NE(audio().playlist[static_cast<std::size_t>(i)], audio().tracks[4].instance);
    }
}

TEST_F(AudioTest, PoolsGrowAndReuseTheFirstStoppedInstance) {
    const float nan = std::nanf("");
    for (int i = 0; i < 3; ++i) {
        audio().playSound(Sound::BlockPush, nan, nan, 1.0f);
    }
    ASSERT_EQ(pool(Sound::BlockPush).instances.size(), 3u);
    for (Audio::EventInstance* instance : pool(Sound::BlockPush).instances) {
        EXPECT_TRUE(playing(instance));
    }
    // The second one ends early; the next sound takes it, not a new instance.
    pool(Sound::BlockPush).instances[1]->stop(platform::studio::StopMode::Immediate);
    advance(0.0); // a stopped instance counts as stopped from the next pump on
    audio().playSound(Sound::BlockPush, nan, nan, 1.0f);
    EXPECT_EQ(pool(Sound::BlockPush).instances.size(), 3u);
    EXPECT_TRUE(playing(pool(Sound::BlockPush).instances[1]));
    audio().playSound(Sound::BlockPush, nan, nan, 1.0f);
    EXPECT_EQ(pool(Sound::BlockPush).instances.size(), 4u);
    // Once all have ended the first is reused.
    advance(0.6);
    audio().system->clearRecordedCalls();
    audio().playSound(Sound::BlockPush, nan, nan, 1.0f);
    EXPECT_EQ(pool(Sound::BlockPush).instances.size(), 4u);
    const auto calls = audio().system->getRecordedCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "event:/Sounds/Block/Push#1 start"),
              calls.end());
}

TEST_F(AudioTest, ExclusiveSoundsKeepOneLiveInstance) {
    for (const Sound sound : {Sound::BlockFall, Sound::EndExplosion, Sound::LevelReveal}) {
        audio().playSound(sound, 0.0f, std::nanf(""), 1.0f);
        audio().playSound(sound, 0.0f, std::nanf(""), 1.0f);
        auto& instances = pool(sound).instances;
        ASSERT_EQ(instances.size(), 2u) << static_cast<int>(sound);
        EXPECT_FALSE(playing(instances[0]));
        EXPECT_TRUE(playing(instances[1]));
    }
    EXPECT_EQ(audio().slots[0], pool(Sound::BlockFall).instances[1]);
    EXPECT_EQ(audio().slots[1], pool(Sound::EndExplosion).instances[1]);
    EXPECT_EQ(audio().slots[2], pool(Sound::LevelReveal).instances[1]);
    // The falling-block position moves only the live instance.
    audio().setParameter(Parameter::BlockFallPosition, 0.75f);
    EXPECT_EQ(pan(pool(Sound::BlockFall).instances[0]), 0.0f);
    EXPECT_EQ(pan(pool(Sound::BlockFall).instances[1]), 0.75f);
    // A slot is forgotten once its instance has ended; the pause menu's calls act on it.
    audio().pauseExclusive(Sound::BlockFall, true);
    bool paused = false;
    audio().slots[0]->getPaused(&paused);
    EXPECT_TRUE(paused);
    audio().stopExclusive(Sound::BlockFall);
    EXPECT_EQ(audio().slots[0], nullptr);
    EXPECT_FALSE(playing(pool(Sound::BlockFall).instances[1]));
}

TEST_F(AudioTest, TheVolumeCurveIsAppliedEverywhere) {
    const std::pair<float, float> curve[] = {
        {0.0f, 0.0f}, {0.5f, 0.37754104f}, {1.0f, 1.7182818f / 1.7182801f}};
    for (const auto& [setting, expected] : curve) {
        EXPECT_FLOAT_EQ(Audio::volumeCurve(setting), expected) << setting;
    }
    EXPECT_GT(Audio::volumeCurve(1.0f), 1.0f);

    audio().setVolumes(0.25f, 0.75f);
    const float nan = std::nanf("");
    audio().playSound(Sound::BlockPush, nan, nan, 0.5f);
    EXPECT_FLOAT_EQ(volume(pool(Sound::BlockPush).instances[0]), Audio::volumeCurve(0.75f) * 0.5f);
    audio().setVolumes(0.75f, 0.25f);
    audio().playSound(Sound::OutroReveal, nan, nan, 1.0f); // the larger of the two
    EXPECT_FLOAT_EQ(volume(pool(Sound::OutroReveal).instances[0]), Audio::volumeCurve(0.75f));
    EXPECT_FLOAT_EQ(volume(pool(Sound::BlockPush).instances[0]), Audio::volumeCurve(0.25f));
    audio().playMusic(Music::Credits); // a story piece: the larger
    EXPECT_FLOAT_EQ(volume(piece(Music::Credits)), Audio::volumeCurve(0.75f));
    audio().setVolumes(0.5f, 0.25f);
    audio().playMusic(Music::Menu); // the music setting
    EXPECT_FLOAT_EQ(volume(piece(Music::Menu)), Audio::volumeCurve(0.5f));
    audio().setVolumes(0.0f, 0.0f);
    EXPECT_EQ(volume(piece(Music::Menu)), 0.0f);
}

TEST_F(AudioTest, NaNMeansCentreForPanAndNoChangeForPitch) {
    const float nan = std::nanf("");
    audio().playSound(Sound::OutroMovement, 0.5f, 0.75f, 1.0f);
    Audio::EventInstance* instance = pool(Sound::OutroMovement).instances[0];
    EXPECT_EQ(pan(instance), 0.5f);
    EXPECT_EQ(pitch(instance), 0.75f);
    advance(1.0); // 0.5 s at three quarters of the speed
    audio().playSound(Sound::OutroMovement, nan, nan, 1.0f);
    ASSERT_EQ(pool(Sound::OutroMovement).instances.size(), 1u);
    EXPECT_EQ(pan(instance), 0.0f);
    EXPECT_EQ(pitch(instance), 0.75f); // kept from the last play
    advance(1.0);
    audio().playSound(Sound::OutroMovement, -0.25f, 1.0f, 1.0f);
    EXPECT_EQ(pan(instance), -0.25f);
    EXPECT_EQ(pitch(instance), 1.0f);
}

// Over many reshuffles, neither of the two tracks just heard opens the new order.
TEST_F(AudioTest, ThePlaylistNeverRepeatsATrackWithinTwo) {
    std::array<int, 5> opened{};
    for (int round = 0; round < 2000; ++round) {
        const std::vector<Audio::EventInstance*> heard = audio().playlist;
        audio().nextTrack(round % 2 == 0);
        if (round % 2 == 1) {
            // Not forced: the position moves on, the order stays until the end.
            EXPECT_EQ(audio().playlist, heard);
            EXPECT_EQ(audio().position, 1);
            for (int i = 0; i < 3; ++i) {
                audio().nextTrack(false);
            }
            EXPECT_EQ(audio().position, 4);
            audio().nextTrack(false); // the fifth track ended
        }
        EXPECT_EQ(audio().position, 0);
        for (int i : {0, 1}) {
            const auto* first = audio().playlist[static_cast<std::size_t>(i)];
            EXPECT_NE(first, heard[3]);
            EXPECT_NE(first, heard[4]);
        }
        for (std::size_t t = 0; t < 5; ++t) {
            opened[t] += audio().playlist[0] == audio().tracks[t].instance;
        }
    }
    for (int count : opened) {
        EXPECT_GT(count, 200); // every track opens some orders
    }
}

TEST_F(AudioTest, TheMenuMusicResumesAtFourMinutesUnlessComingFromTheStart) {
    const std::pair<const char*, int> cases[] = {{"Start", 0}, {"", 240000}, {"Play", 240000}};
    for (const auto& [returnTo, position] : cases) {
        data.returnTo = returnTo;
        audio().playMusic(Music::None);
        audio().playMusic(Music::Menu);
        EXPECT_EQ(audio().music, Music::Menu);
        EXPECT_EQ(audio().musicInstance, piece(Music::Menu));
        EXPECT_TRUE(playing(piece(Music::Menu)));
        EXPECT_EQ(timeline(piece(Music::Menu)), position) << returnTo;
    }
    audio().playMusic(Music::None);
    EXPECT_EQ(audio().musicInstance, nullptr);
    EXPECT_FALSE(playing(piece(Music::Menu)));
}

TEST_F(AudioTest, TheOutroLandsOnItsMarkAndNeverBeforeTheStart) {
    const std::pair<float, int> cases[] = {
        {0.0f, 159375}, {59.375f, 100000}, {159.375f, 0}, {170.0f, 0}, {500.0f, 0}};
    for (const auto& [elapsed, position] : cases) {
        audio().playMusic(Music::Menu);
        audio().playOutroMusic(elapsed);
        EXPECT_EQ(audio().music, Music::Outro);
        EXPECT_TRUE(playing(piece(Music::Outro)));
        EXPECT_EQ(timeline(piece(Music::Outro)), position) << elapsed;
    }
    // Already current: nothing changes.
    advance(1.0);
    audio().playOutroMusic(0.0f);
    EXPECT_EQ(timeline(piece(Music::Outro)), 1000);
}

TEST_F(AudioTest, CreditsRestartWhileTheGamePlaylistMovesOnByItself) {
    audio().playMusic(Music::Credits);
    advance(5.0);
    audio().playMusic(Music::Credits);
    EXPECT_EQ(timeline(piece(Music::Credits)), 0);

    audio().playMusic(Music::Game);
    Audio::EventInstance* first = audio().playlist[0];
    EXPECT_EQ(audio().musicInstance, first);
    advance(61.0); // the track ends
    audio().startThread();
    // The audio thread moves the playlist on under the audio mutex.
    const auto position = [this] {
        const std::lock_guard lock(audio().mutex);
        return audio().position;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (position() != 1 && std::chrono::steady_clock::now() < deadline) {
        audio().condition.notify_all();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::lock_guard lock(audio().mutex);
    EXPECT_EQ(audio().position, 1);
    EXPECT_EQ(audio().musicInstance, audio().playlist[1]);
    EXPECT_TRUE(playing(audio().playlist[1]));
}

// The settings change on the main thread while the audio thread starts track after track
// with them: every start reads the music setting under the audio mutex, so the writes
// must take it too (ThreadSanitizer reports the race otherwise).
TEST_F(AudioTest, VolumesChangeWhileThePlaylistMovesOn) {
    // Each pump moves the sound layer a minute on, so every pump ends the current track.
    audio().system->setVirtualClock([seconds = 0.0]() mutable { return seconds += 60.0; });
    audio().playMusic(Music::Game);
    const auto current = [this] {
        const std::lock_guard lock(audio().mutex);
        return audio().musicInstance;
    };
    audio().startThread();
    Audio::EventInstance* last = current();
    int switches = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int round = 0; switches < 20 && std::chrono::steady_clock::now() < deadline; ++round) {
        for (int i = 0; i < 200; ++i) {
            audio().setVolumes(static_cast<float>(i % 5) * 0.25f, 0.5f);
        }
        audio().condition.notify_all();
        if (Audio::EventInstance* now = current(); now != last) {
            last = now;
            ++switches;
        }
    }
    EXPECT_GE(switches, 20);

    // A track started after the last change plays at the new setting.
    audio().setVolumes(0.25f, 0.5f);
    Audio::EventInstance* before = current();
    while (current() == before && std::chrono::steady_clock::now() < deadline) {
        audio().condition.notify_all();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::lock_guard lock(audio().mutex);
    ASSERT_NE(audio().musicInstance, before);
    EXPECT_FLOAT_EQ(volume(audio().musicInstance), Audio::volumeCurve(0.25f));
}

namespace {

// A headless core with a scene, registered with the audio like main does it.
struct AudioTweenTest : AudioTest {
    void SetUp() override {
        AudioTest::SetUp();
        core.initializeHeadless({1920, 1080});
        scene = new vn::Scene(&core);
        core.setScene(scene);
        audio().setCore(&core);
        audio().startThread();
    }
    void TearDown() override {
        audio().release();
        audio().setCore(nullptr);
    }

    // Waits until the audio thread has set the parameter tweens' speed.
    float speedAfterPump(Parameter parameter) {
        vn::TweenBase* tween = nullptr;
        for (int i = 0; i < 100; ++i) {
            audio().condition.notify_all();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto lock = core.getSceneLock();
            tween = scene->getTween(5050 + static_cast<int>(parameter));
            if (tween == nullptr) {
                return -1.0f;
            }
        }
        const auto lock = core.getSceneLock();
        return tween->speed;
    }

    void tick(float seconds) {
        const auto lock = core.getSceneLock();
        core.getTweener()->tick(seconds);
    }

    vn::Core core;
    vn::Scene* scene = nullptr;
};

} // namespace

TEST_F(AudioTweenTest, ParameterTweensHoldWhileTheMusicDoesNotPlay) {
    audio().playMusic(Music::Intro);
    audio().updateParameter(scene, Parameter::Fade, 1.0f, 1.0f, 0.0f);
    EXPECT_TRUE(audio().tweening[4]);
    EXPECT_EQ(audio().scene, scene);
    EXPECT_EQ(speedAfterPump(Parameter::Fade), 1.0f);
    tick(0.25f);
    EXPECT_FLOAT_EQ(audio().parameters[4], 0.25f);

    advance(61.0); // the intro piece has ended
    EXPECT_EQ(speedAfterPump(Parameter::Fade), 0.0f);
    tick(0.25f);
    EXPECT_FLOAT_EQ(audio().parameters[4], 0.25f);

    audio().playMusic(Music::Intro);
    EXPECT_EQ(speedAfterPump(Parameter::Fade), 1.0f);
    tick(0.5f);
    EXPECT_FLOAT_EQ(audio().parameters[4], 0.75f);
    float fade = 0.0f;
    audio().studio->getParameterByName("Fade", &fade);
    EXPECT_FLOAT_EQ(fade, 0.75f);

    // A second tween of the same parameter replaces the first, from where it stands.
    audio().updateParameter(scene, Parameter::Fade, 0.0f, 0.5f, 0.0f);
    tick(0.25f);
    EXPECT_FLOAT_EQ(audio().parameters[4], 0.375f);
    tick(0.3f);
    EXPECT_FLOAT_EQ(audio().parameters[4], 0.0f);
    tick(0.0f);
    EXPECT_FALSE(audio().tweening[4]);
}

// main waits for a pump that uses the core before the core goes.
TEST_F(AudioTweenTest, ClearingTheCoreWaitsForARunningPump) {
    audio().playMusic(Music::Intro);
    audio().updateParameter(scene, Parameter::Fade, 1.0f, 1.0f, 0.0f);
    std::future<void> cleared;
    {
        const auto lock = core.getSceneLock(); // the pump now blocks on the scene lock
        audio().condition.notify_all();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        cleared = std::async(std::launch::async, [this] { audio().setCore(nullptr); });
        EXPECT_EQ(cleared.wait_for(std::chrono::milliseconds(150)), std::future_status::timeout);
    }
    EXPECT_EQ(cleared.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(audio().core, nullptr);
    EXPECT_EQ(audio().scene, nullptr);
}

TEST_F(AudioTest, ReleaseTwiceAndEveryCallAfterwardsDoesNothing) {
    audio().startThread();
    audio().playMusic(Music::Menu);
    audio().release();
    EXPECT_FALSE(audio().available);
    EXPECT_FALSE(audio().thread.joinable());
    EXPECT_EQ(audio().studio, nullptr);
    audio().release();
    const float nan = std::nanf("");
    audio().playSound(Sound::BlockPush, nan, nan, 1.0f);
    audio().playMusic(Music::Game);
    audio().playOutroMusic(0.0f);
    audio().setParameter(Parameter::Fade, 1.0f);
    audio().setVolumes(0.5f, 0.5f);
    audio().nextTrack(true);
    audio().stopExclusive(Sound::BlockFall);
    EXPECT_EQ(audio().musicInstance, nullptr);
}

// Without an output the game runs silent; the failure is reported once, when logging
// runs (startThread), not while GameData is built.
TEST(AudioSetUpTest, AFailedSetUpIsReportedOnceAndLeavesEverythingSilent) {
    vn::test::EnvironmentOverride driver("SDL_AUDIODRIVER", "no-such-driver");
    // SDL would otherwise reach for the desktop's message bus, whose buffers stay.
    vn::test::EnvironmentOverride session("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    vn::test::EnvironmentOverride system("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
    platform::studio::setDefaultOutput(platform::studio::Output::Device);
    testing::internal::CaptureStdout();
    GameData data;
    platform::studio::setDefaultOutput(platform::studio::Output::Virtual);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(data.audio.available);
    EXPECT_EQ(data.audio.system, nullptr);
    testing::internal::CaptureStdout();
    data.audio.startThread();
    data.audio.startThread();
    const std::string boxes = testing::internal::GetCapturedStdout();
    EXPECT_THAT(boxes, testing::StartsWith("[box] "));
    EXPECT_THAT(boxes, testing::EndsWith(": Audio initialization failed (6).\n"));
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 1);
    const float nan = std::nanf("");
    data.audio.load();
    data.audio.playSound(Sound::BlockPush, nan, nan, 1.0f);
    data.audio.playMusic(Music::Menu);
    data.audio.playOutroMusic(0.0f);
    data.audio.setParameter(Parameter::Turns, 1.0f);
    data.audio.updateParameter(nullptr, Parameter::Fade, 1.0f, 1.0f, 0.0f);
    data.audio.setVolumes(0.5f, 0.5f);
    data.audio.nextTrack(true);
    EXPECT_EQ(data.audio.music, Music::None);
    EXPECT_TRUE(data.audio.sounds.empty());
}
