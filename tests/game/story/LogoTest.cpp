/*
 * Tests the logo scene on the story fixture: its layout at three widths, the fade of the team logo
 * and then of the engine and sound pair, skips by key or mouse, a skip meeting the automatic end,
 * a change already under way, the frames' lifetime, and closing the window. A transition adds
 * "TransitionIn" and "TransitionOut" overlay nodes; counting them and reading their opacity is how
 * the tests tell one change from two and a skip's fade from the end's black. stepTo times count
 * from the last show(), and gameData.logoWaiting is read throughout as the flag input uses while
 * the logos are up.
 */
#include "game/story/Logo.h"

#include "game/shell/GameData.h"
#include "game/shell/transitions/Transition.h"
#include "tests/game/story/StoryFixture.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

namespace {

using storytest::StoryFixture;

// How many children of node carry the name.
int childrenNamed(const vn::Node* node, const char* name) {
    // The match is by name hash, so duplicates are counted; tests use this to prove that a second
    // key press adds no second overlay.
    return static_cast<int>(std::count_if(
        node->getChildren().begin(), node->getChildren().end(),
        [name](const vn::Node* child) { return child->getNameHash() == vn::hash(name); }));
}

// A missing child gives −1. An exact 1.0 or a 0–1 range check therefore fails when there is no
// overlay, rather than reading as transparent.
float opacityOf(const vn::Node* node, const char* child) {
    const vn::Node* found = node->getChild(child);
    return found != nullptr ? found->getOpacity() : -1.0f;
}

// The first pass of the game: the menu after the logos opens on its title screen.
class LogoTest : public StoryFixture {
protected:
    // Set before any scene is made, so that the menu reached after the logos opens on its title
    // screen.
    LogoTest() { gameData.returnTo = "Start"; }

    // Assigned by each show(); reassigned on every loop pass in the skip test.
    scenes::Logo* logo = nullptr;
};

class LogoLayoutTest : public StoryFixture, public testing::WithParamInterface<int> {
protected:
    // The height uses integer arithmetic: 1920 gives 1080, 1280 gives 720 and 3840 gives 2160.
    LogoLayoutTest() : StoryFixture({GetParam(), GetParam() * 9 / 16}) {}
};

TEST_P(LogoLayoutTest, SizesAndPlacesFollowTheWidth) {
    const auto* logo = show<scenes::Logo>();
    const float w = static_cast<float>(GetParam());
    const float h = static_cast<float>(GetParam() * 9 / 16);
    // The scale is relative to the 1920 layout. At 1280, t ≈ 0.667, so the 22 and 16 point sizes
    // truncate to 14 and 10; at 3840 they become 44 and 32.
    const float t = w / 1920.0f;
    const float margin = 32.0f * t;

    EXPECT_TRUE(gameData.logoWaiting);
    EXPECT_FALSE(logo->skippable);

    const vn::Label* attribution = logo->attributionLabel;
    EXPECT_EQ(attribution->getString(), gameData.texts.fmodAttribution);
    EXPECT_EQ(attribution->getCharacterSize(), static_cast<unsigned>(22.0f * t));
    EXPECT_EQ(attribution->getAnchor(), vn::Vector2<float>(0.5f, 1.0f));
    EXPECT_EQ(attribution->getPosition(), vn::Vector2<float>(w / 2.0f, h * 0.9f));

    const vn::Label* version = logo->versionLabel;
    EXPECT_EQ(version->getString(), "Version 1.1.0");
    EXPECT_EQ(version->getCharacterSize(), static_cast<unsigned>(16.0f * t));
    EXPECT_EQ(version->getAnchor(), vn::Vector2<float>(1.0f, 1.0f));
    EXPECT_EQ(version->getPosition(), vn::Vector2<float>(w - margin, h - margin));
    for (const vn::Label* grey : {version, static_cast<const vn::Label*>(logo->demoLabel)}) {
        const vn::Color colour = grey->getColor(); // its alpha follows the opacity
        // Alpha is forced to 255 before the comparison, so only the colour channels are checked.
        EXPECT_EQ((vn::Color{colour.r, colour.g, colour.b, 255}), vn::Color(50, 255));
    }

    const vn::Label* demo = logo->demoLabel;
    EXPECT_EQ(demo->getString(), "Demo");
    EXPECT_EQ(demo->getCharacterSize(), static_cast<unsigned>(16.0f * t));
    EXPECT_EQ(demo->getAnchor(), vn::Vector2<float>(0.0f, 1.0f));
    EXPECT_EQ(demo->getPosition(), vn::Vector2<float>(margin, h - margin));

    // The logos start at 0.9125 of their scale and grow to it.
    const vn::Vector2<float> centre(w / 2.0f, h / 2.0f);
    EXPECT_EQ(logo->teamLogo->getPosition(), centre);
    // The team logo carries t itself. The group's scale has no t because its children each carry
    // it, as the fmod scale check below shows.
    EXPECT_FLOAT_EQ(logo->teamLogo->getScale().x, 0.9125f * t);
    EXPECT_EQ(logo->engineGroup->getPosition(), centre);
    EXPECT_FLOAT_EQ(logo->engineGroup->getScale().x, 0.9125f);

    // The pair side by side around the centre, a gap of 0.1125 w between them.
    const float w1 = static_cast<float>(storytest::engineFrame.width) * t;
    const float w2 = static_cast<float>(storytest::soundFrame.width) * t;
    // At width 1920 the gap is 216 px. The fmod logo's anchor x is 0, so its position is its left
    // edge: the engine logo's position plus w1 plus the gap.
    const float total = w1 + w2 + w * 0.1125f;
    EXPECT_FLOAT_EQ(logo->engineLogo->getPosition().x, -total / 2.0f);
    EXPECT_FLOAT_EQ(logo->fmodLogo->getPosition().x, w1 - total / 2.0f + w * 0.1125f);
    EXPECT_EQ(logo->engineLogo->getPosition().y, 0.0f);
    EXPECT_EQ(logo->fmodLogo->getAnchor(), vn::Vector2<float>(0.0f, 0.5f));
    EXPECT_FLOAT_EQ(logo->engineGroup->getSize().x, total);
    // The group's height is the sound frame's, per the existing note that it is the taller of the
    // two frames.
    EXPECT_FLOAT_EQ(logo->engineGroup->getSize().y,
                    static_cast<float>(storytest::soundFrame.height) * t); // the taller one
    EXPECT_FLOAT_EQ(logo->fmodLogo->getScale().x, t);
    EXPECT_EQ(logo->fmodLogo->getRenderTarget(), gameData.renderTargetAt(2));
}

// 1920 is the layout's own width; 1280 rounds the character sizes down; 3840 doubles all.
INSTANTIATE_TEST_SUITE_P(Widths, LogoLayoutTest, testing::Values(1920, 1280, 3840));

// The samples trace the team logo fading in from 1 s, holding, and gone by 6.55 s, then the pair
// fading in from about 7.6 s, full from 10.15 s to 12.1 s, and still fading at 13.6 s. No sample
// is skippable until 1 s has passed.
TEST_F(LogoTest, TheTimelineShowsTheTeamThenThePairAndEndsAt13625) {
    logo = show<scenes::Logo>();
    // Opacity at a time: 0 and 1 exactly, or -1 for part way.
    struct Sample {
        double at;
        float team;
        float pair;
        bool skippable;
    };
    // −1 works as the marker for part way because a real opacity never leaves 0–1.
    constexpr float part = -1.0f;
    const Sample samples[] = {
        {0.95, 0.0f, 0.0f, false}, {1.05, part, 0.0f, true}, {3.05, 1.0f, 0.0f, true},
        {4.95, 1.0f, 0.0f, true},  {5.1, part, 0.0f, true},  {6.55, 0.0f, 0.0f, true},
        {7.6, 0.0f, 0.0f, true},   {7.7, 0.0f, part, true},  {10.15, 0.0f, 1.0f, true},
        {12.1, 0.0f, 1.0f, true},  {12.2, 0.0f, part, true}, {13.6, 0.0f, part, true},
    };
    auto expectOpacity = [](const vn::Node* node, float expected, double at) {
        if (expected == part) {
            EXPECT_GT(node->getOpacity(), 0.0f) << at;
            EXPECT_LT(node->getOpacity(), 1.0f) << at;
        } else {
            EXPECT_NEAR(node->getOpacity(), expected, 1e-6f) << at;
        }
    };
    for (const Sample& s : samples) {
        stepTo(s.at);
        expectOpacity(logo->teamLogo, s.team, s.at);
        expectOpacity(logo->engineGroup, s.pair, s.at);
        for (const vn::Label* label :
             {logo->attributionLabel, logo->versionLabel, logo->demoLabel}) {
            // At every sample all three labels match the pair's opacity exactly.
            EXPECT_FLOAT_EQ(label->getOpacity(), logo->engineGroup->getOpacity()) << s.at;
        }
        EXPECT_EQ(logo->skippable, s.skippable) << s.at;
        EXPECT_EQ(logo->getChild("TransitionIn"), nullptr) << s.at;
        if (s.at > 6.5) {
            EXPECT_FLOAT_EQ(logo->teamLogo->getScale().x, 1.0f) << "grown by " << s.at;
        }
    }
    EXPECT_TRUE(gameData.logoWaiting);

    // The automatic end: black at once, 1.5 s held, the menu uncovered over 1.875 s.
    stepTo(13.65);
    EXPECT_EQ(opacityOf(logo, "TransitionIn"), 1.0f);
    EXPECT_FLOAT_EQ(logo->engineGroup->getScale().x, 1.0f);
    EXPECT_FALSE(gameData.logoWaiting);
    EXPECT_FALSE(logo->skippable);
    stepTo(15.1);
    EXPECT_EQ(core->getScene(), logo);
    // The black is held for 1.5 s from 13.625, so the switch falls at 15.125, between these two
    // steps.
    stepTo(15.2);
    auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(opacityOf(menu, "TransitionOut"), 1.0f) << "uncovered from 0.125 s after";
    stepTo(15.45);
    EXPECT_LT(opacityOf(menu, "TransitionOut"), 1.0f);
    EXPECT_GT(opacityOf(menu, "TransitionOut"), 0.0f);
    stepTo(17.2);
    // Uncovering starts 0.125 s after the switch and lasts 1.875 s, so it is done by 17.125 and
    // the overlay is removed.
    EXPECT_EQ(menu->getChild("TransitionOut"), nullptr);
    EXPECT_NE(menu->getChild("Output"), nullptr) << "the title screen";
}

TEST_F(LogoTest, AnyKeyOrButtonSkipsAfterTheFirstSecondOnly) {
    attachInput();
    struct Case {
        const char* name;
        // −1 is not a key code; press turns it into a right-button event dispatched straight
        // through the core's dispatcher.
        int key; // -1: the right mouse button
    };
    const Case cases[] = {{"Escape", GLFW_KEY_ESCAPE},
                          {"Right", GLFW_KEY_RIGHT},
                          {"F5", GLFW_KEY_F5},
                          {"Enter", GLFW_KEY_ENTER},
                          {"mouse", -1}};
    auto press = [this](int key) {
        if (key < 0) {
            core->getEventDispatcher()->mouseButtonPressed.dispatch(GLFW_MOUSE_BUTTON_RIGHT);
        } else {
            pressKey(key);
        }
    };
    // Each case shows a new logo and restarts the times at 0.
    for (const Case& c : cases) {
        logo = show<scenes::Logo>();
        stepTo(0.9);
        press(c.key);
        EXPECT_EQ(logo->getChild("TransitionIn"), nullptr) << c.name << " in the first second";
        // A press before 1 s leaves the automatic end's tween in place and the flag set.
        EXPECT_NE(logo->getTween(scenes::Logo::endTag), nullptr) << c.name;
        EXPECT_TRUE(gameData.logoWaiting) << c.name;

        stepTo(1.1);
        press(c.key);
        EXPECT_EQ(logo->getTween(scenes::Logo::endTag), nullptr) << c.name << ": no automatic end";
        EXPECT_FALSE(gameData.logoWaiting) << c.name;
        // A 1 s fade to black, 1.5 s black, the switch, then 1.875 s of uncovering.
        stepTo(1.6);
        // 0.5 s into the 1 s fade. The fade ends at 2.1, the black holds until 3.6, and uncovering
        // finishes by about 5.6, which the following steps bracket.
        EXPECT_NEAR(opacityOf(logo, "TransitionIn"), 0.5f, 0.05f) << c.name;
        press(c.key); // a second key during the change does nothing
        EXPECT_EQ(childrenNamed(logo, "TransitionIn"), 1) << c.name;
        stepTo(3.55);
        EXPECT_EQ(core->getScene(), logo) << c.name;
        stepTo(3.65);
        auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
        ASSERT_NE(menu, nullptr) << c.name;
        stepTo(5.65);
        EXPECT_EQ(menu->getChild("TransitionOut"), nullptr) << c.name;
    }
}

TEST_F(LogoTest, ASkipOnTheLastFrameAndTheEndMakeOneChange) {
    // The key comes in the frame that the automatic end is due in: the skip wins.
    logo = show<scenes::Logo>();
    stepTo(13.6);
    // end() returns whether it started the change. At 13.6 the automatic end has not yet fired, so
    // the skip takes over; within 3 s means the 1 s fade plus 1.5 s of black.
    EXPECT_TRUE(logo->end(true));
    stepTo(13.7);
    EXPECT_EQ(childrenNamed(logo, "TransitionIn"), 1);
    // 0.1 s into the skip's fade leaves the overlay far below the 1.0 that the end's black sets at
    // once.
    EXPECT_LT(opacityOf(logo, "TransitionIn"), 0.2f) << "the skip's fade, not the end's black";
    EXPECT_TRUE(stepUntilSceneChanges(3.0f));

    // The key comes one frame after the automatic end: it finds the scene ended.
    logo = show<scenes::Logo>();
    stepTo(13.65);
    // At 13.65 the automatic end has run, so both kinds of call are refused and the single overlay
    // stays fully black.
    EXPECT_FALSE(logo->end(true));
    EXPECT_FALSE(logo->end(false));
    EXPECT_EQ(childrenNamed(logo, "TransitionIn"), 1);
    EXPECT_EQ(opacityOf(logo, "TransitionIn"), 1.0f);
    EXPECT_TRUE(stepUntilSceneChanges(2.0f));
}

TEST_F(LogoTest, AChangeAlreadyUnderWayGetsNoMenu) {
    // Something else has started a change: the logos' end makes no menu that would leak.
    logo = show<scenes::Logo>();
    // The scene handed to this transition is a plain vn::Scene, so the final check that no Menu
    // appears shows the logos' end made none of its own.
    ASSERT_TRUE(transition(logo, new vn::Scene(core.get()), 2.0f, 0.5f, 0.5f));
    stepTo(1.1);
    EXPECT_FALSE(logo->end(true));
    // The flag is cleared even though end() was refused.
    EXPECT_FALSE(gameData.logoWaiting);
    EXPECT_EQ(childrenNamed(logo, "TransitionIn"), 1);
    EXPECT_TRUE(stepUntilSceneChanges(2.0f));
    EXPECT_EQ(dynamic_cast<scenes::Menu*>(core->getScene()), nullptr);
}

TEST_F(LogoTest, TheFramesLiveAsLongAsTheScene) {
    vn::AssetManager* assets = core->getAssetManager();
    // Made without show(), so only initialize() and the destructor are exercised: the frames load
    // with the scene and unload when it is destroyed.
    auto made = std::make_unique<scenes::Logo>(core.get());
    made->initialize();
    for (const char* frame : {"#TeamLogo.png", "#EngineLogo.png", "#FMOD.png"}) {
        EXPECT_TRUE(assets->isAssetLoaded(frame)) << frame;
    }
    EXPECT_TRUE(gameData.logoWaiting);
    made.reset();
    for (const char* frame : {"#TeamLogo.png", "#EngineLogo.png", "#FMOD.png"}) {
        EXPECT_FALSE(assets->isAssetLoaded(frame)) << frame;
    }
    // Clearing happens in destruction, with no end() call, so input stops looking for the logos
    // however the scene goes.
    EXPECT_FALSE(gameData.logoWaiting) << "input no longer looks for the logos";
}

// Closing the window ends the pass whatever the scene is doing: the scene, its tweens and
// a menu made for a change under way go with the core, and input stops looking for the
// logos.
struct Closing {
    const char* name;
    // A negative value means no skip happens before the close.
    double skipAt; // < 0: no skip
    double closeAt;
};

// Lets gtest print a parameter by its name rather than by its bytes.
void PrintTo(const Closing& moment, std::ostream* out) {
    *out << moment.name;
}

class LogoClosingTest : public StoryFixture, public testing::WithParamInterface<Closing> {};

TEST_P(LogoClosingTest, LeavesNothingBehind) {
    auto* logo = show<scenes::Logo>();
    if (GetParam().skipAt >= 0.0) {
        stepTo(GetParam().skipAt);
        EXPECT_TRUE(logo->end(true));
    }
    stepTo(GetParam().closeAt);
    closeWindow();
    EXPECT_FALSE(gameData.logoWaiting);
}

INSTANTIATE_TEST_SUITE_P(Moments, LogoClosingTest,
                         testing::Values(Closing{"WhileThePairFadesIn", -1.0, 8.0},
                                         Closing{"DuringTheSkipsFade", 1.5, 2.0},
                                         Closing{"WhileTheScreenIsBlack", -1.0, 14.5}),
                         [](const testing::TestParamInfo<Closing>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
