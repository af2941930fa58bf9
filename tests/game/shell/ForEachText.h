/*
 * Walks every language-dependent string of a Texts record and hands each one to a callback with a
 * label, so a test can check all texts in one pass. List members get indexed labels like
 * "tips[2]". Groups of single fields share one label, so a report names the group, not the field.
 * Nested lists are walked through the same helper with a prefixed label. The visiting order
 * follows the sections of Texts: credits, demo screen, end of level, menu, intro and chapter
 * subtitles, pause and prompts, tooltips, stage and control names, skip prompts, tutorials.
 */
#pragma once

#include "game/shell/Texts.h"

#include <functional>
#include <string>

// Calls visit with every language-dependent text of the record and a name for it.
inline void forEachText(const Texts& t,
                        const std::function<void(const std::string&, const std::string&)>& visit) {
    // Generic over any container with size() and operator[]; each element is labelled with the
    // given name and its index, so "roles" with three entries yields "roles[0]" to "roles[2]".
    const auto all = [&](const std::string& name, const auto& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            visit(name + "[" + std::to_string(i) + "]", list[i]);
        }
    };
    // An empty list produces no calls, so a missing text in a list shows as no visit rather than
    // an empty string.
    all("roles", t.credits.roles);
    visit("developedBy", t.credits.developedBy);
    visit("additionalSupport", t.credits.additionalSupport);
    visit("specialThanks", t.credits.specialThanks);
    for (const std::string* text :
         {&t.demoScreen.availableFrom, &t.demoScreen.availableNow, &t.demoScreen.buy,
          &t.demoScreen.demo, &t.demoScreen.addToWishlist}) {
        // All five demo screen strings share the label "demoScreen".
        visit("demoScreen", *text);
    }
    const Texts::EndOfLevel& e = t.endOfLevel;
    for (const std::string* text :
         {&e.levelCompleted, &e.levelFailed, &e.mainMenu, &e.blocks, &e.powerOrbs, &e.time,
          &e.moves, &e.chapterUnlocked, &e.memoryUnlocked, &e.skipTokenEarned}) {
        visit("endOfLevel", *text);
    }
    // tips sits inside endOfLevel but keeps its own indexed label.
    all("tips", e.tips);
    visit("fmodAttribution", t.fmodAttribution);
    const Texts::Menu& m = t.menu;
    for (const std::string* text : {&m.mute,
                                    &m.music,
                                    &m.soundEffects,
                                    &m.activate,
                                    &m.leftStick,
                                    &m.backUndo,
                                    &m.move,
                                    &m.pause,
                                    &m.gamepad,
                                    &m.vibration,
                                    &m.start,
                                    &m.achievements,
                                    &m.credits,
                                    &m.intro,
                                    &m.stats,
                                    &m.tutorials,
                                    &m.language,
                                    &m.difficulty,
                                    &m.continueEntry,
                                    &m.play,
                                    &m.album,
                                    &m.options,
                                    &m.extras,
                                    &m.quitGame,
                                    &m.switchUser,
                                    &m.welcome,
                                    &m.audio,
                                    &m.controls,
                                    &m.game,
                                    &m.video,
                                    &m.resetProgress,
                                    &m.randomLevel,
                                    &m.completion,
                                    &m.timePlayed,
                                    &m.timeInAlbum,
                                    &m.longestLevel,
                                    &m.mostRepeatedLevel,
                                    &m.artifactsFound,
                                    &m.memoriesUnlocked,
                                    &m.blocksCharged,
                                    &m.blocksDischarged,
                                    &m.orbsEmitted,
                                    &m.blocksUsed,
                                    &m.brightness,
                                    &m.display,
                                    &m.fullscreen,
                                    &m.windowed,
                                    &m.resolution,
                                    &m.vsync,
                                    &m.apply,
                                    &m.camera,
                                    &m.camera2D,
                                    &m.camera3D,
                                    &m.frameRate,
                                    &m.unlimited,
                                    &m.resolutionScale,
                                    &m.back,
                                    &m.closingLine,
                                    &m.pressAnyButton,
                                    &m.areYouSure,
                                    &m.yes,
                                    &m.no,
                                    &m.on,
                                    &m.off,
                                    &m.newBadge,
                                    &m.next,
                                    &m.previous}) {
        visit("menu", *text);
    }
    // Each inner list is passed to all under a prefixed name, so entry 0 of description list 1 is
    // labelled "difficultyDescriptions[1][0]".
    for (std::size_t i = 0; i < m.difficultyDescriptions.size(); ++i) {
        all("difficultyDescriptions[" + std::to_string(i) + "]", m.difficultyDescriptions[i]);
    }
    all("difficultyNames", m.difficultyNames);
    all("chapterNames", m.chapterNames);
    all("tutorialNames", m.tutorialNames);
    visit("presentsLine", t.presentsLine);
    // Only the text of each subtitle is visited; its other fields are not language texts here.
    for (const Subtitle& line : t.introSubtitles) {
        visit("introSubtitles", line.text);
    }
    // Chapter subtitles are a list of lists, walked chapter by chapter with one shared label.
    for (const auto& chapter : t.chapterSubtitles) {
        for (const Subtitle& line : chapter) {
            visit("chapterSubtitles", line.text);
        }
    }
    const Texts::Pause& p = t.pause;
    // Pause entries and several top-level prompt strings are gathered into one group under one
    // label.
    for (const std::string* text :
         {&p.quitToDesktop, &p.quitToMainMenu, &p.resume, &p.restart, &p.skip, &p.skipTokensLeft,
          &t.continuePrompt, &t.finishPrompt, &t.holdToSkip, &t.level, &t.quotedActivate,
          &t.quotedSkip, &t.quotedUndo, &t.quotedMove, &t.skipPromptFormat, &t.alreadyRunning,
          &t.alreadyRunningOn, &t.alreadyRunningUnknown}) {
        visit("pause, prompts, quoted names", *text);
    }
    // tooltipTexts is nested like difficultyDescriptions and labelled the same way, e.g.
    // "tooltipTexts[0][3]".
    for (std::size_t i = 0; i < t.tooltipTexts.size(); ++i) {
        all("tooltipTexts[" + std::to_string(i) + "]", t.tooltipTexts[i]);
    }
    all("stageNames", t.stageNames);
    // Only the listed slots of controlNames are visited: 1 and 2 for move, 0 and 1 for undo, 1 for
    // select; every other slot is skipped.
    visit("controlNames move", t.controlNames[Texts::MoveControl][1]);
    visit("controlNames move", t.controlNames[Texts::MoveControl][2]);
    visit("controlNames undo", t.controlNames[Texts::UndoControl][0]);
    visit("controlNames undo", t.controlNames[Texts::UndoControl][1]);
    visit("controlNames select", t.controlNames[Texts::SelectControl][1]);
    all("skipPrompts", t.skipPrompts);
    for (std::size_t i = 0; i < t.tutorialTexts.size(); ++i) {
        all("tutorialTexts[" + std::to_string(i) + "]", t.tutorialTexts[i]);
    }
}
