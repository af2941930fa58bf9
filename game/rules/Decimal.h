#pragma once

#include <optional>
#include <string_view>

// A decimal number as the level files write it: an optional '-', digits with at most one '.'
// among or around them (at least one digit), and an optional exponent ("e" or "E", a sign,
// digits); nothing else, no space. Read the same whatever locale the program runs in, and
// rounded to the nearest float. None when the text is no such number or lies beyond the
// range of a float.
[[nodiscard]] std::optional<float> parseDecimal(std::string_view text);
