/*
 * Drives the game's sound layer. The constructor sets up the studio system and keeps any failure.
 * `load` fetches the four banks and every event description, and the play, parameter and volume
 * calls change instances under `mutex`. A worker thread started by startThread wakes on
 * `condition` or every 40 ms. Each wake it pumps the layer, moves the game playlist on when a
 * track stops, and clears the slots of exclusive sounds that have ended. It also freezes parameter
 * tweens while the music is silent. setCore and holdTweens hand the core over through `pumping`
 * and `pumpDone`, so the main thread drops a core only when no pump is using it.
 */
#include "game/shell/audio/Audio.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "keys/BankKey.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string_view>
#include <vector>

using platform::studio::Attributes3D;
using platform::studio::LoadBankFlags;
using platform::studio::PlaybackState;
using platform::studio::Result;
using platform::studio::StopMode;

namespace {

// Parameter tweens are tagged with this plus the Parameter index, so each parameter has one tween
// tag per scene; holdTweens finds them by the same sum.
constexpr int tweenTagBase = 5050;
// In milliseconds: 240000 ms is 4:00 into the Menu piece.
constexpr int menuResumeMs = 240000;
// In seconds; playOutroMusic subtracts the elapsed time and converts to milliseconds, so elapsed
// 9.375 starts the piece at 150000 ms.
constexpr float outroMark = 159.375f;

// Centre for NaN, as every caller without a position means.
Attributes3D positionedAt(float x) {
    // Forward is -z and up is -y; only x varies with the argument.
    Attributes3D attributes;
    attributes.position = {std::isnan(x) ? 0.0f : x, 0.0f, 0.0f};
    attributes.forward = {0.0f, 0.0f, -1.0f};
    attributes.up = {0.0f, -1.0f, 0.0f};
    return attributes;
}

// Null counts as not playing, and so does a failed state query, because the result is checked
// before the state.
bool isPlaying(Audio::EventInstance* instance) {
    PlaybackState state = PlaybackState::Stopped;
    return instance != nullptr && instance->getPlaybackState(&state) == Result::Ok &&
           state == PlaybackState::Playing;
}

// "a", "a" and "b", "a", "b" and "c", each name in double quotes.
std::string quotedList(const std::vector<std::string_view>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // The last name gets " and " and any earlier one ", ", so exactly two names are joined
            // by " and " alone.
            list += i + 1 == names.size() ? " and " : ", ";
        }
        list += fmt::format("\"{}\"", names[i]);
    }
    return list;
}

// What the player is told about banks that did not load: every missing one, and the
// first damaged one.
std::string bankFailureMessage(const std::vector<std::string_view>& missing,
                               const std::vector<std::string_view>& damaged) {
    // With both lists non-empty the two sentences are joined by one newline; with both empty the
    // message is empty.
    std::string message;
    if (!missing.empty()) {
        message = fmt::format("Unable to locate game assets. {} not found.", quotedList(missing));
    }
    if (!damaged.empty()) {
        message += message.empty() ? "" : "\n";
        message += fmt::format("The data file \"{}\" is corrupt. Please validate the game files.",
                               damaged.front());
    }
    return message;
}

bool isStopped(Audio::EventInstance* instance) {
    // Starting from Playing means a failed query reports "not stopped"; every caller passes a
    // non-null instance from a pool, the music or a slot.
    PlaybackState state = PlaybackState::Playing;
    instance->getPlaybackState(&state);
    return state == PlaybackState::Stopped;
}

} // namespace

float Audio::volumeCurve(float v) {
    // (e^v - 1) over about e - 1: a setting of 0.5 gives about 0.378, so low settings fall off
    // faster than linearly.
    return (std::exp(v) - 1.0f) / 1.7182801f;
}

Audio::Audio() {
    using namespace platform::studio;
    // Only the results of create and initialize are checked; the settings calls between them are
    // not.
    Result result = System::create(&studio, headerVersion);
    if (result == Result::Ok) {
        studio->getCoreSystem(&system);
        system->setSoftwareFormat(48000, SpeakerMode::Stereo, 0);
        AdvancedSettings settings;
        studio->getAdvancedSettings(&settings);
        // The advanced settings are read back first, so only the key changes and the other fields
        // keep their values.
        settings.encryptionKey.assign(bankKey.begin(), bankKey.end());
        studio->setAdvancedSettings(&settings);
        CoreAdvancedSettings coreSettings;
        system->getAdvancedSettings(&coreSettings);
        // The layer's random choices are seeded from the wall clock, so they differ from run to
        // run.
        coreSettings.randomSeed = static_cast<std::uint32_t>(std::time(nullptr));
        system->setAdvancedSettings(&coreSettings);
        result = studio->initialize(48, 0, 0, nullptr);
    }
    if (result == Result::Ok) {
        available = true;
        tweening.fill(false);
        parameters.fill(0.0f);
        return;
    }
    // Logging has not started yet: startThread reports this.
    setupError = fmt::format("Audio initialization failed ({}).", toInt(result));
    if (studio != nullptr) {
        std::string reason;
        studio->getLastError(&reason);
        if (!reason.empty()) {
            setupError += "\n" + reason;
        }
        // Released and then nulled, so release later finds no system and skips the shutdown.
        studio->release();
    }
    studio = nullptr;
    system = nullptr;
}

Audio::~Audio() {
    release();
}

void Audio::startThread() {
    // Only the first line reaches the error box; the reason after the newline goes to the warning
    // log. Clearing the text makes a second startThread report nothing.
    if (!setupError.empty()) {
        const auto newline = setupError.find('\n');
        if (newline != std::string::npos) {
            vn::log<vn::LogLevel::Warning>("Audio", "The sound output could not start: {}",
                                           setupError.substr(newline + 1));
        }
        vn::showError("Audio", setupError.substr(0, newline), false, nullptr);
        setupError.clear();
    }
    // A previous thread is stopped and joined first, so only one audio thread runs; assigning to a
    // joinable std::thread would terminate the program.
    if (thread.joinable()) {
        running = false;
        condition.notify_all();
        thread.join();
    }
    // Set before the thread starts, or its loop would see false and exit at once.
    running = true;
    thread = std::thread(&Audio::run, this);
}

void Audio::load() {
    if (!available) {
        return;
    }
    // Field order of the bank handles: Assets.3, .2, .4, .5.
    constexpr std::array<int, 4> slotOfFile = {1, 0, 2, 3};
    std::vector<std::string_view> missing;
    std::vector<std::string_view> damaged;
    for (std::size_t i = 0; i < bankFiles.size(); ++i) {
        Bank* bank = nullptr;
        const std::string path = vn::getAssetsPath() + std::string(bankFiles[i]);
        const Result result = studio->loadBankFile(path.c_str(), LoadBankFlags::Normal, &bank);
        if (result != Result::Ok) {
            std::string reason;
            studio->getLastError(&reason);
            vn::log<vn::LogLevel::Warning>("Audio", "{}: {}", path, reason);
            (result == Result::FileNotFound ? missing : damaged).push_back(bankFiles[i]);
        }
        // Written on failure too, so a failed bank leaves its slot null.
        banks[static_cast<std::size_t>(slotOfFile[i])] = bank;
    }
    // Any bank failure stops here, before sample data or events, and leaves the game silent.
    if (!missing.empty() || !damaged.empty()) {
        vn::Core* running = vn::getCore();
        vn::showError("Asset Manager", bankFailureMessage(missing, damaged), false,
                      running != nullptr ? running->getWindow() : nullptr);
        available = false;
        return;
    }
    // Sample data loads in slot order 0, 1, 3, 2, that is Assets.3, .2, .5, .4; all four handles
    // are non-null at this point.
    for (const int slot : {0, 1, 3, 2}) {
        banks[static_cast<std::size_t>(slot)]->loadSampleData();
    }

    // The containers are rebuilt under the mutex because the audio thread reads the playlist and
    // the music instances.
    const std::lock_guard lock(mutex);
    musics.assign(musicCount, Piece());
    sounds.assign(soundCount, Pool());
    tracks.assign(trackCount, Piece());
    playlist.assign(trackCount, nullptr);
    bool complete = true;
    // A miss clears `complete`, but the remaining lookups still run; one box then covers every
    // gap.
    const auto find = [&](std::string_view prefix, std::string_view name) {
        EventDescription* description = nullptr;
        studio->getEvent((std::string(prefix) + std::string(name)).c_str(), &description);
        complete = complete && description != nullptr;
        return description;
    };
    // Sound pools get only their descriptions here; playSound creates instances on demand.
    for (int i = 0; i < soundCount; ++i) {
        sounds[static_cast<std::size_t>(i)].description =
            find(soundPrefix, soundNames[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < musicCount; ++i) {
        Piece& piece = musics[static_cast<std::size_t>(i)];
        piece.description = find(musicPrefix, musicNames[static_cast<std::size_t>(i)]);
        if (piece.description != nullptr) {
            piece.description->createInstance(&piece.instance);
        }
    }
    for (int i = 0; i < trackCount; ++i) {
        Piece& piece = tracks[static_cast<std::size_t>(i)];
        piece.description = find(trackPrefix, trackNames[static_cast<std::size_t>(i)]);
        if (piece.description != nullptr) {
            piece.description->createInstance(&piece.instance);
        }
        // The playlist starts in load order, holding the same instances as `tracks`;
        // nextTrack(true) below shuffles it.
        playlist[static_cast<std::size_t>(i)] = piece.instance;
    }
    // The containers stay filled, but with `available` false no operation touches them.
    if (!complete) {
        vn::Core* running = vn::getCore();
        vn::showError("Asset Manager",
                      "Unable to load audio assets. Please validate the game files.", false,
                      running != nullptr ? running->getWindow() : nullptr);
        available = false;
        return;
    }
    // The engine's generator belongs to the main thread; the audio thread reshuffles
    // with a generator of its own, seeded from it here.
    shuffler.seed(vn::getGenerator()());
    // With force the playlist is reshuffled whatever `position` is, and position ends at 0.
    nextTrack(true);
}

Audio::EventInstance** Audio::slotOf(Sound sound) {
    // Linear search of the three exclusives; any other sound gets null and plays without a slot.
    for (Exclusive& exclusive : exclusives) {
        if (exclusive.sound == sound) {
            return exclusive.slot;
        }
    }
    return nullptr;
}

void Audio::playSound(Sound sound, float position, float pitch, float volume) {
    const auto index = static_cast<std::size_t>(sound);
    if (!available || index >= sounds.size()) {
        return;
    }
    const std::lock_guard lock(mutex);
    EventInstance** slot = slotOf(sound);
    // An exclusive sound cuts its previous live instance off before the new one starts.
    if (slot != nullptr && *slot != nullptr) {
        (*slot)->stop(StopMode::Immediate);
    }
    Pool& pool = sounds[index];
    EventInstance* instance = nullptr;
    // The first pooled instance that has stopped is reused; the pool grows only when every
    // instance is busy.
    for (EventInstance* candidate : pool.instances) {
        if (isStopped(candidate)) {
            instance = candidate;
            break;
        }
    }
    if (instance == nullptr) {
        // A failed creation silently drops this play.
        if (pool.description->createInstance(&instance) != Result::Ok) {
            return;
        }
        pool.instances.push_back(instance);
    }
    // Block/Color gets the stored Blocks value as its own event parameter, since Blocks has no
    // global name. End/Explosion first resets the global progress to 0.
    if (sound == Sound::BlockColor) {
        instance->setParameterByName(blocksParameterName.data(),
                                     parameters[static_cast<std::size_t>(Parameter::Blocks)],
                                     false);
    } else if (sound == Sound::EndExplosion) {
        setParameter(Parameter::EndExplosionProgress, 0.0f);
    }
    // The slot keeps this instance until update sees it stopped or stopExclusive forgets it.
    if (slot != nullptr) {
        *slot = instance;
    }
    if (!std::isnan(pitch)) {
        instance->setPitch(pitch);
    }
    const Attributes3D attributes = positionedAt(position);
    instance->set3DAttributes(&attributes);
    instance->setPaused(false);
    // OutroReveal takes the louder of the two settings: music 0.8 and sound 0.2 give
    // volumeCurve(0.8) times `volume`.
    const float setting =
        sound == Sound::OutroReveal ? std::max(musicVolume, soundVolume) : soundVolume;
    instance->setVolume(volumeCurve(setting) * volume);
    instance->start();
}

void Audio::playMusic(Music requested) {
    if (!available) {
        return;
    }
    // The audio thread switches tracks too: the whole switch is one step under the mutex.
    const std::lock_guard lock(mutex);
    music = requested;
    if (musicInstance != nullptr) {
        musicInstance->stop(StopMode::Immediate);
    }
    if (requested == Music::Game) {
        // `position` is always within the playlist after load, because nextTrack resets it to 0
        // whenever it reaches the end.
        musicInstance = playlist.empty() ? nullptr : playlist[static_cast<std::size_t>(position)];
    } else if (requested == Music::None || musics.empty()) {
        musicInstance = nullptr;
    } else {
        musicInstance = musics[static_cast<std::size_t>(requested)].instance;
    }
    if (requested == Music::Menu && musicInstance != nullptr &&
        (gameData == nullptr || gameData->returnTo != "Start")) {
        // The timeline is set before start, so playback begins at the resume point.
        musicInstance->setTimelinePosition(menuResumeMs);
    }
    if (musicInstance != nullptr) {
        // The three story pieces use the louder setting; Menu and the game tracks follow
        // musicVolume alone.
        const bool story =
            requested == Music::Credits || requested == Music::Intro || requested == Music::Outro;
        musicInstance->setVolume(
            volumeCurve(story ? std::max(musicVolume, soundVolume) : musicVolume));
        musicInstance->start();
    }
}

void Audio::playOutroMusic(float elapsed) {
    if (!available) {
        return;
    }
    const std::lock_guard lock(mutex);
    // Returning here keeps a running Outro from being restarted and losing its mark.
    if (music == Music::Outro) {
        return;
    }
    // playMusic takes the recursive mutex again on this thread, so the switch and the timeline
    // move are one step for the audio thread.
    playMusic(Music::Outro);
    if (musicInstance != nullptr) {
        // A narration longer than the piece's lead-in starts the piece at its beginning.
        const float position = std::max(0.0f, outroMark - elapsed);
        musicInstance->setTimelinePosition(static_cast<int>(position * 1000.0f));
    }
}

void Audio::setParameter(Parameter parameter, float value) {
    const auto index = static_cast<std::size_t>(parameter);
    if (!available || index >= parameters.size()) {
        return;
    }
    // Stored first for every parameter: updateParameter tweens from this value and playSound reads
    // Blocks from it.
    parameters[index] = value;
    // BlockFallPosition pans the live Block/Fall instance in slot 0 instead of a global; with none
    // live, only the stored value changes.
    if (parameter == Parameter::BlockFallPosition) {
        const std::lock_guard lock(mutex);
        if (slots[0] != nullptr) {
            const Attributes3D attributes = positionedAt(value);
            slots[0]->set3DAttributes(&attributes);
        }
    } else if (parameter != Parameter::Blocks) {
        studio->setParameterByName(parameterNames[index].data(), value, false);
    }
}

void Audio::updateParameter(vn::Scene* target, Parameter parameter, float value, float duration,
                            float delay) {
    const auto index = static_cast<std::size_t>(parameter);
    if (!available || target == nullptr || index >= parameters.size()) {
        return;
    }
    // The audio thread reads these tweens under the scene lock; input handlers call
    // this without it.
    std::unique_lock<std::recursive_mutex> sceneLock;
    if (target->getCore() != nullptr) {
        sceneLock = target->getCore()->getSceneLock();
    }
    // The tween starts from the stored value and calls setParameter at each step, so every step
    // both stores and applies.
    auto* tween = vn::tweens::tween([this, parameter](float v) { setParameter(parameter, v); },
                                    parameters[index], value, duration, vn::ease::linear, 0, delay);
    // Clears the flag when the group reaches it, after which holdTweens leaves this parameter
    // alone.
    auto* done = vn::tweens::call([this, index](void*) { tweening[index] = false; }, nullptr);
    const int tag = tweenTagBase + static_cast<int>(index);
    // Stopping the tag first replaces any move of this parameter still running on the scene; the
    // flag is set again right after.
    target->stopTween(tag);
    target->play(new vn::Group(true, tween, done), tag);
    tweening[index] = true;
    const std::lock_guard lock(mutex);
    // Only the last scene given is recorded, under mutex, for holdTweens to look the tweens up on.
    scene = target;
}

void Audio::setVolumes(float musicSetting, float soundSetting) {
    if (!available) {
        return;
    }
    // The audio thread reads the settings when it starts the next track.
    const std::lock_guard lock(mutex);
    musicVolume = musicSetting;
    soundVolume = soundSetting;
    if (musicInstance != nullptr) {
        musicInstance->setVolume(volumeCurve(musicSetting));
    }
    for (Pool& pool : sounds) {
        for (EventInstance* instance : pool.instances) {
            // Each pooled instance, playing or idle, gets volumeCurve(soundSetting) alone, without
            // a factor playSound applied.
            instance->setVolume(volumeCurve(soundSetting));
        }
    }
}

void Audio::nextTrack(bool force) {
    if (!available) {
        return;
    }
    const std::lock_guard lock(mutex);
    // `position` moves on first; without force a reshuffle happens only at the end. With five
    // tracks, positions 1 to 4 return, and 5 reshuffles to 0.
    position += 1;
    const auto size = static_cast<std::int32_t>(playlist.size());
    // The rule below reads two entries, so fewer than two tracks skip the reshuffle.
    if (size < 2 || (!force && position < size)) {
        return;
    }
    // A copy of the order just heard; its last two tracks may not land at index 0 or 1. With five
    // tracks only three may open, so about 3 shuffles in 10 pass and the loop retries until one
    // does.
    const std::vector<EventInstance*> heard = playlist;
    const auto opens = [&](EventInstance* track) {
        return playlist[0] == track || playlist[1] == track;
    };
    do {
        std::shuffle(playlist.begin(), playlist.end(), shuffler);
    } while (opens(heard[static_cast<std::size_t>(size) - 1]) ||
             opens(heard[static_cast<std::size_t>(size) - 2]));
    position = 0;
}

void Audio::release() {
    // The thread is woken before the join, so release waits at most for one pump in progress.
    running = false;
    condition.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
    {
        const std::lock_guard lock(mutex);
        // studio is null after a failed set-up or a previous release, so a second call skips the
        // layer.
        if (studio != nullptr) {
            if (musicInstance != nullptr) {
                musicInstance->stop(StopMode::Immediate);
            }
            studio->unloadAll();
            studio->release();
        }
        // Everything below belonged to the released system.
        studio = nullptr;
        system = nullptr;
        musicInstance = nullptr;
        slots.fill(nullptr);
        banks.fill(nullptr);
        playlist.clear();
        musics.clear();
        tracks.clear();
        sounds.clear();
    }
    available = false;
}

void Audio::setCore(vn::Core* running) {
    std::unique_lock lock(mutex);
    // The wait gives `mutex` up until the pump's end clears `pumping` and notifies pumpDone.
    pumpDone.wait(lock, [this] { return !pumping; });
    core = running;
    // The recorded scene belonged to the old core; forgetting it keeps holdTweens from comparing
    // against it.
    scene = nullptr;
}

void Audio::pauseExclusive(Sound sound, bool paused) {
    const std::lock_guard lock(mutex);
    EventInstance** slot = slotOf(sound);
    if (available && slot != nullptr && *slot != nullptr) {
        (*slot)->setPaused(paused);
    }
}

void Audio::stopExclusive(Sound sound) {
    const std::lock_guard lock(mutex);
    EventInstance** slot = slotOf(sound);
    if (available && slot != nullptr && *slot != nullptr) {
        (*slot)->stop(StopMode::Immediate);
        *slot = nullptr;
    }
}

void Audio::run() {
    // A lock private to this loop: the condition is only a timed wake-up, so a missed notify costs
    // at most 40 ms.
    std::mutex wait;
    while (running) {
        {
            std::unique_lock lock(wait);
            condition.wait_for(lock, std::chrono::milliseconds(40));
        }
        // Rechecked after waking, so a release does not cause one more pump.
        if (running) {
            update();
        }
    }
}

void Audio::update() {
    if (!available) {
        return;
    }
    studio->update();
    EventInstance* current = nullptr;
    {
        const std::lock_guard lock(mutex);
        // The music is copied under mutex and the mutex released, because holdTweens takes the
        // scene lock before `mutex`.
        current = musicInstance;
    }
    if (current != nullptr) {
        holdTweens(isPlaying(current));
        const std::lock_guard lock(mutex);
        // Main may have switched the music meanwhile: act only on the same instance.
        if (music == Music::Game && musicInstance == current && isStopped(current)) {
            nextTrack(false);
            playMusic(Music::Game);
        }
    }
    const std::lock_guard lock(mutex);
    // Slots whose sound has ended are cleared, so playSound and the exclusive calls see no live
    // instance.
    for (EventInstance*& slot : slots) {
        if (slot != nullptr && isStopped(slot)) {
            slot = nullptr;
        }
    }
}

void Audio::holdTweens(bool musicPlaying) {
    vn::Core* pumped = nullptr;
    {
        const std::lock_guard lock(mutex);
        pumped = core;
        // Raised under mutex before the core is used, so setCore cannot swap the core mid-pump.
        pumping = pumped != nullptr;
    }
    if (pumped == nullptr) {
        return;
    }
    {
        // setCore waits until this pump is done, so the core outlives it.
        const auto sceneLock = pumped->getSceneLock();
        const std::lock_guard lock(mutex);
        // Only the current scene is certainly alive; a replaced one may be deleted.
        if (scene != nullptr && scene == pumped->getScene()) {
            for (std::size_t p = 0; p < tweening.size(); ++p) {
                if (!tweening[p]) {
                    continue;
                }
                // Only flagged parameters are looked up; a tag the scene no longer holds is
                // skipped.
                vn::TweenBase* tween = scene->getTween(tweenTagBase + static_cast<int>(p));
                if (tween != nullptr) {
                    tween->speed = musicPlaying ? 1.0f : 0.0f;
                }
            }
        }
        // Cleared under mutex and notified after both locks are dropped; a waiting setCore then
        // takes mutex and sees the pump done.
        pumping = false;
    }
    pumpDone.notify_all();
}
