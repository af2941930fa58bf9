/*
 * Reduces a screenshot of the menu to what the waits compare: a text mask of the left 35% of the
 * window, one sample saying whether the panel shows, and the colours of the right 60% as the
 * backdrop. lines counts text lines in the mask, textDifference compares masks pixel by pixel, and
 * newFrameSince tells by the backdrop whether the game drew between shots.
 */
#include "tests/game/shell/app/PageView.h"

#include <algorithm>
#include <cstdlib>

namespace vn::test {

namespace {

// Light and without a colour cast: the rows' text and its highlight marks, antialiased
// edges aside. The brightest orbs keep their red channel near 100.
bool isText(const Pixel& pixel) {
    return pixel.r > 160 && std::abs(pixel.r - pixel.b) < 40 && std::abs(pixel.r - pixel.g) < 40;
}

} // namespace

PageView::PageView(const Screenshot& shot) {
    // With nothing sampled, text and backdrop stay empty.
    if (!shot.loaded() || shot.width < 10 || shot.height < 10) {
        return;
    }
    width = shot.width;
    height = shot.height;
    textWidth = width * 35 / 100;
    // For an 800×600 window, textWidth is 280 and the sample is at (136, 120).
    panel = shot.at(width * 17 / 100, height / 5).b < 50;
    // Row-major mask: pixel (x, y) at y * textWidth + x.
    text.resize(static_cast<std::size_t>(textWidth * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < textWidth; ++x) {
            text[static_cast<std::size_t>(y * textWidth + x)] = isText(shot.at(x, y)) ? 1 : 0;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = width * 4 / 10; x < width; ++x) {
            const Pixel pixel = shot.at(x, y);
            backdrop.push_back(static_cast<unsigned char>(pixel.r));
            backdrop.push_back(static_cast<unsigned char>(pixel.g));
            backdrop.push_back(static_cast<unsigned char>(pixel.b));
        }
    }
}

int PageView::lines() const {
    if (!panel) {
        return 0;
    }
    // A gap of one unlit pixel row may fall inside a line (between a dot and its stem).
    int count = 0;
    // Starting at 2 lets the first lit row open a line: lit, unlit, lit is one line; lit, unlit,
    // unlit, lit is two.
    int unlit = 2;
    for (int y = 0; y < height; ++y) {
        const auto row = text.begin() + static_cast<long>(y) * textWidth;
        if (std::find(row, row + textWidth, 1) != row + textWidth) {
            count += unlit >= 2 ? 1 : 0;
            unlit = 0;
        } else {
            ++unlit;
        }
    }
    return count;
}

int PageView::textDifference(const PageView& other) const {
    if (text.size() != other.text.size()) {
        // Masks of different sizes count as wholly different.
        return static_cast<int>(std::max(text.size(), other.text.size()));
    }
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        count += text[i] != other.text[i] ? 1 : 0;
    }
    return count;
}

bool PageView::newFrameSince(const PageView& earlier) const {
    // Since the backdrop moves as the game draws, any changed byte means a new frame.
    return backdrop.size() != earlier.backdrop.size() || backdrop != earlier.backdrop;
}

std::string PageView::describe() const {
    if (!loaded()) {
        return "the window could not be read";
    }
    return std::string(panel ? "the panel shown, " : "no panel, ") + std::to_string(lines()) +
           " lines of text on it";
}

} // namespace vn::test
