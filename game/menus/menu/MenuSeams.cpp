// The menu's pages still to be built: one seam each. Until its code is
// in the build a page stays without rows (or its screen node is not made), and the row
// that leads there is shown disabled:
//
//   stats pages            initializeStats                     Extras: Stats
//   tutorials list         initializeTutorials                 Extras: Tutorials
//
// The intro and credits scenes are makers of MenuScenes, the logo scene is the shell's
// first scene (game/shell/app/FirstScene.cpp), the demo closing screen is built in
// MenuDemo.cpp and the sticker album in MenuAlbum.cpp.

#include "game/menus/menu/Menu.h"

namespace scenes {

// Seam: the rows of the three statsPages.
void Menu::initializeStats() {}

// Seam: the rows of tutorialsSubmenu.
void Menu::initializeTutorials() {}

} // namespace scenes
