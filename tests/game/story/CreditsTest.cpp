#include "game/story/Credits.h"

#include "game/shell/GameData.h"
#include "game/shell/transitions/Transition.h"
#include "game/story/Skip.h"
#include "tests/game/story/StoryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using storytest::StoryFixture;
using Counts = std::vector<std::size_t>;

constexpr double frame = 1.0 / 60.0;

int childrenNamed(const vn::Node* node, const char* name) {
    return static_cast<int>(std::count_if(
        node->getChildren().begin(), node->getChildren().end(),
        [name](const vn::Node* child) { return child->getNameHash() == vn::hash(name); }));
}

std::vector<std::string> thanks(std::size_t n) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i) {
        names.push_back("Name " + std::to_string(i + 1));
    }
    return names;
}

class CreditsTest : public StoryFixture {
protected:
    // The credits shown with n special-thanks names in place of the game's.
    scenes::Credits* showWithThanks(std::size_t n) {
        gameData.texts.credits.specialThanksNames = thanks(n);
        return credits = show<scenes::Credits>();
    }
    [[nodiscard]] Counts groupSizes() const {
        Counts sizes;
        for (const auto& group : credits->groups) {
            sizes.push_back(group.size());
        }
        return sizes;
    }
    // Steps frame by frame until the scene changes; the seconds that took, or -1.
    double secondsUntilSceneChanges(double limit) {
        const vn::Scene* before = core->getScene();
        const double from = elapsed;
        while (elapsed - from < limit) {
            stepTo(elapsed + frame);
            if (core->getScene() != before) {
                return elapsed - from;
            }
        }
        return -1.0;
    }

    scenes::Credits* credits = nullptr;
};

TEST(CreditsScheduleTest, ScreensFollowEachOtherByTheirNumberOfLines) {
    struct Case {
        Counts lines;
        std::vector<float> starts;
        std::vector<float> fadeOuts;
        float end;
    };
    const Case cases[] = {
        // Four two-line screens, the additional support and one screen of thanks.
        {{2, 2, 2, 2, 3, 6},
         {1.5f, 7.525f, 13.55f, 19.575f, 25.6f, 32.2375f},
         {5.0625f, 11.0875f, 17.1125f, 23.1375f, 29.775f, 38.25f},
         40.2125f},
        // A title alone still waits for its line: D = 0.825.
        {{1}, {1.5f}, {1.5f + 2.95f}, 1.5f + 0.825f + 4.0875f},
        {{}, {}, {}, 1.5f},
    };
    for (const Case& c : cases) {
        const scenes::Credits::Schedule s = scenes::Credits::schedule(c.lines);
        ASSERT_EQ(s.groups.size(), c.lines.size());
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            EXPECT_NEAR(s.groups[k].start, c.starts[k], 1e-4f) << k;
            EXPECT_NEAR(s.groups[k].fadeOut, c.fadeOuts[k], 1e-4f) << k;
            ASSERT_EQ(s.groups[k].offsets.size(), c.lines[k]);
            for (std::size_t i = 1; i < c.lines[k]; ++i) {
                EXPECT_NEAR(s.groups[k].offsets[i], 0.825f + static_cast<float>(i - 1) * 0.6125f,
                            1e-5f);
            }
        }
        EXPECT_NEAR(s.end, c.end, 1e-4f);
    }
}

TEST_F(CreditsTest, ScreensComeFromTheTextsWithTheThanksFiveToAScreen) {
    struct Case {
        std::size_t names;
        Counts sizes;
    };
    const Case cases[] = {
        {0, {2, 2, 2, 2, 3}},        {5, {2, 2, 2, 2, 3, 6}},
        {6, {2, 2, 2, 2, 3, 6, 2}}, // the second screen: the title and one name
        {10, {2, 2, 2, 2, 3, 6, 6}}, {11, {2, 2, 2, 2, 3, 6, 6, 2}},
    };
    const Texts::Credits texts = gameData.texts.credits;
    for (const Case& c : cases) {
        showWithThanks(c.names);
        EXPECT_EQ(groupSizes(), c.sizes) << c.names;
        EXPECT_EQ(credits->groups[0][0]->getString(), texts.developedBy);
        EXPECT_EQ(credits->groups[0][1]->getString(), texts.makerName);
        EXPECT_EQ(credits->groups[3][1]->getString(), texts.names[2]);
        EXPECT_EQ(credits->groups[4][2]->getString(), texts.additionalSupportNames[1]);
        std::vector<std::string> shown;
        for (std::size_t k = 5; k < credits->groups.size(); ++k) {
            EXPECT_EQ(credits->groups[k][0]->getString(), texts.specialThanks) << c.names;
            for (std::size_t i = 1; i < credits->groups[k].size(); ++i) {
                shown.push_back(credits->groups[k][i]->getString());
            }
        }
        EXPECT_EQ(shown, thanks(c.names));
        // Titles at 22 x the layout's scale, names at 28.
        EXPECT_EQ(credits->groups[1][0]->getCharacterSize(), 22u);
        EXPECT_EQ(credits->groups[1][1]->getCharacterSize(), 28u);
    }
    // The game's own texts: two screens of special thanks.
    gameData.texts.load(&gameData, 0);
    credits = show<scenes::Credits>();
    EXPECT_EQ(groupSizes(), (Counts{2, 2, 2, 2, 3, 6, 6}));
}

TEST_F(CreditsTest, EveryLineFadesInAndOutOnTheScheduleAndTheRollEnds) {
    showWithThanks(5);
    ASSERT_EQ(groupSizes(), (Counts{2, 2, 2, 2, 3, 6}));
    const scenes::Credits::Schedule s = scenes::Credits::schedule(groupSizes());
    const double margin = 2.5 * frame;

    // Every frame, every line: hidden before its start, fully in from 2 s after it until
    // the screen's fade-out, gone 0.875 s after that.
    int wrong = 0;
    while (elapsed < s.end + 0.5) {
        stepTo(elapsed + frame);
        for (std::size_t k = 0; k < credits->groups.size(); ++k) {
            const scenes::Credits::GroupTimes& g = s.groups[k];
            for (std::size_t i = 0; i < credits->groups[k].size(); ++i) {
                const double begin = g.start + g.offsets[i];
                const float opacity = credits->groups[k][i]->getOpacity();
                const bool ok =
                    elapsed < begin - margin ? opacity == 0.0f
                    : elapsed > begin + margin && elapsed < begin + 2.0 - margin
                        ? opacity > 0.0f && opacity < 1.0f
                    : elapsed > begin + 2.0 + margin && elapsed < g.fadeOut - margin
                        ? opacity == 1.0f
                    : elapsed > g.fadeOut + margin && elapsed < g.fadeOut + 0.875 - margin
                        ? opacity > 0.0f && opacity < 1.0f
                    : elapsed > g.fadeOut + 0.875 + margin ? opacity == 0.0f
                                                           : true;
                if (!ok && ++wrong <= 5) {
                    ADD_FAILURE() << "screen " << k << " line " << i << " at " << elapsed
                                  << ": opacity " << opacity;
                }
            }
        }
        const bool changing = credits->getChild("TransitionIn") != nullptr;
        if (elapsed < s.end - margin) {
            ASSERT_FALSE(changing) << elapsed;
        } else if (elapsed > s.end + margin) {
            ASSERT_TRUE(changing) << elapsed;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(credits->ended);
    EXPECT_EQ(childrenNamed(credits, "TransitionIn"), 1);
}

TEST_F(CreditsTest, LinesStackAroundTheMiddleWithTheDividerUnderTheTitle) {
    showWithThanks(5);
    const float thickness = credits->line->getScale().y;
    EXPECT_EQ(thickness, 2.0f);
    const scenes::Credits::Schedule s = scenes::Credits::schedule(groupSizes());
    for (std::size_t k : {std::size_t{1}, std::size_t{5}}) {
        const auto& labels = credits->groups[k];
        const vn::Label* title = labels[0];
        // Each line below the one before it, the block about the middle of the view.
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const float y = labels[i]->getPosition().y;
            EXPECT_EQ(y, std::floor(y)) << k << " " << i;
            EXPECT_EQ(labels[i]->getPosition().x, 960.0f);
            if (i > 0) {
                EXPECT_GT(y - labels[i - 1]->getPosition().y,
                          labels[i - 1]->getSize().y * (i == 1 ? 1.0f : 0.5f))
                    << k << " " << i;
            }
        }
        const float top = title->getPosition().y - title->getSize().y * 0.5f;
        const float bottom = labels.back()->getPosition().y + labels.back()->getSize().y * 0.5f;
        EXPECT_NEAR((top + bottom) * 0.5f, 540.0f, 40.0f) << k;

        // The line shows under the title from 0.2125 s after its start, stretched to a
        // little more than the title, and shrinks back to the title's width as it fades.
        stepTo(s.groups[k].start + 0.2125 + 2.75 + 0.1);
        const float width = title->getSize().x;
        const float expected = std::max(40.0f, width * 0.125f) + width;
        EXPECT_NEAR(credits->line->getScale().x, expected, 0.5f) << k;
        EXPECT_EQ(credits->line->getOpacity(), 1.0f) << k;
        const float lineY = credits->line->getPosition().y;
        EXPECT_NEAR(lineY, title->getPosition().y + title->getSize().y * 0.5f - 1.0f + 18.0f, 1.0f)
            << k;
        EXPECT_LT(lineY, labels[1]->getPosition().y - labels[1]->getSize().y * 0.5f) << k;
        stepTo(s.groups[k].fadeOut + 0.95);
        EXPECT_NEAR(credits->line->getScale().x, width, 0.5f) << k;
        EXPECT_EQ(credits->line->getOpacity(), 0.0f) << k;
    }
}

TEST_F(CreditsTest, LinesSwingInFromAlternateTurnsAndEndFlat) {
    showWithThanks(5);
    const auto& labels = credits->groups[5];
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i]->getRotation3D().y, i % 2 == 0 ? 20.0f : -20.0f) << i;
        EXPECT_TRUE(labels[i]->is3DEnabled());
    }
    const scenes::Credits::Schedule s = scenes::Credits::schedule(groupSizes());
    const scenes::Credits::GroupTimes& g = s.groups[5];
    stepTo(g.start + g.offsets.back() + 1.0);
    EXPECT_LT(std::fabs(labels.back()->getRotation3D().y), 20.0f);
    EXPECT_GT(std::fabs(labels.back()->getRotation3D().y), 0.0f);
    stepTo(g.start + g.offsets.back() + 1.375 + 0.05);
    for (const vn::Label* label : labels) {
        EXPECT_FALSE(label->is3DEnabled());
        EXPECT_EQ(label->getRotation3D(), vn::Vector3<float>(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(label->getTween(1), nullptr) << "the turn has stopped itself";
    }
}

TEST_F(CreditsTest, AHoldCountsFromTwoAndAHalfSecondsAndLeavesAfterItsHold) {
    // Skipped credits opened from the extras come back quickly; any other way holds 3 s.
    struct Case {
        std::string returnTo;
        float hold;
    };
    const Case cases[] = {{"Extras", 0.375f}, {"", 3.0f}, {"Demo", 3.0f}};
    for (const Case& c : cases) {
        gameData.returnTo = c.returnTo;
        credits = show<scenes::Credits>();
        gameData.inputHeld = true; // held from the start: does not count
        stepTo(2.4);
        EXPECT_FALSE(credits->skip->skipping) << c.returnTo;
        EXPECT_EQ(credits->skip->getOpacity(), 0.0f);
        gameData.inputHeld = false;
        stepTo(3.0);
        EXPECT_TRUE(credits->skip->ready);
        gameData.inputHeld = true;
        while (!credits->ended && elapsed < 6.0) {
            stepTo(elapsed + frame);
        }
        EXPECT_NEAR(elapsed, 3.0 + Skip::holdTime, 2.5 * frame) << c.returnTo;
        EXPECT_FALSE(credits->skip->enabled);
        gameData.inputHeld = false;
        // 1 s to black, then the hold.
        EXPECT_NEAR(secondsUntilSceneChanges(5.0), 1.0 + c.hold, 2.5 * frame) << c.returnTo;
        auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
        ASSERT_NE(menu, nullptr) << c.returnTo;
        EXPECT_FALSE(menu->fromCredits) << "used up by the first page";
        stepTo(elapsed + 0.5); // the first page opens
        if (c.returnTo == "Extras") {
            EXPECT_EQ(menu->currentSubmenu, menu->extrasSubmenu);
            EXPECT_EQ(menu->extrasSubmenu->index, 0) << "the cursor back on Credits";
        }
    }
}

TEST_F(CreditsTest, TheRollsEndAndACompletedHoldOnTheSameFrameMakeOneChange) {
    showWithThanks(5);
    const double end = scenes::Credits::schedule(groupSizes()).end;
    stepTo(end - Skip::holdTime - frame);
    gameData.inputHeld = true; // completes on the frame the roll ends
    stepTo(end + 0.5);
    EXPECT_TRUE(credits->ended);
    EXPECT_EQ(childrenNamed(credits, "TransitionIn"), 1);
    EXPECT_TRUE(credits->end(false)) << "returns true but does nothing more";
    EXPECT_EQ(childrenNamed(credits, "TransitionIn"), 1);
    gameData.inputHeld = false;
    EXPECT_GT(secondsUntilSceneChanges(5.0), 0.0);
}

TEST_F(CreditsTest, AChangeAlreadyUnderWayGetsNoMenu) {
    credits = show<scenes::Credits>();
    ASSERT_TRUE(transition(credits, new vn::Scene(core.get()), 2.0f, 0.5f, 0.5f));
    EXPECT_TRUE(credits->end(false));
    EXPECT_EQ(childrenNamed(credits, "TransitionIn"), 1);
    EXPECT_GT(secondsUntilSceneChanges(5.0), 0.0);
    EXPECT_EQ(dynamic_cast<scenes::Menu*>(core->getScene()), nullptr);
}

TEST_F(CreditsTest, TheCreditsTrackStartsUnlessTheEndingsMusicRunsOn) {
    Audio& audio = gameData.audio;
    ASSERT_TRUE(audio.available) << "the virtual sound output";
    struct Case {
        const char* from;
        Music before;
        bool endingSkipped;
        Music after;
        float fade; // the Fade parameter 1.3 s in
    };
    const Case cases[] = {
        {"the extras", Music::Menu, false, Music::Credits, 1.0f},
        {"an ending played out", Music::Outro, false, Music::Outro, 0.25f},
        {"a skipped ending", Music::Outro, true, Music::Credits, 1.0f},
        {"the credits again", Music::Credits, false, Music::Credits, 1.0f},
    };
    for (const Case& c : cases) {
        audio.music = c.before;
        audio.setParameter(Parameter::Fade, 0.25f);
        gameData.creditsAfterOutro = c.endingSkipped;
        credits = show<scenes::Credits>();
        EXPECT_EQ(audio.music, c.after) << c.from;
        EXPECT_FALSE(gameData.creditsAfterOutro) << c.from;
        stepTo(1.3);
        EXPECT_FLOAT_EQ(audio.parameters[static_cast<std::size_t>(Parameter::Fade)], c.fade)
            << c.from;
        // Leaving fades the sound out and lifts SkipProgress.
        credits->end(true);
        stepTo(2.6);
        EXPECT_FLOAT_EQ(audio.parameters[static_cast<std::size_t>(Parameter::Fade)], 0.0f);
        EXPECT_FLOAT_EQ(audio.parameters[static_cast<std::size_t>(Parameter::SkipProgress)], 1.0f);
        EXPECT_GT(secondsUntilSceneChanges(5.0), 0.0);
        stepTo(elapsed + 1.5); // the menu's own rise of Fade is over
    }
}

TEST_F(CreditsTest, ExtrasCreditsRollsAndComesBackToItsRow) {
    open("Extras");
    ASSERT_TRUE(menu->extrasSubmenu->buttons[0]->properties.enabled) << "Credits";
    choose(0);
    credits = dynamic_cast<scenes::Credits*>(core->getScene());
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(gameData.returnTo, "Extras");
    while (!credits->ended && elapsed < 60.0) {
        stepTo(elapsed + frame);
    }
    ASSERT_TRUE(credits->ended);
    // The roll's own end holds 3 s even from the extras.
    EXPECT_NEAR(secondsUntilSceneChanges(6.0), 1.0 + 3.0, 2.5 * frame);
    stepTo(elapsed + 0.5);
    auto* back = dynamic_cast<scenes::Menu*>(core->getScene());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->currentSubmenu, back->extrasSubmenu);
    EXPECT_EQ(back->extrasSubmenu->index, 0);
}

// Closing the window ends the pass whatever the credits are doing: mid-roll, mid-hold,
// or while the screen goes black for the menu.
struct Closing {
    const char* name;
    double holdFrom; // < 0: no hold
    double closeAt;
};

void PrintTo(const Closing& moment, std::ostream* out) {
    *out << moment.name;
}

class CreditsClosingTest : public StoryFixture, public testing::WithParamInterface<Closing> {};

TEST_P(CreditsClosingTest, LeavesNothingBehind) {
    auto* shown = show<scenes::Credits>();
    if (GetParam().holdFrom >= 0.0) {
        stepTo(GetParam().holdFrom);
        gameData.inputHeld = true;
    }
    stepTo(GetParam().closeAt);
    EXPECT_EQ(shown->ended, GetParam().closeAt > GetParam().holdFrom + Skip::holdTime &&
                                GetParam().holdFrom >= 0.0);
    closeWindow();
}

INSTANTIATE_TEST_SUITE_P(Moments, CreditsClosingTest,
                         testing::Values(Closing{"MidRoll", -1.0, 9.0},
                                         Closing{"MidHold", 3.0, 4.0},
                                         Closing{"WhileTheScreenGoesBlack", 3.0, 6.0}),
                         [](const testing::TestParamInfo<Closing>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
