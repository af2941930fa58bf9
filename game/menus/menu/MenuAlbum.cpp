// The menu's side of the sticker album: the album itself is an "Album" child of the scene
// at z 2 (Album), opened and closed by the activation of the row-less albumSubmenu, which
// the main menu's Album row leads to. The scene is the album's host: it holds "Cancel"
// and "Pause" back while the album's welcome tooltip is up, hides the floating orbs while
// the album covers the screen, and names the main menu as the page the album returns to.
//
// A language change rebuilds the album: the old one lets go of its sheets and goes with
// every node below it (strip, slots, stickers, tooltip, labels, tabs, Back), since a
// released node does not release its children.

#include "game/menus/Submenu.h"
#include "game/menus/album/Album.h"
#include "game/menus/menu/Menu.h"
#include "game/shell/orbs/Particle.h"
#include "game/shell/shared/ReleaseBelow.h"

namespace scenes {

void Menu::initializeAlbum() {
    auto* album = create<Album>(static_cast<vn::Node*>(this), 2, static_cast<AlbumHost*>(this));
    album->setName("Album");
    albumSubmenu->onActive = [album](bool active) { album->setActive(active); };
}

void Menu::releaseAlbum() {
    auto* album = dynamic_cast<Album*>(getChild("Album"));
    if (album == nullptr) {
        return;
    }
    // A sheet still on its way is taken first, so that no sticker is built once the slots
    // have let go of theirs.
    album->waitForLoader();
    for (vn::Node* slot : album->slots) {
        releaseBelow(slot);
    }
    album->releaseStickers();
    releaseBelow(album);
    album->detachSelf(true);
    // The page's activation held the album.
    albumSubmenu->onActive = nullptr;
}

void Menu::setBackAllowed(bool allowed) {
    backAllowed = allowed;
}

void Menu::setOrbsVisible(bool visible) {
    for (Particle* orb : orbs) {
        orb->setVisible(visible);
        if (orb->maskLight != nullptr) {
            orb->maskLight->setVisible(visible);
        }
    }
}

Submenu* Menu::getAlbumReturnPage() {
    if (albumSubmenu != nullptr && albumSubmenu->previous != nullptr) {
        return albumSubmenu->previous;
    }
    return mainSubmenu;
}

Submenu* Menu::getAlbumPage() {
    return albumSubmenu;
}

} // namespace scenes
