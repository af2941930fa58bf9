// The end-of-level screen over a stand-in for the game scene.
#include "game/puzzle/end/EndScreen.h"

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "tests/game/puzzle/effects/EndHostScene.h"
#include "tests/game/puzzle/effects/StageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

using stagetest::EndHostScene;

class EndScreenTest : public stagetest::StageFixture {
protected:
    EndScreenTest() {
        host = useScene<EndHostScene>();
        gameData.stats.skips = 1;
        gameData.stats.last = 6;
    }

    EndScreen* open(bool solved, int level) {
        gameData.currentLevel = level;
        screen = host->create<EndScreen>(solved, false, static_cast<vn::Node*>(host), 2);
        return screen;
    }
    [[nodiscard]] std::vector<std::string> rowTexts() const {
        std::vector<std::string> texts;
        for (Button* row : screen->submenu->buttons) {
            texts.push_back(row->getOptionText());
        }
        return texts;
    }
    Button* row(const std::string& text) const {
        for (Button* button : screen->submenu->buttons) {
            if (button->getOptionText() == text) {
                return button;
            }
        }
        ADD_FAILURE() << "no row " << text;
        return nullptr;
    }
    // Skips the appearance as far as the buttons.
    void showAndSkip() {
        screen->show();
        step(1.0f);
        ASSERT_TRUE(screen->skip());
    }

    EndHostScene* host;
    EndScreen* screen = nullptr;
};

TEST_F(EndScreenTest, AFailedScreenOffersRestartSkipAndTheMenu) {
    open(false, 6);
    EXPECT_EQ(screen->title->getString(), "Level failed");
    EXPECT_FALSE(screen->tip->getString().empty());
    EXPECT_EQ(screen->tip->getString().find('#'), std::string::npos);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Restart", "Skip", "Main Menu"}));
    EXPECT_EQ(screen->timeValue, nullptr);
    // Nothing shows until show.
    for (vn::Node* node :
         {static_cast<vn::Node*>(screen->title), static_cast<vn::Node*>(screen->tip),
          static_cast<vn::Node*>(screen->backdrop), static_cast<vn::Node*>(screen->submenu)}) {
        EXPECT_FLOAT_EQ(node->getOpacity(), 0.0f);
    }
    // The title sits halfway between the tip and the buttons.
    const float tipBottom =
        screen->tip->getPosition().y +
        (screen->tip->getSize().y + screen->tip->getBaselineAdjustment()) * 0.5f;
    const float buttonsTop = 1080.0f * 0.775f - screen->submenu->getSize().y * 0.5f;
    EXPECT_NEAR(screen->title->getPosition().y, (tipBottom + buttonsTop) * 0.5f, 0.01f);
}

TEST_F(EndScreenTest, SkipIsOfferedOnlyWhereItLeadsSomewhere) {
    struct Case {
        const char* name;
        int level;
        int skips;
        bool nextOpen;
        bool enabled;
        bool tokenCount; // "(Skip tokens left: #)" above the row
    };
    for (const Case& c : {Case{"a token, the next level locked", 6, 2, false, true, true},
                          Case{"no token, the next level open", 6, 0, true, true, false},
                          Case{"no token, the next level locked", 6, 0, false, false, false},
                          Case{"the last level", 100, 3, false, false, false},
                          Case{"a chapter's end", 40, 3, false, false, false}}) {
        SCOPED_TRACE(c.name);
        gameData.stats.skips = c.skips;
        gameData.stats.levels[static_cast<std::size_t>(std::min(c.level, 99))] =
            c.nextOpen ? Stats::levelUnlocked : Stats::levelLocked;
        open(false, c.level);
        Button* skip = row("Skip");
        EXPECT_EQ(skip->properties.enabled, c.enabled);
        // A row disabled from the start is grey; others keep white when disabled later.
        EXPECT_EQ(skip->properties.disabledColor.r, c.enabled ? 255 : greyColor.r);
        ASSERT_EQ(skip->properties.header != nullptr, c.tokenCount);
        if (c.tokenCount) {
            auto* count = dynamic_cast<vn::Label*>(skip->properties.header);
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->getString(), "(Skip tokens left: 2)");
            EXPECT_FLOAT_EQ(row("Restart")->properties.spacing, 42.0f * gameData.scale);
        }
    }
}

TEST_F(EndScreenTest, TheTokenCountStandsInTheGapBetweenRestartAndSkip) {
    open(false, 6); // one token, the next level locked
    showAndSkip();
    step(0.5f); // the final layout, the first row's bump over
    Button* restartRow = row("Restart");
    Button* skipRow = row("Skip");
    auto* count = dynamic_cast<vn::Label*>(skipRow->properties.header);
    ASSERT_NE(count, nullptr);
    // Where a label's anchor point (the middle of its text above the baseline) is drawn.
    const auto anchorY = [](vn::Label* label) {
        static_cast<void>(label->getBoundingBox(true)); // its transformations brought up to date
        return vn::multiply(label->getCombinedTransformation(), label->getAnchorOffset(), false).y;
    };
    const float s = gameData.scale;
    const float skipY = anchorY(skipRow->label);
    EXPECT_NEAR(skipY - anchorY(restartRow->label), (58.0f + 42.0f) * s, 1.0f)
        << "Restart leaves room below it";
    EXPECT_NEAR(skipY - anchorY(count), 46.0f * s, 2.0f) << "46 x scale above Skip";
    // In the gap: clear of both rows' text.
    const vn::Rect<float> restartText = restartRow->label->getBoundingBox(true);
    const vn::Rect<float> countText = count->getBoundingBox(true);
    const vn::Rect<float> skipText = skipRow->label->getBoundingBox(true);
    EXPECT_LT(restartText.y + restartText.height, countText.y) << "below Restart";
    EXPECT_LT(countText.y + countText.height, skipText.y) << "above Skip";
    // The row took it over: it has the rows' shadow and comes and goes with the page.
    EXPECT_TRUE(count->isShadowEnabled());
    EXPECT_EQ(count->getTransformationalParent(), skipRow);
    EXPECT_FLOAT_EQ(count->getCombinedOpacity(), 1.0f);
}

TEST_F(EndScreenTest, ASolvedScreenLaysOutItsColumnsRewardsAndButtons) {
    host->summary = {.goal = 10,
                     .charged = 11,
                     .movesLeft = 3,
                     .initialMoves = 12,
                     .extraMoves = 2,
                     .rewards = 2 | 4,
                     .endTime = 75.9f,
                     .outroOrbs = 0};
    open(true, 7);
    EXPECT_EQ(screen->title->getString(), "Level completed");
    EXPECT_EQ(screen->timeValue->getString(), "0' 0\"");
    EXPECT_EQ(screen->blocksValue->getString(), "0 / 10");
    EXPECT_EQ(screen->movesValue->getString(), "0 / 10 + 2");
    EXPECT_EQ(screen->orbsValue->getString(), "0");
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Continue", "Main Menu"}));

    const float s = gameData.scale;
    const float row = 1080.0f * 0.225f - 25.0f * s;
    const std::array<std::pair<vn::Label*, float>, 4> headings{{{screen->timeTitle, 0.3125f},
                                                                {screen->blocksTitle, 0.4375f},
                                                                {screen->movesTitle, 0.5625f},
                                                                {screen->orbsTitle, 0.6875f}}};
    for (const auto& [heading, x] : headings) {
        EXPECT_FLOAT_EQ(heading->getPosition().x, 1920.0f * x);
        EXPECT_FLOAT_EQ(heading->getPosition().y, row);
    }
    EXPECT_FLOAT_EQ(screen->orbsValue->getPosition().y, row + 50.0f * s);

    // Chapter, then memory; two rewards stand above and below the row's middle.
    ASSERT_EQ(screen->rewardLabels.size(), 2u);
    EXPECT_EQ(screen->rewardLabels[0]->getString(), "Chapter 2 unlocked");
    EXPECT_EQ(screen->rewardLabels[1]->getString(), "Memory unlocked");
    EXPECT_FLOAT_EQ(screen->rewardLabels[0]->getPosition().y, 1080.0f * 0.225f - 25.0f * s);
    EXPECT_FLOAT_EQ(screen->rewardLabels[1]->getPosition().y, 1080.0f * 0.225f + 25.0f * s);

    // One reward stands in the middle.
    host->summary.rewards = 1;
    open(true, 8);
    ASSERT_EQ(screen->rewardLabels.size(), 1u);
    EXPECT_EQ(screen->rewardLabels[0]->getString(), "Skip token earned");
    EXPECT_FLOAT_EQ(screen->rewardLabels[0]->getPosition().y, 1080.0f * 0.225f);

    // Before a chapter's ending there is only the way on.
    open(true, 20);
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"Continue"});
}

TEST_F(EndScreenTest, TheAppearanceDimsTheSceneAndBringsTheButtonsInOnTime) {
    struct Case {
        const char* name;
        bool solved;
        int rewards;
        float buttonsAt;
    };
    for (const Case& c : {Case{"failed", false, 0, 2.5f}, Case{"solved", true, 0, 3.55f},
                          Case{"solved with a reward", true, 4, 4.05f}}) {
        SCOPED_TRACE(c.name);
        host->calls.clear();
        host->summary.rewards = c.rewards;
        open(c.solved, 6);
        gameData.renderTarget2->active = true;
        screen->show();
        EXPECT_TRUE(screen->showStarted);
        EXPECT_FALSE(gameData.renderTarget2->active);
        EXPECT_EQ(host->blurred, screen->backdrop);
        step(1.95f);
        EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "showAll 0"), 0);
        step(0.1f);
        EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "showAll 0"), 1);
        EXPECT_EQ(host->shownExcept, screen);
        step(c.buttonsAt - 2.05f - 0.05f);
        EXPECT_FALSE(screen->menuShown);
        step(0.1f);
        EXPECT_TRUE(screen->menuShown);
        EXPECT_TRUE(screen->submenu->active);
        EXPECT_EQ(screen->submenu->index, 0); // the first row is current
        step(2.0f);
        EXPECT_FLOAT_EQ(screen->submenu->getOpacity(), 1.0f);
        EXPECT_FLOAT_EQ(screen->submenu->getPosition().y, 1080.0f * 0.775f);
        EXPECT_FLOAT_EQ(screen->backdrop->getOpacity(), 1.0f);
        EXPECT_EQ(screen->backdrop->getColor().r, 48);
        EXPECT_FLOAT_EQ(screen->title->getOpacity(), 1.0f);
        EXPECT_FLOAT_EQ(screen->title->getScale().x, 1.0f);
        for (vn::Sprite* corner : host->corners) {
            EXPECT_FLOAT_EQ(corner->getOpacity(), 0.0f);
        }
        // A second show changes nothing.
        const std::size_t calls = host->calls.size();
        screen->show();
        EXPECT_EQ(host->calls.size(), calls);
        for (vn::Sprite* corner : host->corners) {
            corner->setOpacity(1.0f);
        }
    }
}

TEST_F(EndScreenTest, TheCountersEndOnTheAttemptsFigures) {
    host->summary = {.goal = 10,
                     .charged = 11,
                     .movesLeft = 3,
                     .initialMoves = 12,
                     .extraMoves = 2,
                     .rewards = 0,
                     .endTime = 75.9f,
                     .outroOrbs = 2900};
    host->screenOrbs = 3000;
    gameData.levelParticles = 20;
    open(true, 7);
    screen->show();
    step(1.0f);
    // Not yet counting: the starting texts.
    EXPECT_EQ(screen->timeValue->getString(), "0' 0\"");
    step(6.5f);
    EXPECT_EQ(screen->timeValue->getString(), "1' 15\"");
    EXPECT_EQ(screen->blocksValue->getString(), "11 / 10");
    EXPECT_EQ(screen->movesValue->getString(), "9 / 10 + 2");
    EXPECT_EQ(screen->orbsValue->getString(), "120");
}

TEST_F(EndScreenTest, RewardsPartTheColumns) {
    host->summary.rewards = 2;
    open(true, 7);
    const float time = screen->timeTitle->getPosition().x;
    const float orbs = screen->orbsTitle->getPosition().x;
    const float shift =
        1920.0f / 32.0f + screen->rewardLabels[0]->getBoundingBox(true).width * 0.5f;
    screen->show();
    step(8.0f);
    EXPECT_NEAR(screen->timeTitle->getPosition().x, time - shift, 0.05f);
    EXPECT_NEAR(screen->timeValue->getPosition().x, time - shift, 0.05f);
    EXPECT_NEAR(screen->orbsTitle->getPosition().x, orbs + shift, 0.05f);
    EXPECT_FLOAT_EQ(screen->rewardLabels[0]->getOpacity(), 1.0f);
    // The headings slid back onto their row.
    EXPECT_NEAR(screen->timeTitle->getPosition().y, 1080.0f * 0.225f - 25.0f * gameData.scale,
                0.05f);
}

TEST_F(EndScreenTest, SkipJumpsToTheFinalLayoutOnlyWhileTheScreenAppears) {
    host->summary = {.goal = 4,
                     .charged = 4,
                     .movesLeft = 0,
                     .initialMoves = 5,
                     .extraMoves = 0,
                     .rewards = 4,
                     .endTime = 65.0f,
                     .outroOrbs = 0};
    open(true, 7);
    EXPECT_FALSE(screen->skip()); // not shown yet
    screen->show();
    step(0.75f);
    EXPECT_FALSE(screen->skip());
    EXPECT_FALSE(screen->menuShown);
    step(0.1f);
    ASSERT_TRUE(screen->skip());
    EXPECT_TRUE(screen->menuShown);
    EXPECT_EQ(core->skipFrames, 2);
    EXPECT_EQ(host->calls.back(), "showAll 0");
    EXPECT_FLOAT_EQ(screen->backdrop->getOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(screen->submenu->getOpacity(), 1.0f);
    EXPECT_TRUE(screen->submenu->active);
    EXPECT_EQ(screen->timeValue->getString(), "1' 05\"");
    EXPECT_EQ(screen->blocksValue->getString(), "4 / 4");
    EXPECT_EQ(screen->movesValue->getString(), "5 / 5");
    const float shift =
        1920.0f / 32.0f + screen->rewardLabels[0]->getBoundingBox(true).width * 0.5f;
    EXPECT_FLOAT_EQ(screen->timeTitle->getPosition().x, 1920.0f * 0.3125f - shift);
    EXPECT_FLOAT_EQ(screen->movesTitle->getPosition().x, 1920.0f * 0.5625f + shift);
    EXPECT_FLOAT_EQ(screen->timeValue->getOpacity(), 1.0f);
    // The title still fading in comes in at once.
    step(0.1f);
    EXPECT_FLOAT_EQ(screen->title->getOpacity(), 1.0f);
    // Once the buttons are in, neither show nor skip does anything.
    EXPECT_FALSE(screen->skip());
    const std::size_t calls = host->calls.size();
    step(5.0f); // no late steps of the appearance either
    EXPECT_EQ(host->calls.size(), calls);
    EXPECT_FLOAT_EQ(screen->timeTitle->getPosition().x, 1920.0f * 0.3125f - shift);
}

TEST_F(EndScreenTest, EachButtonHandsBackToTheSceneOnce) {
    struct Case {
        bool solved;
        int level;
        int last;
        const char* row;
        const char* call;
    };
    for (const Case& c :
         {Case{false, 6, 6, "Restart", "restart"}, Case{false, 6, 6, "Skip", "nextLevel"},
          Case{false, 6, 6, "Main Menu", "openMenu 0.375 1 1"},
          Case{true, 6, 7, "Main Menu", "openMenu 0.375 1 1"},
          Case{true, 6, 7, "Continue", "openLevel 7"},
          Case{true, 20, 21, "Continue", "playOutro 0"},
          Case{true, 100, 100, "Continue", "playOutro 4"}}) {
        SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.level));
        host->calls.clear();
        gameData.stats.last = c.last;
        gameData.stats.levels[6] = Stats::levelUnlocked;
        open(c.solved, c.level);
        showAndSkip();
        host->calls.clear();
        row(c.row)->select();
        EXPECT_EQ(host->calls, std::vector<std::string>{c.call});
        for (Button* button : screen->submenu->buttons) {
            EXPECT_FALSE(button->properties.enabled);
        }
        // Taken once: the rows no longer run.
        row(c.row)->select();
        EXPECT_EQ(host->calls.size(), 1u);
    }
}

TEST_F(EndScreenTest, TheMenuAndContinueWaitForNoTransition) {
    for (const char* name : {"Main Menu", "Continue"}) {
        SCOPED_TRACE(name);
        host->calls.clear();
        open(true, 6);
        showAndSkip();
        host->calls.clear();
        auto* cover = host->create<vn::Node>(static_cast<vn::Node*>(host), 100000);
        cover->setName("TransitionIn");
        row(name)->select();
        EXPECT_TRUE(host->calls.empty());
        cover->detachSelf(true);
    }
}

TEST_F(EndScreenTest, TheFailedMenuSavesTheProgressTheSolvedOneDoesNot) {
    for (const bool solved : {false, true}) {
        SCOPED_TRACE(solved);
        std::filesystem::remove(dataFolder.file("Stats"));
        open(solved, 6);
        showAndSkip();
        // The solved screen saved when it appeared; start from no file.
        std::filesystem::remove(dataFolder.file("Stats"));
        row("Main Menu")->select();
        EXPECT_EQ(std::filesystem::exists(dataFolder.file("Stats")), !solved);
    }
}

TEST_F(EndScreenTest, TheTitleStaysCentredWithItsShadow) {
    open(true, 6);
    screen->show();
    step(4.0f);
    screen->title->updateVertices(true);
    float smallest = 1e9f;
    float largest = -1e9f;
    for (const vn::Vertex& vertex : screen->title->getVertices()) {
        smallest = std::min(smallest, vertex.position.x);
        largest = std::max(largest, vertex.position.x);
    }
    EXPECT_NEAR((smallest + largest) * 0.5f, 960.0f, 3.0f * gameData.scale);
    EXPECT_GT(screen->elapsed, 0.0f);
    const float elapsed = screen->elapsed;
    step(0.5f);
    EXPECT_FLOAT_EQ(screen->elapsed, elapsed); // the buttons are in: no more counting
}

} // namespace
