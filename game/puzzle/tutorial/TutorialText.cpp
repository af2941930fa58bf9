/*
 * Turns tutorial script entries into the strings and colours a tooltip shows. tutorialLine picks a
 * line from the per-type text table, but builds the control line from the Normal type's entries
 * with the control names substituted. highlightColors gives the palette for marked segments.
 * extractSegments repeatedly strips bar-marked segments from a string and records where each one
 * was.
 */
#include "game/puzzle/tutorial/TutorialText.h"

#include "game/shell/Texts.h"
#include "game/shell/shared/TextMarkup.h"

#include <string_view>

namespace {

// The colour of the gamepad's button glyphs, as the option pages draw them.
constexpr vn::Color gamepadGlyphColor{60, 235, 80, 255};
// Used for the keyboard scheme, and so for the mouse too, whenever controls is not Gamepad.
constexpr vn::Color keyboardControlColor{192, 192, 192, 255};

// Replaces the first marker in text, when there is one.
void replaceFirst(std::string& text, std::string_view marker, const std::string& with) {
    // Only the first occurrence is replaced, so a marker written twice keeps its second copy.
    const std::size_t at = text.find(marker);
    if (at != std::string::npos) {
        text.replace(at, marker.size(), with);
    }
}

} // namespace

std::string tutorialLine(const Texts& texts, TutorialType type, int line, Controls controls) {
    const auto kind = static_cast<std::size_t>(type);
    if (kind >= texts.tutorialTexts.size()) {
        return {};
    }
    const std::vector<std::string>& lines = texts.tutorialTexts[kind];
    // The control line ignores the requested type's own lines: the keyboard text is entry 3 and
    // the gamepad text entry 4 of the Normal type, and the control names come from column 1 or 2
    // respectively.
    if (line == TutorialTooltip::controlLine) {
        const bool gamepad = controls == Controls::Gamepad;
        const std::size_t scheme = gamepad ? 2 : 1;
        const std::size_t chosen = gamepad ? 4 : 3;
        const std::vector<std::string>& normal =
            texts.tutorialTexts[static_cast<std::size_t>(TutorialType::Normal)];
        if (chosen >= normal.size()) {
            return {};
        }
        std::string text = normal[chosen];
        replaceFirst(text, "#Move", texts.controlNames[Texts::MoveControl][scheme]);
        replaceFirst(text, "#Select", texts.controlNames[Texts::SelectControl][scheme]);
        return text;
    }
    // Lines out of range, negative ones included, give an empty string rather than failing.
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size()) {
        return {};
    }
    return lines[static_cast<std::size_t>(line)];
}

std::vector<vn::Color> highlightColors(TutorialHighlight highlight, vn::Color levelColor,
                                       Controls controls) {
    switch (highlight) {
    case TutorialHighlight::Level:
        return {levelColor};
    case TutorialHighlight::Control:
        return {controls == Controls::Gamepad ? gamepadGlyphColor : keyboardControlColor};
    default:
        return {};
    }
}

MarkedText extractSegments(std::string text) {
    MarkedText marked;
    std::size_t from = 0;
    for (;;) {
        int first = 0;
        int end = 0;
        const std::size_t before = text.size();
        const int last = extractHighlight(text, &first, &end, from);
        // The loop relies on a removal shortening the text, so an unchanged size ends it.
        if (text.size() == before) {
            break; // no pair of bars left
        }
        marked.segments.emplace_back(first, end);
        // The search goes on after the segment's last byte (before it when it was empty).
        from = last < 0 ? 0 : static_cast<std::size_t>(last) + 1;
    }
    marked.text = std::move(text);
    return marked;
}
