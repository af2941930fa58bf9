/*
 * Checks two cursor helpers: cursorFrame, which picks the cursor image from the logical width and
 * a half flag, and initializeCursor, which builds a pointer sprite and a shadow sprite on a
 * running scene and records them in GameData. The scene tests share one headless pass at 1920 x
 * 1080. Each case sets the GameData fields first, then calls start to run a new scene on the
 * pass's core, then calls initializeCursor, which reads those fields.
 */
#include "game/shell/cursor/Cursor.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "tests/game/shell/ShellAssets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cases put the switches between 1920 and 1921 (to the 1.5x image) and between 2560 and 2561
// (to the 2x image). With half set, 2560 and 3840 still take the plain image.
TEST(CursorTest, TheImageFollowsTheLogicalWidth) {
    const struct {
        float width;
        bool half;
        const char* frame;
    } cases[] = {{1280, false, "#Cursor.png"},     {1920, false, "#Cursor.png"},
                 {1921, false, "#Cursor1-5x.png"}, {2560, false, "#Cursor1-5x.png"},
                 {2561, false, "#Cursor2x.png"},   {3840, false, "#Cursor2x.png"},
                 {3840, true, "#Cursor.png"},      {2560, true, "#Cursor.png"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(cursorFrame(c.width, c.half), c.frame) << c.width << (c.half ? " half" : "");
    }
}

class CursorSceneTest : public testing::Test {
protected:
    vn::Scene* start() {
        auto* scene = new vn::Scene(pass.core.get());
        pass.core->run(scene);
        return scene;
    }

    // data is a reference into pass, so pass has to stay declared above it and be built first.
    shelltest::HeadlessPass pass{{1920, 1080}};
    GameData& data = pass.data;
};

TEST_F(CursorSceneTest, PointerAndShadowSitOverTheSceneInWindowPixels) {
    data.controls = Controls::Mouse;
    data.returnTo = "";
    data.cursorPosition = {100, 50};
    data.letterbox = {10, 0};
    vn::Scene* scene = start();
    vn::Sprite* cursor = initializeCursor(scene);

    EXPECT_EQ(cursor, data.cursor);
    EXPECT_EQ(scene->getChild("Cursor"), data.cursor);
    EXPECT_EQ(scene->getChild("CursorShadow"), data.cursorShadow);
    EXPECT_EQ(cursor->getFrame(), pass.core->getAssetManager()->get<vn::Frame>("#Cursor.png"));
    EXPECT_EQ(data.cursorShadow->getFrame(), cursor->getFrame());
    EXPECT_EQ(cursor->getZOrder(), 50);
    // The shadow sits one step under the pointer, at 49 against 50.
    EXPECT_EQ(data.cursorShadow->getZOrder(), 49);
    for (vn::Sprite* sprite : {data.cursor, data.cursorShadow}) {
        EXPECT_EQ(sprite->getAnchor(), (vn::Vector2<float>{0, 0})) << "the hot spot";
        // The cursor position (100, 50) plus the letterbox (10, 0) gives (110, 50) in window
        // pixels.
        EXPECT_EQ(sprite->getPosition(), (vn::Vector2<float>{110, 50}));
        EXPECT_FLOAT_EQ(sprite->getOpacity(), 1.0f);
        EXPECT_EQ(sprite->getRequest().state.projection, vn::Projection::WindowUnclipped);
        EXPECT_TRUE(sprite->isVisible());
        EXPECT_FALSE(sprite->is3DEnabled());
        EXPECT_EQ(sprite->getOwner(), static_cast<vn::Owner*>(scene));
    }
    const vn::Color shadow = data.cursorShadow->getColor();
    // Only the shadow's RGB is compared with black; its alpha is replaced by 255, so any shadow
    // opacity passes.
    EXPECT_EQ((vn::Color{shadow.r, shadow.g, shadow.b, 255}), (vn::Color{0, 0, 0, 255}));
}

// The opacity is 0 when the controls are not Mouse, or when returnTo is "Start". Only Mouse with
// another screen gives 1.
TEST_F(CursorSceneTest, ThePointerStartsHiddenOnTheStartScreenAndWithoutTheMouse) {
    const struct {
        Controls controls;
        const char* returnTo;
        float opacity;
    } cases[] = {{Controls::Mouse, "Start", 0.0f},
                 {Controls::Keyboard, "", 0.0f},
                 {Controls::Gamepad, "Video", 0.0f},
                 {Controls::Mouse, "Video", 1.0f}};
    // Every case runs a new scene on the same pass, so data.cursor and data.cursorShadow hold that
    // case's sprites.
    for (const auto& c : cases) {
        data.controls = c.controls;
        data.returnTo = c.returnTo;
        initializeCursor(start());
        EXPECT_FLOAT_EQ(data.cursor->getOpacity(), c.opacity) << c.returnTo;
        EXPECT_FLOAT_EQ(data.cursorShadow->getOpacity(), c.opacity) << c.returnTo;
    }
}

// A false cursorVisible hides both sprites, apart from the opacity rule checked above.
TEST_F(CursorSceneTest, TheRecordDecidesVisibility) {
    data.cursorVisible = false;
    initializeCursor(start());
    EXPECT_FALSE(data.cursor->isVisible());
    EXPECT_FALSE(data.cursorShadow->isVisible());
}

} // namespace
