/*
 * Builds a level's Certificate with one Solver over the compiled level: the fewest moves with a
 * shortest line, the random-win odds, the winning first pushes, and a line for each star, hint and
 * the collectable. The winning first pushes are found once and shared by the star and hint lines,
 * which then continue along likeliestLine. The collectable line instead comes from a tracked
 * fewestMoves search. Each failure to find a line throws ProofError, and the solver's budget and
 * memoised odds carry across every search in one call.
 */
#include "tools/levels/Prover.h"

#include "game/rules/Collectables.h"
#include "game/rules/LevelFile.h"
#include "game/rules/LevelSetup.h"
#include "tools/levels/Solver.h"

#include <fmt/format.h>

#include <algorithm>

namespace levels {

namespace {

// A Line holds block indices; the certificate stores the grid cells of those blocks.
std::vector<GridCell> toCells(const CompiledLevel& level, const Line& line) {
    std::vector<GridCell> cells;
    for (const int block : line) {
        cells.push_back(level.cellOf(block));
    }
    return cells;
}

// A winning line from a state, walking the odds: each push goes to the state from which
// a random player would most likely still win (a winning push first). Only states the
// odds already know are visited, so the walk costs little after them.
std::optional<Line> likeliestLine(const CompiledLevel& level, Solver& solver, State state,
                                  int moves) {
    Line line;
    // Each step tries every counted push and keeps the one with the highest odds. Strict '>' keeps
    // the lowest block index among ties. If every push has odds 0, best stays -1 and there is no
    // line.
    for (; moves > 0; --moves) {
        int best = -1;
        double bestOdds = 0.0;
        State bestState;
        for (int block = 0; block < level.blockCount(); ++block) {
            State pushed;
            if (!level.push(state, block, pushed)) {
                continue;
            }
            // A push that reaches the goal scores 2.0, which is above any probability, so it wins
            // the comparison and ends the line below. Any other push is scored by its odds with
            // moves - 1 left.
            const double odds = chargeCount(pushed.charges) >= level.goal()
                                    ? 2.0
                                    : solver.winProbability(pushed, moves - 1);
            if (odds > bestOdds) {
                best = block;
                bestOdds = odds;
                bestState = pushed;
            }
        }
        if (best < 0) {
            return std::nullopt;
        }
        line.push_back(best);
        if (bestOdds > 1.0) {
            return line;
        }
        state = bestState;
    }
    return std::nullopt;
}

} // namespace

Certificate proveLevel(int levelNumber, std::string_view levelText, ProofStatistics* statistics,
                       std::size_t budget) {
    const LevelFile file = parseLevelFile(levelNumber, levelText);
    const LevelLayout layout = layoutOf(file);
    const CompiledLevel level(buildBoard(file),
                              goalFor(countNormalBlocks(file), file.goalAdjustment));
    Solver solver(level);
    solver.setBudget(budget);

    Certificate certificate;
    certificate.level = levelNumber;
    certificate.fileHash = hashLevelText(levelText);
    // The tightest limit bounds every search below. The goal comes from the file's normal block
    // count together with its goal adjustment.
    certificate.limit = tightestMoves(levelNumber, file.moves);
    certificate.symmetry = solver.symmetry().describe();
    const int limit = certificate.limit;
    const State start = level.start();

    // fewestMoves tries growing horizons, so the first line it returns is a shortest one, and its
    // length is the fewest moves.
    const std::optional<Line> plain = solver.fewestMoves(start, limit);
    if (!plain) {
        throw ProofError(
            fmt::format("Level {} cannot be won within {} moves.", levelNumber, limit));
    }
    certificate.fewest = static_cast<int>(plain->size());
    certificate.plain = toCells(level, *plain);
    certificate.odds = solver.winProbability(start, limit);

    // The winning first moves and where each leaves the board.
    std::vector<std::pair<int, State>> winningFirst;
    // Only pushes that count are kept, and only those that win at once or still leave a win within
    // limit - 1 moves.
    for (int block = 0; block < level.blockCount(); ++block) {
        State pushed;
        if (!level.push(start, block, pushed)) {
            continue;
        }
        if (chargeCount(pushed.charges) >= level.goal() || solver.canWin(pushed, limit - 1)) {
            winningFirst.emplace_back(block, pushed);
            certificate.firstMoves.push_back(level.cellOf(block));
        }
    }

    // A first push that already wins is a one-push line. Otherwise the likeliest line from the
    // pushed state over limit - 1 moves is found, and the push is put before it.
    const auto lineAfter = [&](int block, const State& pushed) -> std::optional<Line> {
        if (chargeCount(pushed.charges) >= level.goal()) {
            return Line{block};
        }
        std::optional<Line> rest = likeliestLine(level, solver, pushed, limit - 1);
        if (rest) {
            rest->insert(rest->begin(), block);
        }
        return rest;
    };

    // A star must be a normal block charged by the first push: the bit at its normal index is
    // tested in the pushed state. A cell that is not a normal block (normal < 0) matches no push
    // and throws. Of the matching pushes, the shortest full line is kept, and an earlier block
    // wins a tie.
    for (const LevelPoint& star : file.stars) {
        const GridCell cell = layout.cellOf(star);
        const int normal = level.normalIndex(cell);
        std::optional<Line> best;
        for (const auto& [block, pushed] : winningFirst) {
            if (normal < 0 || ((pushed.charges >> normal) & 1) == 0) {
                continue;
            }
            std::optional<Line> line = lineAfter(block, pushed);
            if (line && (!best || line->size() < best->size())) {
                best = std::move(line);
            }
        }
        if (!best) {
            throw ProofError(fmt::format("Level {}: no winning line takes the star at ({}, {}).",
                                         levelNumber, cell.column, cell.row));
        }
        certificate.stars.push_back({cell, toCells(level, *best)});
    }

    // The hint's block must be one of the winning first pushes. An empty cell or a losing push
    // finds no entry and throws.
    for (const LevelPoint& hint : file.hints) {
        const GridCell cell = layout.cellOf(hint);
        const int block = level.blockAt(cell);
        const auto first = std::find_if(winningFirst.begin(), winningFirst.end(),
                                        [&](const auto& entry) { return entry.first == block; });
        std::optional<Line> line;
        if (first != winningFirst.end()) {
            line = lineAfter(first->first, first->second);
        }
        if (!line) {
            throw ProofError(fmt::format("Level {}: no winning line starts at the hint ({}, {}).",
                                         levelNumber, cell.column, cell.row));
        }
        certificate.hints.push_back({cell, toCells(level, *line)});
    }

    // The collectable needs a tracked search, whose line must push the collectable's block no
    // later than the winning push.
    if (const CollectableEntry* entry = findCollectable(levelNumber)) {
        const GridCell cell{entry->column, entry->row};
        const int block = level.blockAt(cell);
        std::optional<Line> line;
        if (block >= 0) {
            line = solver.fewestMoves(start, limit, block);
        }
        if (!line) {
            throw ProofError(fmt::format("Level {}: no winning line pushes the collectable at "
                                         "({}, {}).",
                                         levelNumber, cell.column, cell.row));
        }
        certificate.collectable = ProofLine{cell, toCells(level, *line)};
    }

    // Counts cover every search this call made through the one solver.
    if (statistics) {
        statistics->searchedStates = solver.searchedStates();
        statistics->oddsStates = solver.oddsStates();
    }
    return certificate;
}

} // namespace levels
