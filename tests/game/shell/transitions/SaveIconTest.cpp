#include "game/shell/transitions/SaveIcon.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "tests/game/shell/ShellAssets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float tick = 1.0f / 120.0f;

class SaveIconTest : public testing::Test {
protected:
    void start(vn::Vector2<int> resolution) {
        data.resolution = vn::Vector2<float>(resolution);
        data.scale = data.interfaceScale = data.resolution.x / 1920.0f;
        core.setUserData(&data);
        core.initializeHeadless(resolution, resolution);
        vn::setAssetStorageData(shelltest::shellArchive().build());
        core.getAssetManager()->loadFrames("@Textures/Textures.1", true, false);
        scene = new vn::Scene(&core);
        core.run(scene);
    }
    ~SaveIconTest() override { vn::setAssetStorageData({}); }

    void advance(float seconds) {
        for (int steps = static_cast<int>(std::lround(seconds / tick)); steps > 0; --steps) {
            core.getTweener()->tick(tick);
        }
    }

    [[nodiscard]] std::vector<vn::Sprite*> icons() const {
        std::vector<vn::Sprite*> found;
        for (vn::Node* child : scene->getChildren()) {
            if (child->getName() == "SaveIcon") {
                found.push_back(dynamic_cast<vn::Sprite*>(child));
            }
        }
        return found;
    }

    GameData data;
    vn::Core core;
    vn::Scene* scene = nullptr;
};

TEST_F(SaveIconTest, TheIconSitsInTheCornerAndGrowsInFadesAndGoes) {
    start({1920, 1080});
    showSaveIcon(&core);
    ASSERT_EQ(icons().size(), 1u);
    vn::Sprite* icon = icons().front();
    EXPECT_EQ(icon->getZOrder(), 1000000);
    EXPECT_FALSE(icon->is3DEnabled());
    EXPECT_EQ(icon->getRequest().state.projection, vn::Projection::Orthographic);
    // A 32-pixel frame at full scale: its centre 88 + 16 in from both edges.
    EXPECT_EQ(icon->getPosition(), (vn::Vector2<float>{1920 - 104, 1080 - 104}));
    EXPECT_FLOAT_EQ(icon->getScale(vn::Axis::X), 0.25f);
    EXPECT_FLOAT_EQ(icon->getOpacity(), 0.0f);

    advance(0.5625f + tick);
    EXPECT_FLOAT_EQ(icon->getOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(icon->getScale(vn::Axis::X), 1.0f);
    advance(0.9f);
    EXPECT_FLOAT_EQ(icon->getOpacity(), 1.0f) << "held for 0.9875 s";
    advance(0.4f);
    EXPECT_LT(icon->getOpacity(), 1.0f);
    EXPECT_LT(icon->getScale(vn::Axis::X), 1.0f);
    advance(0.3f);
    EXPECT_TRUE(icons().empty()) << "gone after about 2.11 s";
}

TEST_F(SaveIconTest, ThreeRingsRippleOutOneAfterAnother) {
    start({1920, 1080});
    showSaveIcon(&core);
    vn::Sprite* icon = icons().front();
    std::vector<vn::Sprite*> rings;
    for (vn::Node* child : icon->getChildren()) {
        rings.push_back(dynamic_cast<vn::Sprite*>(child));
    }
    ASSERT_EQ(rings.size(), 3u);
    for (vn::Sprite* ring : rings) {
        EXPECT_EQ(ring->getZOrder(), -1);
        EXPECT_EQ(ring->getTransformationalParent(), scene) << "not shrunk with the icon";
        EXPECT_EQ(ring->getPosition(), icon->getPosition());
        EXPECT_FLOAT_EQ(ring->getOpacity(), 0.3125f);
        EXPECT_FLOAT_EQ(ring->getScale(vn::Axis::X), 0.0f);
        EXPECT_EQ(ring->getOwner(), static_cast<vn::Owner*>(scene));
    }
    // Starts at 0.1875, 0.475 and 0.7625 s.
    advance(0.35f);
    EXPECT_GT(rings[0]->getScale(vn::Axis::X), 0.0f);
    EXPECT_FLOAT_EQ(rings[1]->getScale(vn::Axis::X), 0.0f);
    advance(0.3f);
    EXPECT_GT(rings[1]->getScale(vn::Axis::X), 0.0f);
    EXPECT_FLOAT_EQ(rings[2]->getScale(vn::Axis::X), 0.0f);
    advance(1.3f);
    EXPECT_TRUE(icon->getChildren().empty()) << "each ring removes itself after 1.125 s";
}

TEST_F(SaveIconTest, TheCornerFollowsTheLayoutScale) {
    start({3840, 2160});
    showSaveIcon(&core);
    vn::Sprite* icon = icons().front();
    // 88 x 2 in, plus half of the 32-pixel frame at scale 2.
    EXPECT_EQ(icon->getPosition(), (vn::Vector2<float>{3840 - 176 - 32, 2160 - 176 - 32}));
    EXPECT_FLOAT_EQ(icon->getScale(vn::Axis::X), 0.5f);
    advance(0.6f);
    EXPECT_FLOAT_EQ(icon->getScale(vn::Axis::X), 2.0f);
}

TEST_F(SaveIconTest, SavingAgainRestartsOneIcon) {
    start({1920, 1080});
    showSaveIcon(&core);
    advance(1.0f);
    showSaveIcon(&core);
    ASSERT_EQ(icons().size(), 1u);
    vn::Sprite* icon = icons().front();
    EXPECT_FLOAT_EQ(icon->getOpacity(), 0.0f);
    EXPECT_EQ(icon->getChildren().size(), 3u) << "the old rings went with the old icon";
    advance(1.6f);
    EXPECT_EQ(icons().size(), 1u) << "counted from the second save";
    advance(0.6f);
    EXPECT_TRUE(icons().empty());
}

TEST_F(SaveIconTest, WithoutASceneNothingIsShown) {
    data.resolution = {1920, 1080};
    core.setUserData(&data);
    core.initializeHeadless({1920, 1080});
    showSaveIcon(&core);
    EXPECT_EQ(core.getScene(), nullptr);
}

} // namespace
