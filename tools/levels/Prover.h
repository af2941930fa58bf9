#pragma once

#include "tools/levels/Certificate.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace levels {

// A level that cannot be proven: it cannot be won within its tightest limit, or a
// star, hint or collectable has no winning line.
class ProofError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ProofStatistics {
    std::size_t searchedStates = 0; // breadth-first
    std::size_t oddsStates = 0;     // (state, moves left) pairs of the odds
};

// Solves a level and writes its proof: the fewest moves and a shortest line, the odds
// of a random win and the winning first moves at the tightest limit, and a line for
// every star candidate, hint candidate and the collectable. Throws ProofError,
// LevelFileError for a file that does not parse, or SearchBudgetExceeded once the
// searches pass `budget` states (0: no limit).
[[nodiscard]] Certificate proveLevel(int level, std::string_view levelText,
                                     ProofStatistics* statistics = nullptr, std::size_t budget = 0);

} // namespace levels
