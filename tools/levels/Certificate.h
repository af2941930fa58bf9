#pragma once

#include "game/rules/Board.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levels {

// A line of play in grid cells, and what it proves something about: a star or hint
// candidate's cell, or the collectable's.
struct ProofLine {
    GridCell subject;
    std::vector<GridCell> moves;
};

// The proof that a level can be won, committed next to the level file. At the tightest
// move limit any difficulty allows: a winning line; one whose first move charges each
// star candidate (the first counted move takes the star); one starting with each hint
// candidate; and, where the level has one, one that pushes the collectable's block.
// The solver's figures come along for the record; the checker does not trust them.
struct Certificate {
    int level = 0;
    std::uint64_t fileHash = 0; // of the level file's bytes: a changed level needs a new proof
    int limit = 0;
    int fewest = 0;    // the fewest moves the solver found; the plain line has this length
    double odds = 0.0; // the probability of a random win within the limit
    std::string symmetry;
    std::vector<GridCell> firstMoves; // every winning first move
    std::vector<GridCell> plain;
    std::vector<ProofLine> stars;
    std::vector<ProofLine> hints;
    std::optional<ProofLine> collectable;
};

// FNV-1a, 64 bits.
[[nodiscard]] std::uint64_t hashLevelText(std::string_view text);

// The certificate's text: one item per line, cells as "column,row".
[[nodiscard]] std::string formatCertificate(const Certificate& certificate);

// Reads a certificate's text; throws std::runtime_error naming the line.
[[nodiscard]] Certificate parseCertificate(std::string_view text);

// Replays a certificate through the game's own model (Attempt) against the level file's
// text; the problems found, none when the proof holds. Needs no solver.
[[nodiscard]] std::vector<std::string> checkCertificate(int level, std::string_view levelText,
                                                        const Certificate& certificate);

} // namespace levels
