/*
 * Checks VertexLayout's builder, in which begin, then add calls, then end lay out the attributes
 * in the order they are added, each packed right after the previous one. isValid is false for an
 * unfinished or empty layout, for a component count of 0 or 5, and for a repeated attribute.
 */
#include "platform/gpu/VertexLayout.h"

#include <gtest/gtest.h>

namespace {

namespace gpu = platform::gpu;

TEST(VertexLayoutTest, TheEnginesVertexIsTwentyBytes) {
    gpu::VertexLayout layout;
    layout.begin()
        .add(gpu::Attrib::Color0, 4, gpu::AttribType::Uint8, true)
        .add(gpu::Attrib::Position, 3, gpu::AttribType::Float)
        .add(gpu::Attrib::TexCoord0, 2, gpu::AttribType::Int16, true)
        .end();
    ASSERT_TRUE(layout.isValid());
    // Four bytes of colour, three floats taking 12 bytes and two int16 taking 4 bytes make 20.
    // Offsets follow the add order, so Position starts at 4 and TexCoord0 at 4 + 12 = 16.
    EXPECT_EQ(layout.getStride(), 20);
    EXPECT_EQ(layout.getOffset(gpu::Attrib::Color0), 0);
    EXPECT_EQ(layout.getOffset(gpu::Attrib::Position), 4);
    EXPECT_EQ(layout.getOffset(gpu::Attrib::TexCoord0), 16);
    EXPECT_TRUE(layout.element(gpu::Attrib::Color0).normalized);
    EXPECT_FALSE(layout.element(gpu::Attrib::Position).normalized);
    EXPECT_EQ(layout.element(gpu::Attrib::TexCoord0).type, gpu::AttribType::Int16);
}

TEST(VertexLayoutTest, MistakesMakeTheLayoutUnusable) {
    gpu::VertexLayout open;
    open.begin().add(gpu::Attrib::Position, 2, gpu::AttribType::Float);
    EXPECT_FALSE(open.isValid()); // not ended

    gpu::VertexLayout empty;
    empty.begin().end();
    EXPECT_FALSE(empty.isValid());

    // A count of zero and a count above four both make the layout unusable.
    for (const std::uint8_t count : {0, 5}) {
        gpu::VertexLayout wrong;
        wrong.begin().add(gpu::Attrib::Position, count, gpu::AttribType::Float).end();
        EXPECT_FALSE(wrong.isValid()) << int(count);
    }

    gpu::VertexLayout twice;
    twice.begin()
        .add(gpu::Attrib::Position, 2, gpu::AttribType::Float)
        .add(gpu::Attrib::Position, 2, gpu::AttribType::Float)
        .end();
    EXPECT_FALSE(twice.isValid());

    // begin starts afresh.
    twice.begin().add(gpu::Attrib::Position, 2, gpu::AttribType::Float).end();
    EXPECT_TRUE(twice.isValid());
    EXPECT_EQ(twice.getStride(), 8);
}

} // namespace
