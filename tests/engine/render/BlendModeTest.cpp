#include "engine/render/BlendMode.h"

#include "platform/gpu/Types.h"

#include <gtest/gtest.h>

namespace {

namespace gpu = platform::gpu;
using vn::BlendMode;

TEST(BlendModeTest, ReadyMadeModesHoldTheirWords) {
    EXPECT_EQ(BlendMode::Normal.state, 0x06565000u);
    EXPECT_EQ(BlendMode::Premultiplied.state, 0x06262000u);
    EXPECT_EQ(BlendMode::Additive.state, 0x02525000u);
    EXPECT_EQ(BlendMode::DefaultBlendEquation, gpu::StateBlendEquationAdd);
}

TEST(BlendModeTest, ThreeArgumentsUseOneFactorPairAndEquationForColourAndAlpha) {
    EXPECT_EQ(BlendMode(gpu::StateBlendSrcAlpha, gpu::StateBlendInvSrcAlpha,
                        BlendMode::DefaultBlendEquation),
              BlendMode::Normal);
    const BlendMode subtract(gpu::StateBlendOne, gpu::StateBlendOne, gpu::StateBlendEquationSub);
    EXPECT_EQ(subtract.state, gpu::stateBlendFunc(gpu::StateBlendOne, gpu::StateBlendOne) |
                                  gpu::stateBlendEquationSeparate(gpu::StateBlendEquationSub,
                                                                  gpu::StateBlendEquationSub));
}

TEST(BlendModeTest, SixArgumentsPlaceEachFactorAndEquation) {
    // Alpha factors first, then colour factors, then the alpha and the colour equation.
    const BlendMode mode(gpu::StateBlendZero, gpu::StateBlendOne, gpu::StateBlendDstColor,
                         gpu::StateBlendInvSrcColor, gpu::StateBlendEquationMax,
                         gpu::StateBlendEquationRevSub);
    EXPECT_EQ(mode.state,
              gpu::stateBlendFuncSeparate(gpu::StateBlendDstColor, gpu::StateBlendInvSrcColor,
                                          gpu::StateBlendZero, gpu::StateBlendOne) |
                  gpu::stateBlendEquationSeparate(gpu::StateBlendEquationRevSub,
                                                  gpu::StateBlendEquationMax));
    BlendMode copy;
    copy = mode;
    EXPECT_EQ(copy.state, mode.state);
    EXPECT_EQ(BlendMode().state, 0u);
}

} // namespace
