#pragma once

#include "engine/vn.h"
#include "game/menus/Button.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class EndScreenHost;
class GameData;
class Submenu;

// The overlay that ends an attempt, over a blurred still of the board.
//
//   solved   "Level completed"; four counters (time, charged blocks, moves, power orbs)
//            that roll up; the rewards of the solve between them; Continue and, unless a
//            chapter's ending is due, Main Menu
//   failed   "Level failed"; a tip; Restart, Skip (greyed out on the last level, before a
//            chapter's ending, and without a token while the next level is locked; with a
//            token count above it while it would spend one) and Main Menu
//
// The scene builds it when the level ends and brings it in with show: the still darkens,
// the title grows in, the columns (or the tip) slide in, and the buttons arrive 2.5 s
// (failed), 3.55 s (solved) or 4.05 s (solved with rewards, which part the columns)
// later. skip jumps to that final layout once 0.8125 s have passed. The first choice
// disables every button and hands back to the scene (EndScreenHost): the same level, the
// next one, a chapter's ending, or a new scene. A pooled node owned by the scene, which
// it never leaves. Main thread.
class EndScreen : public vn::Node {
public:
    // chapterEnd is the scene's view; the screen decides the chapter-end rule itself.
    EndScreen(bool solved, bool chapterEnd, vn::Node* parent, int zOrder);
    ~EndScreen() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(EndScreen); }

    // Starts the appearance; nothing once it started or the buttons are in.
    void show();
    // Jumps to the final layout; false (and nothing changes) before 0.8125 s of the
    // appearance, and once the buttons are in.
    bool skip();
    // Per frame: counts the appearance's time and keeps the title centred with its shadow.
    bool update(float delta);
    // Disables every button and drops the submenu's input: a choice is taken once.
    void disableButtons();

    bool menuShown = false;   // the buttons are in (or the appearance was skipped)
    bool showStarted = false; // show has run
    bool solved;
    float elapsed = 0.0f; // seconds of the appearance so far
    vn::Label* title = nullptr;
    vn::Label* blocksTitle = nullptr;
    vn::Label* blocksValue = nullptr;
    vn::Label* orbsTitle = nullptr;
    vn::Label* orbsValue = nullptr;
    vn::Label* timeTitle = nullptr;
    vn::Label* timeValue = nullptr;
    vn::Label* movesTitle = nullptr;
    vn::Label* movesValue = nullptr;
    vn::Label* tip = nullptr;
    vn::Node* container = nullptr;
    vn::Sprite* backdrop = nullptr; // becomes the blurred still
    GameData* gameData;
    Submenu* submenu = nullptr;
    std::string goalSuffix;               // " / " and the goal
    std::string movesSuffix;              // " / " and the base moves, then " + " and the extra ones
    std::vector<vn::Label*> rewardLabels; // chapter, memory, skip token

private:
    void initializeNegative();
    void initializePositive();
    // A shadowed label in the container.
    vn::Label* addLabel(const std::string& text, const std::string& font, float size);
    // What a row of the submenu is built from; an enabled row stays white when disabled
    // later.
    [[nodiscard]] Button::Properties
    rowProperties(const std::string& text, std::function<void()> action, bool enabled) const;
    // The row built from properties, appended to the submenu. A caption (header) must be
    // in properties already: the row takes it over only as it is built.
    Button* addButton(Button::Properties properties);
    // The title halfway between above (its lower edge) and the buttons' upper edge.
    void placeTitle(vn::Label* above);

    [[nodiscard]] EndScreenHost* host() const;
    [[nodiscard]] bool transitioning() const;
    void restart();
    void skipLevel();
    void openMenu(bool save);
    void carryOn();

    void showColumns();
    void showTip();
    void bringButtonsIn();
    // The four columns, heading and value, in the order time, blocks, moves, orbs.
    [[nodiscard]] std::array<std::pair<vn::Label*, vn::Label*>, 4> columns() const;
    // The value texts at counter value v (0 to 110).
    [[nodiscard]] std::string timeText(float v) const;
    [[nodiscard]] std::string blocksText(float v) const;
    [[nodiscard]] std::string movesText(float v) const;
    [[nodiscard]] std::string orbsText(float v) const;
    // How far the columns part for the rewards: 0 without rewards.
    [[nodiscard]] float rewardShift();
};
