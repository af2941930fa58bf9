#pragma once

#include "engine/vn.h"

#include <functional>

class GameData;
class PauseHost;
class Submenu;

// The game scene's pause overlay: a fading backdrop and a tree of pages, one shown at a
// time.
//
//   main: Resume | Restart | Skip -> skip | Options -> options | Quit Game -> quit
//   skip:    "Are you sure?" (tokens left) | Yes | No
//   options: Audio -> audio | Controls -> controls (-> legend) | Video -> video | Back
//   quit:    Quit to Main Menu | Quit to Desktop | Back
//
// Opening stops the play (PauseHost::setRunning(false)), pauses the falling-block sound
// and lowers the audio parameter "Fade"; closing undoes it. "Cancel" goes back a page
// (closing on the main page); "Pause" does the same with keys and mouse and closes from
// any page with the pad. The scene builds one with itself as parent; it, its pages, rows
// and labels are pooled and owned by the scene. Main thread.
class Pause : public vn::Node {
public:
    Pause(vn::Node* parent, int z);
    ~Pause() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Pause); }

    // Opens or closes the overlay; `enabled` follows 0.01 s later, so the press that
    // opens it is not taken by the overlay's own handlers. Nothing when it is already in
    // that state, nor when opening while the last close still fades.
    void setEnabled(bool open);
    // Shows target in place of the current page: going back highlights the row that had
    // opened the page left. Null does nothing.
    void showSubmenu(Submenu* target, bool back);

    void initializeEvents();
    void initializeMain();
    void initializeOptions();
    void initializeSkip();
    void initializeQuit();
    void initializeVideo();

    bool enabled = false;           // open; follows setEnabled 0.01 s late
    vn::Sprite* backdrop = nullptr; // its opacity is the open and close fade
    GameData* gameData;
    Submenu* audioSubmenu = nullptr;
    Submenu* controlsSubmenu = nullptr;
    Submenu* legendSubmenu = nullptr;
    Submenu* mainSubmenu = nullptr;
    Submenu* optionsSubmenu = nullptr;
    Submenu* quitSubmenu = nullptr;
    Submenu* skipSubmenu = nullptr;
    Submenu* videoSubmenu = nullptr;
    Submenu* current = nullptr; // the page on show; null while closed
    // Set by the scene: true when opening has faded in, false at once when closing.
    std::function<void(bool)> onToggle;

private:
    bool onCancel();
    bool onPause();
    // Back one page, or closed on the main page.
    void goBack();
    // The page on show can take input: open, and not fading in or out.
    [[nodiscard]] bool takesInput() const;
    // The current page leaves ("Submenu/Out" with sound 2, "Submenu/In" with 1).
    void leaveCurrent(int sound);
    void stopFallingBlock();
    // The scene as the interface the overlay needs; null when it is none.
    [[nodiscard]] PauseHost* host() const;
};
