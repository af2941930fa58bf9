// What the end-of-level screen's buttons do.
#include "game/puzzle/end/EndChoices.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/puzzle/end/EndScreenHost.h"
#include "game/shell/GameData.h"

bool EndScreen::transitioning() const {
    return getScene() != nullptr && getScene()->getChild("TransitionIn") != nullptr;
}

void EndScreen::restart() {
    disableButtons();
    if (EndScreenHost* owner = host()) {
        owner->restart();
    }
}

void EndScreen::skipLevel() {
    disableButtons();
    if (EndScreenHost* owner = host()) {
        owner->nextLevel();
    }
}

void EndScreen::openMenu(bool save) {
    disableButtons();
    EndScreenHost* owner = host();
    if (transitioning() || owner == nullptr) {
        return;
    }
    GameData& data = *gameData;
    data.audio.updateParameter(getScene(), Parameter::Fade, 0.0f, 1.25f, 0.0f);
    if (save) {
        data.stats.save(true);
    }
    owner->openMenu(0.375f, 1.0f, 1.0f);
}

void EndScreen::carryOn() {
    disableButtons();
    EndScreenHost* owner = host();
    if (transitioning() || owner == nullptr) {
        return;
    }
    GameData& data = *gameData;
    data.audio.updateParameter(getScene(), Parameter::Fade, 0.3125f, 1.25f, 0.0f);
    const ContinueTarget target = continueTarget(data.stats, data.currentLevel);
    switch (target.kind) {
    case ContinueTarget::Kind::ChapterEnding:
        owner->playOutro(target.value);
        break;
    case ContinueTarget::Kind::Level:
        owner->openLevel(target.value);
        break;
    case ContinueTarget::Kind::Menu:
        data.returnTo.clear();
        owner->openMenu(0.375f, 1.0f, 1.0f);
        break;
    case ContinueTarget::Kind::Nothing:
        break;
    }
}
