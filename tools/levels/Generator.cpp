/*
 * Builds one playable level from a plan and a mask by a seeded random search. The mask's cells are
 * grouped into orbits under the plan's symmetry, and each orbit carries one gene: its block kind,
 * arrow and turn. Each restart draws a random assignment and hill-climbs it with single-gene
 * mutations. `evaluate` builds the board, compiles it and scores how close the odds of a random
 * win come to the target, plus design penalties. The best board found is passed to `finish`, which
 * picks hints, stars and a start, writes the level text and has it proven. All searched states are
 * added to `work`, so the level's state budget can end the search.
 */
#include "tools/levels/Generator.h"

#include "game/rules/Collectables.h"
#include "game/rules/LevelFile.h"
#include "game/rules/LevelSetup.h"
#include "tools/levels/Directions.h"
#include "tools/levels/Prover.h"
#include "tools/levels/Solver.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <random>
#include <stdexcept>

namespace levels {

namespace {

// A symmetry on centred, doubled cell coordinates: (X', Y') = (xx X + xy Y, yx X + yy Y).
struct Element {
    int xx, xy, yx, yy;

    // +1 for the turns and -1 for the mirrors. `build` multiplies a block's turn by it, so a
    // mirror image spins the other way.
    [[nodiscard]] int determinant() const { return xx * yy - xy * yx; }
};

constexpr Element identity{1, 0, 0, 1};
constexpr Element mirrorLeftRight{-1, 0, 0, 1};
constexpr Element mirrorTopBottom{1, 0, 0, -1};
constexpr Element halfTurn{-1, 0, 0, -1};
// Takes (X, Y) to (-Y, X); `threeQuarterTurn` is its inverse, and applying it twice gives
// `halfTurn`.
constexpr Element quarterTurn{0, -1, 1, 0};
constexpr Element threeQuarterTurn{0, 1, -1, 0};

// Each list starts with `identity`, so in `findOrbits` an orbit's first cell is reached by
// `identity` and its `Choice` is stated for that cell. `None` breaks out of the switch to the
// single-element list.
std::vector<Element> elementsOf(SymmetryKind kind) {
    switch (kind) {
    case SymmetryKind::None:
        break;
    case SymmetryKind::LeftRight:
        return {identity, mirrorLeftRight};
    case SymmetryKind::TopBottom:
        return {identity, mirrorTopBottom};
    case SymmetryKind::Both:
        return {identity, mirrorLeftRight, mirrorTopBottom, halfTurn};
    case SymmetryKind::HalfTurn:
        return {identity, halfTurn};
    case SymmetryKind::QuarterTurn:
        return {identity, quarterTurn, halfTurn, threeQuarterTurn};
    }
    return {identity};
}

// The cells a symmetry maps onto each other, with the element that maps the first cell
// onto each.
struct Orbit {
    // The first entry is the seed cell paired with `identity`, and each later cell appears once,
    // paired with the first element that reached it.
    std::vector<std::pair<GridCell, Element>> cells;
    // The mask letter shared by every cell of the orbit. Only 'x' orbits get their kind redrawn by
    // `mutate`.
    char letter = 'x';
    // Cleared when some non-identity element fixes the seed cell, because one arrow cannot be its
    // own image. `specialAllowed` survives only if each such element is a turn.
    bool directionalAllowed = true;
    bool specialAllowed = true;
};

// The kind on an orbit's first cell, with its arrow (angle / 90) and turn (+1 or -1).
struct Choice {
    BlockType type = BlockType::Normal;
    // The first cell's arrow. Other cells of the orbit get it through `mapDirection`.
    int angle = 0;
    int turn = 1;
};

// A board's genes: the kind of every orbit and the goal adjustment.
struct Assignment {
    std::vector<Choice> choices;
    // Passed with the Normal count to `goalFor`; it stays within the plan's
    // `goalAdjustment`..`largestGoalAdjustment` range.
    int goalAdjustment = 0;
};

struct Evaluation {
    // Lower is better. The defaults: 1000 for a board that cannot even be set up, 500 for no win
    // within `largestFewest`, 200 for a search past its budget. Otherwise the distance from the
    // target in log10 plus penalties.
    double score = 1000.0;
    int fewest = 0;
    int slack = 0;
    double log10Odds = -99.0;
    bool solvable = false;
};

class LevelMaker {
public:
    // The generator is seeded from the level number times a fixed multiplier plus the plan's seed.
    // The same plan and mask therefore replay the same draws, and levels with equal seeds still
    // differ.
    LevelMaker(const LevelPlan& plan, const Mask& mask, const GeneratorSettings& settings)
        : plan(plan), mask(mask), settings(settings),
          random(0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(plan.level) +
                 static_cast<std::uint64_t>(plan.seed)) {
        findOrbits();
        for (const PaletteEntry& entry : plan.palette) {
            totalWeight += entry.weight;
            normalShare += entry.type == BlockType::Normal ? entry.weight : 0;
        }
        // Turns the Normal weight into a fraction of the total. The `max` keeps an empty palette
        // from dividing by zero.
        normalShare /= std::max(1, totalWeight);
    }

    GeneratedLevel make();

private:
    void findOrbits();
    [[nodiscard]] GridCell map(const Element& e, GridCell cell) const;
    // A plain modulo reduction of a 64-bit draw, giving a value in [0, n).
    [[nodiscard]] std::uint64_t below(std::uint64_t n) { return random() % n; }
    [[nodiscard]] BlockType randomKind(const Orbit& orbit);
    [[nodiscard]] Choice randomChoice(const Orbit& orbit);
    [[nodiscard]] Assignment randomAssignment();
    [[nodiscard]] Assignment mutate(const Assignment& assignment);
    [[nodiscard]] Board build(const Assignment& assignment) const;
    [[nodiscard]] Evaluation evaluate(const Assignment& assignment);
    [[nodiscard]] std::optional<GeneratedLevel> finish(const Assignment& assignment,
                                                       const Evaluation& evaluation);
    [[nodiscard]] LevelPoint positionOf(GridCell cell) const;

    const LevelPlan& plan;
    const Mask& mask;
    const GeneratorSettings& settings;
    std::mt19937_64 random;
    std::vector<Orbit> orbits;
    int totalWeight = 0;
    double normalShare = 0.0; // of the palette's weight
    int evaluations = 0;
    std::size_t work = 0; // states searched for this level's boards
};

// Doubling and centring makes every symmetry an integer map, even when the grid has an even width
// and the centre falls between cells. Example with 5 columns: column 0 becomes x = -4, the
// left-right mirror gives 4, and (4 + 4) / 2 = column 4.
GridCell LevelMaker::map(const Element& e, GridCell cell) const {
    const int columns = mask.columns();
    const int rows = mask.rowCount();
    const int x = 2 * cell.column - (columns - 1);
    const int y = 2 * cell.row - (rows - 1);
    return {(e.xx * x + e.xy * y + columns - 1) / 2, (e.yx * x + e.yy * y + rows - 1) / 2};
}

// Scans cells in row order. Each unseen non-'.' cell seeds an orbit of its images under every
// element, so each mask cell ends up in exactly one orbit.
void LevelMaker::findOrbits() {
    const std::vector<Element> elements = elementsOf(plan.symmetry);
    if (plan.symmetry == SymmetryKind::QuarterTurn && mask.columns() != mask.rowCount()) {
        throw std::runtime_error(
            fmt::format("level {}: a quarter turn needs a square mask", plan.level));
    }
    // Indexed as column * rows + row, the same layout used on both lookups below.
    std::vector<bool> seen(mask.columns() * mask.rowCount(), false);
    for (int row = 0; row < mask.rowCount(); ++row) {
        for (int column = 0; column < mask.columns(); ++column) {
            const GridCell cell{column, row};
            if (mask.at(cell) == '.' || seen[column * mask.rowCount() + row]) {
                continue;
            }
            Orbit orbit;
            orbit.letter = mask.at(cell);
            for (const Element& e : elements) {
                const GridCell image = map(e, cell);
                // The symmetry must keep mask letters. An image with a different letter, including
                // '.', stops the generation with the offending cell.
                if (mask.at(image) != orbit.letter) {
                    throw std::runtime_error(
                        fmt::format("level {}: mask \"{}\" lacks the plan's symmetry at ({}, {})",
                                    plan.level, mask.name, image.column, image.row));
                }
                // True on a cell the element fixes, such as the middle cell of an odd row under a
                // left-right mirror, or the centre of a square under a quarter turn. A fixed cell
                // of a turn may still hold a Special block; a fixed cell of a mirror may not.
                if (image == cell && !(e.xx == 1 && e.yy == 1)) {
                    orbit.directionalAllowed = false; // no arrow is its own mirror image
                    orbit.specialAllowed = orbit.specialAllowed && e.determinant() == 1;
                }
                if (!seen[image.column * mask.rowCount() + image.row]) {
                    seen[image.column * mask.rowCount() + image.row] = true;
                    orbit.cells.emplace_back(image, e);
                }
            }
            orbits.push_back(orbit);
        }
    }
}

// Weighted draw over the palette. A draw landing on a kind the orbit forbids is thrown away and
// redrawn, up to 100 times, before falling back to Normal.
BlockType LevelMaker::randomKind(const Orbit& orbit) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        int pick = static_cast<int>(below(static_cast<std::uint64_t>(totalWeight)));
        for (const PaletteEntry& entry : plan.palette) {
            if (pick < entry.weight) {
                if ((entry.type != BlockType::Directional || orbit.directionalAllowed) &&
                    (entry.type != BlockType::Special || orbit.specialAllowed)) {
                    return entry.type;
                }
                // A forbidden pick ends this pass through the palette; the outer loop then draws
                // again.
                break;
            }
            pick -= entry.weight;
        }
    }
    return BlockType::Normal;
}

Choice LevelMaker::randomChoice(const Orbit& orbit) {
    Choice choice;
    // Letters naming a kind fix it. Other letters, 'x' among them, draw from the palette.
    const std::optional<BlockType> fixed = kindFromLetter(orbit.letter);
    choice.type = fixed ? *fixed : randomKind(orbit);
    // Angle and turn are drawn for every kind. A later mutation to Directional or Special
    // therefore already finds them set.
    choice.angle = static_cast<int>(below(4));
    choice.turn = below(2) == 0 ? 1 : -1;
    return choice;
}

Assignment LevelMaker::randomAssignment() {
    Assignment assignment;
    for (const Orbit& orbit : orbits) {
        assignment.choices.push_back(randomChoice(orbit));
    }
    // Starts at the bottom of the plan's goal range; `mutate` may move it up later.
    assignment.goalAdjustment = plan.goalAdjustment; // the easiest: cheap to search
    return assignment;
}

Assignment LevelMaker::mutate(const Assignment& assignment) {
    Assignment changed = assignment;
    // Now and then the goal moves by one within the plan's range.
    if (plan.goalAdjustment < plan.largestGoalAdjustment && below(8) == 0) {
        // At either end of the range, a step outward is clamped back to the same value. The test
        // below then falls through to an orbit change, so each call still changes something when
        // it can.
        const int step = below(2) == 0 ? -1 : 1;
        changed.goalAdjustment = std::clamp(changed.goalAdjustment + step, plan.goalAdjustment,
                                            plan.largestGoalAdjustment);
        if (changed.goalAdjustment != assignment.goalAdjustment) {
            return changed;
        }
    }
    // Draws random orbits until one can change. After 50 failures the copy is returned unchanged,
    // which costs one evaluation without effect.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const std::size_t i = below(orbits.size());
        const Orbit& orbit = orbits[i];
        Choice& choice = changed.choices[i];
        const bool free = orbit.letter == 'x';
        const bool turnable =
            choice.type == BlockType::Directional || choice.type == BlockType::Special;
        if (!free && !turnable) {
            continue;
        }
        // A fixed-kind orbit can only turn its arrow or spin. A free one does that 2 times in 3
        // and otherwise redraws its kind.
        if (turnable && (!free || below(3) != 0)) {
            if (choice.type == BlockType::Directional && below(2) == 0) {
                // Adds 1 to 3 quarter turns, so the new angle always differs from the old one.
                choice.angle = (choice.angle + 1 + static_cast<int>(below(3))) % 4;
            } else {
                choice.turn = -choice.turn;
            }
            return changed;
        }
        // A redraw that gives the same kind does not count as a change, and another orbit is
        // tried.
        const BlockType kind = randomKind(orbit);
        if (kind != choice.type) {
            choice.type = kind;
            return changed;
        }
    }
    return changed;
}

// Expands the genes onto every cell of every orbit. Each cell gets the first cell's choice carried
// over by the element that maps to it.
Board LevelMaker::build(const Assignment& assignment) const {
    Board board(mask.columns(), mask.rowCount());
    for (std::size_t i = 0; i < orbits.size(); ++i) {
        const Choice& choice = assignment.choices[i];
        for (const auto& [cell, e] : orbits[i].cells) {
            // Example: a turn of +1 under `mirrorLeftRight` (determinant -1) becomes -1 on the
            // mirrored cell.
            const float turn = static_cast<float>(choice.turn * e.determinant());
            if (choice.type == BlockType::Directional) {
                // Example: angle 1, step (1, 0), under `mirrorLeftRight` maps to (-1, 0), which is
                // angle 3. The board takes the angle in degrees.
                const int angle = mapDirection(e.xx, e.xy, e.yx, e.yy, choice.angle);
                board.place(cell, choice.type, angle * 90, turn);
            } else if (choice.type == BlockType::Special) {
                board.place(cell, choice.type, 0, turn);
            } else {
                board.place(cell, choice.type);
            }
        }
    }
    return board;
}

// How far a board is from a good design: every block must be able to act on a Normal
// block (a Special block on two), every Normal block must be reachable by some push,
// and Normal blocks keep about their share of the palette. 0 for a good board.
double designPenalty(const Board& board, double normalShare) {
    // Each block that cannot act on a Normal block as the rules below count it adds this much.
    constexpr double deadBlock = 5.0;
    double penalty = 0.0;
    const auto normalAt = [&](int column, int row) {
        const BoardBlock* block = board.at({column, row});
        return block && block->type == BlockType::Normal ? 1 : 0;
    };
    int blocks = 0;
    int normals = 0;
    for (const BoardBlock* block : board.blocks()) {
        ++blocks;
        const int c = block->column;
        const int r = block->row;
        // The four orthogonal neighbours that are Normal; `diagonal` counts the four corners.
        const int around =
            normalAt(c, r - 1) + normalAt(c + 1, r) + normalAt(c, r + 1) + normalAt(c - 1, r);
        const int diagonal = normalAt(c + 1, r + 1) + normalAt(c + 1, r - 1) +
                             normalAt(c - 1, r - 1) + normalAt(c - 1, r + 1);
        switch (block->type) {
        case BlockType::Normal: {
            ++normals;
            bool reached = false;
            // A Normal block is counted as reached by an orthogonal neighbour of any kind but
            // Explosive or Special, or by a Square on a diagonal.
            for (const GridCell step :
                 {GridCell{0, -1}, GridCell{1, 0}, GridCell{0, 1}, GridCell{-1, 0}}) {
                const BoardBlock* other = board.at({c + step.column, r + step.row});
                reached = reached || (other && other->type != BlockType::Explosive &&
                                      other->type != BlockType::Special);
            }
            for (const GridCell step :
                 {GridCell{1, 1}, GridCell{1, -1}, GridCell{-1, -1}, GridCell{-1, 1}}) {
                const BoardBlock* other = board.at({c + step.column, r + step.row});
                reached = reached || (other && other->type == BlockType::Square);
            }
            penalty += reached ? 0.0 : deadBlock;
            break;
        }
        case BlockType::Ghost:
        case BlockType::Directional:
            penalty += around >= 1 ? 0.0 : deadBlock;
            break;
        case BlockType::Square:
            // A Square needs two Normal blocks among its eight surrounding cells.
            penalty += around + diagonal >= 2 ? 0.0 : deadBlock;
            break;
        case BlockType::Special:
            penalty += around >= 2 ? 0.0 : deadBlock;
            break;
        case BlockType::Explosive:
            // An Explosive counts Normal blocks at distance 1 or 2 along the four straight lines.
            penalty += around + normalAt(c, r - 2) + normalAt(c + 2, r) + normalAt(c, r + 2) +
                                   normalAt(c - 2, r) >=
                               1
                           ? 0.0
                           : deadBlock;
            break;
        }
    }
    const double share = blocks > 0 ? static_cast<double>(normals) / blocks : 0.0;
    // Only a shortfall of more than 0.08 below the palette's share costs. Example: share 0.5 in
    // the palette and 0.3 on the board give 20 × 0.12 = 2.4.
    penalty += 20.0 * std::max(0.0, normalShare - 0.08 - share);
    return penalty;
}

// Builds, compiles and solves one assignment. It returns the lowest score reached, with
// `solvable`, `fewest` and the chosen slack filled once a solution is found.
Evaluation LevelMaker::evaluate(const Assignment& assignment) {
    ++evaluations;
    Evaluation evaluation;
    const Board board = build(assignment);
    const int normals = board.normalCount();
    const int goal = goalFor(normals, assignment.goalAdjustment);
    // No Normal blocks, or a goal outside 1..normals, leaves the default score of 1000.
    if (normals == 0 || goal < 1 || goal > normals) {
        return evaluation;
    }
    double penalty = designPenalty(board, normalShare);
    std::optional<CompiledLevel> compiled;
    try {
        compiled.emplace(board, goal);
    } catch (const std::invalid_argument&) {
        return evaluation; // more Normal or Directional blocks than a search can hold
    }
    const CompiledLevel& level = *compiled;
    Solver solver(level);
    solver.setBudget(settings.stateBudget);
    try {
        // The shortest winning line is searched up to `largestFewest` moves, within `stateBudget`.
        const std::optional<Line> line = solver.fewestMoves(level.start(), settings.largestFewest);
        if (!line) {
            evaluation.score = 500.0;
            work += solver.searchedStates() + solver.oddsStates();
            return evaluation;
        }
        evaluation.solvable = true;
        evaluation.fewest = static_cast<int>(line->size());
        // The slack of the plan's range whose odds come nearest the target.
        double miss = 1e9;
        // Tries each slack in the plan's range and keeps the one whose odds land nearest
        // `plan.target`. Strict `<` keeps the smallest slack on a tie.
        for (int slack = plan.slack; slack <= plan.largestSlack; ++slack) {
            const double odds = solver.winProbability(level.start(), evaluation.fewest + slack);
            // Odds are floored at 1e-15, so a zero chance scores as -15 rather than minus
            // infinity.
            const double log10Odds = std::log10(std::max(odds, 1e-15));
            if (std::abs(log10Odds - plan.target) < miss) {
                miss = std::abs(log10Odds - plan.target);
                evaluation.slack = slack;
                evaluation.log10Odds = log10Odds;
            }
        }
        const int limit = evaluation.fewest + evaluation.slack;
        // Each move the shortest line falls short of `fewestAtLeast` costs 3.
        penalty += 3.0 * std::max(0, plan.fewestAtLeast - evaluation.fewest);

        // The plan's fixed hints must be winning first moves, its stars charged by one.
        const auto winningFirst = [&](int block, State* after) {
            // A first push counts as winning if it is a push that counts and it either meets the
            // goal at once or still wins in the `limit - 1` moves left.
            State pushed;
            if (block < 0 || !level.push(level.start(), block, pushed)) {
                return false;
            }
            if (after) {
                *after = pushed;
            }
            return chargeCount(pushed.charges) >= goal || solver.canWin(pushed, limit - 1);
        };
        for (const GridCell& hint : plan.hints) {
            // A hint on a hole gets block -1 and is therefore charged like any other losing hint.
            penalty += winningFirst(level.blockAt(hint), nullptr) ? 0.0 : 5.0;
        }
        for (const GridCell& star : plan.stars) {
            // -1 when the star is not on a Normal block. The loop below then never runs and the
            // star costs 5.
            const int normal = level.normalIndex(star);
            bool taken = false;
            for (int block = 0; block < level.blockCount() && !taken && normal >= 0; ++block) {
                State after;
                // The star is taken if some winning first move leaves its Normal block charged.
                taken = winningFirst(block, &after) && ((after.charges >> normal) & 1);
            }
            penalty += taken ? 0.0 : 5.0;
        }
        evaluation.score = std::abs(evaluation.log10Odds - plan.target) + penalty;
    } catch (const SearchBudgetExceeded&) {
        // Any of the solver calls above may run past the budget. The state count is still added to
        // `work` below.
        evaluation.score = 200.0;
    }
    work += solver.searchedStates() + solver.oddsStates();
    return evaluation;
}

// Maps a cell to level coordinates, with the grid centred on (320, 240) and cells `levelCellSize`
// apart. Example: with 5 columns, column 0 lies 2 cells left of 320.
LevelPoint LevelMaker::positionOf(GridCell cell) const {
    return {320.0f + levelCellSize * (static_cast<float>(cell.column) -
                                      static_cast<float>(mask.columns() - 1) / 2.0f),
            240.0f + levelCellSize * (static_cast<float>(cell.row) -
                                      static_cast<float>(mask.rowCount() - 1) / 2.0f)};
}

// Repeats the build and compile for the chosen genes. These succeeded in `evaluate`, since `build`
// depends only on the assignment. No state budget is set on this solver.
std::optional<GeneratedLevel> LevelMaker::finish(const Assignment& assignment,
                                                 const Evaluation& evaluation) {
    const Board board = build(assignment);
    const int goal = goalFor(board.normalCount(), assignment.goalAdjustment);
    const CompiledLevel level(board, goal);
    Solver solver(level);
    const int limit = evaluation.fewest + evaluation.slack;

    // Winning first moves, and for each Normal block the winning first moves charging it.
    std::vector<GridCell> winning;
    // For each Normal block, how many winning first moves leave it charged. It ranks the star
    // candidates below.
    std::vector<int> chargedBy(level.normalCount(), 0);
    for (int block = 0; block < level.blockCount(); ++block) {
        State pushed;
        if (!level.push(level.start(), block, pushed)) {
            continue;
        }
        if (chargeCount(pushed.charges) >= goal || solver.canWin(pushed, limit - 1)) {
            winning.push_back(level.cellOf(block));
            for (int n = 0; n < level.normalCount(); ++n) {
                chargedBy[n] += static_cast<int>((pushed.charges >> n) & 1);
            }
        }
    }

    LevelFile file;
    // One move more than the tightest limit, and one more again for levels 1 to 9.
    file.moves = limit + 1 + (plan.level <= 9 ? 1 : 0);
    file.goalAdjustment = assignment.goalAdjustment;

    std::vector<GridCell> hints = plan.hints;
    if (hints.empty()) {
        std::vector<GridCell> pool = winning;
        // When the plan gives no hints, 1 or 2 distinct winning cells are drawn. With no winning
        // first move none are drawn, and the board is dropped below.
        const std::size_t count = std::min<std::size_t>(pool.size(), 1 + below(2));
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t pick = below(pool.size());
            hints.push_back(pool[pick]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }

    std::vector<GridCell> stars = plan.stars;
    if (stars.empty()) {
        // Stars on the blocks that the fewest winning openings charge: the star asks for
        // the right first move.
        std::vector<std::pair<int, GridCell>> candidates;
        // Gives one candidate per Normal block charged by at least one winning opening, paired
        // with that count.
        for (int n = 0; n < level.normalCount(); ++n) {
            for (int block = 0; block < level.blockCount(); ++block) {
                if (board.at(level.cellOf(block))->type == BlockType::Normal &&
                    level.normalIndex(level.cellOf(block)) == n && chargedBy[n] > 0) {
                    candidates.emplace_back(chargedBy[n], level.cellOf(block));
                }
            }
        }
        // A stable sort, so equal counts keep Normal-index order.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Rounds a third of the candidates up, to at least 1. Example: 7 candidates give a pool of
        // the 3 rarest.
        const std::size_t pool = std::max<std::size_t>(1, (candidates.size() + 2) / 3);
        std::vector<std::pair<int, GridCell>> rare(
            candidates.begin(),
            candidates.begin() + static_cast<std::ptrdiff_t>(std::min(pool, candidates.size())));
        const std::size_t count = std::min<std::size_t>(rare.size(), 1 + below(2));
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t pick = below(rare.size());
            stars.push_back(rare[pick].second);
            rare.erase(rare.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
    // Without both a hint and a star the board cannot be used, and the restart's result is
    // dropped.
    if (stars.empty() || hints.empty()) {
        return std::nullopt;
    }

    GridCell start{};
    if (plan.start) {
        start = *plan.start;
    } else {
        // The block nearest the middle that is not a hint.
        double nearest = 1e9;
        for (const BoardBlock* block : board.blocks()) {
            const GridCell cell{block->column, block->row};
            const double dx = cell.column - (mask.columns() - 1) / 2.0;
            const double dy = cell.row - (mask.rowCount() - 1) / 2.0;
            // Squared distance from the grid's middle. The 100 added to hints makes any non-hint
            // within 10 cells win. Ties keep the first block met.
            const double distance =
                dx * dx + dy * dy +
                (std::find(hints.begin(), hints.end(), cell) != hints.end() ? 100.0 : 0.0);
            if (distance < nearest) {
                nearest = distance;
                start = cell;
            }
        }
    }

    file.start = positionOf(start);
    for (const GridCell& cell : stars) {
        file.stars.push_back(positionOf(cell));
    }
    for (const GridCell& cell : hints) {
        file.hints.push_back(positionOf(cell));
    }
    // Blocks are written in row-major grid order. Only Directional blocks carry their angle; every
    // block carries its rotation direction.
    for (int row = 0; row < board.rows(); ++row) {
        for (int column = 0; column < board.columns(); ++column) {
            const BoardBlock* block = board.at({column, row});
            if (!block) {
                continue;
            }
            LevelBlock entry;
            entry.position = positionOf({column, row});
            entry.type = block->type;
            entry.angle = block->type == BlockType::Directional ? block->state : 0;
            entry.rotationDirection = block->rotationDirection;
            file.blocks.push_back(entry);
        }
    }

    GeneratedLevel generated;
    generated.text = formatLevelFile(file);
    try {
        ProofStatistics statistics;
        // The written text is proven independently with four times the per-board state budget. Its
        // states count toward the level's `work` as well.
        generated.certificate =
            proveLevel(plan.level, generated.text, &statistics, 4 * settings.stateBudget);
        work += statistics.searchedStates + statistics.oddsStates;
    } catch (const ProofError& error) {
        if (settings.verbose) {
            std::cerr << error.what() << '\n';
        }
        return std::nullopt; // the collectable, most likely: search on
    } catch (const SearchBudgetExceeded&) {
        if (settings.verbose) {
            std::cerr << fmt::format("level {}: a proof past its budget\n", plan.level);
        }
        // A proof that ran out is charged its full budget, so repeated failures use up
        // `levelBudget`.
        work += 4 * settings.stateBudget;
        return std::nullopt; // a proof too costly to check again and again
    }
    generated.log10Odds = evaluation.log10Odds;
    // Distance of the odds from the target, without penalties. `make` then replaces it with the
    // full score.
    generated.miss = std::abs(evaluation.log10Odds - plan.target);
    return generated;
}

// Runs up to `settings.restarts` hill climbs and keeps the finished level with the lowest score.
// It stops early once a level falls inside the band or the state budget is spent.
GeneratedLevel LevelMaker::make() {
    const auto began = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };

    std::optional<GeneratedLevel> best;
    for (int restart = 0; restart < settings.restarts; ++restart) {
        Assignment current = randomAssignment();
        Evaluation score = evaluate(current);
        // Each climb is bounded by both `settings.steps` and the level's total `work`.
        for (int step = 0; step < settings.steps && work < settings.levelBudget; ++step) {
            if (score.score < settings.band) {
                break;
            }
            const Assignment candidate = mutate(current);
            const Evaluation candidateScore = evaluate(candidate);
            // `<=` accepts equal scores, so the climb can move sideways across flat stretches.
            if (candidateScore.score <= score.score) {
                current = candidate;
                score = candidateScore;
            }
        }
        // Scores of 100 and above, which include the 200, 500 and 1000 fallbacks, are never
        // finished. `best->miss` holds the best score so far.
        if (score.solvable && score.score < 100.0 && (!best || score.score < best->miss)) {
            if (std::optional<GeneratedLevel> level = finish(current, score)) {
                level->miss = score.score;
                best = std::move(level);
            }
        }
        if ((best && best->miss < settings.band) || work >= settings.levelBudget) {
            break;
        }
    }
    // Every restart ended unsolvable, too costly, too far off, or dropped by `finish`.
    if (!best) {
        throw std::runtime_error(fmt::format("level {}: no board meets the plan", plan.level));
    }
    best->evaluations = evaluations;
    best->seconds = elapsed();
    return *best;
}

} // namespace

GeneratedLevel generateLevel(const LevelPlan& plan, const Mask& mask,
                             const GeneratorSettings& settings) {
    if (const CollectableEntry* entry = findCollectable(plan.level)) {
        const GridCell cell{entry->column, entry->row};
        // The plan's collectable must sit on a cell the mask fills, checked before any search is
        // spent on the level.
        if (cell.column >= mask.columns() || cell.row >= mask.rowCount() || mask.at(cell) == '.') {
            throw std::runtime_error(fmt::format("level {}: mask \"{}\" has no block at the "
                                                 "collectable's cell ({}, {})",
                                                 plan.level, mask.name, cell.column, cell.row));
        }
    }
    LevelMaker maker(plan, mask, settings);
    return maker.make();
}

} // namespace levels
