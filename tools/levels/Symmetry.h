#pragma once

#include "tools/levels/CompiledLevel.h"

#include <array>
#include <string>
#include <vector>

namespace levels {

// One symmetry of a board: a turn or a mirror image that maps every block onto a block
// of the same kind (arrows, their turning and the Special blocks' direction mapped
// too), so that pushing and mapping commute.
class Symmetry {
public:
    std::string name;
    std::vector<int> blockMap; // block -> its image

    [[nodiscard]] State apply(const State& state) const;

private:
    friend class SymmetryGroup;

    std::vector<std::array<Charges, 256>> byteImages; // per byte of the charges
    std::vector<int> directionalMap;
    std::array<std::uint32_t, 4> angleMap{};
};

// The symmetries of a compiled level (the identity left out) and the canonical form
// of a state: the smallest of its images. Every symmetry is checked to commute with
// the pushes on random states.
class SymmetryGroup {
public:
    explicit SymmetryGroup(const CompiledLevel& level, bool enabled = true);

    [[nodiscard]] const std::vector<Symmetry>& symmetries() const { return list; }
    [[nodiscard]] State canonical(const State& state) const;

    // The symmetries' names, "none" when there are none.
    [[nodiscard]] std::string describe() const;

private:
    std::vector<Symmetry> list;
};

} // namespace levels
