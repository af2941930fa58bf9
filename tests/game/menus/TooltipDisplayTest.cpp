// A tooltip with its arrow and "next" tab, drawn under Xvfb with the game's own frames and
// font; the screen is kept as build/tests/screenshots/Tooltip.png.

#include "game/menus/Tooltip.h"
#include "tests/game/support/InterfaceDisplay.h"

#include <gtest/gtest.h>

namespace {

using uitest::InterfaceDisplaySuite;

class TooltipDisplayTest : public InterfaceDisplaySuite {};

TEST_F(TooltipDisplayTest, BubbleWithItsArrowTextAndTabIsDrawnOverTheScene) {
    vn::Scene* scene = openInterface<vn::Scene>("Tooltip");
    addBackdrop(scene, {150, 170, 200, 255});
    auto* tooltip = scene->create<Tooltip>(true, static_cast<vn::Node*>(scene), 40);
    tooltip->setPosition({960.0f, 420.0f});
    tooltip->show("Here you can find your current progress and the goal for this level.",
                  gameData.texts.continuePrompt, 1, 0.0f, 0.0f, 0.0f);
    step(4.0f); // the tab has grown out, the prompt pulses
    ASSERT_TRUE(tooltip->dismissable);

    const vn::test::Screenshot shot = keepScreenshot("Tooltip");
    ASSERT_EQ(shot.width, 1920);
    const vn::Vector2<float> centre = tooltip->getPosition();
    const vn::Vector2<float> size = tooltip->getBubbleSize();

    // The text is bright on the dark bubble; the bubble darkens the scene behind it.
    const vn::Rect<float> text = tooltip->label->getBoundingBox(true);
    EXPECT_GT(brightPixels(shot, text, 200), 200) << "the text";
    const vn::test::Pixel inside =
        shot.at(static_cast<int>(centre.x - size.x * 0.5f + 8.0f), static_cast<int>(centre.y));
    const vn::test::Pixel outside = shot.at(100, 1000);
    EXPECT_LT(inside.b, outside.b / 2) << "the bubble is nearly black";
    EXPECT_GT(outside.b, 60) << "the scene around it";

    // The prompt sits in the tab below the bubble's right end.
    const vn::Rect<float> prompt = tooltip->nextLabel->getBoundingBox(true);
    EXPECT_GT(prompt.y, centre.y + size.y * 0.5f - 2.0f);
    EXPECT_GT(brightPixels(shot, prompt, 120), 100) << "the prompt";
    // The arrow points up from the top edge at the point given.
    const vn::Rect<float> arrow = tooltip->arrow->getBoundingBox(true);
    EXPECT_LT(arrow.y, centre.y - size.y * 0.5f);
    EXPECT_NEAR(arrow.x + arrow.width * 0.5f, 960.0f, 2.0f);
    // The outline runs down the right side without a gap from the bubble to the tab.
    const int right = static_cast<int>(centre.x + size.x * 0.5f) + 3;
    for (int y = static_cast<int>(centre.y - size.y * 0.5f) + 16; y < static_cast<int>(prompt.y);
         y += 4) {
        EXPECT_LT(shot.at(right, y).b, outside.b * 3 / 4) << "at y " << y;
    }
}

} // namespace
