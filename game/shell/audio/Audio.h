#pragma once

#include "game/shell/audio/AudioNames.h"
#include "platform/studio/Studio.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vn {
class Core;
class Scene;
} // namespace vn
class GameData;

// The game's sound player: the sound layer's system, four banks, 34 sound events with
// pools of reusable instances, the single music pieces and the shuffled playlist of
// game tracks, nine parameters that scenes set or tween, and a thread that pumps the
// layer after every drawn frame (and at least every 40 ms), keeps parameter tweens in
// step with the music and moves the playlist on. When the layer cannot start or the
// banks are missing the game is silent: every operation returns at once.
//
// The first member of GameData, built with it. Operations run on the main thread
// unless said otherwise. Locks, always taken in this order: the core's scene lock,
// then `mutex`, then the sound layer's own.
class Audio {
public:
    using Bank = platform::studio::Bank;
    using EventDescription = platform::studio::EventDescription;
    using EventInstance = platform::studio::EventInstance;

    // A single music piece or game track: its event and its one instance.
    struct Piece {
        EventDescription* description = nullptr;
        EventInstance* instance = nullptr;
    };
    // A sound event and its pool of instances, which only grows.
    struct Pool {
        EventDescription* description = nullptr;
        std::vector<EventInstance*> instances;
    };
    // A sound that keeps only one live instance, and where that instance is kept.
    struct Exclusive {
        Sound sound;
        EventInstance** slot;
    };

    // Sets the sound layer up (48 kHz stereo, 48 voices, the bank key). A failure is
    // kept and reported by startThread, once logging runs; the game is then silent.
    Audio();
    // Releases (again) and frees the containers.
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Loads the four banks from the assets folder and every event, and shuffles the
    // playlist. Once per process, after the engine is up. Missing or damaged banks or
    // events: a non-fatal error box and silence; the box names every missing bank ("Unable
    // to locate game assets. \"Assets.4.dat\" and \"Assets.5.dat\" not found.") and the
    // first damaged one ("The data file \"Assets.3.dat\" is corrupt. ...").
    void load();
    // Reports a failed set-up (error box "Audio initialization failed (n)."), then
    // joins a previous thread and starts the audio thread.
    void startThread();

    // Plays one sound. position: pan x (NaN: centre); pitch: a factor (NaN: leave as
    // it is); volume: a factor on the sound volume.
    void playSound(Sound sound, float position, float pitch, float volume);
    // Stops the current music at once and starts `music` (Menu resumes at 4:00 unless
    // GameData::returnTo is "Start"). Main thread or the audio thread.
    void playMusic(Music music);
    // Switches to the Outro piece so that its 159.375 s mark comes `elapsed` seconds
    // from now; nothing when it is current already.
    void playOutroMusic(float elapsed);
    // Stores and applies one parameter now.
    void setParameter(Parameter parameter, float value);
    // Moves a parameter linearly from its last value to value over duration seconds
    // after delay, as a tween on scene under tag 5050 + parameter (replacing one
    // running there); the audio thread holds it while the music does not play.
    void updateParameter(vn::Scene* scene, Parameter parameter, float value, float duration,
                         float delay);
    // Stores both settings (0 to 1) and applies them to the current music and to every
    // sound instance.
    void setVolumes(float music, float sound);
    // Moves the playlist on; at its end, or with force, reshuffles it so that neither
    // of the last two tracks heard opens the new order. Main thread or the audio thread.
    void nextTrack(bool force);
    // Stops the thread and shuts the sound layer down. Twice is harmless.
    void release();

    // Stores the running core (null when it goes), for the audio thread. Waits for a
    // pump that is using the old core, so main may destroy that core afterwards; forgets
    // the scene pointer too. Main thread, without the scene lock.
    void setCore(vn::Core* core);
    // The live instance of an exclusive sound (Block/Fall, End/Explosion, Level Reveal):
    // pause or resume it, or stop it at once and forget it. Nothing when there is none.
    void pauseExclusive(Sound sound, bool paused);
    void stopExclusive(Sound sound);

    // The volume of a setting v (0 to 1): (e^v - 1) / 1.7182801 in single precision, so
    // 0 gives 0 and 1 a little above 1.
    [[nodiscard]] static float volumeCurve(float v);

    // The fields, in the order of the game's design. The audio thread reads
    // `available`, `running` and, under `mutex`, the rest.
    std::atomic<bool> available{false};
    std::array<bool, parameterCount> tweening{}; // written and read under the scene lock
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    std::int32_t position = 0;  // the current track's index in playlist
    Music music = Music::None;  // which music is current
    vn::Core* core = nullptr;   // the running core; see setCore
    vn::Scene* scene = nullptr; // the scene carrying the parameter tweens
    std::array<float, parameterCount> parameters{};
    std::condition_variable condition; // wakes the audio thread (post-render handler)
    std::atomic<bool> running{false};
    std::recursive_mutex mutex; // guards core, scene, the music, the playlist and slots
    std::thread thread;
    std::vector<EventInstance*> playlist;  // the game tracks in play order
    std::array<Bank*, 4> banks{};          // of Assets.3, .2, .4 and .5.dat, in this order
    std::array<EventInstance*, 3> slots{}; // live instances of the exclusive sounds
    EventInstance* musicInstance = nullptr;
    std::vector<Piece> musics;                      // Credits, Intro, Menu, Outro
    std::vector<Piece> tracks;                      // the game tracks in load order
    std::vector<Pool> sounds;                       // one per Sound
    platform::studio::CoreSystem* system = nullptr; // null once released or when set-up failed
    platform::studio::System* studio = nullptr;
    std::array<Exclusive, 3> exclusives{{{Sound::BlockFall, &slots[0]},
                                         {Sound::EndExplosion, &slots[1]},
                                         {Sound::LevelReveal, &slots[2]}}};

    GameData* gameData = nullptr; // the record this audio belongs to (returnTo)

private:
    // The thread's loop and one pump.
    void run();
    void update();
    // The tween-speed pass: parameter tweens run only while the music plays.
    void holdTweens(bool musicPlaying);
    [[nodiscard]] EventInstance** slotOf(Sound sound);

    std::string setupError; // reported by startThread
    bool pumping = false;   // under mutex: a pump is using `core`
    std::condition_variable_any pumpDone;
    std::mt19937 shuffler; // reshuffles the playlist on either thread
};
