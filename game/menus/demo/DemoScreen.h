#pragma once

#include "engine/vn.h"

#include <functional>
#include <string>

class GameData;
class Submenu;

// The full game's page that "Buy" opens: the project's own page. It is a reserved
// example address while the full game has no store page of its own.
inline constexpr const char* storePageAddress = "https://glimmerfall.example.com/";

// How "Buy" opens storePageAddress: vn::openURL. Process-wide, main thread; a test may
// replace it to watch the row without starting a browser.
[[nodiscard]] std::function<void(const std::string& address)>& storePageOpener();

// The demo edition's closing screen, a page of the menu scene: the game's logo above
// three rows, centred in the lower quarter of the screen.
//
//          [ logo ]            at (W/2, H/2 - 50 x scale), swaying and breathing
//
//       Available Now!         a caption: disabled, drawn white, never the cursor's
//            Buy               opens the store page, then ends the core
//      Continue / Back         the menu scene's action ("Back" while origin is 2)
//
// The rows are a Submenu of the screen's own, drawn with the perspective-offset
// projection: while the screen is open the renderer's offset is (0, -0.2875), which
// centres the rows at 0.7875 H; closing restores the menu's (-0.325, 0). The menu opens
// and closes it through the activation of its row-less demo page, and writes origin and
// the last row's action before it opens it:
//
//   origin 0   after the ending: the menu starts on this screen, Continue leads on
//   origin 1   from Quit Game: Continue quits
//   origin 2   from the second chapter: Back returns to the chapter list
//
// A pooled node owned by the menu scene, as are its page, rows and logo; its destructor
// frees only its node. Main thread.
class DemoScreen : public vn::Node {
public:
    // Attached to parent at zOrder, closed, origin 1.
    DemoScreen(vn::Node* parent, int zOrder);
    ~DemoScreen() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(DemoScreen); }

    // Builds the page, the logo and the three rows.
    void initialize();
    // Opens (true) or closes (false) the screen: the projection offset, the third row's
    // text by origin, the rows' layout and hit areas (the middle half of the screen's
    // width, where the offset shows the rows), the page's swing and the logo.
    void setActive(bool active);

    GameData* gameData;
    Submenu* submenu = nullptr; // the three rows
    vn::Sprite* logo = nullptr;
    int origin = 1; // how the screen was reached (above); written by the menu
};
