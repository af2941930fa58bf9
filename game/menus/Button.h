#pragma once

#include "engine/vn.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

class Button;
class GameData;
class Submenu;

// The rows of a page as its rows see them (Submenu is one): a row takes the pointer only
// while its page is active and shown, and becomes the page's current row when it lights
// up.
class RowOwner {
public:
    explicit RowOwner(const vn::Node* page) : page(page) {}

    // When b is a row of this page, it becomes the current one (highlights untouched).
    void setCurrent(Button* b) {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i] == b) {
                index = static_cast<int>(i);
                return;
            }
        }
    }
    [[nodiscard]] float getPageOpacity() const { return page->getOpacity(); }

    bool active = false;
    bool interactive = true;      // false freezes the page
    int index = -1;               // current row, -1: none
    std::vector<Button*> buttons; // top to bottom

private:
    const vn::Node* page;
};

// The interface colours: headers, and disabled rows and the arrows at the end of a list.
inline constexpr vn::Color accentColor{240, 225, 40, 255};
inline constexpr vn::Color greyColor{150, 150, 150, 255};

// One row of a submenu, or a free-standing choice on another screen: a centred label with
// the current entry of an option list, two side sprites (arrows for a row of several
// options, check boxes otherwise), an optional header node drawn with it, a hit area for
// the pointer and three callbacks.
//
//   [<]   option text   [>]        side sprites: children of the row's parent, z + 1
//        header (above)            header: child of the row's parent at z + 2, moved
//                                  with the row (the row is its transformational parent)
//
// It highlights under the pointer, steps its option with a click on either half of the
// screen (or through its submenu with Left and Right) and runs with a click (or through
// its submenu with "Select"). A pooled node owned by its scene; the side sprites, label,
// header and ghost labels are pooled and owned by the scene too. Main thread.
class Button : public vn::Node {
public:
    // Everything a row is built from; creators fill it before constructing the row.
    struct Properties {
        Properties(std::vector<std::string> options, Submenu* target, RowOwner* owner);

        std::function<void(bool)> onActive;               // the new highlight state
        std::function<void()> onSelect;                   // the row's action
        std::function<void(const std::string&)> onChange; // the new option text
        bool wrap = false;            // the option index wraps; else it stops at the ends
        bool highlightMarkup = false; // one "|segment|" of an option is drawn highlighted
        bool arrows = true;           // with two or more options: arrows, clicks step
        bool enabled = true;          // else it cannot be highlighted or run
        vn::Color highlightColor;     // colour of a marked-up segment
        vn::Color color;              // label colour when not highlighted
        vn::Color disabledColor = greyColor;
        vn::Color headerColor; // the header text, or its marked segment
        // Label colour while highlighted, arrow colour, colour of a row enabled again.
        vn::Color activeColor;
        vn::Node* header = nullptr; // may be null; usually a vn::Label above the row
        float headerOffset = 0.0f;  // the header's y, before the 8 x scale adjustment
        float spacing = 0.0f;       // extra space below the row in its submenu
        // Pan of the row's sounds; NaN: twice the x of the renderer's projection offset.
        float soundPosition = std::numeric_limits<float>::quiet_NaN();
        float textScale = 1.0f;           // multiplies the label's character size
        int headerStyle = 0;              // 1: the header is drawn in accentColor
        int index = 0;                    // the option shown
        Submenu* target;                  // opened by select when onSelect is empty; may be null
        RowOwner* owner;                  // the submenu holding the row; null for a free row
        std::string frame;                // when set, the frame of both side sprites
        std::string headerText;           // the header label's text, taken at construction
        std::vector<std::string> options; // at least one
    };

    Button(vn::Node* parent, int z, Properties properties);
    ~Button() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Button); }

    // Runs onSelect, or else opens target through the scene's PageHost: the menu's page
    // switch, or the game scene's pause overlay. Nothing for a disabled row.
    void select();
    // Highlights (bump, side sprites sliding in, "Button/Select") or unhighlights.
    void setActive(bool on);
    // Tints the row to activeColor or disabledColor; disabling unhighlights it first.
    void setEnabled(bool on);
    // Rewrites the text, colours (applyColors), side-sprite frames and header position;
    // fadeIn fades the label in.
    void refresh(bool applyColors, bool fadeIn);
    // Steps the option by delta (clamped or wrapped); animate leaves a fading ghost of
    // the old text; sound plays "Button/Update". Nothing for a disabled row, a row of one
    // option, or a step that changes nothing.
    void changeOption(int delta, bool animate, bool sound);
    // Moves the row; both side sprites take its y.
    void setPosition(vn::Vector2<float> position) override;
    using vn::Node::setPosition;
    // The widest option text, or the header label when wider. The label shows the current
    // option again afterwards.
    [[nodiscard]] float getMaxWidth();
    void initializeEvents();

    [[nodiscard]] const std::string& getOptionText() const;

    bool active = false;          // highlighted
    bool hoverSuppressed = false; // under a resting pointer: not lit until it left once
    Properties properties;
    std::array<vn::Sprite*, 2> sideSprites{}; // left, right
    vn::Label* label = nullptr;
    vn::Rect<float> hitArea; // view coordinates, written by Submenu::arrange; zero until then

private:
    bool onPointerPressed(int button);
    bool onPointerMoved(vn::Vector2<float> position);
    [[nodiscard]] bool hasArrows() const;
    [[nodiscard]] std::string sideFrame(int side) const;
    [[nodiscard]] float baseX() const;
    [[nodiscard]] vn::Color arrowColor(int side) const;
    [[nodiscard]] float soundPan() const;

    GameData* gameData;
};
