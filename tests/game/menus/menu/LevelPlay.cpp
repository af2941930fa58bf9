#include "tests/game/menus/menu/LevelPlay.h"

#include "game/puzzle/Game.h"

#include <GLFW/glfw3.h>

namespace menutest {

ScriptStep LevelPlayer::levelRuns(int level, bool active) const {
    return {0.0f, [this, level, active](vn::Core* core) {
                const auto* game = dynamic_cast<scenes::Game*>(core->getScene());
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
                if (movesBefore >= 0 && game->movesLeft < movesBefore) {
                    ++pushed;
                    movesBefore = -1;
                }
                if (pushed == line.size()) {
                    return true;
                }
                if (++frames % (movesBefore >= 0 ? 12 : 4) != 0) {
                    return false;
                }
                const auto [column, row] = line[pushed];
                const vn::Vector2<int> at = game->selectedCell;
                if (game->tooltip != nullptr || (at.x == column && at.y == row)) {
                    movesBefore = game->movesLeft;
                    pressKey(core, GLFW_KEY_ENTER);
                } else if (at.x < column) {
                    pressKey(core, GLFW_KEY_RIGHT);
                } else if (at.x > column) {
                    pressKey(core, GLFW_KEY_LEFT);
                } else if (at.y < row) {
                    pressKey(core, GLFW_KEY_DOWN);
                } else {
                    pressKey(core, GLFW_KEY_UP);
                }
                return false;
            }};
}

ScriptStep LevelPlayer::continueUntil(std::function<bool(vn::Core*)> done) {
    return {0.0f, [this, done](vn::Core* core) {
                if (done(core)) {
                    return true;
                }
                const auto* game = dynamic_cast<scenes::Game*>(core->getScene());
                if (game != nullptr && game->endScreen != nullptr && ++frames % 10 == 0) {
                    pressKey(core, GLFW_KEY_ENTER);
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
