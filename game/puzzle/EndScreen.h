#pragma once

#include "engine/vn.h"

class GameData;

// Seam: the end-of-level screen. Until the screen with its counters, rewards and buttons
// is built, this node stands in for it with the screen's interface and the least that
// leads on: once shown, it waits a moment and takes the way its first button would, the
// next level (or the chapter ending after a chapter's last level, the menu after the last
// level) when the level was solved, the same level again when it failed. The game scene
// makes it at the end of an attempt; pooled and owned by the scene. Main thread.
class EndScreen : public vn::Node {
public:
    EndScreen(bool solved, bool chapterEnd, vn::Node* parent, int zOrder);
    ~EndScreen() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(EndScreen); }

    // Starts the appearance; nothing when it has started.
    void show();
    // Jumps to the final layout; false when there is nothing to jump over.
    bool skip();

    bool menuShown = false;   // the choice is made
    bool showStarted = false; // show has run
    bool solved;
    bool chapterEnd;
    GameData* gameData;

private:
    void carryOn();
};
