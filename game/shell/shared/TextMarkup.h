#pragma once

#include "engine/core/Vector.h"

#include <cstddef>
#include <string>

// Texts that carry a little structure: the resolution options of the video page and the
// bar markup that marks one word of a text for highlighting.

// The size in a resolution option text such as "1920 x 1080": the text before the first
// " x " and the text after it, each read with std::stoi. Malformed text throws what
// std::stoi throws (std::invalid_argument, std::out_of_range).
[[nodiscard]] vn::Vector2<int> parseResolution(const std::string& text);

// Removes the first pair of bars at or after byte from of text, the word between them
// staying: "Use |Move| now" becomes "Use Move now". *first and *last are then the glyph
// indices a label gives the marked word ([*first, *last), counted without spaces, which
// draw no glyph: 3 and 7 here). Returns the byte index of the marked word's last byte in
// the changed text (7), or -1, leaving everything unchanged, when from lies outside the
// text or fewer than two bars follow it. Invalid UTF-8 counts as one glyph per bad byte.
int extractHighlight(std::string& text, int* first, int* last, std::size_t from);
