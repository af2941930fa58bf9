/*
 * Tests for Tooltip, a bubble whose width comes from its text or its "next" tab and whose height
 * stays fixed. Expected widths are measured with a probe Label in the same font. The tests follow
 * show() through its delayed fade-in and "Tooltip/In" sound to the tab growing with a panned
 * "Tooltip/Next" sound, after which the bubble becomes dismissable. They also check the arrow on
 * the top or bottom edge, the hide callbacks and their delay, re-showing during a fade, and
 * scaling across resolutions.
 */
#include "game/menus/Tooltip.h"

#include "tests/game/support/InterfaceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using uitest::InterfaceFixture;
using Names = std::vector<std::string>;

class TooltipTest : public InterfaceFixture {
protected:
    // The sounds flag decides only whether "Tooltip/In" is played; the "Tooltip/Next" sound plays
    // either way. The tooltip is placed at the centre of the 1920 × 1080 view.
    Tooltip* make(bool sounds = true) {
        auto* tooltip = scene->create<Tooltip>(sounds, static_cast<vn::Node*>(scene), 40);
        tooltip->setPosition({960.0f, 540.0f});
        return tooltip;
    }
    // The width of text in the tooltip's font at size.
    float width(const std::string& text, unsigned size) {
        // Measures text the way the tooltip's own labels do, so expected sizes follow the font
        // rather than fixed numbers.
        vn::Label probe(text, gameData.fontName, size, &core);
        return probe.getSize().x;
    }
};

TEST_F(TooltipTest, BubbleFitsItsTextOrItsTab) {
    const std::string prompt = gameData.texts.continuePrompt;
    // The tab is 36 plus the prompt width at size 24. The bubble is the wider of the text width at
    // size 26 plus 36, and the tab plus 32, rounded. For "Hi" the tab wins; for the long text the
    // text wins; with no prompt the tab is 36, so the floor is 68.
    const float tab = 36.0f + width(prompt, 24);
    const std::string longText = "Collecting the star is optional. Doing so can make the "
                                 "puzzle more difficult to solve.";
    const struct {
        std::string text;
        std::string next;
        float width;
        float height;
    } cases[] = {
        {"Hi", prompt, std::round(32.0f + tab), 60.0f}, // the tab sets the width
        {longText, prompt, std::round(36.0f + width(longText, 26)), 60.0f},
        {"Hi", "", std::round(std::max(36.0f + width("Hi", 26), 32.0f + 36.0f)), 60.0f},
    };
    Tooltip* tooltip = make();
    for (const auto& c : cases) {
        tooltip->layout(c.text, c.next);
        EXPECT_EQ(tooltip->getBubbleSize(), vn::Vector2<float>(c.width, c.height)) << c.text;
        // The body sprite is scaled to the bubble size and shifted left by half its width, which
        // centres it on the tooltip. The tab hangs at the right end, 30 down, which is half the 60
        // height.
        EXPECT_EQ(tooltip->body->getScale(), tooltip->getBubbleSize());
        EXPECT_FLOAT_EQ(tooltip->body->getPosition().x, -c.width * 0.5f);
        EXPECT_EQ(tooltip->label->getString(), c.text);
        // The tab size is computed even when next is empty, from the 36 margin alone.
        EXPECT_EQ(tooltip->getTabSize(), vn::Vector2<float>(36.0f + width(c.next, 24), 56.0f));
        EXPECT_EQ(tooltip->tab->getPosition(), vn::Vector2<float>(c.width * 0.5f, 30.0f));
    }

    // The bubble is one line high whatever the text: more lines change only the width.
    tooltip->layout("First line\nA second, longer line\nThird", prompt);
    EXPECT_EQ(tooltip->getBubbleSize().y, 60.0f);
}

TEST_F(TooltipTest, TextLabelIsASiblingThatMovesWithTheBubble) {
    Tooltip* tooltip = make();
    // The label is a child of the scene, not of the tooltip, yet setPosition, move and a running
    // Move tween must all carry it along.
    EXPECT_EQ(tooltip->label->getParent(), scene);
    EXPECT_EQ(tooltip->label->getName(), "TooltipLabel");
    EXPECT_EQ(tooltip->label->getCharacterSize(), 26u);
    EXPECT_EQ(tooltip->nextLabel->getCharacterSize(), 24u);
    EXPECT_FALSE(tooltip->isVisible());
    tooltip->setPosition({300.0f, 200.0f});
    EXPECT_EQ(tooltip->label->getPosition(), vn::Vector2<float>(300.0f, 200.0f));
    tooltip->move(vn::Axis::Y, 50.0f);
    EXPECT_EQ(tooltip->label->getPosition(), vn::Vector2<float>(300.0f, 250.0f));
    tooltip->play(vn::tweens::Move::to(tooltip, {100.0f, 100.0f}, 0.1f, vn::ease::linear), 7);
    step(0.2f);
    EXPECT_EQ(tooltip->label->getPosition(), vn::Vector2<float>(100.0f, 100.0f));
}

TEST_F(TooltipTest, TabGrowsOutAndMakesTheBubbleDismissable) {
    Tooltip* tooltip = make();
    // The arguments, in order, are the text, the prompt, no arrow, no arrow offset, a 0.5 s delay
    // and no callback delay.
    tooltip->show("Here you can find your progress.", gameData.texts.continuePrompt, 0, 0.0f, 0.5f,
                  0.0f);
    EXPECT_TRUE(tooltip->shown);
    EXPECT_FALSE(tooltip->dismissable);
    // Right after show the bubble is marked shown but starts transparent at 0.75 X scale, with a
    // flat tab. The "In" sound waits for the delay: none at 0.45 s, and at 0.55 s with pan 0 for a
    // centred bubble.
    EXPECT_EQ(tooltip->getOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(tooltip->getScale(vn::Axis::X), 0.75f);
    EXPECT_EQ(tooltip->tab->getScale(vn::Axis::Y), 0.0f);
    step(0.45f);
    EXPECT_TRUE(takeSounds().empty());
    step(0.1f);
    EXPECT_EQ(takePannedSounds(), Names{"Tooltip/In 0"}) << "centred";

    // The tab starts to grow somewhere before 2.55 s, with its sound. The bubble turns dismissable
    // only between 2.55 s and 3.05 s.
    step(2.0f); // 2.55 s: the tab has started to grow, with its sound at its place
    ASSERT_EQ(takeSounds(), Names{"Tooltip/Next"});
    EXPECT_FALSE(tooltip->dismissable);
    step(0.5f);
    EXPECT_TRUE(tooltip->dismissable);
    step(2.0f);
    EXPECT_EQ(tooltip->tab->getScale(), tooltip->getTabSize());
    EXPECT_FLOAT_EQ(tooltip->getOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(tooltip->getScale(vn::Axis::X), 1.0f);
    // The prompt's opacity pulses, so only a band of 0.59 to 1.01 is checked.
    EXPECT_NEAR(tooltip->nextLabel->getOpacity(), 0.8f, 0.21f) << "the prompt pulses";
    // The outline followed the tab down.
    EXPECT_FLOAT_EQ(tooltip->corners[2]->getPosition().y, 30.0f + 56.0f);
    EXPECT_FLOAT_EQ(tooltip->edges[7]->getOpacity(), 1.0f);
}

TEST_F(TooltipTest, NextSoundPansToTheTabAndIsLeftOutWhenTheOwnerFadedTheBubble) {
    Tooltip* tooltip = make(false);
    tooltip->setPosition({1440.0f, 300.0f});
    tooltip->show("Look!", gameData.texts.continuePrompt, 0, 0.0f, 0.0f, 0.0f);
    step(2.01f);
    const Names heard = takePannedSounds();
    ASSERT_EQ(heard.size(), 1u) << "no 'Tooltip/In' without sounds; 'Tooltip/Next' regardless";
    const vn::Rect<float>& box = tooltip->tab->getBoundingBox(true);
    // The pan runs from -1 at the left edge to +1 at the right. A tab centre at 1440 would give
    // 0.5, and the tab lies right of the tooltip's centre, so the pan is above 0.5.
    const float pan = 2.0f * (box.x + box.width * 0.5f - 960.0f) / 1920.0f;
    // Panned names are "name pan", so the value starts after the 13 characters of "Tooltip/Next ".
    EXPECT_EQ(heard[0].substr(0, 13), "Tooltip/Next ");
    EXPECT_NEAR(std::stof(heard[0].substr(13)), pan, 0.02f);
    EXPECT_GT(pan, 0.5f);

    tooltip->hide();
    step(1.0f);
    clearAudio();
    tooltip->targetOpacity = 0.5f;
    tooltip->show("Look!", gameData.texts.continuePrompt, 0, 0.0f, 0.0f, 0.0f);
    // The owner's own Fade tween takes opacity away from targetOpacity. A bubble faded this way
    // must not play "Tooltip/Next" when its tab comes.
    tooltip->play(vn::tweens::Fade::to(tooltip, 0.3f, 0.1f, vn::ease::linear, 0, 1.5f), 9);
    step(2.5f);
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(TooltipTest, WithoutATabTheOwnerHidesIt) {
    Tooltip* tooltip = make();
    // With an empty prompt no tab grows: after 5 s only the "In" sound has played, the bubble is
    // not dismissable, and it is still shown until its owner hides it.
    tooltip->show("An extra move for the star.", "", 0, 0.0f, 0.0f, 0.0f);
    step(5.0f);
    EXPECT_EQ(takeSounds(), Names{"Tooltip/In"});
    EXPECT_FALSE(tooltip->dismissable);
    EXPECT_EQ(tooltip->tab->getOpacity(), 0.0f);
    EXPECT_FALSE(tooltip->corners[11]->isVisible());
    EXPECT_TRUE(tooltip->shown);
}

TEST_F(TooltipTest, ArrowPointsFromTheChosenEdge) {
    Tooltip* tooltip = make();
    const float u = gameData.interfaceScale;
    // The arrow's height is its frame height; only the Y placement below depends on it.
    const float arrowHeight = static_cast<float>(uitest::tooltipArrowFrame.height);

    // Edge 0 means no arrow, so the tooltip stays where it was put.
    tooltip->show("Pointing", "", 0, 25.0f, 0.0f, 0.0f);
    EXPECT_FALSE(tooltip->arrow->isVisible());
    EXPECT_EQ(tooltip->getPosition(), vn::Vector2<float>(960.0f, 540.0f));

    // The previous show moved the tooltip, so each case puts it back first.
    tooltip->setPosition({960.0f, 540.0f});
    tooltip->show("Pointing", "", 1, 25.0f, 0.0f, 0.0f);
    EXPECT_TRUE(tooltip->arrow->isVisible());
    // A top arrow sits 25 right of centre at y -30, the bubble's top edge. The tooltip moves down
    // by 30 + arrowHeight so that the arrow tip lands on the given point. The top strip then ends
    // 45 short of its half width to leave a gap.
    EXPECT_EQ(tooltip->arrow->getPosition(), vn::Vector2<float>(25.0f, -30.0f));
    EXPECT_EQ(tooltip->arrow->getScale(), vn::Vector2<float>(u, u));
    EXPECT_EQ(tooltip->getPosition(), vn::Vector2<float>(960.0f, 540.0f + 30.0f + arrowHeight))
        << "the bubble hangs below the point";
    // The top strips leave a gap around the arrow.
    const float hw = tooltip->getBubbleSize().x * 0.5f;
    EXPECT_FLOAT_EQ(tooltip->edges[0]->getScale(vn::Axis::X), hw - 45.0f);
    EXPECT_FLOAT_EQ(tooltip->edges[1]->getOpacity(), 1.0f);

    tooltip->setPosition({960.0f, 540.0f});
    tooltip->show("Pointing", "", 2, -25.0f, 0.0f, 0.0f);
    // A bottom arrow is mirrored by the negative scale and sits at y +30, and the position is
    // unchanged. The top strip spans the whole width less 14 at each end, and the bottom strip
    // leaves the gap instead.
    EXPECT_EQ(tooltip->arrow->getPosition(), vn::Vector2<float>(-25.0f, 30.0f));
    EXPECT_EQ(tooltip->arrow->getScale(), vn::Vector2<float>(-u, -u)) << "pointing down";
    EXPECT_EQ(tooltip->getPosition(), vn::Vector2<float>(960.0f, 540.0f));
    EXPECT_FLOAT_EQ(tooltip->edges[0]->getScale(vn::Axis::X), 2.0f * (hw - 14.0f));
    EXPECT_FLOAT_EQ(tooltip->edges[4]->getScale(vn::Axis::X), hw - 45.0f);
    EXPECT_FLOAT_EQ(tooltip->edges[5]->getOpacity(), 1.0f);
}

TEST_F(TooltipTest, HideRunsOnHideAtOnceAndOnHiddenWhenTheFadeIsOver) {
    Tooltip* tooltip = make();
    std::vector<std::string> calls;
    // The first callback runs when the bubble is hidden, the second as soon as hide() is called.
    tooltip->setCallbacks([&calls] { calls.emplace_back("hidden"); },
                          [&calls] { calls.emplace_back("hide"); });
    // A callback delay of 1.0 holds "hidden" back until long after the fade. The bubble is
    // invisible by 0.95 s, yet the callback comes only between 1.85 s and 1.95 s after hide.
    tooltip->show("Bye", "", 0, 0.0f, 0.0f, 1.0f);
    step(1.0f);
    clearAudio();
    tooltip->hide();
    EXPECT_FALSE(tooltip->shown);
    EXPECT_EQ(calls, std::vector<std::string>{"hide"});
    EXPECT_EQ(takeSounds(), Names{"Tooltip/Out"});
    step(0.95f);
    EXPECT_FALSE(tooltip->isVisible());
    EXPECT_EQ(calls.size(), 1u);
    step(0.9f);
    EXPECT_EQ(calls.size(), 1u);
    step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "hidden"}));
}

TEST_F(TooltipTest, BubbleShownAgainWhileTheLastOneFadesStaysUp) {
    Tooltip* tooltip = make();
    int hidden = 0;
    tooltip->setCallbacks([&hidden] { ++hidden; }, nullptr);
    // A callback delay of -0.9 reports "hidden" within 0.2 s of hide, while the bubble is still
    // fading out.
    tooltip->show("One", "", 0, 0.0f, 0.0f, -0.9f);
    step(1.0f);
    tooltip->hide();
    step(0.2f);
    EXPECT_EQ(hidden, 1) << "callback delay -0.9: the owner goes on at once";
    // Showing again during that fade must cancel its end. The new bubble reaches full opacity and
    // stays up, and no second "hidden" is reported.
    tooltip->show("Two", "", 0, 0.0f, 0.0f, 0.0f);
    step(2.0f);
    EXPECT_TRUE(tooltip->isVisible());
    EXPECT_FLOAT_EQ(tooltip->getOpacity(), 1.0f);
    EXPECT_EQ(hidden, 1);
}

// Sizes are multiples of the layout and interface scales, so a bubble looks the same at
// every resolution (text sizes are whole pixels, so its width follows within a pixel).
class TooltipScaleTest : public InterfaceFixture,
                         public testing::WithParamInterface<vn::Vector2<int>> {
protected:
    TooltipScaleTest() : InterfaceFixture(GetParam()) {}
};

TEST_P(TooltipScaleTest, BubbleScalesWithTheView) {
    // s is the layout scale. Heights are 60 × s rounded and 56 × s, and the width divided by s is
    // within 6% of the 1920-wide text width plus 36. The character size is 26 × s truncated, not
    // rounded.
    const float s = gameData.scale;
    const std::string text = "Selecting a block reveals the number of moves left.";
    auto* tooltip = scene->create<Tooltip>(true, static_cast<vn::Node*>(scene), 40);
    tooltip->show(text, gameData.texts.continuePrompt, 2, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(tooltip->getBubbleSize().y, std::round(60.0f * s));
    EXPECT_FLOAT_EQ(tooltip->getTabSize().y, 56.0f * s);
    // Its width at 1920 x 1080: the text at 26 pixels and its margins; hinted glyphs at
    // whole-pixel sizes keep it within a few percent.
    const vn::Label reference(text, gameData.fontName, 26u, &core);
    EXPECT_NEAR(tooltip->getBubbleSize().x / s, 36.0f + reference.getSize().x,
                0.06f * reference.getSize().x);
    // Edge 2 flips the arrow, so its Y scale is the negative interface scale.
    EXPECT_FLOAT_EQ(tooltip->arrow->getScale(vn::Axis::Y), -gameData.interfaceScale);
    EXPECT_EQ(tooltip->label->getCharacterSize(), static_cast<unsigned>(26.0f * s));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, TooltipScaleTest,
                         testing::Values(vn::Vector2<int>(1280, 720),
                                         vn::Vector2<int>(2560, 1440)));

} // namespace
