#pragma once

#include "engine/vn.h"
#include "game/puzzle/end/EndScreenHost.h"

#include <string>
#include <vector>

namespace stagetest {

// A scene standing in for the game scene behind its end-of-level screen: it answers with
// the attempt the test sets and records what the screen asks of it, in order ("blur",
// "showAll 0", "restart", "nextLevel", "playOutro 2", "openLevel 7", "openMenu").
class EndHostScene : public vn::Scene, public EndScreenHost {
public:
    explicit EndHostScene(vn::Core* core);

    [[nodiscard]] AttemptSummary getAttemptSummary() const override { return summary; }
    [[nodiscard]] int countScreenOrbs() const override { return screenOrbs; }
    [[nodiscard]] std::array<vn::Sprite*, 2> getCorners() const override { return corners; }
    void blur(vn::Sprite* target) override;
    void showAll(bool visible, vn::Node* except) override;
    void restart() override { calls.emplace_back("restart"); }
    void nextLevel() override { calls.emplace_back("nextLevel"); }
    void playOutro(int chapter) override;
    void openLevel(int level) override;
    void openMenu(float hold, float fadeOut, float fadeIn) override;

    AttemptSummary summary;
    int screenOrbs = 0;
    std::array<vn::Sprite*, 2> corners{};
    vn::Sprite* blurred = nullptr;
    vn::Node* shownExcept = nullptr;
    std::vector<std::string> calls;
};

} // namespace stagetest
