/*
 * Implements the Solver's two searches. shortestLine runs a layered breadth-first search over
 * nodes of canonical states, records each node's parent in a HashTable, and then replays real
 * pushes forward to turn the chain of canonical forms into concrete blocks. fewestMoves calls it
 * with growing horizons. The odds recurse over canonical (state, moves left) pairs memoised in
 * `odds`, which a tracked search also consults through canWin. Both searches count against the
 * same budget.
 */
#include "tools/levels/Solver.h"

#include <algorithm>

namespace levels {

namespace {

// A searched state; `marked` says the line to it pushed the tracked block.
struct Node {
    State state;
    bool marked = false;
    friend bool operator==(const Node&, const Node&) = default;
};

struct NodeHash {
    std::uint64_t operator()(const Node& node) const {
        // The mark is folded into the hash, so the same state with and without the mark usually
        // lands in different slots.
        return hashState(node.state) ^ (node.marked ? 0xA5A5A5A5A5A5ull : 0u);
    }
};

} // namespace

Solver::Solver(const CompiledLevel& level, bool useSymmetry)
    : level(level), group(level, useSymmetry), odds(1 << 16) {}

std::optional<Line> Solver::shortestLine(const State& from, int horizon, int through) {
    const int goal = level.goal();
    const int gain = level.largestGain();
    const bool tracking = through >= 0;
    // A tracked search keeps raw states, because a canonical form could stand for a mirrored line
    // that pushed a different block.
    const auto canonical = [&](const State& state) {
        return tracking ? state : group.canonical(state);
    };

    // parent of every reached node (canonical), by layer
    HashTable<Node, Node, NodeHash> parents(1 << 12);
    const Node root{canonical(from), false};
    parents.insert(root, root);
    std::vector<Node> layer{root};
    std::optional<Node> found;

    for (int depth = 0; depth < horizon && !found && !layer.empty(); ++depth) {
        // With horizon 5, depth 0 leaves 4 moves after its push.
        const int left = horizon - depth - 1; // moves left after this one
        std::vector<Node> next;
        for (const Node& node : layer) {
            for (int block = 0; block < level.blockCount() && !found; ++block) {
                State pushed;
                if (!level.push(node.state, block, pushed)) {
                    continue;
                }
                ++searched;
                // The budget counts pushes tried by breadth-first searches plus memoised odds
                // pairs.
                if (budget > 0 && searched + odds.size() > budget) {
                    throw SearchBudgetExceeded();
                }
                const bool marked = node.marked || block == through;
                const bool won = chargeCount(pushed.charges) >= goal;
                if (won && tracking && !marked) {
                    continue; // the level would end before the tracked push
                }
                // A winning child is stored as it was reached, not in canonical form; the replay
                // below matches the last step by the goal alone.
                const Node child{won ? pushed : canonical(pushed), marked};
                // The first insertion keeps its parent. Layers grow one push at a time, so that
                // parent lies on a shortest path.
                if (!parents.insert(child, node).second) {
                    continue;
                }
                if (won) {
                    found = child;
                } else if (chargeCount(pushed.charges) + gain * left >= goal &&
                           (!tracking || canWin(pushed, left))) {
                    // A tracked search cannot use the symmetry; the odds (which can) cut
                    // every state from which no win is left.
                    next.push_back(child);
                }
            }
            if (found) {
                break;
            }
        }
        layer = std::move(next);
    }
    if (!found) {
        return std::nullopt;
    }

    // The chain of canonical nodes back to the root, then the real pushes forward: at
    // each step some push leads to a state with the next canonical form.
    std::vector<Node> chain{*found};
    // The root is its own parent, so the walk stops there.
    while (!(chain.back() == root)) {
        chain.push_back(*parents.find(chain.back()));
    }
    std::reverse(chain.begin(), chain.end());
    Line line;
    // The replay starts from the real state. At each step it takes the first push whose node
    // equals the next chain node.
    Node actual{from, false};
    for (std::size_t step = 1; step < chain.size(); ++step) {
        const bool last = step + 1 == chain.size();
        for (int block = 0; block < level.blockCount(); ++block) {
            State pushed;
            if (!level.push(actual.state, block, pushed)) {
                continue;
            }
            const Node child{last ? pushed : canonical(pushed), actual.marked || block == through};
            // Any winning push ends the line.
            const bool matches =
                last ? chargeCount(pushed.charges) >= goal && (!tracking || child.marked)
                     : child == chain[step];
            if (matches) {
                line.push_back(block);
                actual = {pushed, child.marked};
                break;
            }
        }
    }
    return line;
}

std::optional<Line> Solver::fewestMoves(const State& from, int largest, int through) {
    const int missing = level.goal() - chargeCount(from.charges);
    // The horizon starts at ceil(missing / gain): 7 missing charges with a gain of 3 start at 3.
    // The gain is kept at least 1 so the division stays defined, and a state already at the goal
    // starts at 1.
    const int gain = std::max(1, level.largestGain());
    for (int horizon = std::max(1, (missing + gain - 1) / gain); horizon <= largest; ++horizon) {
        if (std::optional<Line> line = shortestLine(from, horizon, through)) {
            return line;
        }
    }
    return std::nullopt;
}

double Solver::winProbability(const State& from, int moves) {
    // With no moves left, even a state already at the goal gives 0.
    if (moves < 1) {
        return 0.0;
    }
    return oddsOf(group.canonical(from), moves);
}

bool Solver::canWin(const State& from, int moves) {
    return winProbability(from, moves) > 0.0;
}

double Solver::oddsOf(const State& state, int moves) {
    const int goal = level.goal();
    // The bound is checked before the lookup, so hopeless pairs are never stored.
    if (chargeCount(state.charges) + level.largestGain() * moves < goal) {
        return 0.0;
    }
    if (const double* known = odds.find({state, moves})) {
        return *known;
    }
    int counted = 0;
    double wins = 0.0;
    // Each counted push has the same weight. A winning push adds 1; a non-winning push adds its
    // odds with one move fewer, or 0 when this was the last move. With 4 counted pushes, one
    // winning and three at 0.5 each: (1 + 1.5) / 4 = 0.625.
    for (int block = 0; block < level.blockCount(); ++block) {
        State pushed;
        if (!level.push(state, block, pushed)) {
            continue;
        }
        ++counted;
        if (chargeCount(pushed.charges) >= goal) {
            wins += 1.0;
        } else if (moves > 1) {
            wins += oddsOf(group.canonical(pushed), moves - 1);
        }
    }
    const double probability = counted > 0 ? wins / counted : 0.0;
    // The pair is stored before the budget check, so a throw still leaves the finished result
    // memoised.
    odds.insert({state, moves}, probability);
    if (budget > 0 && searched + odds.size() > budget) {
        throw SearchBudgetExceeded();
    }
    return probability;
}

} // namespace levels
