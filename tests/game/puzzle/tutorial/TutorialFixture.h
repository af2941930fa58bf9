#pragma once

#include "game/puzzle/tutorial/Tutorial.h"
#include "game/menus/TutorialHost.h"
#include "tests/game/support/HostScenes.h"
#include "tests/game/support/InterfaceFixture.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tutorialtest {

// A stand-in for the game scene: the "Output" node the overlay hangs on, and a record of
// what the overlay asks of the scene when it ends ("showTutorialBackground", "fall quick",
// "run").
class GameStandIn : public vn::Scene, public TutorialHost {
public:
    explicit GameStandIn(vn::Core* core);

    void showTutorialBackground() override { calls.emplace_back("showTutorialBackground"); }
    void fall(bool skipped) override { calls.emplace_back(skipped ? "fall quick" : "fall"); }
    void setRunning(bool running) override { calls.emplace_back(running ? "run" : "pause"); }

    vn::Node* output;
    std::vector<std::string> calls;
};

// A stand-in for the menu scene: it records "endTutorial".
class MenuStandIn : public uitest::MenuHostScene, public TutorialHost {
public:
    using MenuHostScene::MenuHostScene;

    void endTutorial() override { calls.emplace_back("endTutorial"); }

    std::vector<std::string> calls;
};

// A tutorial overlay in a stand-in scene on the headless interface core, and a player:
// the driver plays a script as the player would, with the keys, through the shell's
// named events.
class TutorialFixture : public uitest::InterfaceFixture {
protected:
    TutorialFixture();

    // A new stand-in scene, current from now on.
    GameStandIn* useGame();
    MenuStandIn* useMenu();
    // The overlay in the current stand-in as that scene makes it: in the game on its
    // "Output" node at z 2, following the scene; in the menu on the scene at z 5.
    Tutorial* open(TutorialType type, bool quick = false);
    // The same in a new stand-in scene.
    Tutorial* openInGame(TutorialType type, bool quick = false);
    Tutorial* openInMenu(TutorialType type);

    // What waits for the player now.
    enum class Wait { Nothing, Tooltip, Push, End };
    [[nodiscard]] Wait waiting() const;
    // Plays on in 60 Hz steps until something waits for the player or stop holds; at
    // most limit seconds.
    Wait advance(const std::function<bool()>& stop = {}, float limit = 20.0f);
    // Plays the script as the player is asked to, until step `name` has run; false when it
    // never does. Tooltips are dismissed, required pushes made.
    bool playUntil(std::string_view name);
    // Brings the selection to cell with the arrow keys (through cells holding a block).
    void selectWithKeys(vn::Vector2<int> cell);
    // A block next to cell (above, below, left, right) that the player could select.
    [[nodiscard]] std::optional<vn::Vector2<int>> neighbourOf(vn::Vector2<int> cell) const;
    // "tip <n>" / "tip control" for the text the tooltip shows, else "tip: <text>".
    [[nodiscard]] std::string shownTip() const;
    // The blocks as they show, in BoardText notation.
    [[nodiscard]] std::string shownBoard() const;
    // The centre of a block in view coordinates.
    [[nodiscard]] vn::Vector2<float> centreOf(vn::Vector2<int> cell) const;

private:
    void forgetOverlay();

protected:
    Tutorial* tutorial = nullptr;
    GameStandIn* game = nullptr;
    MenuStandIn* menu = nullptr;
};

} // namespace tutorialtest
