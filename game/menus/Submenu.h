#pragma once

#include "engine/vn.h"
#include "game/menus/Button.h"
#include "game/shell/Controls.h"

#include <functional>
#include <vector>

class GameData;

// One page of a menu: a column of Button rows centred on the screen, of which at most
// one page of a screen is active. It moves a cursor over its rows with "Move" (skipping
// disabled rows, wrapping on a fresh press, stopping at the ends on repeats), steps the
// current row's option with Left and Right, runs it with "Select", hands the highlight
// over between the pointer and the keys, lays its rows out, and swings in and out when
// its owner switches pages:
//
//   swing in:  from 3D rotation (0, -50 x swing, 0), scale 0.875, transparent
//   swing out: to   3D rotation (0, +50 x swing, 0), scale 0.875, then hidden
//
// Owners create the rows with the page as parent and as Button::Properties::owner and
// append them to `buttons`. A pooled node owned by its scene; the rows belong to the
// scene, the page frees only its list and callback. Main thread.
class Submenu : public vn::Node, public RowOwner {
public:
    // Attached to parent at z, centred on the view, transparent and hidden, with no
    // current row. previous is the page that "Back" returns to (null for a root page);
    // returnIndex the row of previous that leads here.
    Submenu(vn::Node* parent, int z, Submenu* previous, int returnIndex);
    ~Submenu() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Submenu); }

    // Attaches the listeners of "Controls", post-render, "Move" and "Select", in this order.
    void initializeEvents();
    // Activates or deactivates the page; nothing when it is already in that state.
    // sound: 0 none, 1 "Submenu/In", else "Submenu/Out". index: the row made current on
    // activation (-1: the first enabled one). delay: seconds before the animation, and
    // before the sound when above 0.4. speed multiplies the durations; swing the angle.
    void setActive(bool active, int sound, bool animate, int index, float delay, float speed,
                   float swing);
    // Makes row i current and highlighted, unhighlighting the row current before.
    void select(int i);
    void setOnActive(std::function<void(bool)> callback);
    // Lays the rows out and computes their hit areas; with hoverCheck (and the pointer in
    // use) the row under a resting pointer stays dark until the pointer has left it.
    void arrange(bool hoverCheck);
    // The rows' hit areas from their places and the current row width
    // (GameData::submenuBackgroundCenter), as arrange leaves them.
    void updateHitAreas();

    std::function<void(bool)> onActive; // called with each new state; may be empty
    // active, interactive, index and buttons: RowOwner.
    bool selectBlocked = false; // a key switched to the rows this frame: "Select" waits
    bool inMenuScene = false;   // decided at construction
    int returnIndex;
    Submenu* previous; // may be null
    GameData* gameData;

private:
    bool onControls(Controls controls);
    bool onPostRender();
    bool onMove(Direction direction, bool repeat);
    bool onSelect(bool pressed);
    // The pointer's move dispatched again at its resting place.
    void replayPointer();
    [[nodiscard]] bool isEnabled(int row) const;
    // The row the cursor reaches from index in direction step (+1 down, -1 up); index
    // itself when no enabled row is found.
    [[nodiscard]] int nextRow(int step, bool repeat) const;
};
