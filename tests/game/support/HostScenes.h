#pragma once

#include "engine/vn.h"
#include "game/menus/PageHost.h"
#include "game/puzzle/PauseHost.h"

#include <string>
#include <vector>

namespace uitest {

// A scene standing in for the menu scene: it records the page switches and language
// changes that the interface asks of it.
class MenuHostScene : public vn::Scene, public PageHost {
public:
    explicit MenuHostScene(vn::Core* core) : vn::Scene(core) {}

    struct Opened {
        Submenu* target;
        bool back;
    };
    void showPage(Submenu* target, bool back) override { opened.push_back({target, back}); }
    [[nodiscard]] bool isOverPlay() const override { return false; }
    void onLanguageChanged(const std::string& oldTextFont, const std::string& oldTitleFont,
                           const std::string& oldSecondTitleFont) override {
        languageChanges.push_back({oldTextFont, oldTitleFont, oldSecondTitleFont});
    }

    std::vector<Opened> opened;
    std::vector<std::vector<std::string>> languageChanges;
};

// A scene standing in for the game scene: it owns a pause overlay when given one and
// records what the overlay asks of it, in order ("setRunning 0", "restart", "nextLevel",
// "openMenu 0.375 1 1", "setParallaxPoint 960 540 1", "updateParallax 960 540 1").
class GameHostScene : public vn::Scene, public PauseHost {
public:
    explicit GameHostScene(vn::Core* core) : vn::Scene(core) {}

    Pause* getPause() override { return pause; }
    void setRunning(bool running) override;
    void restart() override { calls.emplace_back("restart"); }
    void nextLevel() override { calls.emplace_back("nextLevel"); }
    void openMenu(float hold, float fadeOut, float fadeIn) override;
    [[nodiscard]] bool isHighlightShown() const override { return highlightShown; }
    [[nodiscard]] bool hasMoved() const override { return moved; }
    void setParallaxPoint(vn::Vector2<float> point, bool slow) override;
    void updateParallax(vn::Vector2<float> point, float strength) override;

    Pause* pause = nullptr;
    bool highlightShown = false;
    bool moved = false;
    bool running = true;
    std::vector<std::string> calls;
};

} // namespace uitest
