#include "tests/game/menus/album/AlbumFixture.h"

#include <algorithm>
#include <cmath>

namespace albumtest {

AlbumFixture::AlbumFixture() {
    prepareProgress(gameData.stats, true);
}

void AlbumFixture::advance(float seconds) {
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / frameLength)));
    vn::EventDispatcher* events = core->getEventDispatcher();
    for (int i = 0; i < steps; ++i) {
        const auto took = timed([&] {
            core->getScheduler()->tick(frameLength);
            core->getTweener()->tick(frameLength);
            events->update.dispatch(frameLength);
            core->redraw();
            events->postRender.dispatch();
            gameData.actionTaken = false;
        });
        EXPECT_LT(took, std::chrono::seconds(1)) << "a step took that long";
    }
    vn::deleteRemovedTweens();
}

void AlbumFixture::openMenu() {
    open("", frameLength);
    advance(2.0f);
    ASSERT_EQ(menu->currentSubmenu, menu->mainSubmenu);
}

int AlbumFixture::albumRow() const {
    const std::vector<std::string> rows = rowTexts(menu->mainSubmenu);
    const auto found = std::find(rows.begin(), rows.end(), gameData.texts.menu.album);
    return found != rows.end() ? static_cast<int>(found - rows.begin()) : -1;
}

void AlbumFixture::openAlbum() {
    const int row = albumRow();
    ASSERT_GE(row, 0) << "the main menu has an Album row";
    for (int guard = 0; menu->mainSubmenu->index != row && guard < 20; ++guard) {
        move(menu->mainSubmenu->index < row ? Direction::Down : Direction::Up);
    }
    ASSERT_EQ(menu->mainSubmenu->index, row);
    select();
    advance(1.5f);
    ASSERT_EQ(menu->currentSubmenu, menu->albumSubmenu);
    album = findAlbum(menu);
    ASSERT_NE(album, nullptr);
    ASSERT_TRUE(album->active);
    advance(1.0f); // the reveal of the first sticker ends
}

void AlbumFixture::closeAlbum() {
    cancel();
    advance(1.0f);
}

void AlbumFixture::changeSection(Direction direction) {
    core->getEventDispatcher()->get<Direction>("ChangeSection")->dispatch(direction);
    gameData.actionTaken = false;
}

void AlbumFixture::stepRight() {
    move(Direction::Right);
    advance(0.35f);
}

std::chrono::steady_clock::duration AlbumFixture::timed(const std::function<void()>& action) {
    const auto before = std::chrono::steady_clock::now();
    action();
    return std::chrono::steady_clock::now() - before;
}

} // namespace albumtest
