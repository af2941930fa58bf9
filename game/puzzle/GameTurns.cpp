// Turns: a push of the selected block, the evaluation of the board after a counted push
// or an undo, the one-level undo, the star and the collectable, and the highlight that
// darkens everything but a few blocks.
#include "game/menus/Selection.h"
#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/GameTags.h"
#include "game/puzzle/Hint.h"
#include "game/rules/Collectables.h"
#include "game/rules/PushRules.h"
#include "game/shell/BlockSounds.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/input/Vibration.h"
#include "game/shell/transitions/Transition.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace scenes {

namespace {

// The neutral colour: the selection tint on uncharged normal blocks and the starting point of the
// progress tint.
const vn::Color white{255, 255, 255, 255};

// Converts a scene cell into the rules' cell type, field by field.
GridCell toGridCell(vn::Vector2<int> cell) {
    return {cell.x, cell.y};
}

} // namespace

// Returns null for a cell outside the grid on either axis and for an empty cell. Each column's own
// size is checked.
Block* Game::blockAt(vn::Vector2<int> cell) const {
    if (cell.x < 0 || cell.x >= static_cast<int>(grid.size())) {
        return nullptr;
    }
    const std::vector<Block*>& column = grid[static_cast<std::size_t>(cell.x)];
    if (cell.y < 0 || cell.y >= static_cast<int>(column.size())) {
        return nullptr;
    }
    return column[static_cast<std::size_t>(cell.y)];
}

// Returns (-1, -1) for null, the same value push() treats as "no required cell".
vn::Vector2<int> Game::cellOf(const Block* block) const {
    if (block == nullptr) {
        return {-1, -1};
    }
    return {block->column, block->row};
}

// Stereo pan from the horizontal centre of the node's box, scaled by 1/0.875. With width 1000 and
// centre 250: (-250 × 2 / 1000) / 0.875 ≈ -0.571.
float Game::panOf(vn::Node* node) {
    const float width = gameData->resolution.x;
    const vn::Rect<float>& box = node->getBoundingBox(false);
    return (box.x + box.width / 2.0f - width / 2.0f) * 2.0f / width / 0.875f;
}

// Pushes the selected block, which must be non-null. It clears leftovers from the last push and
// enforces the tutorial cell. It then lets the block accept the push and asks the attempt for the
// turn, playing the sounds and taking the collectable. Only a counted turn goes on to update stats
// and block states, run processTurn and enable undo.
void Game::push() {
    GameData& data = *gameData;
    Audio& audio = data.audio;
    // Sounds queued by an earlier push are dropped so only this push's sounds play.
    queuedBlockSounds().clear();

    // Bombs that went off in the last push are armed again; icon effects not yet played
    // are dropped.
    for (const auto& column : grid) {
        for (Block* block : column) {
            if (block == nullptr) {
                continue;
            }
            if (block->type == BlockType::Explosive) {
                block->setState(0, true, false, false);
            }
            block->transitionPending = false;
        }
    }
    // Counts are reset before any early return, so a refused push leaves zeros.
    data.pushCounts = {};
    // Directional blocks record their state before anything can refuse the push.
    if (selectedBlock->type == BlockType::Directional) {
        selectedBlock->previousState = selectedBlock->state;
    }
    // While the tutorial requires a cell, pushing any other cell stops after the resets above.
    if (requiredCell != vn::Vector2<int>(-1, -1) && requiredCell != selectedCell) {
        return;
    }
    // The block shows the push (and may refuse it while its icon still turns); the
    // attempt decides what the push is worth.
    if (!selectedBlock->push(false, true)) {
        return;
    }
    // movesLeft is refreshed only in processTurn, so here it still tells whether this is the
    // level's first move.
    const bool firstMove = movesLeft == initialMoves;
    const Turn turn = attempt->push(toGridCell(cellOf(selectedBlock)));

    if (turn.normalChanged) {
        audio.setParameter(Parameter::Blocks, static_cast<float>(turn.changed));
        // The colour sound plays at quarter volume while an explosion is queued.
        const float volume = hasQueuedExplosion() ? 0.25f : 1.0f;
        // The star pickup sound replaces the colour sound only on the first move, while the star
        // still shows and its block is charged (state 1).
        if (firstMove && star != nullptr && starBlock != nullptr && starBlock->state == 1) {
            audio.playSound(Sound::StarPickup, panOf(starBlock), std::nanf(""), volume);
        } else {
            audio.playSound(Sound::BlockColor, panOf(selectedBlock), std::nanf(""), volume);
        }
    }
    // The collectable is taken when its cell's block is the one pushed, whether or not the push
    // counts.
    if (collectableCell != nullptr &&
        selectedBlock == blockAt({collectableCell->column, collectableCell->row})) {
        pickUpCollectable();
    }
    // A push that isn't counted plays the push sound, flushes the queue and vibrates. It consumes
    // no move and leaves undo unchanged.
    if (turn.result != PushResult::Counted) {
        audio.playSound(Sound::BlockPush, panOf(selectedBlock), std::nanf(""), 1.0f);
        playQueuedSounds(getCore(), &audio, false);
        vibrate(getCore(), &pushWithoutChangeVibration, 0.0f);
        return;
    }

    const std::array<int, blockTypeCount>& pushed = attempt->board().lastPushCounts();
    for (std::size_t k = 0; k < pushed.size(); ++k) {
        data.pushCounts[k] = pushed[k];
        data.stats.blocksUsed[k] += static_cast<std::uint32_t>(pushed[k]);
    }
    if (selectedBlock->type == BlockType::Normal && selectedBlock->state == 0) {
        selection->setColor(white);
    }
    for (const auto& column : grid) {
        for (Block* block : column) {
            if (block == nullptr) {
                continue;
            }
            block->playTransition(false);
            // Each shown block takes the previous state the board recorded for its cell; undo()
            // later swaps it back in.
            block->previousState = attempt->board().at({block->column, block->row})->previousState;
        }
    }
    processTurn(false);
    // Allows one undo per counted push; undo() clears the flag.
    undoAvailable = true;
    // The tutorial's forced cell is lifted after the first counted push.
    requiredCell = {-1, -1};
}

// Brings the scene in line with the attempt after a counted push (undo false) or an undo (true).
// When the charge changes it updates the progress visuals and lifts any highlight. On the first
// move it removes the star and hint. It then refreshes counters and audio, acts on the outcome and
// updates stats, and finally flushes queued sounds.
void Game::processTurn(bool undo) {
    GameData& data = *gameData;
    Audio& audio = data.audio;

    for (const auto& column : grid) {
        for (Block* block : column) {
            if (block == nullptr) {
                continue;
            }
            if (block->type == BlockType::Normal && !undo) {
                block->emitParticles(false, false);
            } else if (block->type == BlockType::Explosive) {
                block->setState(0, true, false, false);
            }
        }
    }
    const int now = attempt->charged();

    // p is now/goal clamped to 0..1, or 1 when goal is 0. For goal 8 and now 3, p = 0.375: the
    // tint goes 37.5% from white to the level colour (capped at 0.875), the bar grows to 131.25 ×
    // interfaceScale, and the zoom is 1 / (1 − 0.0211) ≈ 1.0215.
    if (now != charged) {
        const float p =
            goal > 0 ? std::clamp(static_cast<float>(now) / static_cast<float>(goal), 0.0f, 1.0f)
                     : 1.0f;
        const vn::Color tint = vn::Color::merge(white, data.color, std::min(p, 0.875f));
        for (vn::Node* node :
             {static_cast<vn::Node*>(textureSprite), static_cast<vn::Node*>(clouds)}) {
            if (node != nullptr) {
                // Stopping the running progress tween keeps two tints from competing.
                node->stopTween(tags::progress);
                node->play(vn::tweens::Tint::to(node, tint, 1.0f, vn::ease::sine), tags::progress);
            }
        }
        barFill->play(vn::tweens::Scale::to(
                          barFill,
                          {data.interfaceScale * 350.0f * p, barFill->getScale(vn::Axis::Y)},
                          1.125f, vn::ease::exponentialOut),
                      tags::progress);
        const float zoomed = 1.0f / (1.0f - 0.05625f * p);
        output->play(vn::tweens::Scale::to(output, {zoomed, zoomed}, 3.0f, vn::ease::sineOut),
                     tags::progress);
        updateColorShader(p, false);
    }
    // Only increases count as gain; a drop, such as after an undo, gives 0.
    const int gain = std::max(0, now - charged);
    charged = now;

    // Any turn lifts the highlight. The quad fades over 2 s; a call then lowers every lifted node
    // except the star of this moment by the 3 that highlight() added, along with their icons and
    // the board picture. Finally the quad removes itself. The node list is copied because the
    // members are cleared right after.
    if (highlightQuad != nullptr) {
        vn::Quad* quad = highlightQuad;
        const std::vector<vn::Node*> lifted = highlighted;
        const vn::Node* starNow = star;
        quad->stopAllTweens();
        quad->play(new vn::Group(
                       true, vn::tweens::Fade::to(quad, 0.0f, 2.0f, vn::ease::exponentialOut),
                       vn::tweens::call(
                           [this, lifted, starNow](void*) {
                               for (vn::Node* node : lifted) {
                                   if (node == starNow) {
                                       continue;
                                   }
                                   node->setZOrder(node->getZOrder() - 3, true);
                                   if (auto* block = dynamic_cast<Block*>(node);
                                       block != nullptr && block->icon != nullptr) {
                                       block->icon->setZOrder(block->icon->getZOrder() - 3, true);
                                   }
                               }
                               if (boardPicture != nullptr) {
                                   boardPicture->setZOrder(boardPicture->getZOrder() - 3, true);
                               }
                           },
                           this),
                       vn::tweens::removeSelf(quad)),
                   tags::intro);
        highlightQuad = nullptr;
        highlighted.clear();
        // Restores the Fade parameter to 1 over 1.25 s, reversing the 0.625 set in highlight().
        audio.updateParameter(this, Parameter::Fade, 1.0f, 1.25f, 0.0f);
    }

    // movesLeft still holds the value from before this turn, so on a push this runs only for the
    // first move.
    if (movesLeft == initialMoves) {
        if (star != nullptr && starBlock != nullptr) {
            // The attempt decides the star. If collected, it fades, tints and scales by 2.5 before
            // removing itself; otherwise it only fades out. The member is cleared so returnStar()
            // creates a new sprite.
            starCollected = attempt->starCollected();
            vn::Sprite* leaving = star;
            if (starCollected) {
                leaving->play(
                    new vn::Group(
                        true,
                        new vn::Group(
                            false, vn::tweens::Fade::to(leaving, 0.0f, 0.4f, vn::ease::sineIn),
                            vn::tweens::Tint::to(leaving, data.color, 0.275f, vn::ease::linear),
                            vn::tweens::Scale::to(leaving, leaving->getScale() * 2.5f, 0.4f,
                                                  vn::ease::backIn)),
                        vn::tweens::removeSelf(leaving)),
                    tags::pausable);
            } else {
                leaving->play(
                    new vn::Group(true, vn::tweens::Fade::to(leaving, 0.0f, 0.375f, vn::ease::sine),
                                  vn::tweens::removeSelf(leaving)),
                    tags::pausable);
            }
            star = nullptr;
        }
        if (hint != nullptr) {
            hint->stopTween(tags::hintFade);
            hint->play(vn::tweens::Fade::to(hint, 0.0f, 0.375f, vn::ease::sine), tags::hintFade);
            // Clearing the member makes the next showHint create a new marker.
            hint = nullptr;
        }
    }

    if (!undo) {
        ++data.stats.turns;
    }
    movesLeft = attempt->movesLeft();
    selection->setMoves(movesLeft);
    counterLabel->setString(fmt::format("{} / {}", charged, goal), false);
    // The Turns parameter is capped at 4: 7 moves left gives 4, 2 moves left gives 2.
    audio.updateParameter(this, Parameter::Turns, static_cast<float>(std::min(movesLeft, 4)), 1.25f,
                          0.0f);

    // The attempt has decided: won as soon as the goal is reached, lost when the last
    // move leaves it unreached.
    if (attempt->outcome() == Outcome::Won) {
        end(true, false, true);
    } else if (attempt->outcome() == Outcome::Lost) {
        // On a loss the level first tries tooltip 2, and end() is told whether it was shown.
        const bool tooltipShown = triggerTooltip(2);
        end(false, tooltipShown, true);
    }

    // The heartbeat starts when a push leaves exactly 2 moves.
    if (!undo && movesLeft == 2) {
        heartbeatTimer = 1.0f;
    }
    data.stats.blocksColored += static_cast<std::uint32_t>(gain);
    if (!undo) {
        data.stats.blocksColored += static_cast<std::uint32_t>(gain);
    } else {
        ++data.stats.turnsUndone;
    }
    // After an undo, the selection colour follows the restored state: the level colour for state
    // 1, white otherwise.
    if (undo && selectedBlock != nullptr && selectedBlock->type == BlockType::Normal) {
        selection->setColor(selectedBlock->state == 1 ? data.color : white);
    }
    playQueuedSounds(getCore(), &audio, true);
}

// A one-level undo. It refuses when there is no attempt or no moves are left, or when an undo
// already happened at this move count. It also refuses when no counted push has come since the
// last undo, or when the attempt rejects it. On success it swaps every block's state with
// previousState and reprocesses the turn. On returning to the initial move count it brings the
// star back.
bool Game::undo() {
    if (!attempt || movesLeft < 1 || movesLeft == undoMark || !undoAvailable || !attempt->undo()) {
        return false;
    }
    ++undoCount;
    undoAvailable = false;
    undoMark = movesLeft;
    for (const auto& column : grid) {
        for (Block* block : column) {
            if (block != nullptr) {
                // The shown state is saved first so that it becomes the new previousState after
                // the swap.
                const int shown = block->state;
                block->setState(block->previousState, true, true, false);
                block->previousState = shown;
            }
        }
    }
    // In undo mode processTurn skips particles, the turn count and the heartbeat, and counts an
    // undone turn instead.
    processTurn(true);
    if (movesLeft == initialMoves) {
        starCollected = false;
        if (starBlock != nullptr) {
            returnStar();
        }
    }
    gameData->audio.playSound(Sound::TurnUndo, std::nanf(""), std::nanf(""), 1.0f);
    vibrate(getCore(), &undoVibration, 0.0f);
    return true;
}

// Recreates the star over its block in layers[0]. It uses z 3 when the block's z is below 2 and 6
// otherwise, and fades in over 0.375 s. Requires a non-null starBlock.
void Game::returnStar() {
    GameData& data = *gameData;
    star =
        create<vn::Sprite>(std::string("#Star.png"), layers[0], starBlock->getZOrder() < 2 ? 3 : 6);
    star->setPosition(starBlock->getPosition());
    star->setRenderTarget(data.renderTarget3.get());
    star->setScale(data.interfaceScale * 0.925f);
    star->setOpacity(0.0f);
    star->play(vn::tweens::Fade::to(star, 1.0f, 0.375f, vn::ease::sine), tags::pausable);
}

void Game::pickUpCollectable() {
    if (collectableCell == nullptr) {
        return;
    }
    GameData& data = *gameData;
    // The bit is the cell's index in collectables, taken by pointer difference: the third entry
    // sets bit 2 of the stats mask.
    const auto bit = static_cast<std::uint32_t>(collectableCell - collectables.data());
    if (collectable != nullptr) {
        data.audio.playSound(Sound::CollectablePickup, panOf(collectable), std::nanf(""), 1.0f);
    }
    vibrate(getCore(), &collectableVibration, 0.0f);
    data.stats.collectables |= 1u << bit;
    if (collectable != nullptr) {
        vn::Sprite* sprite = collectable;
        // Stopping all tweens ends the pulse loop. The pickup then scales to 3.125 and turns 45°
        // over 1.75 s while fading, and removes the sprite.
        sprite->stopAllTweens();
        sprite->play(
            new vn::Group(
                true,
                new vn::Group(
                    false, vn::tweens::Scale::to(sprite, {3.125f, 3.125f}, 1.75f, vn::ease::sine),
                    vn::tweens::Rotate::by(sprite, 45.0f, 1.75f, vn::ease::sine),
                    vn::tweens::Fade::to(sprite, 0.0f, 1.25f, vn::ease::sine, 0, 0.5f)),
                vn::tweens::removeSelf(sprite)),
            tags::pausable);
    }
    // Both are cleared so push() and the pulse no longer find a collectable.
    collectable = nullptr;
    collectableCell = nullptr;
}

// Dims the screen with a quad at z 3 in layers[0]. The given nodes, their icons and the board
// picture are raised by 3 to stay above it. Instant mode starts the quad at 0.6 opacity; otherwise
// it fades from 0 to 0.6 over 2 s. processTurn lowers the same nodes again.
void Game::highlight(const std::vector<vn::Node*>& nodes, bool instant) {
    GameData& data = *gameData;
    highlightQuad =
        addScreenQuad(layers[0], 3, instant ? 0.6f : 0.0f, false, data.renderTarget3.get());
    highlightQuad->setName("Highlight");
    if (!instant) {
        highlightQuad->play(
            vn::tweens::Fade::to(highlightQuad, 0.6f, 2.0f, vn::ease::exponentialOut), tags::intro);
    }
    for (vn::Node* node : nodes) {
        node->setZOrder(node->getZOrder() + 3, true);
        if (auto* block = dynamic_cast<Block*>(node); block != nullptr && block->icon != nullptr) {
            block->icon->setZOrder(block->icon->getZOrder() + 3, true);
        }
    }
    if (boardPicture != nullptr) {
        boardPicture->setZOrder(boardPicture->getZOrder() + 3, true);
    }
    highlighted = nodes;
    data.audio.updateParameter(this, Parameter::Fade, 0.625f, 1.25f, 0.0f);
}

// Dims everything except the block and the normal or explosive blocks its push reaches, and only
// when failures is exactly 4 or hintMode is set. The hint marker is shown for any non-null block.
void Game::highlightHint(Block* block, bool instant) {
    if (block == nullptr) {
        return;
    }
    if (gameData->failures == 4 || hintMode) {
        // The block and the charged kinds and bombs its push reaches.
        std::vector<vn::Node*> nodes{block};
        const int column = block->column;
        const int row = block->row;
        const auto reach = [this, &nodes, column, row](int dx, int dy) {
            Block* target = blockAt({column + dx, row + dy});
            if (target != nullptr &&
                (target->type == BlockType::Normal || target->type == BlockType::Explosive)) {
                nodes.push_back(target);
            }
        };
        // A directional block reaches one cell along its arrow. An explosive block reaches the
        // four directions at distances 1 and 2, a square block adds the diagonals, and others
        // reach their four neighbours. An explosive at (3,2) checks (3,1), (4,2), (3,3), (2,2),
        // then (3,0), (5,2), (3,4) and (1,2).
        if (block->type == BlockType::Directional) {
            const auto [dx, dy] = detail::arrowStep(block->state);
            reach(dx, dy);
        } else {
            const int distance = block->type == BlockType::Explosive ? 2 : 1;
            for (int d = 1; d <= distance; ++d) {
                reach(0, -d);
                reach(d, 0);
                reach(0, d);
                reach(-d, 0);
            }
            if (block->type == BlockType::Square) {
                reach(1, 1);
                reach(1, -1);
                reach(-1, -1);
                reach(-1, 1);
            }
        }
        highlight(nodes, instant);
    }
    showHint(block, instant);
}

// Creates the marker once, as a child at z 8, and reuses it afterwards. It is placed on the block,
// which must be non-null, and follows the transform of layers[0]. Instant mode shows it at full
// opacity; otherwise it fades from 0 to 1 over 0.75 s.
void Game::showHint(Block* block, bool instant) {
    if (hint == nullptr) {
        hint = create<Hint>(static_cast<vn::Node*>(this), 8);
    }
    hint->setPosition(block->getPosition());
    hint->setTransformationalParent(layers[0]);
    hint->setOpacity(instant ? 1.0f : 0.0f);
    hint->stopTween(tags::hintFade);
    if (!instant) {
        hint->play(vn::tweens::Fade::to(hint, 1.0f, 0.75f, vn::ease::sine), tags::hintFade);
    }
}

} // namespace scenes
