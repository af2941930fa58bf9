// The end-of-level screen's construction and layout, and what its buttons do.
#include "game/puzzle/end/EndScreen.h"

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/puzzle/end/EndChoices.h"
#include "game/puzzle/end/EndScreenHost.h"
#include "game/shell/GameData.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

const vn::Color black{0, 0, 0, 255};
const vn::Color white{255, 255, 255, 255};
const std::string narrowTitleFont = "@Fonts/TitleFont.2.otf";
constexpr int rewardBits[3] = {2, 4, 1}; // chapter, memory, skip token

std::string replaceHash(std::string text, const std::string& value) {
    const auto at = text.find('#');
    if (at != std::string::npos) {
        text.replace(at, 1, value);
    }
    return text;
}

} // namespace

EndScreen::EndScreen(bool solved, bool /*chapterEnd*/, vn::Node* parent, int zOrder)
    : vn::Node(parent, zOrder), solved(solved),
      gameData(static_cast<GameData*>(getCore()->getUserData())) {
    const GameData& data = *gameData;
    const float s = data.scale;
    vn::Scene* scene = getScene();

    backdrop =
        scene->create<vn::Sprite>(std::string("#Point.png"), static_cast<vn::Node*>(this), 0);
    backdrop->setOpacity(0.0f);
    container = scene->create<vn::Node>(static_cast<vn::Node*>(this), 0);
    submenu = scene->create<Submenu>(container, 1, nullptr, -1);

    const auto& texts = data.texts.endOfLevel;
    const float titleSize = data.secondTitleFontName == narrowTitleFont ? 102.0f : 132.0f;
    title = scene->create<vn::Label>(
        solved ? texts.levelCompleted : texts.levelFailed, data.secondTitleFontName,
        static_cast<unsigned>(static_cast<int>(s * titleSize)), container, 0);
    title->setAnchor({0.5f, 0.5f}, false);
    title->enableShadow({2.0f * s, 2.0f * s}, black);
    title->setOpacity(0.0f);
    title->setPosition(data.resolution * 0.5f);
    title->setScale(0.7f);

    if (solved) {
        initializePositive();
    } else {
        initializeNegative();
    }

    getCore()->getEventDispatcher()->update.attach(this, &EndScreen::update);
    set3D(false);
    setProjection(vn::Projection::Orthographic);
}

EndScreenHost* EndScreen::host() const {
    return dynamic_cast<EndScreenHost*>(getScene());
}

vn::Label* EndScreen::addLabel(const std::string& text, const std::string& font, float size) {
    const float s = gameData->scale;
    auto* label = getScene()->create<vn::Label>(
        text, font, static_cast<unsigned>(static_cast<int>(s * size)), container, 0);
    label->enableShadow({2.0f * s, 2.0f * s}, black);
    label->setOpacity(0.0f);
    return label;
}

Button::Properties EndScreen::rowProperties(const std::string& text, std::function<void()> action,
                                            bool enabled) const {
    Button::Properties properties({text}, nullptr, submenu);
    properties.onSelect = std::move(action);
    properties.enabled = enabled;
    // Rows that disableButtons greys out keep their white; a row disabled from the start
    // is grey.
    if (enabled) {
        properties.disabledColor = white;
    }
    return properties;
}

Button* EndScreen::addButton(Button::Properties properties) {
    auto* button = getScene()->create<Button>(submenu, 0, std::move(properties));
    button->setProjection(vn::Projection::Orthographic);
    for (vn::Sprite* side : button->sideSprites) {
        if (side != nullptr) {
            side->setProjection(vn::Projection::Orthographic);
        }
    }
    submenu->buttons.push_back(button);
    return button;
}

void EndScreen::initializeNegative() {
    GameData& data = *gameData;
    const float s = data.scale;
    const vn::Vector2<float> resolution = data.resolution;
    const int level = data.currentLevel;
    const Stats& stats = data.stats;

    const auto& tips = data.texts.endOfLevel.tips;
    const int chosen = chooseTip(tips, data.recentEndScreenChoices, level);
    const std::string text =
        chosen < 0 ? std::string()
                   : tipText(tips[static_cast<std::size_t>(chosen)], data.texts, data.controls);
    tip = addLabel(text, data.fontName, 28.0f);
    tip->setAnchor({0.5f, 0.5f}, true);
    tip->setPosition({resolution.x * 0.5f, resolution.y * 0.2125f});

    const auto& pause = data.texts.pause;
    Button::Properties restartRow = rowProperties(
        pause.restart, [this] { restart(); }, true);

    const bool nextOpen = level >= 1 && level < Stats::levelCount &&
                          stats.levels[static_cast<std::size_t>(level)] != Stats::levelLocked;
    const bool skipAllowed =
        level != Stats::levelCount && !isChapterEnd(stats, level) && (stats.skips > 0 || nextOpen);
    Button::Properties skipRow = rowProperties(
        pause.skip, [this] { skipLevel(); }, skipAllowed);
    if (skipAllowed && !nextOpen) {
        // The count stands in the room between Restart and Skip, 46 x scale above Skip. The
        // row takes its caption over when it is built (it follows the row from then on),
        // so the caption goes into the properties before the row exists.
        auto* tokens = getScene()->create<vn::Label>(
            replaceHash(pause.skipTokensLeft, std::to_string(stats.skips)), data.fontName,
            static_cast<unsigned>(static_cast<int>(s * 24.0f)), submenu, 0);
        tokens->setAnchor({0.5f, 0.5f}, true);
        skipRow.header = tokens;
        skipRow.headerOffset = -54.0f * s;
        skipRow.spacing = 34.0f * s;
        restartRow.spacing = 42.0f * s;
    }
    addButton(std::move(restartRow));
    addButton(std::move(skipRow));
    addButton(rowProperties(
        data.texts.endOfLevel.mainMenu, [this] { openMenu(true); }, true));

    submenu->arrange(false);
    placeTitle(tip);
}

void EndScreen::initializePositive() {
    GameData& data = *gameData;
    const float s = data.scale;
    const vn::Vector2<float> resolution = data.resolution;
    const int level = data.currentLevel;
    const auto& texts = data.texts.endOfLevel;
    const EndScreenHost* scene = host();
    const AttemptSummary summary = scene != nullptr ? scene->getAttemptSummary() : AttemptSummary{};

    const std::string rewardTexts[3] = {
        replaceHash(texts.chapterUnlocked, std::to_string((level - 1) / 20 + 2)),
        texts.memoryUnlocked, texts.skipTokenEarned};
    for (int k = 0; k < 3; ++k) {
        if ((summary.rewards & rewardBits[k]) != 0) {
            vn::Label* reward = addLabel(rewardTexts[k], data.fontName, 28.0f);
            reward->setAnchor({0.5f, 0.5f}, true);
            rewardLabels.push_back(reward);
        }
    }

    goalSuffix = " / " + std::to_string(summary.goal);
    movesSuffix = " / " + std::to_string(summary.initialMoves - summary.extraMoves);
    if (summary.extraMoves > 0) {
        movesSuffix += " + " + std::to_string(summary.extraMoves);
    }

    const float row = resolution.y * 0.225f - 25.0f * s;
    const auto column = [&](const std::string& heading, float x, const std::string& value,
                            vn::Label*& headingLabel, vn::Label*& valueLabel) {
        headingLabel = addLabel(heading, data.fontName, 28.0f);
        headingLabel->setAnchor({0.5f, 0.5f}, true);
        headingLabel->setPosition({resolution.x * x, row});
        valueLabel = addLabel(value, data.fontName, 32.0f);
        valueLabel->setAnchor({0.5f, 0.5f}, false);
        valueLabel->setPosition(headingLabel->getPosition() + vn::Vector2<float>{0.0f, 50.0f * s});
    };
    column(texts.time, 0.3125f, "0' 0\"", timeTitle, timeValue);
    column(texts.blocks, 0.4375f, "0" + goalSuffix, blocksTitle, blocksValue);
    column(texts.moves, 0.5625f, "0" + movesSuffix, movesTitle, movesValue);
    column(texts.powerOrbs, 0.6875f, "0", orbsTitle, orbsValue);

    const std::size_t count = rewardLabels.size();
    for (std::size_t j = 0; j < count; ++j) {
        const float f = count == 2 ? (j == 0 ? -0.5f : 0.5f) : 0.0f;
        rewardLabels[j]->setPosition({resolution.x * 0.5f, resolution.y * 0.225f + f * 50.0f * s});
    }

    addButton(rowProperties(
        data.texts.menu.continueEntry, [this] { carryOn(); }, true));
    if (!isChapterEnd(data.stats, level)) {
        addButton(rowProperties(
            texts.mainMenu, [this] { openMenu(false); }, true));
    }
    submenu->arrange(false);
    placeTitle(blocksValue);
}

void EndScreen::placeTitle(vn::Label* above) {
    const float lower =
        above->getPosition().y + (above->getSize().y + above->getBaselineAdjustment()) * 0.5f;
    const float upper = gameData->resolution.y * 0.775f - submenu->getSize().y * 0.5f;
    title->setPosition(vn::Axis::Y, lower + (upper - lower) * 0.5f);
}

void EndScreen::disableButtons() {
    for (Button* button : submenu->buttons) {
        button->setEnabled(false);
    }
    getCore()->getEventDispatcher()->detachAll(submenu);
}

// What the buttons do.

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
