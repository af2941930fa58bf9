#include "game/rules/Decimal.h"

#include <cctype>
#include <locale>
#include <sstream>
#include <string>

namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether text is written as parseDecimal takes it.
bool wellFormed(std::string_view text) {
    std::size_t at = text.starts_with('-') ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (isDigit(text[at])) {
            ++digits;
        } else if (text[at] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        const std::size_t exponentStart = at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
        }
        if (at == exponentStart) {
            return false;
        }
    }
    return at == text.size();
}

} // namespace

std::optional<float> parseDecimal(std::string_view text) {
    if (!wellFormed(text)) {
        return std::nullopt;
    }
    // The classic locale's stream reads '.' as the decimal point whatever the program's
    // locale says, and rounds to the nearest float, as the C library's reader does.
    std::istringstream stream{std::string(text)};
    stream.imbue(std::locale::classic());
    float value = 0.0f;
    stream >> value;
    if (stream.fail() || stream.peek() != std::char_traits<char>::eof()) {
        return std::nullopt;
    }
    return value;
}
