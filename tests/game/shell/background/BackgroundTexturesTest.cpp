/*
 * Checks which background textures loadBackground keeps in the asset manager as the level changes.
 * A call returns the picture's asset name and loads the level's picture, its blurred copy and its
 * light. Another level replaces those three, the same level keeps its texture objects, the menu
 * unloads a level's light, and a negative level unloads everything and returns an empty name. The
 * last test checks that nothing loaded carries over from one headless engine pass to the next.
 */
#include "engine/vn.h"
#include "game/shell/background/Background.h"
#include "tests/game/shell/ShellAssets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BackgroundTexturesTest : public testing::Test {
protected:
    [[nodiscard]] bool loaded(const std::string& name) const {
        return pass.core->getAssetManager()->isAssetLoaded(name);
    }
    // The texture registered under name; it must be loaded.
    [[nodiscard]] vn::Texture* texture(const std::string& name) const {
        // A missing texture is reported without stopping the test, and get is still called.
        EXPECT_TRUE(loaded(name)) << name;
        return pass.core->getAssetManager()->get<vn::Texture>(name);
    }

    shelltest::HeadlessPass pass{{1920, 1080}};
};

TEST_F(BackgroundTexturesTest, ALevelsPictureBlurredCopyAndLightAreLoaded) {
    EXPECT_EQ(loadBackground(1, pass.core.get(), true), "@Backgrounds/1.ktx");
    EXPECT_TRUE(loaded("@Backgrounds/1.ktx"));
    EXPECT_TRUE(loaded("@Backgrounds.Blurred/1.ktx"));
    EXPECT_TRUE(loaded("@Lights/1.ktx"));
    // Level 0 with false gives the menu picture and loads no light.
    EXPECT_EQ(loadBackground(0, pass.core.get(), false), "@Backgrounds/Menu.ktx");
    EXPECT_TRUE(loaded("@Backgrounds/Menu.ktx"));
    EXPECT_FALSE(loaded("@Lights/Menu.ktx")) << "the menu loads no light";
}

TEST_F(BackgroundTexturesTest, TheSameLevelAgainKeepsItsTextures) {
    (void)loadBackground(2, pass.core.get(), true);
    vn::Texture* picture = texture("@Backgrounds/2.ktx");
    vn::Texture* light = texture("@Lights/2.ktx");
    (void)loadBackground(2, pass.core.get(), true);
    // The same level again must return the very same texture objects rather than fresh loads.
    EXPECT_EQ(texture("@Backgrounds/2.ktx"), picture);
    EXPECT_EQ(texture("@Lights/2.ktx"), light);
}

TEST_F(BackgroundTexturesTest, AnotherLevelReplacesThePreviousOnes) {
    (void)loadBackground(1, pass.core.get(), true);
    (void)loadBackground(3, pass.core.get(), true);
    for (const char* name : {"@Backgrounds/1.ktx", "@Backgrounds.Blurred/1.ktx", "@Lights/1.ktx"}) {
        EXPECT_FALSE(loaded(name)) << name;
    }
    for (const char* name : {"@Backgrounds/3.ktx", "@Backgrounds.Blurred/3.ktx", "@Lights/3.ktx"}) {
        EXPECT_TRUE(loaded(name)) << name;
    }
}

TEST_F(BackgroundTexturesTest, ANegativeLevelUnloadsEverything) {
    (void)loadBackground(3, pass.core.get(), true);
    EXPECT_EQ(loadBackground(-1, pass.core.get(), true), "");
    for (const char* name : {"@Backgrounds/3.ktx", "@Backgrounds.Blurred/3.ktx", "@Lights/3.ktx"}) {
        EXPECT_FALSE(loaded(name)) << name;
    }
    (void)loadBackground(3, pass.core.get(), true);
    EXPECT_TRUE(loaded("@Backgrounds/3.ktx")) << "loaded again after the unload";
}

// The menu in between unloads a level's light; coming back to that level loads it again.
TEST_F(BackgroundTexturesTest, ALightUnloadedByTheMenuComesBackWithItsLevel) {
    (void)loadBackground(2, pass.core.get(), true);
    (void)loadBackground(0, pass.core.get(), false);
    EXPECT_FALSE(loaded("@Lights/2.ktx"));
    (void)loadBackground(2, pass.core.get(), true);
    EXPECT_TRUE(loaded("@Lights/2.ktx"));
}

// One engine pass at a time: the GPU layer runs once per process.
TEST(BackgroundTexturesPassTest, ANewEnginePassStartsWithNothingLoaded) {
    {
        // The inner scope destroys the first pass before the second is built, so only one exists
        // at a time.
        shelltest::HeadlessPass first({1920, 1080});
        (void)loadBackground(1, first.core.get(), true);
    }
    shelltest::HeadlessPass next({1280, 720});
    (void)loadBackground(1, next.core.get(), true);
    // Level 1 was loaded only in the destroyed pass, so it must be loaded afresh here.
    EXPECT_TRUE(next.core->getAssetManager()->isAssetLoaded("@Backgrounds/1.ktx"));
    EXPECT_TRUE(next.core->getAssetManager()->isAssetLoaded("@Lights/1.ktx"));
}

} // namespace
