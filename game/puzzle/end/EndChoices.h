#pragma once

#include "game/shell/Controls.h"

#include <array>
#include <string>
#include <vector>

class Stats;
class Texts;

// The decisions of the end-of-level screen, on their own.

// A uniform integer in [min, max] from the engine's generator: min + its next value mod
// (max - min + 1), on unsigned values.
[[nodiscard]] int random(int min, int max);

// Level L ends a chapter whose ending was not seen yet: L mod 20 = 0 and the chapter's
// "ending seen" bit is clear.
[[nodiscard]] bool isChapterEnd(const Stats& stats, int level);

// The tip of a failed screen: an index drawn with the engine's generator (its next value
// mod the number of tips) until it is none of the five recent choices and, past level
// 75, not a chapter tip (one containing "#Chapter "); recent becomes newest first. With
// too short a list the history, then the chapter rule, stops counting, so a tip is
// always found; -1 only for an empty list.
[[nodiscard]] int chooseTip(const std::vector<std::string>& tips, std::array<int, 5>& recent,
                            int level);

// A tip as shown: "#Undo" names the undo control of the scheme (its highlight bars
// removed) and a leading "#Chapter " goes.
[[nodiscard]] std::string tipText(std::string tip, const Texts& texts, Controls scheme);

// A level time as the screen counts it: whole minutes, "' ", two-digit seconds, '"'
// (75.9 s reads 1' 15").
[[nodiscard]] std::string formatLevelTime(float seconds);

// Where Continue leads after a solved level L (progress as updated by the solve).
struct ContinueTarget {
    enum class Kind {
        ChapterEnding, // the ending of chapter `value` (0 to 4)
        Level,         // a fresh attempt at level `value`
        Menu,          // the main menu
        Nothing,       // nowhere (no level played yet)
    };
    Kind kind = Kind::Nothing;
    int value = 0;
};
// The choice, with its one side effect: when the player plays for stars and every level
// has its star, playStarLevel is cleared.
[[nodiscard]] ContinueTarget continueTarget(Stats& stats, int level);
