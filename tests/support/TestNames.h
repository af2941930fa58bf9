#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace vn::test {

// A parameter's text made into a test name: GoogleTest allows letters, digits and '_' only,
// so "Button/Select" names its case "Button_Select".
[[nodiscard]] inline std::string testNameOf(std::string_view text) {
    std::string name(text);
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

} // namespace vn::test
