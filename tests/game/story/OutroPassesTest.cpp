// How the chapter ending draws the game scene, on a headless core with the test levels'
// archive: the programs of the scene's two picture passes and the states of its two shadow
// layers when the ending starts, after its first step and after the last chapter's logo
// step. The scene's picture goes to the screen through the coloured aberration (which
// grades the colours itself), and the pass before it sharpens; the shadow layer, turned
// upside down, reads the light mirrored back, and its fixed copy reads it as it is.
#include "game/story/Outro.h"
#include "tests/game/puzzle/GameFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class OutroPassesTest : public gametest::GameFixture {
protected:
    [[nodiscard]] vn::Shader::Program* program(const std::string& name) const {
        return core->getAssetManager()->get<vn::Shader::Program>(name);
    }
    // Steps until condition holds; false when it did not within seconds.
    bool runUntil(const std::function<bool()>& condition, float seconds) {
        for (float t = 0.0f; t < seconds; t += step(0.05f, 0.05f)) {
            if (condition()) {
                return true;
            }
        }
        return condition();
    }

    // The passes and shadow states the ending draws with, at any time while it runs.
    void expectEndingLook(const Outro& ending) const {
        const scenes::Game& game = *current;
        ASSERT_NE(game.outputSprite, nullptr);
        ASSERT_NE(game.gradeSprite, nullptr);
        EXPECT_EQ(game.outputSprite->getShader(), gameData.coloredChromaticAberration)
            << "the picture reaches the screen through the coloured aberration";
        EXPECT_EQ(game.outputSprite->getRenderTarget(), nullptr);
        EXPECT_EQ(game.gradeSprite->getShader(), program("Sharpen"))
            << "the pass before it sharpens";
        EXPECT_EQ(game.gradeSprite->getRenderTarget(), gameData.renderTarget7.get());
        EXPECT_EQ(game.outputSprite->getTexture(0), &gameData.renderTarget7->getTexture());

        ASSERT_NE(game.shadowSprite, nullptr);
        ASSERT_NE(ending.fixedShadows, nullptr);
        EXPECT_EQ(game.shadowSprite->getShaderState(), gameData.shadowsOn);
        EXPECT_EQ(game.shadowSprite->getShader(), program("OutroFixedShadows"));
        EXPECT_EQ(game.shadowSprite->isFlipped(), (vn::Vector2<bool>{true, true}));
        EXPECT_EQ(ending.fixedShadows->getShaderState(), gameData.shadowsOff);
        EXPECT_EQ(ending.fixedShadows->getShader(), program("OutroFixedShadows"));
        EXPECT_EQ(ending.fixedShadows->isFlipped(), (vn::Vector2<bool>{false, false}));
        EXPECT_EQ(ending.fixedShadows->getTexture(1), &gameData.renderTarget2->getTexture())
            << "the light mask";
    }
};

TEST_F(OutroPassesTest, TheStatesReadTheLightTheRightWayRound) {
    // The program turns the light read round while "properties".x > 0.5: on for the
    // upside-down layer, off for the fixed copy.
    ASSERT_NE(gameData.shadowsOn, nullptr);
    ASSERT_NE(gameData.shadowsOff, nullptr);
    ASSERT_EQ(gameData.shadowsOn->getUniforms().size(), 1u);
    ASSERT_EQ(gameData.shadowsOff->getUniforms().size(), 1u);
    EXPECT_GT(gameData.shadowsOn->getUniforms().front().value[0], 0.5f);
    EXPECT_LT(gameData.shadowsOff->getUniforms().front().value[0], 0.5f);
}

TEST_F(OutroPassesTest, TheLastChapterEndingDrawsThroughAberrationAndSharpenToTheLogo) {
    retry(100, 1);
    scenes::Game* game = current;
    // In play the pass before the screen grades the colours and the last one sharpens.
    EXPECT_EQ(game->gradeSprite->getShader(), gameData.colorProgram);
    EXPECT_EQ(game->outputSprite->getShader(), program("Sharpen"));

    game->playOutro(4);
    auto* ending = static_cast<Outro*>(game->outro);
    ASSERT_NE(ending, nullptr);
    step(0.4f); // the objects are made and the opening laid out
    {
        SCOPED_TRACE("start");
        ASSERT_EQ(static_cast<int>(ending->shapes.setIds.size()), 27);
        expectEndingLook(*ending);
    }

    const int firstStep = static_cast<int>(ending->shapes.setIds.size()) - 3;
    ASSERT_TRUE(runUntil([&] { return ending->currentSet == firstStep; }, 150.0f));
    {
        SCOPED_TRACE("after the first step");
        expectEndingLook(*ending);
    }

    ASSERT_TRUE(runUntil([&] { return ending->currentSet == -1; }, 100.0f));
    step(4.0f); // the logo fades in; the targets freeze
    ASSERT_EQ(core->getScene(), game);
    {
        SCOPED_TRACE("after the logo step");
        expectEndingLook(*ending);
        EXPECT_GT(ending->logo->getOpacity(), 0.5f);
        EXPECT_FALSE(gameData.renderTarget3->active) << "frozen";
        EXPECT_TRUE(gameData.renderTarget7->active) << "the logo and the picture still drawn";
    }
}

} // namespace
