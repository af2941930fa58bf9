#pragma once

// What the tutorial overlay asks of the scene it runs in when it ends. The game scene and
// the menu scene implement it; the overlay finds it with a run-time type check of its
// scene. A scene that is a PageHost in the menu runs tutorials from its tutorials list
// (endTutorial); any other scene is taken for the game scene, whose board falls after the tutorial.
// Main thread.
class TutorialHost {
public:
    virtual ~TutorialHost() = default;

    // The game scene, 0.2 s after the overlay began to end: the level's own background
    // comes back and the board falls in (skipped: without the lead-in)...
    virtual void showTutorialBackground() {}
    virtual void fall(bool /*skipped*/) {}
    // ...and a frame later the scene runs again.
    virtual void setRunning(bool /*running*/) {}

    // The menu scene, at once: the tutorials list comes back (it reads the overlay's type).
    virtual void endTutorial() {}
};
