#include "game/shell/Texts.h"

#include "engine/core/Platform.h"
#include "engine/core/System.h"
#include "game/shell/GameData.h"
#include "game/shell/Languages.h"
#include "game/shell/TextsContent.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// Fills the entries that are the same in every language.
void fillFixedTexts(Texts& texts) {
    // Who made what: the studio wrote the code and synthesised every sound and piece of
    // music with its own tools; the pictures are public-domain drawings of the
    // Openclipart community; the fonts are Quicksand and Comfortaa (assets/LICENCES.md).
    // The special thanks name the free libraries the game and its tools are built on.
    Texts::Credits& credits = texts.credits;
    credits.names = {"The Quillmoor Team", "The Openclipart Community",
                     "The Quicksand and Comfortaa Project Authors"};
    credits.makerName = "Quillmoor Studio";
    credits.additionalSupportNames = {"The Debian Project", "The Mesa 3D Project"};
    credits.specialThanksNames = {"GLFW\t·\tlibepoxy", "FreeType", "SDL",
                                  "libogg\t·\tlibvorbis", "libzip\t·\tzlib", "{fmt}",
                                  "RapidJSON", "UTF8-CPP", "GLM", "stb"};

    // The step i gives (1 + i / 20) x 100 %. Computed in single precision, v can land a
    // hair below or above the whole number; the thresholds put it back.
    for (int i = -10; i <= 10; ++i) {
        const float v = (static_cast<float>(i) * 0.5f / 10.0f + 1.0f) * 100.0f;
        const float fraction = v - std::floor(v);
        const int whole = static_cast<int>(v);
        if (1.0f - fraction < 0.1f) {
            texts.menu.brightnessLabels.push_back(fmt::format("{}%", whole + 1));
        } else if (fraction > 0.1f) {
            texts.menu.brightnessLabels.push_back(fmt::format("{:.1f}%", whole + 0.5f));
        } else {
            texts.menu.brightnessLabels.push_back(fmt::format("{}%", whole));
        }
    }

    // clang-format off
    texts.levelNames = {
        "Voyage", "Seahorse", "Corn Rose", "Reborn", "Oasis", "Confusion", "Under the Sea",
        "In a Nutshell", "Minefield", "Gigabat", "Cornucopia", "Purity", "Agony", "Path",
        "Caribbean", "Shrubbery", "Bed of Roses", "Flying Fish", "Dragon Root", "Ouroboros",
        "Shooting Star", "Hedgedog", "Inside the Core", "Anomaly", "Hydra", "Decoy", "Cornelius",
        "Lack of Luck", "Anemone", "Memories", "Blackberry", "Phoenix", "Statue", "Abyss",
        "Journey", "Mask", "Bloom", "Piranha Bites", "Common Wealth", "Greed",
        "Laurel of Victory", "Friend of Mime", "Elven Leaf", "Guardian", "Apple", "Blueberry",
        "Ancient\tRuins", "Chestnut", "Schrödinger’s\tCat", "Water Lily", "Black Swan",
        "Telephant", "Cocoon", "Horizon", "Who Knows?", "Spring Field", "Highway to Space",
        "Departure", "Mace & Magic", "Descent", "Wave", "Amnesia", "Birdcage", "Flower Power",
        "Wrong Number", "Toucan", "Bad Egg", "Bud’s Buddy", "Mr. Octopus", "Paradise", "Baroque",
        "Stonecrop", "Ritual", "Gravity", "Wish", "Kraken", "Jealous Fish", "Masquerade",
        "Awakening", "Baby on Board", "Lost\tPride", "Lagoon", "Orphan", "Origins", "Sealed",
        "Bound", "Toxicity", "Penguin’s Lair", "Slow &\tCalm", "Bleeding Edge", "Secret",
        "Sacrifice", "Grub", "Sands of Time", "Forbidden", "Moth", "Witness", "Genesis", "Echoes",
        "Prophecy"
    };
    // clang-format on

    // Code points that the game font draws as gamepad buttons.
    texts.menu.buttonA = "|\u2DE0|";
    texts.menu.buttonB = "|\u2DE1|";
    texts.menu.buttonStart = "\u2DEB";
}

void resolveDurations(std::vector<Subtitle>& subtitles) {
    for (Subtitle& subtitle : subtitles) {
        if (subtitle.duration < 0.0f) {
            subtitle.duration = getSubtitleDuration(subtitle.text);
        }
    }
}

} // namespace

float getSubtitleDuration(const std::string& text) {
    // Every UTF-8 code point has exactly one byte that is not a continuation byte
    // (10xxxxxx); counting those never reads past a damaged sequence.
    std::size_t codePoints = 0;
    for (const char byte : text) {
        if ((static_cast<unsigned char>(byte) & 0xC0u) != 0x80u) {
            ++codePoints;
        }
    }
    return 4.25f + 0.0525f * static_cast<float>(codePoints);
}

void Texts::load(GameData* gameData, int languageCode) {
#if VN_MACOS
    const std::string systemLocale = languageCode == 5 ? vn::getLocale() : std::string();
#else
    // Elsewhere the system choice is English.
    const std::string systemLocale;
#endif
    language = getTextsLanguage(languageCode, systemLocale);

    if (gameData != nullptr) {
        gameData->fontName = "@Fonts/Font.otf";
        gameData->titleFontName = "@Fonts/TitleFont.1.vnf";
        gameData->secondTitleFontName = "@Fonts/TitleFont.1.vnf";
    }

    credits.additionalSupportNames.clear();
    credits.specialThanksNames.clear();
    endOfLevel.tips.clear();
    menu.difficultyDescriptions.clear();
    menu.difficultyNames.clear();
    menu.brightnessLabels.clear();
    introSubtitles.clear();
    for (std::vector<Subtitle>& lines : chapterSubtitles) {
        lines.clear();
    }
    for (std::vector<std::string>& lines : tooltipTexts) {
        lines.clear();
    }
    for (std::vector<std::string>& lines : tutorialTexts) {
        lines.clear();
    }
    languageIds.clear();
    languageNames.clear();

    fillFixedTexts(*this);
    switch (language) {
    case 0:
        fillEnglishTexts(*this);
        break;
    case 1:
        fillCzechTexts(*this);
        break;
    case 2:
    case 3:
    case 4:
        fillPlaceholderTexts(*this);
        break;
    default:
        break;
    }

    languageIds = {0, 1};
    languageNames = {"English", "Čeština"};

    resolveDurations(introSubtitles);
    for (std::vector<Subtitle>& lines : chapterSubtitles) {
        resolveDurations(lines);
    }
}
