// The intro scene on a headless core with the packed content: its timeline, the subtitle
// and its cover, the hand-over to level 1 or to the menu, the skip prompt, the point sets
// it is given, and what happens when it is cut short.
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "game/shell/transitions/Transition.h"
#include "game/story/Intro.h"
#include "game/story/Skip.h"
#include "tests/game/story/IntroFixture.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using introtest::ArchiveChanges;
using introtest::IntroFixture;
using introtest::pointSet;

// Every particle index sits in exactly one of the three lists, and each is a record.
::testing::AssertionResult listsPartitionTheParticles(const scenes::Intro& intro) {
    std::vector<int> seen(intro.particleCount, 0);
    for (const auto* list : {&intro.approaching, &intro.orbiting, &intro.freeParticles}) {
        for (ParticleIndex index : *list) {
            if (index >= intro.particleCount) {
                return ::testing::AssertionFailure() << "index " << index << " is no record";
            }
            ++seen[index];
        }
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] != 1) {
            return ::testing::AssertionFailure()
                   << "index " << i << " listed " << seen[i] << " times";
        }
    }
    return ::testing::AssertionSuccess();
}

class IntroSceneTest : public IntroFixture {};

TEST_F(IntroSceneTest, TheIntroCountsAsSeenOnceMadeAndSavesThatOnce) {
    ASSERT_EQ(gameData.stats.chapters[0] & Stats::chapterIntroSeen, 0);
    startIntro("");
    EXPECT_NE(gameData.stats.chapters[0] & Stats::chapterIntroSeen, 0);
    Stats saved;
    saved.load();
    EXPECT_NE(saved.chapters[0] & Stats::chapterIntroSeen, 0) << "on disk at once";
    const std::uint32_t saves = gameData.stats.index;

    startIntro("Extras"); // a replay
    EXPECT_EQ(gameData.stats.index, saves) << "nothing new to save";
    EXPECT_TRUE(intro->skip->enabled) << "a replay may be skipped";
}

TEST_F(IntroSceneTest, AFirstPlayRunsItsTimelineAndHandsOverToLevelOne) {
    startIntro("Stage 0");
    gameData.inputHeld = true; // held all the way: a first play cannot be skipped
    float promptShown = 0.0f;
    const auto watch = [&](const std::function<bool()>& done) {
        return [&, done]() {
            promptShown = std::max(promptShown, intro->skip->getOpacity());
            return done();
        };
    };
    const struct {
        const char* step;
        std::function<bool()> done;
        float at; // seconds, from the English lines
    } steps[] = {
        {"the curtain has slid away", [&] { return intro->curtain == nullptr; }, 25.125f},
        {"the logo is let go", [&] { return intro->logo == nullptr; }, 27.875f},
        {"the scenery is built", [&] { return intro->screenQuad != nullptr; }, 46.375f},
        {"attractor phase 0", [&] { return intro->attractorPhase == 0; }, 63.25f},
        {"the ring bursts", [&] { return intro->attractorPhase == 1; }, 72.25f},
        {"black", [&] { return intro->attractorPhase == 2; }, 81.375f},
        {"the hand-over", [&] { return intro->ended; }, 99.375f},
        // 1 s of fade and 3 s of hold.
        {"level 1", [&] { return dynamic_cast<scenes::Game*>(core->getScene()) != nullptr; },
         103.375f},
    };
    // Each step of a sequence starts on the frame after the one before it ends: the
    // times hold to within a few frames.
    constexpr float frame = 1.0f / 60.0f;
    for (const auto& s : steps) {
        ASSERT_TRUE(stepUntil(watch(s.done), 110.0f - elapsed(), frame)) << s.step;
        EXPECT_NEAR(elapsed(), s.at, 5.0f * frame) << s.step;
        if (intro->screenQuad != nullptr) {
            EXPECT_TRUE(listsPartitionTheParticles(*intro)) << s.step;
        }
    }
    EXPECT_EQ(gameData.currentLevel, 1);
    EXPECT_EQ(transitionsStarted(), 1);
    EXPECT_EQ(promptShown, 0.0f) << "the prompt never showed";
    EXPECT_FALSE(intro->skip->done);
    EXPECT_FALSE(intro->skipped);
}

TEST_F(IntroSceneTest, AReplayThatRunsToItsEndReturnsToTheExtrasOnIntro) {
    constexpr float frame = 1.0f / 60.0f;
    startIntro("Extras");
    step(97.0f, 0.1f);
    ASSERT_TRUE(stepUntil([&] { return intro->ended; }, 4.0f, frame));
    EXPECT_TRUE(gameData.introPlayed);
    ASSERT_TRUE(stepUntil([&] { return core->getScene() != intro; }, 5.0f, frame));
    EXPECT_NEAR(elapsed(), 99.375f + 4.0f, 5.0f * frame) << "1 s of fade and 3 s of hold";
    auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
    ASSERT_NE(menu, nullptr);
    step(1.5f);
    EXPECT_FALSE(gameData.introPlayed) << "taken by the menu";
    EXPECT_EQ(menu->currentSubmenu, menu->extrasSubmenu);
    EXPECT_EQ(menu->extrasSubmenu->index, 1) << "the cursor on Intro";
    EXPECT_EQ(core->getAssetManager()->isAssetLoaded("@Textures/Gradient.ktx"), false);
}

TEST_F(IntroSceneTest, ACompletedHoldSkipsAReplayAndTheScriptsEndThenDoesNothing) {
    startIntro("Extras");
    gameData.inputHeld = true;
    step(2.4f);
    EXPECT_EQ(intro->skip->getOpacity(), 0.0f) << "not ready for the first 2.5 s";
    ASSERT_TRUE(stepUntil([&] { return intro->skipped; }, 5.0f, 1.0f / 60.0f));
    EXPECT_NEAR(elapsed(), 2.5f + Skip::holdTime, 0.05f);
    ASSERT_TRUE(stepUntil([&] { return core->getScene() != intro; }, 3.0f, 1.0f / 60.0f));
    EXPECT_NEAR(elapsed(), 2.5f + Skip::holdTime + 1.375f, 0.1f)
        << "1 s of fade and 0.375 s of hold";
    EXPECT_NE(dynamic_cast<scenes::Menu*>(core->getScene()), nullptr);

    // The replaced intro's script runs to its own end: it starts nothing more.
    gameData.inputHeld = false;
    step(100.0f - elapsed(), 0.1f);
    EXPECT_EQ(transitionsStarted(), 1);
    EXPECT_TRUE(intro->ended);
}

TEST_F(IntroSceneTest, ASubtitleShowsForItsDurationUnderACoverThatSlidesAwayAndBack) {
    startIntro("");
    const float t = gameData.scale;
    const float top = std::floor(0.85f * gameData.resolution.y) - 32.0f * t;
    const float slide = 288.0f * t;
    intro->showSubtitles("A line of four seconds", 4.0f, 0.25f, true);
    const struct {
        float at; // seconds after the line's start
        bool shown;
        bool covered;
        float coverTop; // NaN: somewhere between
    } moments[] = {
        {-0.1f, false, false, 0.0f}, {0.1f, true, true, 0.0f},   {0.45f, true, true, 0.0f},
        {1.0f, true, true, NAN},     {1.7f, true, false, -1.0f}, {2.8f, true, false, -1.0f},
        {2.95f, true, true, NAN},    {3.95f, true, true, NAN},   {4.05f, false, false, 0.0f},
    };
    const float lineStart = 0.25f;
    for (const auto& m : moments) {
        step(lineStart + m.at - elapsed());
        const vn::Label* label = intro->subtitleLabel;
        EXPECT_EQ(label->getOpacity() > 0.0f && !label->getString().empty(), m.shown) << m.at;
        if (m.shown) {
            EXPECT_EQ(label->getString(), "A line of four seconds");
        }
        EXPECT_EQ(intro->bannerQuads[0]->isVisible(), m.covered) << m.at;
        EXPECT_EQ(intro->bannerQuads[1]->isVisible(), m.covered) << m.at;
        const float y = intro->banner->getPosition().y;
        if (std::isnan(m.coverTop)) {
            EXPECT_TRUE(y < top && y > top - slide) << m.at << ": " << y;
        } else if (m.at >= 0.0f) {
            EXPECT_NEAR(y, top + m.coverTop * slide, 0.5f) << m.at;
        }
    }
    // The cover is as wide as the line and a margin, over the line.
    const float width = intro->subtitleLabel->getSize().x + 48.0f * t;
    const auto& box = intro->bannerQuads[0]->getPoints();
    EXPECT_FLOAT_EQ(box[1].x - box[0].x, width);
    EXPECT_FLOAT_EQ(box[2].y, 64.0f * t);
}

TEST_F(IntroSceneTest, AnOutgoingTransitionRefusesTheNextSceneBeforeItIsMade) {
    startIntro("");
    step(1.0f);
    // Something else is already leaving the intro.
    ASSERT_TRUE(transition(intro, new scenes::Menu(core.get()), 0.375f, 1.0f, 1.0f));
    intro->end(false);
    EXPECT_TRUE(intro->ended);
    EXPECT_EQ(transitionsStarted(), 1);
    EXPECT_EQ(gameData.currentLevel, -1) << "no game scene was made";
    EXPECT_EQ(gameData.stats.levels[0], Stats::levelLocked);
    ASSERT_TRUE(stepUntil([&] { return core->getScene() != intro; }, 3.0f));
    EXPECT_NE(dynamic_cast<scenes::Menu*>(core->getScene()), nullptr);
}

// Where the intro is cut short by the window closing: the core goes with the scene.
struct Cut {
    const char* name;
    const char* marker;
    float at;
    bool holding;
};

class IntroCutShortTest : public IntroFixture, public ::testing::WithParamInterface<Cut> {};

TEST_P(IntroCutShortTest, ClosingTheWindowMidSceneLeavesTheProgressSavedAndNothingRunning) {
    const Cut& cut = GetParam();
    startIntro(cut.marker);
    gameData.inputHeld = cut.holding;
    step(cut.at, 0.1f);
    // What the game does when the window closes: the pass ends, and the core goes with
    // the scene.
    gameData.releaseRenderTargets();
    core.reset();
    core = std::make_unique<vn::Core>(); // for the fixture's own clean-up
    core->initializeHeadless({64, 64});
    Stats saved;
    saved.load();
    EXPECT_NE(saved.chapters[0] & Stats::chapterIntroSeen, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, IntroCutShortTest,
    ::testing::Values(Cut{"Title", "", 2.0f, false}, Cut{"LineZero", "", 9.0f, false},
                      Cut{"Flight", "", 31.0f, false}, Cut{"Zoom", "", 41.0f, false},
                      Cut{"Gathering", "", 55.0f, false}, Cut{"PhaseZero", "", 66.0f, false},
                      Cut{"PhaseOne", "", 75.0f, false}, Cut{"Black", "", 85.0f, false},
                      Cut{"HoldingToSkip", "Extras", 4.0f, true},
                      Cut{"SkipFading", "Extras", 5.6f, true},
                      Cut{"HandingOver", "", 101.0f, false}),
    [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

// A hold that completes around the script's own last step, frame by frame: one of the
// two ends the intro, the other does nothing.
class IntroLastFrameTest : public IntroFixture, public ::testing::WithParamInterface<int> {};

TEST_P(IntroLastFrameTest, ASkipOnTheLastFramesEndsTheIntroOnce) {
    constexpr float frame = 1.0f / 60.0f;
    startIntro("Extras");
    const float handOver = intro->timeline.absolute(intro->timeline.second.handOver);
    // The hold starts so that it completes `GetParam()` half frames from the hand-over.
    const float holdFrom = handOver - Skip::holdTime + static_cast<float>(GetParam()) * frame / 2;
    step(holdFrom - 3.0f, 0.1f);
    step(holdFrom - elapsed(), frame);
    gameData.inputHeld = true;
    int skips = 0;
    const std::function<void()> original = intro->skip->onSkip;
    intro->skip->onSkip = [&]() {
        ++skips;
        original();
    };
    step(handOver + 0.5f - elapsed(), frame);
    EXPECT_TRUE(intro->ended);
    EXPECT_EQ(transitionsStarted(), 1);
    EXPECT_LE(skips, 1);
    EXPECT_EQ(intro->skipped, skips == 1);
    // A frame or more before, the hold ends it; a frame or more after, the script has; on
    // the frames in between either may, but only one.
    if (GetParam() <= -2) {
        EXPECT_TRUE(intro->skipped);
    } else if (GetParam() >= 1) {
        EXPECT_FALSE(intro->skipped);
    }
    ASSERT_TRUE(stepUntil([&] { return core->getScene() != intro; }, 5.0f, frame));
    EXPECT_NE(dynamic_cast<scenes::Menu*>(core->getScene()), nullptr);
    step(1.0f, frame);
    EXPECT_EQ(transitionsStarted(), 1);
}

INSTANTIATE_TEST_SUITE_P(AroundTheHandOver, IntroLastFrameTest, ::testing::Range(-5, 6));

// Point sets the content may hold.
struct Sets {
    const char* name;
    ArchiveChanges changes;
    unsigned particles;
};

class IntroPointSetTest : public IntroFixture, public ::testing::WithParamInterface<Sets> {
protected:
    IntroPointSetTest() : IntroFixture(GetParam().changes) {}
};

TEST_P(IntroPointSetTest, AnySetRunsTheTimelineAndHandsOver) {
    const Sets& sets = GetParam();
    startIntro("");
    EXPECT_EQ(intro->particleCount, sets.particles);
    EXPECT_EQ(intro->particles.size(), sets.particles);
    EXPECT_GE(intro->freeParticles.capacity(), sets.particles);
    // Coarse steps: only what the sets change is looked at.
    const float length = sets.particles > 10000 ? 0.5f : 0.1f;
    ASSERT_TRUE(stepUntil([&] { return intro->attractorPhase == 1; }, 80.0f, length));
    step(1.0f, length);
    EXPECT_TRUE(listsPartitionTheParticles(*intro));
    ASSERT_TRUE(stepUntil([&] { return core->getScene() != intro; }, 40.0f, length));
    EXPECT_NE(dynamic_cast<scenes::Game*>(core->getScene()), nullptr);
    EXPECT_EQ(gameData.currentLevel, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Content, IntroPointSetTest,
    ::testing::Values(
        Sets{"NoLogo", {{"Points/Logo", std::nullopt}}, 0},
        Sets{"HeaderOnlyLogo", {{"Points/Logo", pointSet(600, 200, 0)}}, 0},
        Sets{"LogoBeyondSixteenBits", {{"Points/Logo", pointSet(600, 200, 70000)}}, 65535},
        Sets{"MenuLargerThanTheLogo",
             {{"Points/Logo", pointSet(600, 200, 1500)}, {"Points/Menu", pointSet(800, 600, 5000)}},
             1500},
        Sets{"NoMenu",
             {{"Points/Logo", pointSet(600, 200, 1500)}, {"Points/Menu", std::nullopt}},
             1500}),
    [](const ::testing::TestParamInfo<Sets>& info) { return std::string(info.param.name); });

} // namespace
