/*
 * Draws a speech-bubble tooltip out of black-tinted sprites: a translucent body, an outline of
 * corner and edge pieces, an optional arrow above or below, and an optional tab below the right
 * end with a pulsing prompt. show sizes the bubble with layout, fades and grows the node in, and
 * places the outline with placeOutline. When there is next text, revealTab animates the tab open
 * two seconds after the delay. The text label is created on the parent beside the node, so the
 * setPosition overrides carry it along. appearTag groups the show and hide tweens, growTag the
 * scale-up, and dismissTag the timer that makes a tooltip with a tab dismissable.
 */
#include "game/menus/Tooltip.h"

#include "game/shell/GameData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Tween tags: show stops the appearTag and growTag tweens before it starts again, and dismissTag
// guards the timer that sets dismissable.
constexpr int appearTag = 0;
constexpr int dismissTag = 1;
constexpr int growTag = 4;

// Centred, and the pitch left as it is.
constexpr float noPosition = std::numeric_limits<float>::quiet_NaN();
constexpr float unchanged = std::numeric_limits<float>::quiet_NaN();

// Every outline piece and both label shadows use this colour.
const vn::Color black{0, 0, 0, 255};

// A call after delay seconds, as a sequence (a call inside a parallel group would run on
// every tick of the group).
vn::TweenBase* callAfter(float delay, std::function<void()> function) {
    return new vn::Group(
        true, vn::tweens::call([function = std::move(function)](void*) { function(); }, nullptr),
        delay);
}

} // namespace

Tooltip::Tooltip(bool sounds, vn::Node* parent, int z)
    : vn::Node(parent, z), gameData(static_cast<GameData*>(getCore()->getUserData())),
      sounds(sounds) {
    const float s = gameData->scale;
    const float u = gameData->interfaceScale;
    vn::Scene* scene = getScene();
    const auto part = [this, scene](const char* frame, int depth, vn::Vector2<float> anchor) {
        auto* sprite =
            scene->create<vn::Sprite>(std::string(frame), static_cast<vn::Node*>(this), depth);
        sprite->setAnchor(anchor);
        sprite->setColor(black);
        sprite->setSubpixelRendering(false);
        return sprite;
    };

    // The arrow sits at depth -1, under the body and the outline.
    arrow = part("#TooltipArrow.png", -1, {0.5f, 1.0f});
    arrow->setScale(u);

    // corners has twelve slots: 0 to 3, 8 and 11 use the top piece and 4 to 7 the left piece.
    // Slots 9 and 10 are never created, and placeOutline's null check skips them.
    for (std::size_t i : {0u, 1u, 2u, 3u, 8u, 11u}) {
        corners[i] =
            part("#TooltipTop.png", 1,
                 i == 11 ? vn::Vector2<float>(0.0f, 1.0f) : vn::Vector2<float>(1.0f, 1.0f));
    }
    for (std::size_t i = 4; i < 8; ++i) {
        corners[i] = part("#TooltipLeft.png", 1, {1.0f, 1.0f});
    }
    // Entries 8 and 11 split the top piece: its left 19 pixels, and the 14 after them.
    const vn::Rect<int> top = corners[8]->getTextureRect();
    // Example: a 40-pixel-wide top frame gives entry 8 its first 19 pixels and entry 11 the next
    // 14; a 10-pixel frame gives 10 and 0.
    corners[8]->setTextureRect({top.x, top.y, std::min(19, top.width), top.height}, 0);
    corners[11]->setTextureRect({top.x + 19, top.y, std::clamp(top.width - 19, 0, 14), top.height},
                                0);

    // Edges 2 and 3 are the vertical sides and use the rotated frame. Edge 7, the tab's left side,
    // uses the next frame and draws at depth 1 like the corners.
    constexpr std::array<vn::Vector2<float>, 8> edgeAnchors{{{0.0f, 1.0f},
                                                             {1.0f, 1.0f},
                                                             {0.0f, 0.0f},
                                                             {0.0f, 0.0f},
                                                             {0.0f, 1.0f},
                                                             {1.0f, 1.0f},
                                                             {1.0f, 1.0f},
                                                             {1.0f, 0.0f}}};
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const char* frame = i == 2 || i == 3 ? "#TooltipRotated.png"
                            : i == 7         ? "#TooltipNext.png"
                                             : "#Tooltip.png";
        edges[i] = part(frame, i == 7 ? 1 : 0, edgeAnchors[i]);
    }

    // body and tab are point sprites that layout scales to bubbleSize and tabSize. The body spans
    // the bubble from its left middle; the tab hangs from its top right.
    body = part("#Point.png", 0, {0.0f, 0.5f});
    tab = part("#Point.png", 0, {1.0f, 0.0f});

    // The label is made on parent at z, not on the tooltip, and gets the same orthographic, non-3D
    // drawing as the tooltip. The font size 26*s is truncated to whole units, for example 39 at
    // scale 1.5.
    label = scene->create<vn::Label>(std::string(), gameData->fontName,
                                     static_cast<unsigned>(static_cast<int>(26.0f * s)), parent, z);
    label->enableShadow({2.0f * s, 2.0f * s}, black);
    label->set3D(false);
    label->setAnchor({0.5f, 0.5f}, false);
    label->setName("TooltipLabel");
    label->setProjection(vn::Projection::Orthographic);

    // nextLabel shows the continue prompt and is a child of the tooltip, anchored on its right.
    nextLabel = scene->create<vn::Label>(gameData->texts.continuePrompt, gameData->fontName,
                                         static_cast<unsigned>(static_cast<int>(24.0f * s)),
                                         static_cast<vn::Node*>(this), 1);
    nextLabel->enableShadow({2.0f * s, 2.0f * s}, black);
    nextLabel->setAnchor({1.0f, 0.5f}, false);

    set3D(false);
    setProjection(vn::Projection::Orthographic);
    vn::Node::setVisible(false);
}

void Tooltip::setCallbacks(std::function<void()> hidden, std::function<void()> hiding) {
    onHidden = std::move(hidden);
    onHide = std::move(hiding);
}

// Since the label lives on the parent, each position change is applied to it as well; it stays at
// the tooltip's own position, the bubble's centre.
void Tooltip::setPosition(vn::Vector2<float> position) {
    vn::Node::setPosition(position);
    if (label != nullptr) {
        label->setPosition(position);
    }
}

void Tooltip::setPosition(vn::Axis axis, float value) {
    vn::Node::setPosition(axis, value);
    if (label != nullptr) {
        label->setPosition(axis, value);
    }
}

// Example at scale 1 with a 200-pixel text and a 100-pixel prompt: the tab is 136 by 56, and the
// bubble is max(236, 168) = 236 wide and 60 high.
void Tooltip::layout(const std::string& text, const std::string& nextText) {
    const float s = gameData->scale;
    label->setString(text, false);
    nextLabel->setString(nextText, false);
    const float tabWidth = 36.0f * s + nextLabel->getSize().x;
    const float tabHeight = 56.0f * s;
    // The bubble holds one line: text wider than the tab sets its width, never its height.
    const float width = std::round(std::max(36.0f * s + label->getSize().x, 32.0f * s + tabWidth));
    const float height = std::round(60.0f * s);
    bubbleSize = {width, height};
    tabSize = {tabWidth, tabHeight};

    // The body starts at the bubble's left end. The tab's top right meets the bubble's bottom
    // right, and the prompt sits 18*s inside the tab's right end, centred in its height.
    body->setPosition({-width * 0.5f, 0.0f});
    body->setScale(bubbleSize);
    nextLabel->setPosition({width * 0.5f - 18.0f * s, height * 0.5f + tabHeight * 0.5f});
    tab->setPosition({width * 0.5f, height * 0.5f});
    tab->setScale(tabSize);
}

void Tooltip::show(const std::string& text, const std::string& nextText, int side, float arrowX,
                   float delay, float callbackDelay) {
    const float s = gameData->scale;
    const float u = gameData->interfaceScale;
    this->callbackDelay = callbackDelay;
    shown = true;
    // A hide still fading out must not hide the bubble shown again.
    stopAllTweens(appearTag);
    stopTween(growTag);
    setOpacity(0.0f);
    setScale(0.75f);
    layout(text, nextText);
    vn::Node::setVisible(true);

    const float targetScale = 1.0f;
    // The fade and the grow start after delay. 0.875 s in, the 1.25 s exponential grow is stopped
    // and the scale snapped to full, so its slow tail never lingers.
    play(new vn::Group(false, vn::tweens::Fade::to(this, targetOpacity, 1.0f, vn::ease::sineOut),
                       callAfter(0.875f,
                                 [this, targetScale] {
                                     stopTween(growTag);
                                     setScale(targetScale);
                                 }),
                       delay),
         appearTag);
    play(vn::tweens::Scale::to(this, {1.0f, 1.0f}, 1.25f, vn::ease::exponentialOut, 0, delay),
         growTag);
    // The appear sound waits out the delay and follows the sounds flag given at construction.
    play(callAfter(delay,
                   [this] {
                       if (this->sounds) {
                           gameData->audio.playSound(Sound::TooltipIn, noPosition, unchanged, 1.0f);
                       }
                   }),
         appearTag);

    // For side 1, the node moves along Y by half the bubble height plus the arrow's scaled height.
    const float hh = bubbleSize.y * 0.5f;
    if (side == 1) {
        move(vn::Axis::Y, hh + u * arrow->getSize().y);
    }
    // The body is widened by 2*s on its left side.
    body->move(vn::Axis::X, -2.0f * s);
    body->setScale(vn::Axis::X, body->getScale(vn::Axis::X) + 2.0f * s);
    body->setOpacity(0.8375f);

    arrow->setOpacity(1.0f);
    // Side 1 puts the arrow on the top edge. Any other nonzero side flips it onto the bottom edge
    // with a negative scale, and side 0 hides it.
    arrow->setPosition({arrowX, side == 1 ? -hh : hh});
    arrow->setScale(side == 1 ? u : -u);
    arrow->vn::Node::setVisible(side != 0);

    label->setOpacity(0.0f);
    label->stopAllTweens();
    // The text fades in a quarter second after the bubble starts.
    label->play(vn::tweens::Fade::to(label, 1.0f, 0.625f, vn::ease::sine, 0, delay + 0.25f),
                appearTag);

    // With next text, the prompt fades in at delay + 2.175 s and then keeps pulsing between 0.6
    // and 1. From delay + 2 s the tab, starting at zero height and 0.475 opacity, grows to tabSize
    // and fades to 0.8125.
    if (!nextText.empty()) {
        nextLabel->setOpacity(0.0f);
        nextLabel->stopAllTweens();
        nextLabel->play(
            new vn::Group(
                true, vn::tweens::Fade::to(nextLabel, 1.0f, 0.75f, vn::ease::sine),
                new vn::Group(true, vn::tweens::Fade::to(nextLabel, 0.6f, 1.0f, vn::ease::sine),
                              vn::tweens::Fade::to(nextLabel, 1.0f, 1.0f, vn::ease::sine), -1),
                delay + 2.175f),
            appearTag);
        tab->setScale(vn::Axis::Y, 0.0f);
        tab->setOpacity(0.475f);
        tab->stopAllTweens();
        tab->play(
            new vn::Group(false, vn::tweens::Fade::to(tab, 0.8125f, 1.0f, vn::ease::sineOut),
                          vn::tweens::Scale::to(tab, tabSize, 1.25f, vn::ease::exponentialOut),
                          delay + 2.0f),
            appearTag);
        play(callAfter(delay + 2.0f,
                       [this] {
                           // The tab sound is skipped once the tooltip is at or below 75% of
                           // targetOpacity, as after hide. Its pan runs from -1 at the screen's
                           // left to 1 at its right: a tab centred at 1440 on a 1920-wide screen
                           // gives 2 * 480 / 1920 = 0.5.
                           if (getCombinedOpacity() <= 0.75f * targetOpacity) {
                               return;
                           }
                           const float width = gameData->resolution.x;
                           const vn::Rect<float>& box = tab->getBoundingBox(true);
                           const float centre = box.x + box.width * 0.5f;
                           gameData->audio.playSound(Sound::TooltipNext,
                                                     2.0f * (centre - width * 0.5f) / width,
                                                     unchanged, 1.0f);
                       }),
             appearTag);
    } else {
        // Without next text the tab stays transparent, placeOutline hides corner 11 and revealTab
        // is not run.
        tab->setOpacity(0.0f);
    }

    placeOutline(side, nextText);
    if (!nextText.empty()) {
        revealTab(delay);
    }

    // A tooltip without next text is not made dismissable here. With it, dismissable turns true at
    // delay + 2.5 s, after the tab has started opening.
    dismissable = false;
    stopTween(dismissTag);
    if (!nextText.empty()) {
        play(callAfter(delay + 2.5f, [this] { dismissable = true; }), dismissTag);
    }
}

// c is the corner length. Corners 0 to 3 mirror the top piece into the four corners through the
// signs of their scales, and 4 to 7 place the left piece on the sides next to each corner. Corners
// 8 and 11 start at the tab's left end on the bottom edge, with 8 transparent until revealTab
// fades it in.
void Tooltip::placeOutline(int side, const std::string& nextText) {
    const float s = gameData->scale;
    const float u = gameData->interfaceScale;
    const float hw = bubbleSize.x * 0.5f;
    const float hh = bubbleSize.y * 0.5f;
    const float c = 14.0f * s;
    const float tw = tabSize.x;
    const bool topArrow = side == 1;
    const bool bottomArrow = side != 0 && side != 1;

    struct Placement {
        vn::Vector2<float> position;
        vn::Vector2<float> scale;
        float opacity;
    };
    const std::array<Placement, 12> cornerPlacements{{
        {{-hw + c, -hh}, {u, u}, 1.0f},
        {{hw - c, -hh}, {-u, u}, 1.0f},
        {{hw - c, hh}, {-u, -u}, 1.0f},
        {{-hw + c, hh}, {u, -u}, 1.0f},
        {{-hw, -hh + c}, {u, u}, 1.0f},
        {{-hw, hh - c}, {u, -u}, 1.0f},
        {{hw, hh - c}, {-u, -u}, 1.0f},
        {{hw, -hh + c}, {-u, u}, 1.0f},
        {{hw - tw, hh}, {u, -u}, 0.0f},
        {},
        {},
        {{hw - tw, hh}, {u, -u}, 1.0f},
    }};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        vn::Sprite* corner = corners[i];
        if (corner == nullptr) {
            continue;
        }
        // Stopping each piece's tweens first keeps an earlier reveal from moving it after it is
        // placed.
        corner->stopAllTweens();
        corner->setPosition(cornerPlacements[i].position);
        corner->setScale(cornerPlacements[i].scale);
        corner->setOpacity(cornerPlacements[i].opacity);
    }
    corners[11]->vn::Node::setVisible(!nextText.empty());

    for (vn::Sprite* edge : edges) {
        edge->stopAllTweens();
    }
    // With a top arrow, edges 0 and 1 each run hw - 45*s from their corners, leaving a gap from c
    // - 45*s to 45*s - c (-31 to 31 at scale 1). Otherwise edge 0 spans the whole top and edge 1
    // is transparent.
    edges[0]->setPosition({-hw + c, -hh});
    edges[0]->setScale(topArrow ? vn::Vector2<float>(hw - 45.0f * s, u)
                                : vn::Vector2<float>(2.0f * (hw - c), u));
    edges[0]->setOpacity(1.0f);
    edges[1]->setPosition({hw - c, -hh});
    if (topArrow) {
        edges[1]->setScale(vn::Vector2<float>(hw - 45.0f * s, u));
    }
    edges[1]->setOpacity(topArrow ? 1.0f : 0.0f);
    edges[2]->setPosition({hw, -hh + c});
    edges[2]->setScale(vn::Vector2<float>(u, 2.0f * (hh - c)));
    edges[2]->setOpacity(1.0f);
    edges[3]->setPosition({-hw, -hh + c});
    edges[3]->setScale(vn::Vector2<float>(-u, 2.0f * (hh - c)));
    edges[3]->setOpacity(1.0f);
    edges[4]->setPosition({-hw + c, hh});
    edges[4]->setOpacity(1.0f);
    edges[5]->setPosition({hw - tw + c, hh});
    if (bottomArrow) {
        // A gap around x = 0 for the bottom arrow.
        edges[4]->setScale(vn::Vector2<float>(hw - 45.0f * s, -u));
        // Edge 5 moves back by c to hw - tw and reaches left to 2c + 3s. Edge 4 ends at c - 45s,
        // so the bottom gap is also -31 to 31 at scale 1.
        edges[5]->move(vn::Axis::X, -c);
        edges[5]->setOpacity(1.0f);
        edges[5]->setScale(vn::Vector2<float>(hw - 2.0f * c - tw - 3.0f * s, -u));
    } else {
        // Without a bottom arrow, edge 4 runs from the left corner to the tab's left end at hw -
        // tw.
        edges[4]->setScale(vn::Vector2<float>(2.0f * hw - tw - c, -u));
        edges[5]->setOpacity(0.0f);
    }
    // Edge 6 is the bottom under the tab, from hw - c leftward to hw - tw. Edge 7, the tab's left
    // side, starts transparent with zero height.
    edges[6]->setPosition({hw - c, hh});
    edges[6]->setScale(vn::Vector2<float>(tw - c, -u));
    edges[6]->setOpacity(1.0f);
    edges[7]->setPosition({hw - tw, hh});
    edges[7]->setScale(vn::Vector2<float>(u, 0.0f));
    edges[7]->setOpacity(0.0f);
}

// All tab motion starts at delay + 2 s and lasts 1.25 s, matching the tab's grow in show. Corners
// 2, 6, 8 and 11 and edge 6 drop by the tab height, so the outline's lower right reaches the
// bottom of the tab.
void Tooltip::revealTab(float delay) {
    const float s = gameData->scale;
    const float u = gameData->interfaceScale;
    const float th = tabSize.y;
    const float c = 14.0f * s;
    const float start = delay + 2.0f;
    const auto down = [th, start](vn::Sprite* sprite) {
        sprite->play(
            vn::tweens::Move::by(sprite, {0.0f, th}, 1.25f, vn::ease::exponentialOut, 0, start),
            appearTag);
    };
    for (std::size_t i : {2u, 6u, 8u, 11u}) {
        down(corners[i]);
    }
    // Corner 8 fades in 25 ms after the drop begins, while corner 11 opens from zero width in 55
    // ms.
    corners[8]->play(
        vn::tweens::Fade::to(corners[8], 1.0f, 0.25f, vn::ease::exponentialOut, 0, delay + 2.025f),
        appearTag);
    const vn::Vector2<float> cornerScale = corners[11]->getScale();
    corners[11]->setScale(vn::Axis::X, 0.0f);
    corners[11]->play(
        vn::tweens::Scale::to(corners[11], cornerScale, 0.055f, vn::ease::linear, 0, start),
        appearTag);
    // The right edge grows down with the tab, its top staying at the bubble's upper
    // corner, so that the outline keeps no gap between the bubble and the tab.
    edges[2]->play(
        vn::tweens::Scale::by(edges[2], {0.0f, th}, 1.25f, vn::ease::exponentialOut, 0, start),
        appearTag);
    down(edges[6]);
    // Edge 6 loses c of width over the same 55 ms in which corner 11 opens.
    edges[6]->play(vn::tweens::Scale::by(edges[6], {-c, 0.0f}, 0.055f, vn::ease::linear, 0, start),
                   appearTag);
    // Edge 7 fades in while its height scale grows from 0 to u.
    edges[7]->play(
        vn::tweens::Fade::to(edges[7], 1.0f, 0.25f, vn::ease::exponentialOut, 0, delay + 2.025f),
        appearTag);
    edges[7]->play(
        vn::tweens::Scale::by(edges[7], {0.0f, u}, 1.25f, vn::ease::exponentialOut, 0, start),
        appearTag);
}

void Tooltip::hide() {
    // The label fades out in 0.25 s and the prompt's pulse is stopped for its own fade. The node
    // fades in 0.5 s while shrinking to 0.8725 over 0.9 s and is hidden at 0.9 s. onHidden runs
    // callbackDelay after that, and onHide runs at once.
    shown = false;
    label->play(vn::tweens::Fade::to(label, 0.0f, 0.25f, vn::ease::sine), appearTag);
    nextLabel->stopAllTweens();
    nextLabel->play(vn::tweens::Fade::to(nextLabel, 0.0f, 0.25f, vn::ease::sine), appearTag);
    play(new vn::Group(false, vn::tweens::Fade::to(this, 0.0f, 0.5f, vn::ease::sine),
                       vn::tweens::Scale::to(this, {0.8725f, 0.8725f}, 0.9f, vn::ease::sine),
                       callAfter(0.9f, [this] { vn::Node::setVisible(false); }),
                       callAfter(callbackDelay + 0.9f,
                                 [this] {
                                     if (onHidden) {
                                         // A copy is called so the callback may replace or clear
                                         // onHidden while it runs.
                                         const auto callback = onHidden;
                                         callback();
                                     }
                                 })),
         appearTag);
    if (onHide) {
        // Called through a copy for the same reason as onHidden.
        const auto callback = onHide;
        callback();
    }
    if (sounds) {
        gameData->audio.playSound(Sound::TooltipOut, noPosition, unchanged, 1.0f);
    }
}
