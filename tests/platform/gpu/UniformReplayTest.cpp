#include "platform/gpu/UniformReplay.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace gpu = platform::gpu;
using gpu::detail::FrameData;
using gpu::detail::UniformReplay;

// Appends a write of one vec4 (x, x, x, x) to the uniform in slot 0, before draw drawIndex.
void write(FrameData& frame, std::uint32_t drawIndex, float x) {
    frame.uniformWrites.push_back({gpu::UniformHandle{0, 0}, 1, drawIndex,
                                   static_cast<std::uint32_t>(frame.uniformValues.size())});
    frame.uniformValues.insert(frame.uniformValues.end(), {x, x, x, x});
}

TEST(UniformReplayTest, SeeksForwardAndBackInSubmissionOrder) {
    UniformReplay replay;
    replay.define(0, 1);
    FrameData frame;
    write(frame, 0, 1); // before draw 0
    write(frame, 2, 2); // before draw 2
    write(frame, 2, 3);
    write(frame, 5, 4); // after the last draw (there are 5)

    replay.begin(frame);
    replay.seek(3);
    EXPECT_EQ(replay.values(0)[0], 3);
    const std::uint64_t stampAtThree = replay.stamp(0);
    replay.seek(1);
    EXPECT_EQ(replay.values(0)[0], 1);
    EXPECT_NE(replay.stamp(0), stampAtThree);
    replay.seek(2);
    EXPECT_EQ(replay.values(0)[0], 3);
    EXPECT_EQ(replay.stamp(0), stampAtThree);
    replay.finish();
    EXPECT_EQ(replay.values(0)[0], 4);

    // The next frame starts from the values the last one ended with.
    FrameData next;
    replay.begin(next);
    replay.seek(0);
    EXPECT_EQ(replay.values(0)[0], 4);
    replay.finish();
}

TEST(UniformReplayTest, UnwrittenUniformsHaveNoStamp) {
    UniformReplay replay;
    replay.define(0, 2);
    FrameData frame;
    replay.begin(frame);
    replay.seek(0);
    EXPECT_EQ(replay.stamp(0), 0u);
    EXPECT_EQ(replay.count(0), 2);
    EXPECT_EQ(replay.values(0)[7], 0.0f);
    replay.finish();
}

} // namespace
