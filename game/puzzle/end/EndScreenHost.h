#pragma once

#include "engine/vn.h"

#include <array>

// What an attempt came to, as the end-of-level screen shows it.
struct AttemptSummary {
    int goal = 0;    // charged blocks needed
    int charged = 0; // charged blocks at the end
    int movesLeft = 0;
    int initialMoves = 0; // extra moves included
    int extraMoves = 0;   // added for failures in a row
    int rewards = 0;      // bits: 1 skip token granted, 2 next chapter unlocked, 4 memory unlocked
    float endTime = 0.0f; // seconds on the level, over all attempts
    int outroOrbs = 0;    // screen orbs the outro of a solved board added
};

// What the end-of-level screen asks of the game scene, which implements it. The screen
// finds it with a run-time type check of its scene. Main thread.
class EndScreenHost {
public:
    virtual ~EndScreenHost() = default;

    [[nodiscard]] virtual AttemptSummary getAttemptSummary() const = 0;
    // The power orbs on the screen: a solved board's dissolve, its copies and the drifting
    // orbs the outro drew to the level's picture.
    [[nodiscard]] virtual int countScreenOrbs() const = 0;
    // The scene's two edge vignettes; either may be null.
    [[nodiscard]] virtual std::array<vn::Sprite*, 2> getCorners() const = 0;
    // Turns target into a blurred still of the scene.
    virtual void blur(vn::Sprite* target) = 0;
    // Hides or shows everything but the cursor and except (with what hangs below it).
    virtual void showAll(bool visible, vn::Node* except) = 0;
    // The same level again (nothing when no move was made).
    virtual void restart() = 0;
    // The next level, spending a skip token when it is still locked.
    virtual void nextLevel() = 0;
    // The ending of a chapter (0 to 4) over the scene.
    virtual void playOutro(int chapter) = 0;
    // A fresh attempt at level through a transition (1.5 s hold, 1 s out, 1 s in).
    virtual void openLevel(int level) = 0;
    // The menu through a transition of those times.
    virtual void openMenu(float hold, float fadeOut, float fadeIn) = 0;
};
