#pragma once

#include "tools/levels/CompiledLevel.h"
#include "tools/levels/HashTable.h"
#include "tools/levels/Symmetry.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <vector>

namespace levels {

// A line of play: the blocks pushed, in order, each push counted.
using Line = std::vector<int>;

// A search that went past the states it was allowed.
class SearchBudgetExceeded : public std::runtime_error {
public:
    SearchBudgetExceeded() : std::runtime_error("the search went past its budget of states") {}
};

// Searches one compiled level. Breadth-first over counted moves for the fewest moves,
// cutting every state whose charges cannot reach the goal in the moves left even if
// each push added the most charges any push can; states that a symmetry of the board
// maps onto each other are searched once.
//
// The odds: the probability that a player who picks uniformly among the pushes that
// count, without undo, wins within the moves, worked out exactly by recursion over the
// (state, moves left) pairs, in double precision.
class Solver {
public:
    explicit Solver(const CompiledLevel& level, bool useSymmetry = true);

    [[nodiscard]] const SymmetryGroup& symmetry() const { return group; }

    // The shortest winning line from a state within `horizon` moves, or nothing. When
    // `through` is a block, the line must push it (the game ends at the goal, so it must
    // come before or with the winning push); no symmetry is used then.
    [[nodiscard]] std::optional<Line> shortestLine(const State& from, int horizon,
                                                   int through = -1);

    // The same, searching with growing horizons, which lets the bound cut far more: the
    // fastest way to the fewest moves of a level.
    [[nodiscard]] std::optional<Line> fewestMoves(const State& from, int largest, int through = -1);

    // The probability of a random win within `moves` moves from a state.
    [[nodiscard]] double winProbability(const State& from, int moves);

    // Whether a win within `moves` is possible from a state (after a move, say).
    [[nodiscard]] bool canWin(const State& from, int moves);

    // Stops every later search with SearchBudgetExceeded once the states searched and
    // the odds' states together pass `states` (0: no limit).
    void setBudget(std::size_t states) { budget = states; }

    // States searched so far: breadth-first and by the odds.
    [[nodiscard]] std::size_t searchedStates() const { return searched; }
    [[nodiscard]] std::size_t oddsStates() const { return odds.size(); }

private:
    struct OddsKey {
        State state;
        int moves = 0;
        friend bool operator==(const OddsKey&, const OddsKey&) = default;
    };
    struct OddsHash {
        std::uint64_t operator()(const OddsKey& key) const {
            return hashState(key.state) ^ (static_cast<std::uint64_t>(key.moves) * 0x9E37u);
        }
    };

    double oddsOf(const State& canonicalState, int moves);

    const CompiledLevel& level;
    SymmetryGroup group;
    HashTable<OddsKey, double, OddsHash> odds;
    std::size_t searched = 0;
    std::size_t budget = 0;
};

} // namespace levels
