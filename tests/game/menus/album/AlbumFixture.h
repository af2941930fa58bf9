#pragma once

#include "game/menus/album/Album.h"
#include "tests/game/menus/album/AlbumSupport.h"
#include "tests/game/menus/menu/MenuFixture.h"

#include <chrono>
#include <functional>

namespace albumtest {

// The menu scene on a headless core with the packed archive (the sticker sheets
// included) and the prepared progress (tooltip seen unless a test clears it), the album
// opened from the main menu by keys.
class AlbumFixture : public menutest::MenuFixture {
protected:
    AlbumFixture();

    // Opens the menu on its main page.
    void openMenu();
    // Chooses the main menu's "Album" row and steps until the album takes moves (its
    // first sticker revealed); the album is `album`.
    void openAlbum();
    // "Cancel", then steps past the closing's unload (0.5 s).
    void closeAlbum();
    // "ChangeSection" to the left or right.
    void changeSection(Direction direction);
    // One move to the right and the steps until the next one is accepted.
    void stepRight();
    // The main menu's row that leads to the album.
    [[nodiscard]] int albumRow() const;

    // How long an action took.
    static std::chrono::steady_clock::duration timed(const std::function<void()>& action);

    Album* album = nullptr;
};

} // namespace albumtest
