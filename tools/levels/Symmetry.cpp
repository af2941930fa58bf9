/*
 * Finds the board symmetries a level keeps and uses them to reduce states to one canonical form.
 * For each candidate linear map of the centred grid, the SymmetryGroup constructor checks that
 * every block lands on a block of the same kind with a matching turn and arrow. It then builds the
 * block, directional and charge maps and tests on random states that the map commutes with a push,
 * throwing std::logic_error if it does not. Symmetry::apply maps charges a byte at a time through
 * tables and maps arrows through the angle map. canonical picks the smallest image.
 */
#include "tools/levels/Symmetry.h"

#include "tools/levels/Directions.h"

#include <random>
#include <stdexcept>

namespace levels {

namespace {

struct Transform {
    const char* name;
    // Centred, doubled coordinates keep every map in whole numbers: on a 5-wide board, columns 0
    // to 4 become X = -4 to 4.
    int xx, xy, yx, yy; // (X', Y') = (xx X + xy Y, yx X + yy Y) on centred, doubled cells
};

// Seven elements and no identity: canonical always starts from the state itself.
constexpr Transform transforms[] = {
    {"mirror left-right", -1, 0, 0, 1},
    {"mirror top-bottom", 1, 0, 0, -1},
    {"half turn", -1, 0, 0, -1},
    {"mirror on the diagonal", 0, 1, 1, 0},
    {"mirror on the other diagonal", 0, -1, -1, 0},
    {"quarter turn", 0, -1, 1, 0},
    {"three-quarter turn", 0, 1, -1, 0},
};

// Orders by charges, then arrows. Any fixed total order works, as long as every canonical call
// uses the same one.
bool stateLess(const State& a, const State& b) {
    return a.charges != b.charges ? a.charges < b.charges : a.arrows < b.arrows;
}

} // namespace

State Symmetry::apply(const State& state) const {
    State image;
    // Each nonzero byte of charges is looked up in its table and the images are OR'd together. A
    // zero byte's image is empty, so it is skipped.
    for (std::size_t byte = 0; byte < byteImages.size(); ++byte) {
        const auto value = static_cast<unsigned>((state.charges >> (8 * byte)) & 0xFF);
        if (value != 0) {
            image.charges |= byteImages[byte][value];
        }
    }
    for (std::size_t d = 0; d < directionalMap.size(); ++d) {
        // Each directional's 2-bit angle is mapped and then moved to the 2-bit slot of its image
        // directional.
        const std::uint32_t angle = (state.arrows >> (2 * d)) & 3u;
        image.arrows |= angleMap[angle] << (2 * directionalMap[d]);
    }
    return image;
}

SymmetryGroup::SymmetryGroup(const CompiledLevel& level, bool enabled) {
    if (!enabled) {
        return;
    }
    const Board& board = level.board();
    const int columns = board.columns();
    const int rows = board.rows();
    const int normals = level.normalCount();

    for (const Transform& t : transforms) {
        // A transform with xx == 0 exchanges rows and columns, so it is tried only on square
        // boards.
        const bool swaps = t.xx == 0;
        if (swaps && columns != rows) {
            continue;
        }
        // The determinant is -1 for mirrors and +1 for turns; the turn-direction checks below flip
        // a turning sense under a mirror.
        const int determinant = t.xx * t.yy - t.xy * t.yx;
        const auto map = [&](GridCell cell) {
            const int x = 2 * cell.column - (columns - 1);
            const int y = 2 * cell.row - (rows - 1);
            // On a 5-wide board, column 1 gives x = -3. Left-right mirroring makes that 3, and (3
            // + 4) / 2 = 3.
            return GridCell{(t.xx * x + t.xy * y + columns - 1) / 2,
                            (t.yx * x + t.yy * y + rows - 1) / 2};
        };

        Symmetry symmetry;
        symmetry.name = t.name;
        for (int a = 0; a < 4; ++a) {
            symmetry.angleMap[a] =
                static_cast<std::uint32_t>(mapDirection(t.xx, t.xy, t.yx, t.yy, a));
        }
        bool fits = true;
        std::vector<int> normalMap(normals, -1);
        int directionals = 0;
        for (int block = 0; block < level.blockCount() && fits; ++block) {
            const GridCell cell = level.cellOf(block);
            const GridCell image = map(cell);
            const int target = level.blockAt(image);
            const BoardBlock* from = board.at(cell);
            const BoardBlock* to = board.at(image);
            // A transform fails if any block lands on a hole or on a block of another kind.
            if (target < 0 || from->type != to->type) {
                fits = false;
                break;
            }
            symmetry.blockMap.push_back(target);
            if (from->type == BlockType::Directional) {
                // A directional's turn sense must map to its image's sense times the determinant,
                // and its arrow, in quarter turns (state / 90), must map to the image's arrow.
                const int fromSign = from->rotationDirection < 0.0f ? -1 : 1;
                const int toSign = to->rotationDirection < 0.0f ? -1 : 1;
                fits = toSign == fromSign * determinant &&
                       static_cast<int>(symmetry.angleMap[from->state / 90]) == to->state / 90;
                ++directionals;
            } else if (from->type == BlockType::Special) {
                const int fromSign = from->rotationDirection > 0.0f ? 1 : -1;
                const int toSign = to->rotationDirection > 0.0f ? 1 : -1;
                fits = toSign == fromSign * determinant;
            } else if (from->type == BlockType::Normal) {
                normalMap[level.normalIndex(cell)] = level.normalIndex(image);
            }
        }
        if (!fits) {
            continue;
        }

        // Directional indices follow grid order, as the compiled level numbers them.
        std::vector<int> directionalIndex;
        for (int block = 0; block < level.blockCount(); ++block) {
            if (board.at(level.cellOf(block))->type == BlockType::Directional) {
                directionalIndex.push_back(block);
            }
        }
        symmetry.directionalMap.resize(directionals);
        // directionalMap[d] is the directional position of the block that directional d maps onto.
        for (int d = 0; d < directionals; ++d) {
            const int image = symmetry.blockMap[directionalIndex[d]];
            for (int e = 0; e < directionals; ++e) {
                if (directionalIndex[e] == image) {
                    symmetry.directionalMap[d] = e;
                }
            }
        }
        // There is one 256-entry table per byte of normals: 20 normals give 3 tables, and bits
        // past the last normal stay clear.
        symmetry.byteImages.resize((normals + 7) / 8);
        for (std::size_t byte = 0; byte < symmetry.byteImages.size(); ++byte) {
            for (unsigned value = 0; value < 256; ++value) {
                Charges image = 0;
                for (int b = 0; b < 8; ++b) {
                    const int normal = static_cast<int>(8 * byte) + b;
                    if ((value >> b) & 1 && normal < normals) {
                        image |= Charges(1) << normalMap[normal];
                    }
                }
                symmetry.byteImages[byte][value] = image;
            }
        }

        // A fixed seed makes the commutation checks the same on every run.
        std::mt19937_64 random(0xC0FFEEu);
        for (int check = 0; check < 32; ++check) {
            State state;
            state.charges = (Charges(random()) << 64) | random();
            // 128 normals and 16 directionals fill their whole width, so they take no mask; a
            // shift by the full width would be undefined.
            state.charges &= normals == 128 ? ~Charges(0) : (Charges(1) << normals) - 1;
            state.arrows = directionals == 16 ? static_cast<std::uint32_t>(random())
                                              : static_cast<std::uint32_t>(random()) &
                                                    ((1u << (2 * directionals)) - 1u);
            for (int block = 0; block < level.blockCount(); ++block) {
                State pushed;
                State imagePushed;
                const bool counted = level.push(state, block, pushed);
                const bool imageCounted =
                    level.push(symmetry.apply(state), symmetry.blockMap[block], imagePushed);
                // Pushing and then mapping must equal mapping and then pushing the image block,
                // including whether the push counts.
                if (counted != imageCounted || symmetry.apply(pushed) != imagePushed) {
                    throw std::logic_error(std::string("the ") + t.name +
                                           " does not commute with a push");
                }
            }
        }
        list.push_back(std::move(symmetry));
    }
}

// The state itself and each of its images compete, and the smallest under stateLess is the
// canonical form.
State SymmetryGroup::canonical(const State& state) const {
    State best = state;
    for (const Symmetry& symmetry : list) {
        const State image = symmetry.apply(state);
        if (stateLess(image, best)) {
            best = image;
        }
    }
    return best;
}

std::string SymmetryGroup::describe() const {
    // With no symmetry kept, the description is "none"; otherwise the names are joined by ", ".
    if (list.empty()) {
        return "none";
    }
    std::string text;
    for (const Symmetry& symmetry : list) {
        text += (text.empty() ? "" : ", ") + symmetry.name;
    }
    return text;
}

} // namespace levels
