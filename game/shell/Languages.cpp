#include "game/shell/Languages.h"

#include <array>
#include <string_view>
#include <utility>

int getLanguageCode(const std::string& name) {
    // The French, German and Spanish names ("fr_FR", "german", ...) fall through to
    // English like every unknown name.
    static constexpr std::array<std::pair<std::string_view, int>, 5> codes = {{
        {"cs_CZ", 1},
        {"cs-cz", 1},
        {"czech", 1},
        {"steam", 5},
        {"system", 5},
    }};
    for (const auto& [text, code] : codes) {
        if (name == text) {
            return code;
        }
    }
    return 0;
}

std::string getLanguageName(int code) {
    switch (code) {
    case 1:
        return "czech";
    case 2:
        return "french";
    case 3:
        return "german";
    case 4:
        return "spanish";
    case 5:
        return "system";
    default:
        return "english";
    }
}

int getTextsLanguage(int code, const std::string& systemLocale) {
    if (code != 5) {
        return code;
    }
    // A locale read as "system" or "steam" would send the texts round in a circle.
    const int language = getLanguageCode(systemLocale);
    return language == 5 ? 0 : language;
}
