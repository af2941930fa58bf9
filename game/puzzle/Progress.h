#pragma once

class Stats;

// What a solved level changes in the progress record, apart from the scene. Levels run
// from 1 to 100, 20 to a chapter.

// The rewards of one solve, as bits: the end-of-level screen lists them.
enum SolveReward : int {
    skipGranted = 1,     // the first solve of a chapter's last level (not the last level)
    chapterUnlocked = 2, // the next chapter opened early: 15 levels solved or 12 stars
    stickerUnlocked = 4, // the level's memory: solved with its star for the first time
};

// Records the solve: the level becomes solved (with its star when starCollected; a level
// once solved with its star stays so); a first star unlocks the level's sticker, turning
// every other new sticker into a seen one; the next level opens and becomes the last one
// played; a chapter's last level grants a skip token the first time; the next chapter
// opens once this one has 15 levels solved or 12 stars. Returns the SolveReward bits.
int recordSolve(Stats& stats, int level, bool starCollected);

// The records a solved attempt may break: the most failed attempts in a row at one level
// (an equal count moves the record to this level) and the longest time on one level.
void recordSolveRecords(Stats& stats, int level, int failures, float levelTime);
