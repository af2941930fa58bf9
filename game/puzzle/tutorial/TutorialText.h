#pragma once

#include "engine/core/Color.h"
#include "game/puzzle/tutorial/TutorialScripts.h"
#include "game/shell/Controls.h"

#include <string>
#include <utility>
#include <vector>

class Texts;

// The words of a tutorial tooltip as the player reads them.

// The text of a tooltip: the script's line of the chosen language, or for the control
// line the keyboard or gamepad version (the mouse counts as the keyboard) with its first
// "#Move" and "#Select" replaced by that scheme's control names. Empty for a line the
// texts do not hold.
[[nodiscard]] std::string tutorialLine(const Texts& texts, TutorialType type, int line,
                                       Controls controls);

// The colours a tooltip's marked segments take, in turn: none, the level colour, or the
// control colour (gamepad glyph green with the gamepad, light grey otherwise).
[[nodiscard]] std::vector<vn::Color> highlightColors(TutorialHighlight highlight,
                                                     vn::Color levelColor, Controls controls);

// A text with its marked segments taken out of the bars.
struct MarkedText {
    std::string text; // without the bars
    // [first, end) glyph indices of each segment, glyphs counted without spaces.
    std::vector<std::pair<int, int>> segments;
};

// Takes every "|segment|" out of text, in order.
[[nodiscard]] MarkedText extractSegments(std::string text);
