#pragma once

#include <string>

class Submenu;

// What the interface nodes ask of the menu scene, which implements it: switching its
// pages and relabelling it after a language change. Submenus and rows find it with a
// run-time type check of their scene; a scene that is not a MenuHost is taken for the
// game scene. Main thread.
class MenuHost {
public:
    virtual ~MenuHost() = default;

    // Makes target the current page after delay seconds; back means the player goes
    // back (the cursor returns to the row the player came from); speed multiplies the
    // animations; fromTitle only for the first page after the title screen. Null
    // changes nothing.
    virtual void openSubmenu(float delay, Submenu* target, bool back, float speed,
                             bool fromTitle) = 0;

    // Called after the texts of a new language were loaded, with the three font names
    // in use before (text font, title font, second title font).
    virtual void onLanguageChanged(const std::string& oldTextFont, const std::string& oldTitleFont,
                                   const std::string& oldSecondTitleFont) = 0;
};
