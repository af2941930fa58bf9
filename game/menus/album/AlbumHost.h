#pragma once

class Submenu;

// What the sticker album asks of the menu scene, which implements it. Main thread.
class AlbumHost {
public:
    virtual ~AlbumHost() = default;

    // Whether "Cancel" and "Pause" may go back a page (cleared while the album's welcome
    // tooltip is up).
    virtual void setBackAllowed(bool allowed) = 0;
    // Hides (false) or shows again (true) the floating power orbs of the backdrop and their
    // light sprites: the album covers the screen.
    virtual void setOrbsVisible(bool visible) = 0;
    // The page the album returns to when it closes (the main menu).
    [[nodiscard]] virtual Submenu* getAlbumReturnPage() = 0;
    // The row-less page that stands for the album: the return page's row with this page
    // as its target is the album's row.
    [[nodiscard]] virtual Submenu* getAlbumPage() = 0;
};
