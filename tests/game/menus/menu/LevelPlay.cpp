/*
 * Lets script steps play a level of the running game by keys. Each step's update reads the game
 * scene and presses at most one key per drawn frame. countFrames hooks postRender to count frames
 * into drawn, and pressOnce checks keyFrame against drawn, so the next key waits until a frame has
 * been drawn after the last one. playLine serves a tutorial or tooltip first, then walks the board
 * and counts a push only when movesLeft has dropped. tutorialKey picks tutorial keys through
 * keyTowards, a breadth first search over the tutorial's grid.
 */
#include "tests/game/menus/menu/LevelPlay.h"

#include "game/menus/Tooltip.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/tutorial/Tutorial.h"

#include <GLFW/glfw3.h>

#include <array>
#include <deque>
#include <map>

namespace menutest {

bool settled(const Tooltip* tip) {
    // A null tip is never settled; with a tip, it also needs no tween left in slot 1.
    return tip != nullptr && tip->shown && tip->dismissable && tip->getTween(1) == nullptr;
}

// The arrow key of the first step on a shortest walk from one block to another over the
// blocks of a grid (the selection moves to the next block in a row or column and does
// not cross holes); Enter once there. From a cell off the blocks it walks along the axes.
int keyTowards(vn::Vector2<int> from, vn::Vector2<int> to,
               const std::function<bool(vn::Vector2<int>)>& isBlock) {
    // Already on the target: Enter, with no search.
    if (from == to) {
        return GLFW_KEY_ENTER;
    }
    static constexpr std::array<std::pair<vn::Vector2<int>, int>, 4> steps{{
        {{1, 0}, GLFW_KEY_RIGHT},
        {{-1, 0}, GLFW_KEY_LEFT},
        {{0, 1}, GLFW_KEY_DOWN},
        {{0, -1}, GLFW_KEY_UP},
    }};
    // Breadth first from the target, so that each cell knows its distance to it.
    std::map<std::pair<int, int>, int> distance{{{to.x, to.y}, 0}};
    // Each cell enters distance once; emplace fails for a cell already reached, so its first
    // (shortest) distance stays and it is queued only once. The target is seeded even if it is no
    // block.
    std::deque<vn::Vector2<int>> queue{to};
    while (!queue.empty()) {
        const vn::Vector2<int> cell = queue.front();
        queue.pop_front();
        for (const auto& [offset, key] : steps) {
            const vn::Vector2<int> next = cell + offset;
            if (isBlock(next) &&
                distance.emplace(std::pair{next.x, next.y}, distance[{cell.x, cell.y}] + 1)
                    .second) {
                queue.push_back(next);
            }
        }
    }
    const auto here = distance.find({from.x, from.y});
    // Also reached for a block with no path of blocks to the target. Example: from (0,0) to (2,3)
    // goes Right, since the columns differ.
    if (here == distance.end()) {
        // Not on a block the walk knows (no selection yet): straight along the axes.
        if (from.x != to.x) {
            return from.x < to.x ? GLFW_KEY_RIGHT : GLFW_KEY_LEFT;
        }
        return from.y < to.y ? GLFW_KEY_DOWN : GLFW_KEY_UP;
    }
    // The first step in the order Right, Left, Down, Up that lowers the distance wins. Example:
    // from (0,2) at distance 2, with (1,2) at 1, gives Right.
    for (const auto& [offset, key] : steps) {
        const vn::Vector2<int> next = from + offset;
        const auto there = distance.find({next.x, next.y});
        if (here != distance.end() && there != distance.end() && isBlock(next) &&
            there->second < here->second) {
            return key;
        }
    }
    // Reached when the only closer neighbour is a target that fails isBlock.
    return GLFW_KEY_ENTER;
}

int tutorialKey(const Tutorial* tutorial) {
    const Tooltip* tip = tutorial->tooltip;
    if (tip != nullptr && tip->shown) {
        // While the tooltip is still coming in, 0 holds every key back.
        return settled(tip) ? GLFW_KEY_ENTER : 0;
    }
    const vn::Vector2<int> cell = tutorial->requiredCell;
    // {-1, -1} stands for no cell asked for; a push is only asked for when the tutorial is
    // interactive and afterPush holds.
    if (!tutorial->interactive || !tutorial->afterPush || cell == vn::Vector2<int>{-1, -1}) {
        return 0;
    }
    return keyTowards(tutorial->selectedCell, cell, [tutorial](vn::Vector2<int> c) {
        const auto& grid = tutorial->grid;
        const auto x = static_cast<std::size_t>(c.x);
        const auto y = static_cast<std::size_t>(c.y);
        // The bounds are checked before grid[x][y] is read; x is the outer index.
        return c.x >= 0 && c.y >= 0 && x < grid.size() && y < grid[x].size() &&
               grid[x][y] != nullptr;
    });
}

void LevelPlayer::countFrames(vn::Core* core) {
    if (!counting) {
        auto& postRender = core->getEventDispatcher()->postRender;
        // Detaching first keeps one listener for this player. keyFrame goes back to -1 so the
        // first key goes even though drawn keeps counting from the last step.
        postRender.detach(this);
        postRender.attach(this, [this]() {
            ++drawn;
            return true;
        });
        counting = true;
        keyFrame = -1;
    }
}

void LevelPlayer::stopCounting(vn::Core* core) {
    core->getEventDispatcher()->postRender.detach(this);
    counting = false;
}

void LevelPlayer::pressOnce(vn::Core* core, int key) {
    // A second press in the same frame is dropped, not queued.
    if (keyFrame != drawn) {
        keyFrame = drawn;
        pressKey(core, key);
    }
}

ScriptStep LevelPlayer::levelRuns(int level, bool active) const {
    return {0.0f, [this, level, active](vn::Core* core) {
                const auto* game = dynamic_cast<scenes::Game*>(core->getScene());
                // Past ten frames the scene takes input.
                return game != nullptr && data.currentLevel == level && game->frameCount > 10 &&
                       (!active || game->boardActive);
            }};
}

ScriptStep LevelPlayer::playLine(const std::vector<std::pair<int, int>>& line) {
    return {0.0f, [this, line](vn::Core* core) {
                auto* game = dynamic_cast<scenes::Game*>(core->getScene());
                if (game == nullptr) {
                    return true;
                }
                countFrames(core);
                if (keyFrame == drawn) {
                    return false; // the last key reaches the game with the next frame
                }
                // A push counts only if movesLeft fell after Enter. Example: 5 moves left at Enter
                // and 4 now make pushed one more. Otherwise the same cell is tried again.
                if (movesBefore >= 0) {
                    if (game->movesLeft < movesBefore) {
                        ++pushed;
                    }
                    movesBefore = -1;
                }
                if (pushed == line.size()) {
                    stopCounting(core);
                    return true;
                }
                // While a tutorial exists, only its keys go.
                if (game->tutorial != nullptr) {
                    if (const int key = tutorialKey(game->tutorial); key != 0) {
                        pressOnce(core, key);
                    }
                    return false;
                }
                if (game->tooltip != nullptr) {
                    if (settled(game->tooltip)) {
                        pressOnce(core, GLFW_KEY_ENTER);
                    }
                    return false;
                }
                if (!game->boardActive) {
                    return false;
                }
                const auto [column, row] = line[pushed];
                const vn::Vector2<int> at = game->selectedCell;
                // Columns are matched before rows, and Up is the default when the row is below the
                // selection. Example: from (1,2) to (3,2) goes Right, Right, then Enter.
                int key = GLFW_KEY_UP;
                if (at.x == column && at.y == row) {
                    movesBefore = game->movesLeft;
                    key = GLFW_KEY_ENTER;
                } else if (at.x != column) {
                    key = at.x < column ? GLFW_KEY_RIGHT : GLFW_KEY_LEFT;
                } else if (at.y < row) {
                    key = GLFW_KEY_DOWN;
                }
                pressOnce(core, key);
                return false;
            }};
}

ScriptStep LevelPlayer::continueUntil(std::function<bool(vn::Core*)> done) {
    return {0.0f, [this, done](vn::Core* core) {
                // done is checked before any key, so no Enter goes once the level is reached.
                if (done(core)) {
                    stopCounting(core);
                    return true;
                }
                countFrames(core);
                const auto* game = dynamic_cast<scenes::Game*>(core->getScene());
                if (game != nullptr && game->endScreen != nullptr) {
                    pressOnce(core, GLFW_KEY_ENTER);
                }
                return false;
            }};
}

ScriptStep LevelPlayer::continueTo(int level) {
    return continueUntil([this, level](vn::Core* core) {
        return dynamic_cast<scenes::Game*>(core->getScene()) != nullptr &&
               data.currentLevel == level;
    });
}

} // namespace menutest
