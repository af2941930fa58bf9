// The end of an attempt, the progress of a solve, and leaving the scene: the same level
// again, the next level, the chapter ending or the menu.
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/GameTags.h"
#include "game/puzzle/Progress.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/shell/GameData.h"
#include "game/shell/input/Vibration.h"
#include "game/shell/shared/Later.h"
#include "game/shell/transitions/Transition.h"

#include <cmath>

namespace scenes {

namespace {

// Levels in each chapter. end() takes chapter = (level - 1) / 20, so levels 1 to 20 are chapter 0,
// and level 20 (where level % 20 == 0) is that chapter's last.
constexpr int levelsPerChapter = 20;

} // namespace

// With tooltipShown set, the call does the first-pass teardown and then returns before ended is
// set, so a later call without it can finish the attempt. Once ended is set, every further call
// returns at once.
void Game::end(bool solved, bool tooltipShown, bool delayed) {
    if (ended) {
        return;
    }
    GameData& data = *gameData;
    Audio& audio = data.audio;

    // The one-time teardown. The endStarted guard keeps a second pass from fading or deselecting
    // again.
    if (!endStarted) {
        endStarted = true;
        if (hud != nullptr) {
            vn::Node* leaving = hud;
            leaving->play(new vn::Group(true,
                                        vn::tweens::Fade::to(leaving, 0.0f, 0.75f, vn::ease::sine),
                                        vn::tweens::call(
                                            [this, leaving](void*) {
                                                // hud is cleared only while it still points at the
                                                // node faded here, so a HUD set in the meantime is
                                                // kept.
                                                if (hud == leaving) {
                                                    hud = nullptr;
                                                }
                                                leaving->detachSelf(true);
                                            },
                                            leaving)),
                          tags::pausable);
        }
        if (selectedBlock != nullptr) {
            select(nullptr, Direction::Up, false);
        }
        resetCamera(false);
        parallaxEnabled = false;
        introFinished = false;
        pauseIcon->stopAllTweens();
        pauseIcon->play(vn::tweens::Fade::to(pauseIcon, 0.0f, 0.75f, vn::ease::sine),
                        tags::iconFade);
    }
    boardActive = false;
    fallStarted = false;
    if (tooltipShown) {
        // The out-of-moves tooltip is up; closing it ends the attempt.
        return;
    }

    if (collectable != nullptr) {
        collectable->stopAllTweens();
    }
    ended = true;
    // The extra second is added before the solve records read levelTime and before endTime copies
    // it.
    data.levelTime += 1.0f;

    bool chapterEnd = false;
    if (solved) {
        audio.updateParameter(this, Parameter::Turns, 4.0f, 2.5f, 0.0f);
        // Example: level 40 gives chapter 39 / 20 = 1 and 40 % 20 == 0, so chapterEnd holds unless
        // chapter 1's chapterEndingSeen bit is already set. level must be at least 1 for the index
        // to be valid.
        const int chapter = (level - 1) / levelsPerChapter;
        chapterEnd = level % levelsPerChapter == 0 &&
                     (data.stats.chapters[static_cast<std::size_t>(chapter)] &
                      Stats::chapterEndingSeen) == 0;
        // The board dissolves 1.25 s after the solve, under the pausable tag so a pause holds it
        // back.
        play(later(1.25f, [this] { dissolveBoard(); }), tags::pausable);
        audio.playSound(Sound::EndTransformation, std::nanf(""), std::nanf(""), 1.0f);
        recordSolveRecords(data.stats, level, data.failures, data.levelTime);
        data.stats.particles += static_cast<std::uint32_t>(swarm.screenOrbs.size());
        updateProgress();
        playLevelOutro();
    } else {
        audio.playSound(Sound::EndFailed, std::nanf(""), std::nanf(""), 1.0f);
        // The failed screen takes a skip only 0.75 s later, when endScreenReady turns true; skip()
        // checks that flag.
        play(later(0.75f, [this] { endScreenReady = true; }), tags::pausable);
    }

    endScreen = create<EndScreen>(solved, chapterEnd, static_cast<vn::Node*>(this), 2);
    // Taken before the per-level counters below are reset on a solve.
    endTime = data.levelTime;

    // A solve clears the counters for the next level. A failure keeps failures and levelTime, so
    // the next attempt adds to them.
    if (solved) {
        data.savedParticles.clear();
        data.levelParticles = 0;
        data.failures = 0;
        data.levelTime = 0.0f;
    }

    if (delayed) {
        // A Skip may have brought the screen in early and its Continue started the chapter
        // ending, which lets the screen go.
        play(later(solved ? 15.625f : 0.75f,
                   [this] {
                       if (endScreen != nullptr) {
                           endScreen->show();
                       }
                   }),
             tags::pausable);
    } else {
        endScreen->show();
    }
}

void Game::dissolveBoard() {
    // Each block dissolves and its slot is set to null, so every later grid walk (hit tests,
    // bounds, pausing) skips it.
    for (auto& column : grid) {
        for (Block*& block : column) {
            if (block != nullptr) {
                block->dissolve();
                block = nullptr;
            }
        }
    }

    const auto orbCount = static_cast<int>(swarm.screenOrbs.size());
    // Tops the outro up to 3000 orbs: with 2400 orbs on screen, 600 more are copied; with 3000 or
    // more, none are.
    outroOrbs = orbCount >= 3000 ? 0 : 3000 - orbCount;
    copyScreenOrbs(outroOrbs);

    for (const auto& [block, light] : lights) {
        light->play(new vn::Group(true, vn::tweens::Fade::to(light, 0.0f, 0.2f, vn::ease::sine),
                                  vn::tweens::removeSelf(light)),
                    tags::intro);
    }
    // The lights remove themselves: the list no longer speaks for them.
    lights.clear();

    if (boardPicture != nullptr) {
        vn::Sprite* under = boardPicture;
        // The picture takes over the fading board picture's opacity, e.g. 0.165 + 0.065 fades to
        // 0.23, so the combined brightness stays about the same.
        if (pictureSprite != nullptr) {
            pictureSprite->play(
                vn::tweens::Fade::to(pictureSprite,
                                     pictureSprite->getOpacity() + under->getOpacity(), 0.2f,
                                     vn::ease::sine),
                tags::intro);
        }
        under->play(new vn::Group(true, vn::tweens::Fade::to(under, 0.0f, 0.2f, vn::ease::sine),
                                  vn::tweens::call(
                                      [this, under](void*) {
                                          // The pointers, background's copy included, are cleared
                                          // only if they still name this sprite.
                                          if (boardPicture == under) {
                                              boardPicture = nullptr;
                                              background.boardPicture = nullptr;
                                          }
                                          under->detachSelf(true);
                                      },
                                      under)),
                    tags::intro);
    }

    // Two vibration patterns start together with no delay.
    vibrate(getCore(), &levelSolvedVibrationA, 0.0f);
    vibrate(getCore(), &levelSolvedVibrationB, 0.0f);
}

// recordSolve's result is ORed into rewards, so bits set by earlier calls stay set.
void Game::updateProgress() {
    // The end screen saves the solve when it appears.
    rewards |= recordSolve(gameData->stats, level, starCollected);
}

void Game::restart() {
    // Nothing happens before the first move or while a transition into this scene is still
    // running.
    if (movesLeft == initialMoves || getChild("TransitionIn") != nullptr) {
        return;
    }
    GameData& data = *gameData;
    // A restart counts as a repetition and as one more failure of the level; end() clears failures
    // only on a solve.
    ++data.stats.repetitions;
    ++data.failures;
    data.audio.updateParameter(this, Parameter::Fade, 0.3125f, 1.25f, 0.0f);
    data.audio.updateParameter(this, Parameter::LevelRevealProgress, 1.0f, 0.01f, 0.0f);
    // The same level is rebuilt as a fresh Game scene.
    transition(this, new Game(false, level, getCore()), 0.375f, 1.0f, 1.0f);
}

void Game::nextLevel() {
    // Stops at the last level and during an incoming transition.
    if (getChild("TransitionIn") != nullptr || level >= Stats::levelCount) {
        return;
    }
    GameData& data = *gameData;
    Stats& stats = data.stats;
    data.savedParticles.clear();
    data.levelParticles = 0;
    data.failures = 0;
    data.levelTime = 0.0f;
    // The stats entry at index level is the one this method unlocks before opening level + 1.
    std::int32_t& next = stats.levels[static_cast<std::size_t>(level)];
    // Opening a still-locked level unlocks it and spends one skip; only in that case is the save
    // written below.
    const bool spent = next == Stats::levelLocked;
    if (spent) {
        next = Stats::levelUnlocked;
        --stats.skips;
    }
    data.audio.updateParameter(this, Parameter::Fade, 0.3125f, 1.25f, 0.0f);
    data.audio.updateParameter(this, Parameter::LevelRevealProgress, 1.0f, 0.01f, 0.0f);
    if (spent) {
        stats.save(true);
    }
    transition(this, new Game(false, level + 1, getCore()), 1.5f, 1.0f, 1.0f);
}

void Game::playOutro(int chapter) {
    // openOutro may return null, and then the menu opens instead.
    outro = openOutro(chapter);
    if (outro == nullptr) {
        // Without the chapter ending the way leads back to the menu.
        openMenu(0.375f, 1.0f, 1.0f);
    }
}

// Replaces this scene with a fresh Menu, using the given hold and fade times.
void Game::openMenu(float hold, float fadeOut, float fadeIn) {
    transition(this, new Menu(getCore()), hold, fadeOut, fadeIn);
}

} // namespace scenes
