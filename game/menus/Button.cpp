/*
 * Implements a menu row. The constructor builds the row's label, two side sprites and optional
 * header under the row's parent, then subscribes to pointer presses and moves. Pointer moves light
 * the row through setActive, which makes it its owner's current row and plays the bump, the
 * scheduled select sound and the side-sprite slide. Presses on a lit row either step the option
 * through changeOption or run select. changeOption, setEnabled and refresh all work on the same
 * label, side sprites and header, and the tween tags below let each animation stop its own
 * predecessor. Callbacks run last and through copies, because they may destroy the row.
 */
#include "game/menus/Button.h"

#include "game/menus/PageHost.h"
#include "game/shell/GameData.h"
#include "game/shell/shared/TextMarkup.h"

#include <algorithm>
#include <utility>

namespace {

// Tween tags of a row and its side sprites.
constexpr int bumpTag = 1;
// soundTag and bumpTag are played on the row itself; slideTag, fadeTag and leaveTag on the side
// sprites. Equal numbers on different nodes do not interfere, because each node stops only its own
// tagged tweens.
constexpr int soundTag = 2;
constexpr int tintTag = 4;
// Played on the label only, so the highlight tint and the fade-in of new text can be stopped apart
// from the header's tintTag tween.
constexpr int labelTag = 8;
constexpr int slideTag = 2;
constexpr int fadeTag = 1;
constexpr int leaveTag = 0;

// Passed as the pitch argument of every playSound call in this file.
constexpr float noPitch = std::numeric_limits<float>::quiet_NaN();

// The option text without its first pair of bars.
std::string withoutBars(std::string text) {
    // The text is taken by value, so the caller's option stays marked up; the glyph indices
    // written here are discarded.
    int first = 0;
    int last = 0;
    extractHighlight(text, &first, &last, 0);
    return text;
}

} // namespace

Button::Properties::Properties(std::vector<std::string> options, Submenu* target, RowOwner* owner)
    : target(target), owner(owner), options(std::move(options)) {}

Button::Button(vn::Node* parent, int z, Properties properties)
    : vn::Node(parent, z), properties(std::move(properties)),
      gameData(static_cast<GameData*>(getCore()->getUserData())) {
    // The side sprites belong to the row's parent at z + 1, not to the row, so the row's bump
    // scale does not resize them. They stay invisible until the row lights up.
    const float s = gameData->scale;
    vn::Scene* scene = getScene();
    for (int side = 0; side < 2; ++side) {
        auto* sprite = scene->create<vn::Sprite>(sideFrame(side), parent, z + 1);
        sprite->setOpacity(0.0f);
        sprite->setScale(gameData->interfaceScale);
        sideSprites[static_cast<std::size_t>(side)] = sprite;
    }

    // The character size is rounded to the nearest whole size. For example, textScale 0.8 and
    // scale 1.5 give 33.6 + 0.5 = 34.1, so 34.
    const auto size =
        static_cast<unsigned>(static_cast<int>(this->properties.textScale * 28.0f * s + 0.5f));
    label = scene->create<vn::Label>(std::string(), gameData->fontName, size,
                                     static_cast<vn::Node*>(this), 0);
    label->setAnchor({0.5f, 0.5f}, true);
    label->enableShadow({2.0f * s, 2.0f * s}, {0, 0, 0, 255});
    label->setName("Label");

    if (vn::Node* header = this->properties.header) {
        if (auto* headerLabel = dynamic_cast<vn::Label*>(header)) {
            headerLabel->enableShadow({2.0f * s, 2.0f * s}, {0, 0, 0, 255});
            // The header's original text, bars included, is kept here because refresh later
            // overwrites the label with the bars removed and rebuilds it from this copy.
            this->properties.headerText = headerLabel->getString();
        }
        // Attached beside the row at z + 2 but transformed by the row, so it follows the row's
        // moves and scale.
        parent->attach(header, z + 2, false);
        header->setTransformationalParent(this);
        if (this->properties.headerStyle == 1) {
            header->setColor(accentColor);
        }
    }
    initializeEvents();
}

void Button::initializeEvents() {
    // Both handlers return true on every path, whether or not the row reacts.
    vn::EventDispatcher* events = getCore()->getEventDispatcher();
    events->mouseButtonPressed.attach(this, &Button::onPointerPressed);
    events->mouseMoved.attach(this, &Button::onPointerMoved);
}

bool Button::onPointerPressed(int button) {
    // Only the primary button, only on a row already lit by the pointer, and only under mouse
    // controls.
    if (button != 0 || !active || gameData->controls != Controls::Mouse) {
        return true;
    }
    const RowOwner* owner = properties.owner;
    // A page that has faded to 1/8 opacity or less, or a free row that has, ignores clicks while
    // it fades in or out.
    if (owner != nullptr ? !owner->active || owner->getPageOpacity() <= 0.125f
                         : getCombinedOpacity() <= 0.125f) {
        return true;
    }
    if (hasArrows()) {
        // The half of the screen decides the step: a cursor x at or right of submenuCenter steps
        // forward, left of it steps back.
        changeOption(gameData->submenuCenter <= gameData->cursorPosition.x ? 1 : -1, false, true);
    } else {
        select();
    }
    return true;
}

bool Button::onPointerMoved(vn::Vector2<float> position) {
    // Converts to view coordinates, the space hitArea is written in, by removing the letterbox
    // margin.
    const vn::Vector2<float> point = position - gameData->letterbox;
    // A row lit under a resting pointer stays unlit until the pointer has left its hit area once.
    if (hoverSuppressed && !hitArea.contains(point)) {
        hoverSuppressed = false;
    }
    const RowOwner* owner = properties.owner;
    const bool listening =
        owner != nullptr ? owner->active && owner->interactive : getCombinedOpacity() >= 0.125f;
    if (!listening || !properties.enabled || gameData->controls != Controls::Mouse ||
        hoverSuppressed) {
        return true;
    }
    setActive(hitArea.contains(point));
    return true;
}

void Button::select() {
    if (!properties.enabled) {
        return;
    }
    if (properties.onSelect) {
        // Through a copy: an action may rebuild the page and destroy this row.
        const auto onSelect = properties.onSelect;
        onSelect();
        return;
    }
    if (properties.target == nullptr) {
        return;
    }
    // In a scene that is not a PageHost, a row with only a target does nothing.
    if (auto* host = dynamic_cast<PageHost*>(getScene())) {
        host->showPage(properties.target, false);
    }
}

void Button::setActive(bool on) {
    // Repeating the current state would restart the bump and sound, so it is ignored.
    if (on == active) {
        return;
    }
    if (properties.onActive) {
        properties.onActive(on);
    }
    // Stops the previous bump and any select sound not yet played, so quick in-and-out pointer
    // moves do not stack them.
    stopTween(bumpTag);
    stopTween(soundTag);
    for (vn::Sprite* sprite : sideSprites) {
        sprite->stopAllTweens();
    }
    const float s = gameData->scale;
    const float base = baseX();
    const float reach = label->getSize().x * 0.5f;
    if (on) {
        if (properties.owner != nullptr) {
            properties.owner->setCurrent(this);
        }
        play(new vn::Group(true,
                           vn::tweens::Scale::to(this, {1.075f, 1.075f}, 0.05f, vn::ease::sine),
                           vn::tweens::Scale::to(this, {1.0f, 1.0f}, 0.15f, vn::ease::sine)),
             bumpTag);
        // No select sound for a disabled row, or while the owning page is still at most a quarter
        // visible.
        if (properties.enabled &&
            (properties.owner == nullptr || properties.owner->getPageOpacity() > 0.25f)) {
            const float pan = soundPan();
            // The lambda captures the data pointer and pan value rather than this row.
            GameData* data = gameData;
            play(new vn::Group(false,
                               vn::tweens::call(
                                   [data, pan](void*) {
                                       data->audio.playSound(Sound::ButtonSelect, pan, noPitch,
                                                             1.0f);
                                   },
                                   nullptr),
                               0.0375f),
                 soundTag);
        }
        for (int side = 0; side < 2; ++side) {
            vn::Sprite* sprite = sideSprites[static_cast<std::size_t>(side)];
            const float direction = side == 0 ? -1.0f : 1.0f;
            sprite->setColor(vn::Color());
            sprite->setOpacity(0.0125f);
            // Each sprite starts 66 × scale beyond the label's half width and slides 48 × scale
            // inward. For a 200-wide label at scale 1, the right sprite goes from base + 166 to
            // base + 118.
            sprite->setPosition(vn::Axis::X, base + direction * (reach + 66.0f * s));
            sprite->play(vn::tweens::Fade::to(sprite, 1.0f, 0.55f, vn::ease::exponentialOut),
                         fadeTag);
            sprite->play(
                vn::tweens::Tint::to(sprite, arrowColor(side), 0.65f, vn::ease::exponentialOut),
                tintTag);
            sprite->play(vn::tweens::Move::by(sprite, {-direction * 48.0f * s, 0.0f}, 0.65f,
                                              vn::ease::exponentialOut),
                         slideTag);
        }
    } else {
        // Only a row still enlarged by a bump needs shrinking back.
        if (getScale(vn::Axis::X) > 1.0f) {
            play(vn::tweens::Scale::to(this, {1.0f, 1.0f}, 0.15f, vn::ease::sine), bumpTag);
        }
        for (int side = 0; side < 2; ++side) {
            vn::Sprite* sprite = sideSprites[static_cast<std::size_t>(side)];
            const float direction = side == 0 ? -1.0f : 1.0f;
            sprite->play(
                new vn::Group(false,
                              vn::tweens::Fade::to(sprite, 0.0f, 0.35f, vn::ease::exponentialOut),
                              vn::tweens::Move::by(sprite, {direction * 20.0f * s, 0.0f}, 0.425f,
                                                   vn::ease::exponentialOut)),
                leaveTag);
            sprite->play(vn::tweens::Tint::to(sprite, vn::Color(), 0.65f, vn::ease::exponentialOut),
                         tintTag);
        }
    }
    // The label is retinted only when the two colours differ, since otherwise the tint would
    // change nothing.
    if (properties.color != properties.activeColor) {
        label->stopTween(labelTag);
        label->play(vn::tweens::Tint::to(label, on ? properties.activeColor : properties.color,
                                         0.65f, vn::ease::exponentialOut),
                    labelTag);
    }
    // Set last, so onActive and the tweens above see the old state in active.
    active = on;
}

void Button::setEnabled(bool on) {
    // Enabling tints to activeColor, not to color.
    const vn::Color color = on ? properties.activeColor : properties.disabledColor;
    // A highlighted row is unlit before being disabled, so its arrows and bump do not stay on a
    // row that cannot be used.
    if (!on && properties.enabled && active) {
        setActive(false);
    }
    // The label's highlight tint would end in the enabled colour: this tint replaces it.
    label->stopTween(labelTag);
    for (vn::Node* node : {properties.header, static_cast<vn::Node*>(label)}) {
        if (node != nullptr) {
            node->stopTween(tintTag);
            node->play(vn::tweens::Tint::to(node, color, 0.325f, vn::ease::sine), tintTag);
        }
    }
    // Side sprites take the colour at once, without a tween.
    for (vn::Sprite* sprite : sideSprites) {
        sprite->stopTween(tintTag);
        sprite->setColor(color);
    }
    properties.enabled = on;
}

void Button::refresh(bool applyColors, bool fadeIn) {
    // The colour used while not highlighted, greyed for a disabled row.
    const vn::Color rowColor = properties.enabled ? properties.color : properties.disabledColor;
    const std::string& text = getOptionText();
    bool textSet = false;
    if (applyColors) {
        for (vn::Sprite* sprite : sideSprites) {
            sprite->setColor(rowColor);
        }
        if (properties.highlightMarkup) {
            std::string plain = text;
            int first = 0;
            int last = 0;
            // With a marked segment, only that segment takes highlightColor. Without bars, the
            // whole label does.
            if (extractHighlight(plain, &first, &last, 0) >= 0) {
                label->setString(plain, true);
                label->setSegmentColor(properties.highlightColor, static_cast<unsigned>(first),
                                       static_cast<unsigned>(last));
            } else {
                label->setString(text, true);
                label->setColor(properties.highlightColor);
            }
            textSet = true;
        } else {
            label->setColor(rowColor);
        }
        if (vn::Node* header = properties.header) {
            if (properties.headerStyle == 1) {
                // Disabled rows show the accent header halfway to grey.
                header->setColor(properties.enabled
                                     ? accentColor
                                     : vn::Color::merge(accentColor, greyColor, 0.5f));
            } else if (auto* headerLabel = dynamic_cast<vn::Label*>(header)) {
                // Rebuilt from the saved text each time, because the header label itself no longer
                // holds the bars.
                std::string plain = properties.headerText;
                int first = 0;
                int last = 0;
                if (extractHighlight(plain, &first, &last, 0) >= 0) {
                    headerLabel->setString(plain, true);
                    headerLabel->setSegmentColor(properties.headerColor,
                                                 static_cast<unsigned>(first),
                                                 static_cast<unsigned>(last));
                } else {
                    headerLabel->setColor(properties.headerColor);
                }
            } else {
                header->setColor(properties.headerColor);
            }
        }
    }
    if (fadeIn) {
        label->stopTween(labelTag);
        label->setOpacity(0.0f);
        label->play(vn::tweens::Fade::to(label, 1.0f, 0.1f, vn::ease::sine), labelTag);
    }
    // When the markup branch above already set the text, it is not set again, which would undo the
    // segment colour.
    if (!textSet) {
        label->setString(properties.highlightMarkup ? withoutBars(text) : text, true);
    }
    for (int side = 0; side < 2; ++side) {
        sideSprites[static_cast<std::size_t>(side)]->setFrame(sideFrame(side));
    }
    if (properties.header != nullptr) {
        // The header sits at headerOffset plus 8 × scale. For example, offset −40 at scale 1.5
        // gives −28.
        properties.header->setPosition(vn::Axis::Y,
                                       properties.headerOffset + 8.0f * gameData->scale);
    }
}

void Button::changeOption(int delta, bool animate, bool sound) {
    const int count = static_cast<int>(properties.options.size());
    // Stepping needs at least two options.
    if (!properties.enabled || count <= 1) {
        return;
    }
    int index = properties.index + delta;
    // Overshoot lands on the opposite end rather than wrapping by modulo. With 3 options at index
    // 0, delta +5 gives index 0; at index 2, delta +1 gives 0 with wrap, and stays 2 without wrap,
    // which returns before any sound.
    if (properties.wrap) {
        if (index >= count) {
            index = 0;
        } else if (index < 0) {
            index = count - 1;
        }
    } else {
        index = std::clamp(index, 0, count - 1);
    }
    if (index == properties.index) {
        return;
    }
    properties.index = index;
    if (sound) {
        gameData->audio.playSound(Sound::ButtonUpdate, soundPan(), noPitch, 1.0f);
    }
    if (animate) {
        // The ghost copies the old text at the label's place, in the same parent and z, then fades
        // out over 0.1125 s and removes itself.
        auto* ghost = getScene()->create<vn::Label>(label->getString(), label->getFont(),
                                                    label->getCharacterSize(), label->getParent(),
                                                    label->getZOrder());
        ghost->setAnchor(label->getAnchor(), true);
        ghost->setPosition(label->getPosition());
        ghost->play(new vn::Group(true, vn::tweens::Fade::to(ghost, 0.0f, 0.1125f, vn::ease::sine),
                                  vn::tweens::removeSelf(ghost)),
                    0);
        // Re-applies the label's own z after the ghost has joined the same parent at that z.
        label->setZOrder(label->getZOrder(), true);
    }
    // Text only, with no colours applied, and faded in when animated so it appears through the
    // fading ghost.
    refresh(false, animate);

    if (!properties.wrap && properties.arrows) {
        for (int side = 0; side < 2; ++side) {
            vn::Sprite* arrow = sideSprites[static_cast<std::size_t>(side)];
            const bool atEnd = side == 0 ? index == 0 : index == count - 1;
            const vn::Color current = arrow->getColor();
            vn::Color tint;
            // The red channel serves as the brightness test. Moving to the last option tints the
            // right arrow from white to grey and brings the left arrow back from grey to white;
            // arrows already right are left alone.
            if (atEnd && current.r > 150) {
                tint = greyColor;
            } else if (!atEnd && current.r < 255) {
                tint = vn::Color();
            } else {
                continue;
            }
            arrow->stopTween(tintTag);
            arrow->play(vn::tweens::Tint::to(arrow, tint, 0.325f, vn::ease::sine), tintTag);
        }
    }
    const float s = gameData->scale;
    // The sprites close in to 18 × scale beyond the new text's half width. For a 120-wide label at
    // scale 1, they end at baseX ± 78.
    const float reach = label->getSize().x * 0.5f + 18.0f * s;
    for (int side = 0; side < 2; ++side) {
        vn::Sprite* sprite = sideSprites[static_cast<std::size_t>(side)];
        const float direction = side == 0 ? -1.0f : 1.0f;
        sprite->stopTween(slideTag);
        sprite->play(vn::tweens::Move::to(sprite,
                                          {baseX() + direction * reach, sprite->getPosition().y},
                                          0.325f, vn::ease::exponentialOut),
                     slideTag);
    }
    // Last, and through copies: the language row's callback rebuilds the page and so
    // destroys this row while it runs.
    if (properties.onChange) {
        const auto onChange = properties.onChange;
        const std::string text = getOptionText();
        onChange(text);
    }
}

void Button::setPosition(vn::Vector2<float> position) {
    vn::Node::setPosition(position);
    for (vn::Sprite* sprite : sideSprites) {
        // The side sprites are null until the constructor has created them. Only y is copied,
        // because their x is set relative to baseX by setActive and changeOption.
        if (sprite != nullptr) {
            sprite->setPosition(vn::Axis::Y, position.y);
        }
    }
}

float Button::getMaxWidth() {
    float width = 0.0f;
    for (const std::string& option : properties.options) {
        // Each option is measured by loading it into the live label, bars removed as they would be
        // drawn.
        label->setString(properties.highlightMarkup ? withoutBars(option) : option, true);
        width = std::max(width, label->getSize().x);
    }
    if (auto* headerLabel = dynamic_cast<vn::Label*>(properties.header)) {
        width = std::max(width, headerLabel->getSize().x);
    }
    // Restores the current option, with its colours, after the measuring.
    refresh(true, false);
    return width;
}

const std::string& Button::getOptionText() const {
    // A row with no options shows an empty string. An index out of range falls back to the first
    // option.
    static const std::string none;
    const auto& options = properties.options;
    if (options.empty()) {
        return none;
    }
    const int index = properties.index;
    return index >= 0 && index < static_cast<int>(options.size())
               ? options[static_cast<std::size_t>(index)]
               : options.front();
}

bool Button::hasArrows() const {
    return properties.options.size() >= 2 && properties.arrows;
}

std::string Button::sideFrame(int side) const {
    if (!properties.frame.empty()) {
        // A set frame replaces both the arrows and the box.
        return properties.frame;
    }
    if (hasArrows()) {
        return side == 0 ? "#ArrowLeft.png" : "#ArrowRight.png";
    }
    return "#Box.png";
}

float Button::baseX() const {
    // A row in a submenu positions its sprites around x 0. A free row positions them around its
    // own x.
    return properties.owner != nullptr ? 0.0f : getPosition().x;
}

vn::Color Button::arrowColor(int side) const {
    if (!properties.wrap && hasArrows()) {
        const int last = static_cast<int>(properties.options.size()) - 1;
        // Without wrapping, the arrow pointing past the first or last option is grey.
        if ((side == 0 && properties.index <= 0) || (side == 1 && properties.index >= last)) {
            return greyColor;
        }
    }
    return properties.activeColor;
}

float Button::soundPan() const {
    if (!std::isnan(properties.soundPosition)) {
        return properties.soundPosition;
    }
    const vn::Renderer* renderer = getCore()->getRenderer();
    // Without a renderer the pan is centred at 0.
    return renderer != nullptr ? 2.0f * renderer->getProjectionOffset().x : 0.0f;
}
