#pragma once

#include "engine/vn.h"
#include "game/menus/album/AlbumLoader.h"
#include "game/menus/album/AlbumLogic.h"
#include "game/shell/Controls.h"

#include <array>
#include <chrono>
#include <functional>
#include <vector>

class AlbumHost;
class Button;
class GameData;
class Tooltip;

// The sticker album, a page of the menu scene: the 100 stickers (one per level, unlocked
// by the level's star) as a carousel in which one sticker at a time stands enlarged in
// the middle, grouped into five stages of twenty slots under five tabs.
//
//      (sticker name)        [] [] [] [] []          the tabs; the current one larger
//                             (stage name)
//
//   (neighbour)            [ the sticker ]           (neighbour)
//   left margin               in the middle              right margin: a held click
//                                                        steps the carousel
//                                Back
//
// The slot nodes hang from `strip`, W/2 apart; moving the strip scrolls. A locked sticker
// is a black silhouette without a name. Only three of the 22 sticker sheets are in memory
// at a time (loadedPages: previous, centre, next); the loader thread loads the next one
// while the player browses, and update builds its stickers on the main thread.
//
// The menu scene creates one album (named "Album", z 2) when it builds its pages, opens
// and closes it through the activation of its row-less albumSubmenu (setActive), and on
// a language change calls releaseStickers and detaches it. A pooled node owned by the
// menu scene, as are every node it makes; its destructor stops and joins the loader and
// frees only its own lists. Main thread, except the loader's load function.
//
// Album.cpp: construction, nodes, destruction. AlbumSheets.cpp: the sheet window, the
// loader hand-over, the stickers, the per-step update. AlbumNavigation.cpp: opening,
// closing, selection, stage and sticker names, tabs. AlbumInput.cpp: listeners, tooltip.
class Album : public vn::Node {
public:
    // Attached to parent at zOrder, closed; host is the menu scene. The loader thread
    // loads a sheet with loadSheet (on that thread), by default the core's asset manager.
    Album(vn::Node* parent, int zOrder, AlbumHost* host,
          std::function<void(int sheet)> loadSheet = {});
    // Stops and joins the loader.
    ~Album() override;
    Album(const Album&) = delete;
    Album& operator=(const Album&) = delete;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Album); }

    // Per step: seconds open, held-margin stepping, slot visibility, the loader's
    // hand-over. Always true.
    bool update(float step);
    // Before a language change detaches the album: the slots with their stickers and the
    // three sheets go.
    void releaseStickers();
    // Moves the window of loaded sheets around slot, now on this thread or else through
    // the loader; slot -1 unloads the window.
    void loadPages(int slot, bool now);
    // The sticker sprite of slot k (its sheet must be loaded).
    void createSticker(int slot);
    // Waits (loaderLimit at most) for a pending sheet and builds its stickers, as
    // update's hand-over does, whether or not the album is open; nothing when the loader
    // was stopped or nothing is pending.
    void waitForLoader();

    // Opens (true) or closes (false) the album. The menu's page activation calls it.
    void setActive(bool open);
    // Brings slot target (-1 and 100 wrap around) to the middle; load moves the sheet
    // window along through the loader.
    void select(int target, bool load);
    // Shows stage st (0 to 4) from its first slot.
    void selectStage(int stage);
    // Shows the stage name (for a while with temporary), or hides it after delay.
    void showName(int stage, float delay, bool temporary, bool hide);

    // State, in the order of the album's design.
    GameData* gameData;
    AlbumHost* host;
    Button* backButton = nullptr;
    vn::Node* strip = nullptr;         // carries the slot nodes
    vn::Label* nameLabel = nullptr;    // the stage name under the tabs
    vn::Label* captionLabel = nullptr; // the name of the sticker in view; null for none
    std::array<vn::Sprite*, album::stageCount> stageTabs{};
    Tooltip* tooltip = nullptr; // the welcome tooltip while it exists
    bool active = false;        // open
    bool ready = true;          // stage changes are accepted
    AlbumLoader loader;         // running, loaded and requestedPage live here
    float repeatTimer = 0.0f;   // seconds until the next step is accepted
    int focusRow = 0;           // keys and pad: -1 the tabs, 0 the stickers, 1 Back
    int shownName = -1;         // see album::changeName
    album::SheetWindow loadedPages{-1, -1, -1};
    int scrollDirection = 0; // -1 or +1 while the left button is held in a margin
    int previousSlot = 0;
    int hoveredStage = -1;
    int selectedSlot = 0;
    int stage = 0;
    int secondsOpen = 0;
    std::vector<vn::Node*> slots; // index = slot
    // How long the main thread waits for the loader before it goes on without the sheet:
    // a stalled read must not freeze the menu. The sheet is taken when it comes.
    std::chrono::milliseconds loaderLimit{5000};

private:
    // Album.cpp
    void initializeObjects();
    // AlbumInput.cpp
    void initializeEvents();
    bool dismissTooltip();
    void showTooltip();
    bool onWindowClose();
    bool onMousePressed(int button);
    bool onMouseReleased(int button);
    bool onPointerMoved(vn::Vector2<float> position);
    bool onControls(Controls scheme);
    bool onCancel();
    bool onChangeSection(Direction direction);
    bool onMove(Direction direction, bool repeat);
    bool onSelect(bool pressed);
    // The focus moves between the tab row (-1), the stickers (0) and Back (1).
    void changeRow(int row);
    // Twice the tab's distance from the middle over the width: -1 left edge, 1 right.
    [[nodiscard]] float tabPan(int tab);
    // The first tab whose box holds point strictly inside, else -1.
    [[nodiscard]] int tabAt(vn::Vector2<float> point);
    // AlbumNavigation.cpp
    void revealSlots(int slot);
    void updateTabs(int highlighted);
    void rescaleTabs(int stage);
    void showStickerName(int sticker, bool unlocked);
    void hideName();
    // The sticker sprite of slot k (its slot node's first child); null when it has none or
    // k is not a slot.
    [[nodiscard]] vn::Node* stickerOf(int slot) const;
    // Whether sticker n shows as locked (its shown state).
    [[nodiscard]] bool isLocked(int sticker) const;
    // While the strip is invisible during a stage change: the window, the selection and
    // the stickers of stage st.
    void changeStage(int stage);
    // The pointer's move dispatched again where it rests (the mouse scheme only).
    void replayPointer();
    // AlbumSheets.cpp
    void buildStickers(int sheet);
    // Whether the slots of sheet carry their stickers (those of a sheet are built together).
    [[nodiscard]] bool hasStickers(int sheet) const;
    void clearStickers(int sheet);
    // The loader's hand-over: the stickers of the loaded sheet when it is in the window,
    // else the sheet goes again; the loader is idle afterwards.
    void takeLoadedSheet();
    // The sheets the loader finished after their request was dropped (a wait gave up):
    // the stickers of those in the window are built, the others go.
    void takeUnclaimedSheets();
    // After the hand-over, with the loader idle: the first sheet of the window that has
    // no stickers and is not inside the loader is asked for again (its request was
    // dropped after a wait gave up).
    void requestMissingSheet(int loadingSheet);
    // removeFrames, repeated while a second copy of the sheet is still registered.
    void unloadSheet(int sheet);
};
