// The menu's pages that later parts of the game fill: one seam each. Until its part is
// in the build a page stays without rows (or its screen node is not made), and the row
// that leads there is shown disabled:
//
//   sticker album          initializeAlbum, releaseAlbum       main menu: Album
//   demo closing screen    initializeDemoScreen,               Play: Chapter 2; Quit Game
//                          prepareDemoScreen                   quits at once
//   video options          initializeVideo                     Options: Video
//   stats pages            initializeStats                     Extras: Stats
//   tutorials list         initializeTutorials                 Extras: Tutorials
//
// The intro and credits scenes are makers of MenuScenes, the logo scene is the shell's
// first scene (game/shell/app/FirstScene.cpp).

#include "game/menus/menu/Menu.h"

namespace scenes {

// Seam: the album (an "Album" child at z 2, albumSubmenu's activation showing it).
void Menu::initializeAlbum() {}

// Seam: the album lets go of its sticker sheets and is detached.
void Menu::releaseAlbum() {}

// Seam: the closing screen (a "Demo" child at z 40, demoSubmenu's activation showing it,
// the last row of its page opening the main menu).
void Menu::initializeDemoScreen() {}

// Seam: the closing screen's origin and last row; false while there is no screen.
bool Menu::prepareDemoScreen(int /*origin*/, std::function<void()> /*lastRow*/) {
    return false;
}

// Seam: the rows of videoSubmenu.
void Menu::initializeVideo() {}

// Seam: the rows of the three statsPages.
void Menu::initializeStats() {}

// Seam: the rows of tutorialsSubmenu.
void Menu::initializeTutorials() {}

} // namespace scenes
