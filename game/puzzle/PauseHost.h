#pragma once

#include "engine/vn.h"
#include "game/menus/PageHost.h"

class Pause;

// What the pause overlay asks of the game scene, which implements it. The overlay finds
// it with a run-time type check of its scene. As the PageHost of the overlay's pages and
// rows, the scene hands their page switches to its overlay. Main thread.
class PauseHost : public PageHost {
public:
    // PageHost: the overlay shows the page at once; the language is not chosen over play.
    void showPage(Submenu* target, bool back) final;
    [[nodiscard]] bool isOverPlay() const final { return true; }
    void onLanguageChanged(const std::string& /*oldTextFont*/, const std::string& /*oldTitleFont*/,
                           const std::string& /*oldSecondTitleFont*/) final {}

    // The scene's pause overlay; may be null while the scene is being built.
    [[nodiscard]] virtual Pause* getPause() = 0;
    // Pauses (false) or resumes (true) the play: the scene's clock, its input and the
    // animations it tags for pausing.
    virtual void setRunning(bool running) = 0;
    // Starts the current level again.
    virtual void restart() = 0;
    // Goes on to the next level, spending a skip token when it is still locked.
    virtual void nextLevel() = 0;
    // Hands the core over to a new menu scene through a transition that holds for hold
    // seconds between a fade-out and a fade-in of those lengths.
    virtual void openMenu(float hold, float fadeOut, float fadeIn) = 0;
    // Some blocks are highlighted (a hint or a tooltip darkens the rest).
    [[nodiscard]] virtual bool isHighlightShown() const = 0;
    // A move of the current attempt was counted.
    [[nodiscard]] virtual bool hasMoved() const = 0;
    // Sends the camera's tilt point to point, slowly or at once.
    virtual void setParallaxPoint(vn::Vector2<float> point, bool slow) = 0;
    // Tilts the board and its layers towards point with the given strength.
    virtual void updateParallax(vn::Vector2<float> point, float strength) = 0;
};
