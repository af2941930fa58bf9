#pragma once

#include <string>

class Submenu;

// What the pages (Submenu) and their rows (Button and the option rows) ask of the scene
// that shows them: the menu scene, or the game scene, whose pause overlay shows its own
// pages over the paused play. Pages and rows find it with a run-time type check of their
// scene; in a scene that is no PageHost, page switches do nothing. Main thread.
class PageHost {
public:
    virtual ~PageHost() = default;

    // Makes target the current page: the menu after its page switch delay (0.4 s), the
    // pause overlay at once. back means the player goes back (the cursor returns to the
    // row the player came from). Null changes nothing.
    virtual void showPage(Submenu* target, bool back) = 0;

    // The pages stand over paused play (the pause overlay), not in the menu: they are
    // arranged without their animation, and the music's fade comes back to half when the
    // audio page closes.
    [[nodiscard]] virtual bool isOverPlay() const = 0;

    // Called after the texts of a new language were loaded, with the three font names
    // in use before (text font, title font, second title font): the menu relabels
    // itself.
    virtual void onLanguageChanged(const std::string& oldTextFont, const std::string& oldTitleFont,
                                   const std::string& oldSecondTitleFont) = 0;
};
