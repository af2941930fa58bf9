#include "game/puzzle/tutorial/TutorialText.h"

#include "game/puzzle/tutorial/TutorialScripts.h"
#include "game/shell/Texts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

Texts englishTexts() {
    Texts texts;
    texts.load(nullptr, 0);
    return texts;
}

struct ControlCase {
    Controls controls;
    std::string line;
};

// The mouse reads the keyboard's line: with the mouse in hand the player still needs the
// keys to select a block.
TEST(TutorialTextTest, TheControlLineNamesTheControlsOfTheScheme) {
    const Texts texts = englishTexts();
    const std::string keyboard = "Use your mouse, or select a block using the arrow keys and "
                                 "press the space key to push it.";
    const std::vector<ControlCase> cases = {
        {Controls::Mouse, keyboard},
        {Controls::Keyboard, keyboard},
        {Controls::Gamepad, "Use the left stick to select a block and press |\u2DE0| to push it."},
    };
    for (const ControlCase& c : cases) {
        EXPECT_EQ(
            tutorialLine(texts, TutorialType::Normal, TutorialTooltip::controlLine, c.controls),
            c.line)
            << static_cast<int>(c.controls);
    }
}

// The gamepad's button glyph is the one marked segment of its control line: the glyph
// alone takes the control colour, the stick's name keeps the label's.
TEST(TutorialTextTest, ThePadButtonIsTheMarkedSegment) {
    const MarkedText marked = extractSegments(tutorialLine(
        englishTexts(), TutorialType::Normal, TutorialTooltip::controlLine, Controls::Gamepad));
    EXPECT_EQ(marked.text, "Use the left stick to select a block and press \u2DE0 to push it.");
    // Glyphs without spaces: "Usetheleftsticktoselectablockandpress" is 37.
    ASSERT_EQ(marked.segments.size(), 1u);
    EXPECT_EQ(marked.segments[0], std::make_pair(37, 38));
}

struct SegmentCase {
    const char* text;
    const char* plain;
    std::vector<std::pair<int, int>> segments;
};

TEST(TutorialTextTest, EverySegmentIsTakenOutOfItsBarsInOrder) {
    const std::vector<SegmentCase> cases = {
        {"See? All the blocks are |charged| now.",
         "See? All the blocks are charged now.",
         {{19, 26}}},
        {"|one| and |two|", "one and two", {{0, 3}, {6, 9}}},
        {"no marks", "no marks", {}},
        {"a lone | bar", "a lone | bar", {}},
        // An empty segment at the very start still counts as found.
        {"||x |y|", "x y", {{0, 0}, {1, 2}}},
    };
    for (const SegmentCase& c : cases) {
        const MarkedText marked = extractSegments(c.text);
        EXPECT_EQ(marked.text, c.plain) << c.text;
        EXPECT_EQ(marked.segments, c.segments) << c.text;
    }
}

// Every tooltip of every script has its line in every language, and no control marker is
// left for the player to read.
TEST(TutorialTextTest, EveryLanguageHoldsEveryLineTheScriptsShow) {
    for (int language = 0; language <= 5; ++language) {
        Texts texts;
        texts.load(nullptr, language);
        for (int kind = 0; kind < tutorialTypeCount; ++kind) {
            const auto type = static_cast<TutorialType>(kind);
            for (const TutorialStep& step : tutorialScript(type).steps) {
                for (const StepOperation& operation : step.operations) {
                    if (operation.action != StepAction::ShowTooltip) {
                        continue;
                    }
                    for (const Controls controls : {Controls::Keyboard, Controls::Gamepad}) {
                        const std::string line =
                            tutorialLine(texts, type, operation.tooltip.line, controls);
                        EXPECT_FALSE(line.empty())
                            << "language " << language << ", " << kind << " " << step.name;
                        EXPECT_EQ(line.find("#Move"), std::string::npos) << line;
                        EXPECT_EQ(line.find("#Select"), std::string::npos) << line;
                    }
                }
            }
        }
    }
}

TEST(TutorialTextTest, ALineTheTextsDoNotHoldIsEmpty) {
    const Texts texts = englishTexts();
    EXPECT_EQ(tutorialLine(texts, TutorialType::Square, 1, Controls::Keyboard), "");
    EXPECT_EQ(tutorialLine(texts, TutorialType::Square, -2, Controls::Keyboard), "");
    EXPECT_EQ(tutorialLine(Texts{}, TutorialType::Normal, TutorialTooltip::controlLine,
                           Controls::Gamepad),
              "");
}

} // namespace
