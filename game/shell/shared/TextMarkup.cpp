#include "game/shell/shared/TextMarkup.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

vn::Vector2<int> parseResolution(const std::string& text) {
    const std::size_t separator = text.find(" x ");
    if (separator == std::string::npos) {
        // What std::stoi would throw for the missing second number.
        throw std::invalid_argument("parseResolution: no \" x \" in \"" + text + "\"");
    }
    return {std::stoi(text.substr(0, separator)), std::stoi(text.substr(separator + 3))};
}

int extractHighlight(std::string& text, int* first, int* last, std::size_t from) {
    if (from >= text.size()) {
        return -1;
    }
    const std::size_t opening = text.find('|', from);
    const std::size_t closing =
        opening == std::string::npos ? std::string::npos : text.find('|', opening + 1);
    if (closing == std::string::npos) {
        return -1;
    }

    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::u32string glyphs;
    utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(glyphs));
    std::erase(glyphs, U' ');
    const std::size_t firstBar = glyphs.find(U'|');
    const std::size_t secondBar = glyphs.find(U'|', firstBar + 1);
    *first = static_cast<int>(firstBar);
    *last = static_cast<int>(secondBar) - 1;

    text.erase(closing, 1);
    text.erase(opening, 1);
    return static_cast<int>(closing) - 2;
}
