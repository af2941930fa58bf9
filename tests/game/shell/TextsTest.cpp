#include "game/shell/Texts.h"

#include "game/shell/GameData.h"
#include "tests/game/shell/ForEachText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::size_t> sizes(const auto& lists) {
    std::vector<std::size_t> result;
    for (const auto& list : lists) {
        result.push_back(list.size());
    }
    return result;
}

// Every list of the record with its size.
struct Counts {
    std::size_t additionalSupportNames, specialThanksNames, tips, difficultyDescriptions,
        difficultyNames, brightnessLabels, introSubtitles, languageIds, languageNames;
    std::vector<std::size_t> descriptionLines, chapterSubtitles, tooltipTexts, tutorialTexts;

    explicit Counts(const Texts& texts)
        : additionalSupportNames(texts.credits.additionalSupportNames.size()),
          specialThanksNames(texts.credits.specialThanksNames.size()),
          tips(texts.endOfLevel.tips.size()),
          difficultyDescriptions(texts.menu.difficultyDescriptions.size()),
          difficultyNames(texts.menu.difficultyNames.size()),
          brightnessLabels(texts.menu.brightnessLabels.size()),
          introSubtitles(texts.introSubtitles.size()), languageIds(texts.languageIds.size()),
          languageNames(texts.languageNames.size()),
          descriptionLines(sizes(texts.menu.difficultyDescriptions)),
          chapterSubtitles(sizes(texts.chapterSubtitles)), tooltipTexts(sizes(texts.tooltipTexts)),
          tutorialTexts(sizes(texts.tutorialTexts)) {}
};

void expectCounts(const Texts& texts, std::vector<std::size_t> chapterLines) {
    const Counts counts(texts);
    EXPECT_EQ(counts.additionalSupportNames, 2u);
    EXPECT_EQ(counts.specialThanksNames, 10u); // two screens of the credits
    EXPECT_EQ(counts.tips, 15u);
    EXPECT_EQ(counts.difficultyDescriptions, 3u);
    EXPECT_EQ(counts.descriptionLines, (std::vector<std::size_t>{5, 5, 5}));
    EXPECT_EQ(counts.difficultyNames, 3u);
    EXPECT_EQ(counts.brightnessLabels, 21u);
    EXPECT_EQ(counts.introSubtitles, 7u);
    EXPECT_EQ(counts.chapterSubtitles, chapterLines);
    EXPECT_EQ(counts.tooltipTexts, (std::vector<std::size_t>{4, 4, 1, 2}));
    EXPECT_EQ(counts.tutorialTexts, (std::vector<std::size_t>{9, 5, 1, 2, 4, 3}));
    EXPECT_EQ(counts.languageIds, 2u);
    EXPECT_EQ(counts.languageNames, 2u);
}

std::vector<std::string> allTexts(const Texts& texts) {
    std::vector<std::string> result;
    forEachText(texts,
                [&](const std::string&, const std::string& text) { result.push_back(text); });
    return result;
}

bool validUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC2 ? 2
                                                  : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

int occurrences(const std::string& text, const std::string& needle) {
    int found = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++found;
    }
    return found;
}

TEST(TextsTest, EveryListHasItsCountAfterTwoLoads) {
    Texts texts;
    for (int language : {0, 0, 1, 1, 5, 0}) {
        texts.load(nullptr, language);
        expectCounts(texts, language == 1 ? std::vector<std::size_t>{6, 4, 5, 6, 7}
                                          : std::vector<std::size_t>{6, 4, 5, 5, 7});
    }
}

TEST(TextsTest, SystemLanguageIsEnglishAndStoredAsZero) {
    Texts english;
    english.load(nullptr, 0);
    Texts system;
    system.load(nullptr, 5);
    EXPECT_EQ(system.language, 0);
    EXPECT_EQ(allTexts(system), allTexts(english));
    EXPECT_EQ(system.versionFormat, "Version {}");
    EXPECT_EQ(system.menu.play, "Play");
    EXPECT_EQ(system.presentsLine, "Quillmoor Studio presents");
    EXPECT_EQ(system.menu.chapterNames[4], "Chapter 5");
    EXPECT_EQ(system.menu.tutorialNames[0], "Tutorial 1");
    EXPECT_EQ(system.skipPrompts[2], "Press \u2DEB to skip");
    EXPECT_EQ(system.controlNames[Texts::UndoControl][2], "|\u2DE1|");
    EXPECT_EQ(system.controlNames[Texts::SelectControl][2], "|\u2DE0|");
    EXPECT_EQ(system.continuePrompt, "Press any button");
    EXPECT_EQ(system.finishPrompt, "Press any button");
}

TEST(TextsTest, CzechTexts) {
    Texts texts;
    texts.load(nullptr, 1);
    EXPECT_EQ(texts.language, 1);
    EXPECT_EQ(texts.versionFormat, "Verze {}");
    EXPECT_EQ(texts.presentsLine, "Quillmoor Studio představuje");
    EXPECT_EQ(texts.menu.chapterNames[0], "Kapitola 1");
    EXPECT_EQ(texts.menu.tutorialNames[5], "Tutoriál 6");
    EXPECT_EQ(texts.skipPrompts[2].find("\u2DEB"), std::string::npos);
    EXPECT_EQ(texts.menu.windowed, "Okno");
    EXPECT_EQ(texts.languageNames, (std::vector<std::string>{"English", "Čeština"}));
    EXPECT_EQ(texts.languageIds, (std::vector<std::int32_t>{0, 1}));

    // The fourth chapter ending has one line more in Czech; the rest pairs up.
    Texts english;
    english.load(nullptr, 0);
    texts.chapterSubtitles[3].clear();
    english.chapterSubtitles[3].clear();
    const std::vector<std::string> czech = allTexts(texts);
    const std::vector<std::string> reference = allTexts(english);
    ASSERT_EQ(czech.size(), reference.size());
    for (std::size_t i = 0; i < czech.size(); ++i) {
        EXPECT_TRUE(validUtf8(czech[i])) << czech[i];
        EXPECT_EQ(czech[i].empty(), reference[i].empty()) << czech[i] << " / " << reference[i];
    }
}

// Translations keep the markers that the code showing them replaces, in the same
// places: a word between two bars, "#", "#Undo", "#Move", "#Select", "#Chapter " and
// "{}". The fourth chapter ending differs in length and is compared on its own.
TEST(TextsTest, CzechKeepsEveryMarker) {
    Texts czech;
    czech.load(nullptr, 1);
    Texts english;
    english.load(nullptr, 0);
    czech.chapterSubtitles[3].clear();
    english.chapterSubtitles[3].clear();
    std::vector<std::pair<std::string, std::string>> names;
    forEachText(czech, [&](const std::string& name, const std::string& text) {
        names.emplace_back(name, text);
    });
    const std::vector<std::string> reference = allTexts(english);
    ASSERT_EQ(names.size(), reference.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (const char* marker : {"|", "#", "#Undo", "#Move", "#Select", "{}"}) {
            EXPECT_EQ(occurrences(names[i].second, marker), occurrences(reference[i], marker))
                << names[i].first << ": '" << names[i].second << "' / '" << reference[i]
                << "' marker " << marker;
        }
        EXPECT_EQ(names[i].second.rfind("#Chapter ", 0), reference[i].rfind("#Chapter ", 0))
            << names[i].first;
    }
}

// A story line that ends in "…" continues in the next one, so it is never the last
// line of its list, and the next line goes on in lower case.
TEST(TextsTest, ContinuedStoryLinesGoOnInTheNextLine) {
    for (int language : {0, 1}) {
        Texts texts;
        texts.load(nullptr, language);
        std::vector<const std::vector<Subtitle>*> lists = {&texts.introSubtitles};
        for (const auto& chapter : texts.chapterSubtitles) {
            lists.push_back(&chapter);
        }
        for (const auto* list : lists) {
            ASSERT_FALSE(list->empty());
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string& text = (*list)[i].text;
                if (text.ends_with("…")) {
                    ASSERT_LT(i + 1, list->size()) << text;
                    const char next = (*list)[i + 1].text.front();
                    EXPECT_TRUE(next >= 'a' && next <= 'z') << (*list)[i + 1].text;
                }
            }
            EXPECT_FALSE(list->back().text.ends_with("…")) << list->back().text;
        }
    }
}

TEST(TextsTest, ReservedLanguagesFillPlaceholders) {
    Texts texts;
    texts.load(nullptr, 1);
    texts.load(nullptr, 3);
    EXPECT_EQ(texts.language, 3);
    expectCounts(texts, {6, 4, 5, 5, 7});
    EXPECT_EQ(texts.versionFormat, "{}");
    for (const std::string& text : allTexts(texts)) {
        if (!text.empty()) {
            EXPECT_EQ(text, ".");
        }
    }
    for (const auto& chapter : texts.chapterSubtitles) {
        for (const Subtitle& line : chapter) {
            EXPECT_EQ(line.text, "");
            EXPECT_FLOAT_EQ(line.duration, 4.25f);
        }
    }
    EXPECT_EQ(texts.introSubtitles[0].text, ".");
    EXPECT_EQ(texts.levelNames[48], "Schrödinger’s\tCat");
    EXPECT_EQ(texts.credits.makerName, "Quillmoor Studio");
}

TEST(TextsTest, UnknownLanguageFillsOnlyTheFixedEntries) {
    Texts texts;
    texts.load(nullptr, 0);
    texts.load(nullptr, 9);
    EXPECT_EQ(texts.language, 9);
    EXPECT_TRUE(texts.endOfLevel.tips.empty());
    EXPECT_TRUE(texts.tutorialTexts[0].empty());
    EXPECT_EQ(texts.versionFormat, "Version {}"); // left from the last load
    EXPECT_EQ(texts.menu.brightnessLabels.size(), 21u);
    EXPECT_EQ(texts.languageNames.size(), 2u);
}

TEST(TextsTest, BrightnessLabelsAreWholePercentages) {
    Texts texts;
    texts.load(nullptr, 1);
    std::vector<std::string> expected;
    for (int percent = 50; percent <= 150; percent += 5) {
        expected.push_back(std::to_string(percent) + "%");
    }
    EXPECT_EQ(texts.menu.brightnessLabels, expected);
}

TEST(TextsTest, SubtitleDurationsFromCodePoints) {
    EXPECT_FLOAT_EQ(getSubtitleDuration("It was all of us."), 5.1425f);
    EXPECT_EQ(getSubtitleDuration("It was all of us."), 4.25f + 0.0525f * 17.0f);
    EXPECT_EQ(getSubtitleDuration("Wait…"), 4.25f + 0.0525f * 5.0f); // "…" is one code point
    EXPECT_EQ(getSubtitleDuration("Čeština"), 4.25f + 0.0525f * 7.0f);
    EXPECT_EQ(getSubtitleDuration(""), 4.25f);

    Texts texts;
    texts.load(nullptr, 0);
    EXPECT_EQ(texts.chapterSubtitles[4][5].text, "It was all of us.");
    EXPECT_FLOAT_EQ(texts.chapterSubtitles[4][5].duration, 5.1425f);
    for (int language : {0, 1}) {
        texts.load(nullptr, language);
        std::vector<float> intro;
        for (const Subtitle& line : texts.introSubtitles) {
            intro.push_back(line.duration);
        }
        EXPECT_EQ(intro, (std::vector<float>{5.75f, 5.75f, 3.75f, 5.0f, 5.75f, 5.75f, 5.375f}));
        for (const auto& chapter : texts.chapterSubtitles) {
            for (const Subtitle& line : chapter) {
                EXPECT_EQ(line.duration, getSubtitleDuration(line.text)) << line.text;
            }
        }
    }
}

TEST(TextsTest, FixedEntriesAndFontNames) {
    GameData gameData;
    gameData.texts.load(&gameData, 1);
    EXPECT_EQ(gameData.fontName, "@Fonts/Font.otf");
    EXPECT_EQ(gameData.titleFontName, "@Fonts/TitleFont.1.vnf");
    EXPECT_EQ(gameData.secondTitleFontName, "@Fonts/TitleFont.1.vnf");

    const Texts& texts = gameData.texts;
    EXPECT_EQ(texts.levelNames[0], "Voyage");
    EXPECT_EQ(texts.levelNames[99], "Prophecy");
    EXPECT_EQ(texts.menu.buttonA, "|\u2DE0|");
    EXPECT_EQ(texts.menu.buttonB, "|\u2DE1|");
    EXPECT_EQ(texts.menu.buttonStart, "\u2DEB");
    EXPECT_EQ(texts.credits.makerName, "Quillmoor Studio");
    EXPECT_NE(texts.menu.closingLine.find("Quillmoor Studio"), std::string::npos);
    EXPECT_EQ(texts.credits.roles[0], "Grafika\t·\tDesign\t·\tProgramování\t·\tZvuk\t·\tHudba");
}

TEST(TextsTest, TheCreditsNamesAreTheSameInEveryLanguage) {
    Texts english;
    english.load(nullptr, 0);
    EXPECT_EQ(english.credits.roles[1], "Pictures");
    EXPECT_EQ(english.credits.names[1], "The Openclipart Community");
    EXPECT_EQ(english.credits.specialThanksNames.front(), "GLFW\t·\tlibepoxy");
    for (int language : {1, 3}) {
        Texts other;
        other.load(nullptr, language);
        EXPECT_EQ(other.credits.names, english.credits.names) << language;
        EXPECT_EQ(other.credits.makerName, english.credits.makerName) << language;
        EXPECT_EQ(other.credits.additionalSupportNames, english.credits.additionalSupportNames)
            << language;
        EXPECT_EQ(other.credits.specialThanksNames, english.credits.specialThanksNames)
            << language;
    }
    Texts czech;
    czech.load(nullptr, 1);
    for (std::size_t i = 0; i < english.credits.roles.size(); ++i) {
        EXPECT_NE(czech.credits.roles[i], english.credits.roles[i]) << "translated: " << i;
    }
}

} // namespace
