// The game scene's power orbs: the emitter the blocks and the star call, the board the
// orb swarm absorbs into, and what the end-of-level screen reads of the attempt.
#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/GameTags.h"
#include "game/puzzle/tutorial/Tutorial.h"
#include "game/shell/GameData.h"
#include "game/shell/orbs/Particle.h"
#include "game/shell/transitions/Transition.h"

#include <memory>

namespace scenes {

namespace {

const vn::Color white{255, 255, 255, 255};
constexpr int starBursts = 5;    // the repeated burst: five calls 0.1 s apart
constexpr int starBurstOrbs = 8; // orbs of each call
constexpr int starRingOrbs = 50; // the ring a second after the first burst
// Each call raises the speed before emitting, so the five bursts fly at 0.6, 0.65, 0.7, 0.75 and
// 0.8.
constexpr float starBurstStart = 0.55f;
constexpr float starBurstGrowth = 0.05f; // each call flings its orbs faster

bool overlaps(const vn::Rect<float>& a, const vn::Rect<float>& r) {
    // The comparisons are strict, so rectangles that only share an edge do not overlap: a at x 0
    // with width 10 against r at x 10 gives 10 > 10, which is false.
    return a.x + a.width > r.x && r.x + r.width > a.x && a.y + a.height > r.y &&
           r.y + r.height > a.y;
}

} // namespace

void Game::emitParticle(vn::Vector2<float> position, bool burst, float direction, vn::Color color,
                        int target, bool keep, float speedScale, bool lit) {
    swarm.emit(position, burst, direction, color, target, keep, speedScale, lit);
}

void Game::emitStarBurst(float at, vn::Vector2<float> landing) {
    if (starBlock == nullptr) {
        return;
    }
    // The five scheduled lambdas share this one counter through the shared pointer, and it
    // outlives this call. A float captured by value would give each burst the same speed.
    auto speedScale = std::make_shared<float>(starBurstStart);
    for (int burst = 0; burst < starBursts; ++burst) {
        play(new vn::Group(true,
                           vn::tweens::call(
                               [this, speedScale, landing](void*) {
                                   *speedScale += starBurstGrowth;
                                   for (int i = 0; i < starBurstOrbs; ++i) {
                                       swarm.emit(landing, true, 360.0f * orbs::unit(), white, -1,
                                                  true, *speedScale, true);
                                   }
                               },
                               this),
                           at + 0.1f * static_cast<float>(burst)),
             tags::pausable);
    }
    play(new vn::Group(true,
                       vn::tweens::call(
                           [this, landing](void*) {
                               for (int i = 0; i < starRingOrbs; ++i) {
                                   const float angle =
                                       static_cast<float>(i) * 7.2f + 36.0f * orbs::unit() - 18.0f;
                                   swarm.emit(landing, true, angle, white, -1, true, 1.0f, true);
                               }
                           },
                           this),
                       at + 1.0f),
         tags::pausable);
}

void Game::copyScreenOrbs(int count) {
    swarm.copyScreenOrbs(count);
}

void Game::restoreOrbs() {
    swarm.restore(gameData->savedParticles);
}

void Game::updateOrbs(float delta) {
    swarm.update(delta);
}

void Game::setOrbsRunning(bool running) {
    swarm.setRunning(running);
}

// Boxes outside boardBounds are rejected before any block is checked.
bool Game::isOverBlock(const vn::Rect<float>& box) {
    if (!overlaps(box, boardBounds)) {
        return false;
    }
    // While a tutorial is open, its board is the one under the orbs.
    const LevelGrid& blocks = tutorial != nullptr ? tutorial->grid : grid;
    for (const auto& column : blocks) {
        for (const Block* block : column) {
            if (block != nullptr && overlaps(block->hitRect, box)) {
                return true;
            }
        }
    }
    return false;
}

vn::Node* Game::getLayer(int index) {
    // at() throws std::out_of_range for an index outside layers.
    return layers.at(static_cast<std::size_t>(index));
}

bool Game::isOnHud(vn::Vector2<float> point) {
    // The pause area is the widened pauseRect, not only the icon's box.
    return (barTrack != nullptr && barTrack->getBoundingBox(true).contains(point)) ||
           pauseRect.contains(point);
}

bool Game::absorbsAt(vn::Vector2<float> point, bool anyCell) {
    for (const auto& column : grid) {
        // A column counts as non-empty because of its size, null cells included. With anyCell set,
        // any grid that has rows answers true.
        if (anyCell && !column.empty()) {
            return true;
        }
        for (const Block* block : column) {
            if (block != nullptr && block->hitRect.contains(point)) {
                return true;
            }
        }
    }
    return false;
}

// Returns a copy of the attempt's counters, so later changes to the scene do not alter a summary
// already taken.
AttemptSummary Game::getAttemptSummary() const {
    AttemptSummary summary;
    summary.goal = goal;
    summary.charged = charged;
    summary.movesLeft = movesLeft;
    summary.initialMoves = initialMoves;
    summary.extraMoves = extraMoves;
    summary.rewards = rewards;
    summary.endTime = endTime;
    summary.outroOrbs = outroOrbs;
    return summary;
}

void Game::openLevel(int next) {
    // The new scene is built with fresh false. Its constructor keeps failures only when next
    // equals stats.last, so reopening the same level counts as a retry and any other level starts
    // over.
    transition(this, new Game(false, next, getCore()), 1.5f, 1.0f, 1.0f);
}

} // namespace scenes
