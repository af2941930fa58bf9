#include "engine/assets/Frame.h"

#include "engine/assets/Texture.h"
#include "engine/core/Hash.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTest, LoadedByNameOnlyItIsEmpty) {
    vn::Frame frame;
    frame.load("#Star.png");
    EXPECT_EQ(frame.getName(), "#Star.png");
    EXPECT_EQ(frame.getHash(), vn::hash("#Star.png"));
    EXPECT_EQ(frame.getTexture(), nullptr);
    EXPECT_EQ(frame.getRect(), vn::Rect<int>());
    EXPECT_FALSE(frame.isRotated());
}

TEST(FrameTest, KeepsItsRectangleRotationAndTextureAndIgnoresData) {
    vn::Texture texture;
    vn::Frame frame;
    const char data[] = "ignored";
    frame.load("#Corners.png", {data, sizeof data}, &texture, {1, 2, 40, 20}, true);
    EXPECT_EQ(frame.getName(), "#Corners.png");
    EXPECT_EQ(frame.getTexture(), &texture);
    EXPECT_EQ(frame.getRect(), vn::Rect<int>(1, 2, 40, 20));
    EXPECT_TRUE(frame.isRotated());
}

} // namespace
