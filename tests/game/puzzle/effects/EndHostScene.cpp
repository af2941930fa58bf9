#include "tests/game/puzzle/effects/EndHostScene.h"

#include <fmt/format.h>

namespace stagetest {

EndHostScene::EndHostScene(vn::Core* core) : vn::Scene(core) {
    for (vn::Sprite*& corner : corners) {
        corner = create<vn::Sprite>(std::string("#Corners.png"), static_cast<vn::Node*>(this), 8);
    }
}

void EndHostScene::blur(vn::Sprite* target) {
    blurred = target;
    calls.emplace_back("blur");
}

void EndHostScene::showAll(bool visible, vn::Node* except) {
    shownExcept = except;
    calls.push_back(fmt::format("showAll {}", visible ? 1 : 0));
}

void EndHostScene::playOutro(int chapter) {
    calls.push_back(fmt::format("playOutro {}", chapter));
}

void EndHostScene::openLevel(int level) {
    calls.push_back(fmt::format("openLevel {}", level));
}

void EndHostScene::openMenu(float hold, float fadeOut, float fadeIn) {
    calls.push_back(fmt::format("openMenu {} {} {}", hold, fadeOut, fadeIn));
}

} // namespace stagetest
