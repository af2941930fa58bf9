#pragma once

#include "tools/levels/Certificate.h"
#include "tools/levels/Plan.h"

#include <cstddef>
#include <string>

namespace levels {

struct GeneratorSettings {
    int largestFewest = 10;            // boards needing more moves are dropped
    std::size_t stateBudget = 400'000; // per board; a board that needs more is dropped
    // States searched for all the boards of one level: the search ends there. Counting
    // work instead of time keeps a level the same on every machine.
    std::size_t levelBudget = 50'000'000;
    double band = 0.25; // |log10 odds - target| that ends the search
    int restarts = 12;
    int steps = 60;       // mutations tried per restart
    bool verbose = false; // why finished boards were dropped, on standard error
};

struct GeneratedLevel {
    std::string text; // the level file
    Certificate certificate;
    double log10Odds = 0.0;
    double miss = 0.0; // |log10 odds - target|
    int evaluations = 0;
    double seconds = 0.0;
};

// Makes one level from its plan line and mask, reproducibly (the level number and the
// plan's seed seed the generator): random kinds of the palette on the mask's free cells
// (kept to the plan's symmetry), hill-climbed until the odds of a random win at the
// tightest limit (fewest moves plus the slack) lie in the band around the target.
// Then it picks the star and hint candidates among the winning first moves, the start,
// writes the file and proves it. Throws std::runtime_error when no board meets the
// plan's fixed cells.
[[nodiscard]] GeneratedLevel generateLevel(const LevelPlan& plan, const Mask& mask,
                                           const GeneratorSettings& settings = {});

} // namespace levels
