#pragma once

#include <string>

// Language codes of the settings: 0 English, 1 Czech, 2 French, 3 German, 4 Spanish,
// 5 system (which the texts show as English).

// The code of a language name in the settings file, compared exactly (case matters):
// "cs_CZ", "cs-cz", "czech" give 1; "steam", "system" give 5; everything else gives 0,
// the French, German and Spanish names too, since the game has no texts for them.
[[nodiscard]] int getLanguageCode(const std::string& name);

// The name written for a code: 1 "czech", 2 "french", 3 "german", 4 "spanish",
// 5 "system", any other "english".
[[nodiscard]] std::string getLanguageName(int code);

// The language of the texts for a settings code: the code itself, except that 5
// (system) takes the system's locale identifier ("cs_CZ", as getLanguageCode reads it)
// and gives English for every locale without texts. An empty locale (systems whose
// system choice is always English) gives English.
[[nodiscard]] int getTextsLanguage(int code, const std::string& systemLocale);
