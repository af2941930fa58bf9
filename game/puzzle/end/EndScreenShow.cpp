// The end-of-level screen's appearance, its skip and its counters.
#include "game/menus/Submenu.h"
#include "game/puzzle/end/EndChoices.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/puzzle/end/EndScreenHost.h"
#include "game/shell/GameData.h"
#include "game/shell/input/Vibration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Tags on the screen's nodes.
constexpr int appearTag = 1;   // fades and slides; the buttons' arrival
constexpr int fadeTag = 2;     // column fades and counters
constexpr int hideTag = 1000;  // the scene hidden behind the screen
constexpr int soundTag = 1001; // sounds and the split of the columns

constexpr float noPosition = std::numeric_limits<float>::quiet_NaN();
constexpr float unchanged = std::numeric_limits<float>::quiet_NaN();
const vn::Color dim{48, 48, 48, 255};

constexpr float skipAfter = 0.8125f;
constexpr float rewardsAt = 3.9125f;
constexpr float buttonsY = 0.775f; // of the height

// A call after delay seconds.
vn::Group* callAfter(vn::Node* node, float delay, std::function<void()> function) {
    return new vn::Group(
        true, vn::tweens::call([function = std::move(function)](void*) { function(); }, node),
        delay);
}

void playSound(GameData& data, Sound sound, float position = noPosition) {
    data.audio.playSound(sound, position, unchanged, 1.0f);
}

// Sets the label's text when it differs.
void setText(vn::Label* label, const std::string& text) {
    if (label->getString() != text) {
        label->setString(text, true);
    }
}

} // namespace

std::array<std::pair<vn::Label*, vn::Label*>, 4> EndScreen::columns() const {
    return {{{timeTitle, timeValue},
             {blocksTitle, blocksValue},
             {movesTitle, movesValue},
             {orbsTitle, orbsValue}}};
}

std::string EndScreen::timeText(float v) const {
    const EndScreenHost* scene = host();
    const float endTime = scene != nullptr ? scene->getAttemptSummary().endTime : 0.0f;
    return formatLevelTime(std::floor(std::min(v, 100.0f) / 100.0f * endTime));
}

std::string EndScreen::blocksText(float v) const {
    const EndScreenHost* scene = host();
    const int charged = scene != nullptr ? scene->getAttemptSummary().charged : 0;
    return std::to_string(
               static_cast<int>(std::min(v, 100.0f) / 100.0f * static_cast<float>(charged))) +
           goalSuffix;
}

std::string EndScreen::movesText(float v) const {
    const EndScreenHost* scene = host();
    const AttemptSummary summary = scene != nullptr ? scene->getAttemptSummary() : AttemptSummary{};
    const int used = summary.initialMoves - summary.movesLeft;
    return std::to_string(
               static_cast<int>(std::min(v, 100.0f) / 100.0f * static_cast<float>(used))) +
           movesSuffix;
}

std::string EndScreen::orbsText(float v) const {
    const EndScreenHost* scene = host();
    int orbs = gameData->levelParticles;
    if (scene != nullptr) {
        orbs += scene->countScreenOrbs() - scene->getAttemptSummary().outroOrbs;
    }
    return std::to_string(static_cast<int>(static_cast<float>(orbs) * v / 100.0f));
}

float EndScreen::rewardShift() {
    if (rewardLabels.empty()) {
        return 0.0f;
    }
    float widest = 0.0f;
    for (vn::Label* reward : rewardLabels) {
        widest = std::max(widest, reward->getBoundingBox(true).width);
    }
    return gameData->resolution.x / 32.0f + widest * 0.5f;
}

void EndScreen::show() {
    if (showStarted || menuShown) {
        return;
    }
    GameData& data = *gameData;
    vn::Scene* scene = getScene();
    EndScreenHost* owner = host();
    data.audio.updateParameter(scene, Parameter::EndExplosionProgress, 1.0f, 2.0f, 0.5f);
    data.audio.updateParameter(scene, Parameter::Fade, 0.625f, 2.0f, 0.5f);
    if (data.renderTarget2) {
        data.renderTarget2->active = false;
    }
    if (owner != nullptr) {
        owner->blur(backdrop);
    }
    showStarted = true;

    if (owner != nullptr) {
        for (vn::Sprite* corner : owner->getCorners()) {
            if (corner != nullptr) {
                corner->play(vn::tweens::Fade::to(corner, 0.0f, 2.0f, vn::ease::sine), appearTag);
            }
        }
    }
    backdrop->play(vn::tweens::Fade::to(backdrop, 1.0f, 2.0f, vn::ease::sine), appearTag);
    backdrop->play(vn::tweens::Tint::to(backdrop, dim, 1.5f, vn::ease::sine, 0, 1.0f), appearTag);
    play(callAfter(this, 2.0f,
                   [this] {
                       if (EndScreenHost* shown = host()) {
                           shown->showAll(false, this);
                       }
                   }),
         hideTag);
    const float buttonsAt = !solved ? 2.5f : rewardLabels.empty() ? 3.55f : 4.05f;
    play(callAfter(this, buttonsAt, [this] { bringButtonsIn(); }), appearTag);

    title->play(
        vn::tweens::Scale::to(title, {1.0075f, 1.0075f}, 2.0f, vn::ease::exponentialOut, 0, 1.375f),
        appearTag);
    title->play(vn::tweens::Fade::to(title, 1.0f, 1.25f, vn::ease::sine, 0, 1.625f), 0);
    title->play(callAfter(title, 1.625f, [this] { playSound(*gameData, Sound::EndScreenLabel); }),
                fadeTag);
    title->play(callAfter(title, 2.435f,
                          [this] {
                              title->stopTween(appearTag);
                              title->setScale(1.0f);
                          }),
                0);

    if (solved) {
        showColumns();
    } else {
        showTip();
    }
    vibrate(getCore(), &stopVibration, 0.0f);
}

void EndScreen::showColumns() {
    GameData& data = *gameData;
    const float s = data.scale;
    const EndScreenHost* scene = host();
    const float endTime = scene != nullptr ? scene->getAttemptSummary().endTime : 0.0f;
    const vn::Vector2<float> down{0.0f, 50.0f * s};
    const std::array<std::function<std::string(float)>, 4> texts{
        [this](float v) { return timeText(v); }, [this](float v) { return blocksText(v); },
        [this](float v) { return movesText(v); }, [this](float v) { return orbsText(v); }};
    const std::array<float, 4> counterTo{110.0f, 110.0f, 110.0f, 100.0f};
    const std::array<float, 4> counterLength{endTime / 60.0f + 2.0f, 1.5f, 1.5f, 2.25f};

    const auto cols = columns();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const float at = 2.0f + 0.4f * static_cast<float>(i);
        auto [heading, value] = cols[i];
        heading->move(down);
        heading->play(
            vn::tweens::Move::by(heading, down * -1.0f, 1.0f, vn::ease::exponentialOut, 0, at),
            appearTag);
        heading->play(vn::tweens::Fade::to(heading, 1.0f, 1.0f, vn::ease::sine, 0, at), fadeTag);

        value->move(down * -1.0f);
        value->play(
            vn::tweens::Move::by(value, down, 1.0f, vn::ease::exponentialOut, 0, at + 0.25f),
            appearTag);
        value->play(vn::tweens::Fade::to(value, 1.0f, 1.0f, vn::ease::sine, 0, at + 0.25f),
                    fadeTag);
        value->play(vn::tweens::tween(
                        [label = value, text = texts[i]](float v) { setText(label, text(v)); },
                        0.0f, counterTo[i], counterLength[i], vn::ease::exponentialOut, 0,
                        at + 0.375f),
                    fadeTag);

        const Sound sound = i % 2 == 0 ? Sound::EndScreenAppearUp : Sound::EndScreenAppearDown;
        const float pan = 0.25f * static_cast<float>(i) - 0.375f;
        play(callAfter(this, at, [this, sound, pan] { playSound(*gameData, sound, pan); }),
             soundTag);
    }

    for (vn::Label* reward : rewardLabels) {
        reward->play(vn::tweens::Fade::to(reward, 1.0f, 1.0f, vn::ease::sine, 0, rewardsAt),
                     appearTag);
    }
    const float shift = rewardShift();
    if (shift > 0.0f) {
        play(callAfter(this, rewardsAt,
                       [this, shift] {
                           playSound(*gameData, Sound::EndScreenSplit);
                           const auto parted = columns();
                           for (std::size_t i = 0; i < parted.size(); ++i) {
                               const float x = i < 2 ? -shift : shift;
                               for (vn::Label* label : {parted[i].first, parted[i].second}) {
                                   label->stopTween(appearTag);
                                   label->play(vn::tweens::Move::by(label, {x, 0.0f}, 2.25f,
                                                                    vn::ease::exponentialOut),
                                               0);
                               }
                           }
                       }),
             soundTag);
    }
    data.stats.save(true);
}

void EndScreen::showTip() {
    const float s = gameData->scale;
    const vn::Vector2<float> lift{0.0f, 75.0f * s};
    tip->move(lift);
    tip->play(new vn::Group(
                  false,
                  vn::tweens::Move::by(tip, lift * -1.0f, 1.5f, vn::ease::exponentialOut, 0, 2.0f),
                  vn::tweens::Fade::to(tip, 1.0f, 1.0f, vn::ease::sine, 0, 2.25f)),
              appearTag);
    tip->play(callAfter(tip, 2.25f, [this] { playSound(*gameData, Sound::EndScreenAppearUp); }),
              fadeTag);
}

void EndScreen::bringButtonsIn() {
    const float s = gameData->scale;
    submenu->setPosition(vn::Axis::Y, gameData->resolution.y * buttonsY);
    submenu->setActive(true, 0, false, -1, 0.4f, 1.0f, 1.0f);
    submenu->setOpacity(0.0f);
    const vn::Vector2<float> place = submenu->getPosition();
    submenu->move({0.0f, -75.0f * s});
    submenu->play(
        new vn::Group(false, vn::tweens::Fade::to(submenu, 1.0f, 1.0f, vn::ease::sine, 0, 0.25f),
                      vn::tweens::Move::to(submenu, place, 1.5f, vn::ease::exponentialOut)),
        appearTag);
    submenu->play(
        callAfter(submenu, 0.25f, [this] { playSound(*gameData, Sound::EndScreenAppearDown); }), 0);
    menuShown = true;
}

bool EndScreen::skip() {
    if (!showStarted || menuShown || elapsed < skipAfter) {
        return false;
    }
    GameData& data = *gameData;
    const float s = data.scale;
    const vn::Vector2<float> resolution = data.resolution;
    vn::Scene* scene = getScene();
    data.audio.updateParameter(scene, Parameter::EndExplosionProgress, 1.0f, 0.25f, 0.0f);
    data.audio.updateParameter(scene, Parameter::Fade, 0.625f, 0.25f, 0.0f);

    backdrop->stopAllTweens();
    backdrop->setColor(dim);
    backdrop->setOpacity(1.0f);

    stopTween(appearTag);
    stopTween(hideTag);
    stopAllTweens(soundTag);
    if (EndScreenHost* owner = host()) {
        owner->showAll(false, this);
    }

    submenu->stopAllTweens();
    submenu->setOpacity(1.0f);
    submenu->setPosition(vn::Axis::Y, resolution.y * buttonsY);
    submenu->setActive(true, 0, false, -1, 0.4f, 1.0f, 1.0f);

    title->stopAllTweens();
    title->setScale(1.0f);
    if (title->getOpacity() == 0.0f) {
        title->setOpacity(0.0125f);
        title->play(vn::tweens::Fade::to(title, 1.0f, 0.01f, vn::ease::linear, 0, 0.025f), 0);
    } else {
        title->setOpacity(1.0f);
    }

    if (solved) {
        const float shift = rewardShift();
        const float row = resolution.y * 0.225f - 25.0f * s;
        const std::array<float, 4> xs{
            resolution.x * 0.3125f - shift, resolution.x * 0.4375f - shift,
            resolution.x * 0.5625f + shift, resolution.x * 0.6875f + shift};
        const std::array<std::string, 4> finals{timeText(100.0f), blocksText(100.0f),
                                                movesText(100.0f), orbsText(100.0f)};
        const auto cols = columns();
        for (std::size_t i = 0; i < cols.size(); ++i) {
            auto [heading, value] = cols[i];
            for (vn::Label* label : {heading, value}) {
                label->stopAllTweens();
                label->setOpacity(1.0f);
            }
            heading->setPosition({xs[i], row});
            value->setPosition({xs[i], row + 50.0f * s});
            setText(value, finals[i]);
        }
        const std::size_t count = rewardLabels.size();
        for (std::size_t j = 0; j < count; ++j) {
            const float f = count == 2 ? (j == 0 ? -0.5f : 0.5f) : 0.0f;
            rewardLabels[j]->stopAllTweens();
            rewardLabels[j]->setOpacity(1.0f);
            rewardLabels[j]->setPosition(
                {resolution.x * 0.5f, resolution.y * 0.225f + f * 50.0f * s});
        }
    } else {
        tip->stopAllTweens();
        tip->setOpacity(1.0f);
        tip->setPosition({resolution.x * 0.5f, resolution.y * 0.2125f});
    }

    vibrate(getCore(), &stopVibration, 0.0f);
    getCore()->skipFrames = 2;
    menuShown = true;
    return true;
}

bool EndScreen::update(float delta) {
    if (showStarted && !menuShown) {
        elapsed += delta;
    }
    const float width = gameData->resolution.x;
    title->updateVertices(true);
    const std::vector<vn::Vertex>& vertices = title->getVertices();
    if (vertices.empty()) {
        return true;
    }
    float smallest = std::numeric_limits<float>::max();
    float largest = std::numeric_limits<float>::lowest();
    for (const vn::Vertex& vertex : vertices) {
        smallest = std::min(smallest, vertex.position.x);
        largest = std::max(largest, vertex.position.x);
    }
    const auto outside = [width](float x) { return x < 0.0f || x > width; };
    if (outside(smallest) || outside(largest) || largest - smallest < gameData->scale) {
        title->setAnchor({0.5f, 0.5f}, false);
    } else {
        const float anchor = title->getSize().x * title->getScale().x / (largest - smallest) * 0.5f;
        title->setAnchor({anchor, 0.5f}, false);
    }
    return true;
}
