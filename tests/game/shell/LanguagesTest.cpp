/*
 * Checks the mapping from language names to codes and back, and how a code chooses the text
 * language given a locale string.
 */
#include "game/shell/Languages.h"

#include <gtest/gtest.h>

namespace {

// Only the exact lowercase forms "cs_CZ", "cs-cz" and "czech" give 1, and "steam" and "system"
// give 5. Everything else in this table, other languages' names and "" included, gives 0.
TEST(LanguagesTest, CodesOfNamesAreExactAndCaseSensitive) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"cs_CZ", 1},  {"cs-cz", 1},  {"czech", 1},   {"Czech", 0},   {"cs-CZ", 0},
        {"fr_FR", 0},  {"fr-fr", 0},  {"french", 0},  {"de_DE", 0},   {"de-de", 0},
        {"german", 0}, {"es_ES", 0},  {"es-es", 0},   {"spanish", 0}, {"steam", 5},
        {"system", 5}, {"System", 0}, {"english", 0}, {"", 0},        {"czech ", 0},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(getLanguageCode(name), code) << "'" << name << "'";
    }
}

TEST(LanguagesTest, NamesOfCodes) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{0, "english"}, {1, "czech"},  {2, "french"},  {3, "german"},
                 {4, "spanish"}, {5, "system"}, {6, "english"}, {-1, "english"}};
    // Codes outside 0 to 5, such as 6 and -1, give "english".
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(getLanguageName(code), name) << code;
    }
}

TEST(LanguagesTest, SystemChoiceTakesTheLanguageOfTheLocale) {
    const struct {
        int code;
        const char* locale;
        int language;
    } cases[] = {
        {5, "cs_CZ", 1}, {5, "en_US", 0},  {5, "en_GB", 0},  {5, "fr_FR", 0}, {5, "de_DE", 0},
        {5, "cs", 0},    {5, "cs_CZ@calendar=gregorian", 0}, {5, "", 0},      {5, "system", 0},
        {5, "steam", 0}, {0, "cs_CZ", 0}, {1, "", 1},        {1, "en_US", 1}, {4, "cs_CZ", 4},
    };
    // Code 5 yields 1 only for the exact locale "cs_CZ" and 0 for all others; any other code
    // passes through unchanged, e.g. 4 with "cs_CZ" stays 4.
    for (const auto& c : cases) {
        EXPECT_EQ(getTextsLanguage(c.code, c.locale), c.language)
            << c.code << " '" << c.locale << "'";
    }
}

} // namespace
