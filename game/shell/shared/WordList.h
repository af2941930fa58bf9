#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Parts of a sentence in a list as the player reads it: "a", "a and b", "a, b and c".
[[nodiscard]] inline std::string listInWords(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += i == 0 ? "" : (i + 1 == parts.size() ? " and " : ", ");
        text += parts[i];
    }
    return text;
}
