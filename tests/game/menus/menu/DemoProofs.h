#pragma once

#include "engine/vn.h"

#include <optional>
#include <string>
#include <vector>

namespace menutest {

// The winning lines of one level, read from its proof in assets/levels/proofs, as
// (column, row) cells: the plain line, and for each star candidate a line whose first
// push takes the star on that cell.
struct ProofLines {
    struct StarLine {
        vn::Vector2<int> star;
        std::vector<vn::Vector2<int>> moves;
    };
    std::vector<vn::Vector2<int>> plain;
    std::vector<StarLine> stars;

    // The line that takes the star on the cell; with first, one that also starts on that
    // cell. Null when the proof has none.
    [[nodiscard]] const std::vector<vn::Vector2<int>>*
    starLine(vn::Vector2<int> star, std::optional<vn::Vector2<int>> first = {}) const;
};

// Reads the proof file of a level from the folder; throws std::runtime_error naming the
// file and line when it cannot be read or a line does not parse.
[[nodiscard]] ProofLines readProofLines(const std::string& folder, int level);

} // namespace menutest
