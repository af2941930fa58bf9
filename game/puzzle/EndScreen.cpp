/*
 * Stands in for the end-of-level screen: show starts, at most once, a two-second wait whose call
 * runs carryOn, and carryOn chooses by the attempt's outcome among restart, the chapter ending,
 * the menu and the next level. showStarted and menuShown keep a second show from starting the wait
 * again, and skip never finds anything to jump over.
 */
#include "game/puzzle/EndScreen.h"

#include "game/puzzle/Game.h"
#include "game/shell/GameData.h"

namespace {

// Seconds the screen stands before it leads on.
constexpr float standing = 2.0f;

} // namespace

EndScreen::EndScreen(bool solved, bool chapterEnd, vn::Node* parent, int zOrder)
    : vn::Node(parent, zOrder), solved(solved), chapterEnd(chapterEnd),
      gameData(static_cast<GameData*>(getCore()->getUserData())) {}

void EndScreen::show() {
    if (showStarted || menuShown) {
        return;
    }
    showStarted = true;
    play(new vn::Group(true, vn::tweens::call([this](void*) { carryOn(); }, this), standing), 0);
}

bool EndScreen::skip() {
    return false;
}

void EndScreen::carryOn() {
    menuShown = true;
    auto* game = dynamic_cast<scenes::Game*>(getScene());
    if (game == nullptr) {
        return;
    }
    if (!solved) {
        game->restart();
    } else if (chapterEnd) {
        // Chapters are 20 levels long: level 20 gives (20 - 1) / 20 = 0 and level 40 gives 1.
        game->playOutro((game->level - 1) / 20);
    } else if (game->level >= Stats::levelCount) {
        game->openMenu(0.375f, 1.0f, 1.0f);
    } else {
        game->nextLevel();
    }
}
