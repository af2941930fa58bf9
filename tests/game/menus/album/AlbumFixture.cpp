/*
 * Gives the album tests a menu scene with progress prepared in the constructor, plus helpers that
 * reach and leave the album as a player would. openMenu must run before openAlbum, which finds the
 * Album row by its text, chooses it and steps a second so moves are accepted. closeAlbum cancels
 * and steps a second. changeSection dispatches the event directly instead of through a key, and
 * stepRight moves and then waits 0.35 s. timed measures wall time.
 */
#include "tests/game/menus/album/AlbumFixture.h"

#include <algorithm>

namespace albumtest {

AlbumFixture::AlbumFixture() {
    prepareProgress(gameData.stats, true);
}

void AlbumFixture::openMenu() {
    open("");
    ASSERT_EQ(menu->currentSubmenu, menu->mainSubmenu);
}

// Found by the row's text, not a fixed index, so reordered rows still work; -1 makes openAlbum's
// assertion fail.
int AlbumFixture::albumRow() const {
    const std::vector<std::string> rows = rowTexts(menu->mainSubmenu);
    const auto found = std::find(rows.begin(), rows.end(), gameData.texts.menu.album);
    return found != rows.end() ? static_cast<int>(found - rows.begin()) : -1;
}

void AlbumFixture::openAlbum() {
    const int row = albumRow();
    ASSERT_GE(row, 0) << "the main menu has an Album row";
    choose(row);
    ASSERT_EQ(menu->currentSubmenu, menu->albumSubmenu);
    album = findAlbum(menu);
    ASSERT_NE(album, nullptr);
    ASSERT_TRUE(album->active);
    step(1.0f); // the reveal of the first sticker ends
}

void AlbumFixture::closeAlbum() {
    cancel();
    step(1.0f);
}

void AlbumFixture::changeSection(Direction direction) {
    core->getEventDispatcher()->get<Direction>("ChangeSection")->dispatch(direction);
    gameData.actionTaken = false;
}

void AlbumFixture::stepRight() {
    move(Direction::Right);
    step(0.35f);
}

// A steady clock, so a change of the system clock during the action does not distort the duration.
std::chrono::steady_clock::duration AlbumFixture::timed(const std::function<void()>& action) {
    const auto before = std::chrono::steady_clock::now();
    action();
    return std::chrono::steady_clock::now() - before;
}

} // namespace albumtest
