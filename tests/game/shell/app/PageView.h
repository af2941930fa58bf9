#pragma once

#include "tests/support/Pixels.h"

#include <string>
#include <vector>

namespace vn::test {

// What one picture of the game's window shows of the menu, read from outside as a player
// sees it: the dark panel at the left that holds the page on show, the page's text on it
// (its rows, their values and the marks beside the highlighted row) and the backdrop to the
// right, which moves in every frame the game draws.
//
//   +--------+-------+----------------------------+
//   |        | panel |                            |
//   |        |  Row  |   backdrop (orbs, clouds)  |
//   |        | >Row< |                            |
//   |        |  Row  |                            |
//   +--------+-------+----------------------------+
//   0      text area: 0..0.35 of the width   0.4 ... 1
//
// Text is told from the scenery by its colour: the backdrop and its orbs are blue (no red
// to speak of), the text white or grey, the "New!" badges yellow (no blue).
class PageView {
public:
    PageView() = default;
    explicit PageView(const Screenshot& shot);

    // Whether the picture was read.
    [[nodiscard]] bool loaded() const { return width > 0; }
    // Whether the panel stands where the page's rows go: dark at a fifth of the height,
    // where the backdrop is blue.
    [[nodiscard]] bool panelShown() const { return panel; }
    // The lines of text on the panel, top to bottom (a row with its header above counts as
    // two); 0 while no page is on show.
    [[nodiscard]] int lines() const;
    // Whether the panel shows a page: the panel and at least two lines of text on it.
    [[nodiscard]] bool pageShown() const { return panel && lines() >= 2; }
    // The pixels of the text area that are text in one picture and not in the other.
    [[nodiscard]] int textDifference(const PageView& other) const;
    // Whether the backdrop differs from the earlier picture's: the game drew a frame in
    // between (the window shows the last frame drawn until the next).
    [[nodiscard]] bool newFrameSince(const PageView& earlier) const;
    // A line for failure messages: the panel, the lines of text.
    [[nodiscard]] std::string describe() const;

private:
    int width = 0;
    int height = 0;
    int textWidth = 0;
    bool panel = false;
    std::vector<unsigned char> text;     // 1 where the text area shows text, row by row
    std::vector<unsigned char> backdrop; // the backdrop's pixels, three bytes each
};

} // namespace vn::test
