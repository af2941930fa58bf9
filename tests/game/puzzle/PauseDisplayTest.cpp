// The pause overlay open over a level, drawn under Xvfb with the game's own frames and
// font; its main and video pages are kept as build/tests/screenshots/Pause.png and
// PauseVideo.png.

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/puzzle/Pause.h"
#include "tests/game/support/HostScenes.h"
#include "tests/game/support/InterfaceDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using uitest::GameHostScene;
using uitest::InterfaceDisplaySuite;

class PauseDisplayTest : public InterfaceDisplaySuite {
protected:
    // Runs row i of the page on show, as a click would.
    void choose(Pause* pause, int i) {
        pause->current->buttons[static_cast<std::size_t>(i)]->select();
        step(1.0f);
    }
    // Every row's text is drawn: bright pixels inside its label.
    void expectRowsDrawn(const vn::test::Screenshot& shot, const Submenu* page) {
        for (Button* row : page->buttons) {
            const vn::Rect<float> text = row->label->getBoundingBox(true);
            EXPECT_GT(brightPixels(shot, text, 170), 60) << row->getOptionText();
            EXPECT_GT(text.x, 700.0f) << "centred";
            EXPECT_LT(text.x + text.width, 1220.0f);
        }
    }
};

TEST_F(PauseDisplayTest, OverlayOpensOverARunningLevel) {
    GameHostScene* game = openInterface<GameHostScene>("Pause");
    addBackdrop(game, {90, 140, 230, 255}); // the level's scenery
    gameData.currentLevel = 7;
    gameData.stats.reset(false);
    gameData.stats.levels[6] = Stats::levelStarted;
    gameData.stats.levels[7] = Stats::levelUnlocked;
    auto* pause = game->create<Pause>(static_cast<vn::Node*>(game), 10);
    game->pause = pause;
    game->moved = true;
    // The game scene shows its blurred picture through the overlay's backdrop.
    vn::Sprite* backdrop = pause->backdrop;
    backdrop->setTexture("@Textures/Background.ktx", true, 0);
    backdrop->setProjection(vn::Projection::Orthographic);
    backdrop->setPosition(gameData.resolution * 0.5f);
    backdrop->setScale(std::max(1920.0f / backdrop->getSize().x, 1080.0f / backdrop->getSize().y));
    gameData.controls = Controls::Keyboard;

    pause->setEnabled(true);
    step(1.5f);
    ASSERT_TRUE(pause->enabled);
    EXPECT_EQ(game->calls, std::vector<std::string>{"setRunning 0"});

    const vn::test::Screenshot main = keepScreenshot("Pause");
    expectRowsDrawn(main, pause->mainSubmenu);
    // The first row is lit: its side sprites stand beside its text.
    const Button* resume = pause->mainSubmenu->buttons[0];
    EXPECT_TRUE(resume->active);
    const vn::Rect<float> left = resume->sideSprites[0]->getBoundingBox(true);
    EXPECT_GT(brightPixels(main, left, 120), 10) << "the left arrow of the lit row";
    // The level's blue scenery is veiled by the grey backdrop.
    const vn::test::Pixel corner = main.at(60, 60);
    EXPECT_LT(std::abs(corner.b - corner.r), 20);
    EXPECT_GT(corner.r, 40);

    choose(pause, 3); // Options
    choose(pause, 2); // Video
    ASSERT_EQ(pause->current, pause->videoSubmenu);
    const vn::test::Screenshot video = keepScreenshot("PauseVideo");
    expectRowsDrawn(video, pause->videoSubmenu);
    for (std::size_t i = 0; i < 4; ++i) {
        auto* caption =
            dynamic_cast<vn::Label*>(pause->videoSubmenu->buttons[i]->properties.header);
        ASSERT_NE(caption, nullptr);
        const vn::Rect<float> text = caption->getBoundingBox(true);
        EXPECT_GT(brightPixels(video, text, 170), 40) << caption->getString();
        EXPECT_LT(text.y + text.height,
                  pause->videoSubmenu->buttons[i]->label->getBoundingBox(true).y)
            << "the caption stands above its row";
    }

    // The pad's legend shows the button pictures of the game font, A green and B red.
    choose(pause, 4); // Back to the options
    choose(pause, 1); // Controls
    choose(pause, 1); // Gamepad
    ASSERT_EQ(pause->current, pause->legendSubmenu);
    const vn::test::Screenshot legend = keepScreenshot("PauseLegend");
    const auto glyph = [&legend](Button* row) {
        const vn::Rect<float> box = row->label->getBoundingBox(true);
        vn::test::Pixel centre = legend.at(static_cast<int>(box.x + box.width * 0.5f),
                                           static_cast<int>(box.y + box.height * 0.5f));
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y) {
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
                const vn::test::Pixel p = legend.at(x, y);
                if (std::max({p.r, p.g, p.b}) > std::max({centre.r, centre.g, centre.b})) {
                    centre = p;
                }
            }
        }
        return centre; // the brightest pixel of the glyph
    };
    const vn::test::Pixel a = glyph(pause->legendSubmenu->buttons[1]);
    const vn::test::Pixel b = glyph(pause->legendSubmenu->buttons[2]);
    EXPECT_GT(a.g, a.r + 60) << "A is green";
    EXPECT_GT(b.r, b.g + 60) << "B is red";

    pause->setEnabled(false);
    step(1.0f);
    EXPECT_FALSE(pause->isVisible());
    EXPECT_EQ(game->calls.back(), "setRunning 1");
}

} // namespace
