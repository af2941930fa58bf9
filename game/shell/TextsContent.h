#pragma once

#include "game/shell/Texts.h"

#include <array>

// Seconds on screen of the seven intro lines, the same in every language: the intro's
// script is timed by them.
inline constexpr std::array<float, 7> introDurations = {5.75f, 5.75f, 3.75f, 5.0f,
                                                        5.75f, 5.75f, 5.375f};

// The compiled texts of each language. Each function sets every entry that is not
// fixed, lists included (the caller has emptied them); subtitles of the chapter endings
// carry the duration -1, which Texts::load works out from the text.

void fillEnglishTexts(Texts& texts);
void fillCzechTexts(Texts& texts);
// The reserved languages: "." for every text, empty chapter-ending lines, "{}" as the
// version format; the lists have the English counts.
void fillPlaceholderTexts(Texts& texts);
