#pragma once

#include "engine/vn.h"

#include <array>
#include <functional>
#include <string>

class GameData;

// The speech bubble that explains things: a black, slightly transparent box around one
// line of text, an optional arrow on its top or bottom edge pointing at the thing
// explained, and an optional "next" tab that grows out of its lower right corner 2 s
// after it appeared, with a pulsing prompt that tells the player a press dismisses it.
//
//   corner 0 -- edge 0 --(arrow, side 1)-- edge 1 -- corner 1
//   edge 3        text (label, a sibling)            edge 2
//   corner 3 -- edge 4 --(arrow, side 2)-- edge 5 --+ tab +-- corner 2
//                                                   | prompt |
//
// Owners place it, call show, and hide it, usually on a press once it is dismissable;
// onHide runs when hiding starts, onHidden when it is over. A pooled node owned by its
// scene; the outline sprites are its children, the text label is a sibling in its parent
// (drawn above it) that setPosition moves along. Main thread.
class Tooltip : public vn::Node {
public:
    // Hidden. With sounds it plays "Tooltip/In" and "Tooltip/Out".
    Tooltip(bool sounds, vn::Node* parent, int z);
    ~Tooltip() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Tooltip); }

    // Replaces both callbacks; either may be empty.
    void setCallbacks(std::function<void()> onHidden, std::function<void()> onHide);
    // Moves the bubble and its text.
    void setPosition(vn::Vector2<float> position) override;
    void setPosition(vn::Axis axis, float value) override;
    using vn::Node::setPosition;
    // Shows text after delay seconds. nextText empty: no tab, and the bubble never becomes
    // dismissable. side 0: no arrow, centred on the position; 1: arrow on the top edge,
    // the bubble hanging below the position; other values: arrow on the bottom edge.
    // arrowX: the arrow's x relative to the position. callbackDelay: extra seconds before
    // onHidden after a hide.
    void show(const std::string& text, const std::string& nextText, int side, float arrowX,
              float delay, float callbackDelay);
    // Fades the bubble out and hides it 0.9 s later.
    void hide();
    // Sets the texts and sizes the bubble.
    void layout(const std::string& text, const std::string& nextText);

    // The bubble's size (tab excluded) and the tab's, as the last layout left them.
    [[nodiscard]] vn::Vector2<float> getBubbleSize() const { return bubbleSize; }
    [[nodiscard]] vn::Vector2<float> getTabSize() const { return tabSize; }

    GameData* gameData;
    bool shown = false;      // between show and hide
    bool dismissable = true; // the tab has finished appearing; cleared by show
    bool sounds;
    float callbackDelay = 0.0f;
    float targetOpacity = 1.0f; // the opacity the bubble fades in to
    vn::Sprite* arrow = nullptr;
    vn::Sprite* body = nullptr;
    vn::Sprite* tab = nullptr;
    std::array<vn::Sprite*, 12> corners{}; // entries 9 and 10 stay null
    std::array<vn::Sprite*, 8> edges{};
    vn::Label* label = nullptr; // "TooltipLabel", a sibling of the bubble
    vn::Label* nextLabel = nullptr;
    std::function<void()> onHidden;
    std::function<void()> onHide;

private:
    void placeOutline(int side, const std::string& nextText);
    void revealTab(float delay);

    vn::Vector2<float> bubbleSize;
    vn::Vector2<float> tabSize;
};
