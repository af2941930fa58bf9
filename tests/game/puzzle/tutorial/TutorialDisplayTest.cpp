// Each tutorial at its first step, drawn under Xvfb at 1920 x 1080 with the game's own
// frames, font and the blurred picture of the level that opens it, over the level's
// scenery; kept as build/tests/screenshots/Tutorial<Kind>.png.
#include "game/menus/Tooltip.h"
#include "game/puzzle/Hint.h"
#include "game/puzzle/tutorial/Tutorial.h"
#include "tests/game/support/HostScenes.h"
#include "tests/game/support/InterfaceDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using uitest::GameHostScene;
using uitest::InterfaceDisplaySuite;

struct Kind {
    TutorialType type;
    const char* name;
    int level;         // the level whose first visit opens it
    const char* first; // its first step
};

constexpr std::array<Kind, 6> kinds{{
    {TutorialType::Normal, "Normal", 1, "N1"},
    {TutorialType::Extra, "Extra", 2, "E1"},
    {TutorialType::Square, "Square", 11, "Q1"},
    {TutorialType::Directional, "Directional", 31, "D1"},
    {TutorialType::Explosive, "Explosive", 41, "X1"},
    {TutorialType::Special, "Special", 71, "SP1"},
}};

class TutorialDisplayTest : public InterfaceDisplaySuite,
                            public testing::WithParamInterface<Kind> {};

// The board stands in the middle, lit blocks and all; the Normal tutorial's first words
// are up, the others mark the block to push; the prompt names Escape.
TEST_P(TutorialDisplayTest, AtItsFirstStep) {
    const Kind& kind = GetParam();
    GameHostScene* game = openInterface<GameHostScene>(std::string("Tutorial") + kind.name);
    gameData.currentLevel = kind.level;
    gameData.color = {90, 200, 255, 255};
    gameData.controls = Controls::Keyboard;
    addBackdrop(game, {70, 110, 170, 255});
    auto* output = game->create<vn::Node>(static_cast<vn::Node*>(game), 3);
    output->setName("Output");
    auto* tutorial = game->create<Tutorial>(kind.type, false, output, 2);
    tutorial->setTransformationalParent(game);

    for (int frames = 0; frames < 60 * 8 && tutorial->getStepName() != kind.first; ++frames) {
        step(1.0f / 60.0f);
    }
    ASSERT_EQ(tutorial->getStepName(), kind.first);
    step(2.0f); // the tooltip or the marker is in

    const vn::test::Screenshot shot = keepScreenshot(std::string("Tutorial") + kind.name);
    const vn::Rect<float> board{760.0f, 340.0f, 400.0f, 400.0f};
    EXPECT_GT(brightPixels(shot, board, 150), 2000) << "the blocks";
    // Darkened behind the board: the level's scenery is veiled.
    const vn::test::Pixel corner = shot.at(40, 40);
    EXPECT_LT(corner.b, 170);
    if (kind.type == TutorialType::Normal) {
        EXPECT_TRUE(tutorial->tooltip->shown);
    } else {
        EXPECT_GT(tutorial->targetMarker->getOpacity(), 0.99f);
    }
    const vn::Rect<float> prompt{480.0f, 880.0f, 960.0f, 80.0f};
    EXPECT_GT(brightPixels(shot, prompt, 170), 100) << "the skip prompt";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TutorialDisplayTest, testing::ValuesIn(kinds),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
