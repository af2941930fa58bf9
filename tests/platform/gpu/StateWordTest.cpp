/*
 * Checks how the stateBlend helpers build 64-bit render state words and how decodeState reads them
 * back. A DecodedState holds four write-mask flags, a blend flag, four blend factors and two
 * equations. The words compared are the literal values the engine's blend modes use, so a change
 * to the bit layout has to agree with the helpers and with decodeState at once.
 */
#include "platform/gpu/StateWord.h"

#include "platform/gpu/Types.h"

#include <gtest/gtest.h>

namespace {

namespace gpu = platform::gpu;
using gpu::detail::BlendEquation;
using gpu::detail::BlendFactor;
using gpu::detail::DecodedState;
using gpu::detail::decodeState;

// The expected decoding of a word with all four channels written and blending on. A case then
// names only its factors, and its equations when they are not Add.
DecodedState blending(BlendFactor sourceRgb, BlendFactor destinationRgb, BlendFactor sourceAlpha,
                      BlendFactor destinationAlpha, BlendEquation rgb = BlendEquation::Add,
                      BlendEquation alpha = BlendEquation::Add) {
    return {true, true, true, true, true, sourceRgb, destinationRgb, sourceAlpha, destinationAlpha,
            rgb,  alpha};
}

TEST(StateWordTest, TheEnginesBlendWords) {
    struct Case {
        const char* name;
        std::uint64_t state;
        DecodedState expected;
    };
    // The low nibble 0xF writes all four channels. The factor codes sit in four nibbles from bit
    // 12: source colour, destination colour, source alpha, destination alpha. In 0x06565000 these
    // read 5, 6, 5, 6 for SrcAlpha and InvSrcAlpha. A word with no factors decodes with blending
    // off.
    const Case cases[] = {
        {"normal", 0x06565000 | 0xF,
         blending(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendFactor::SrcAlpha,
                  BlendFactor::InvSrcAlpha)},
        {"premultiplied", 0x06262000 | 0xF,
         blending(BlendFactor::One, BlendFactor::InvSrcAlpha, BlendFactor::One,
                  BlendFactor::InvSrcAlpha)},
        {"additive", 0x02525000 | 0xF,
         blending(BlendFactor::SrcAlpha, BlendFactor::One, BlendFactor::SrcAlpha,
                  BlendFactor::One)},
        {"no blending", 0xF, DecodedState{true, true, true, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeState(c.state), c.expected) << c.name;
    }
}

TEST(StateWordTest, HelpersBuildTheWordsTheEngineUses) {
    // stateBlendFunc repeats the colour pair in the alpha nibbles, which gives the 5, 6, 5, 6
    // pattern.
    EXPECT_EQ(gpu::stateBlendFunc(gpu::StateBlendSrcAlpha, gpu::StateBlendInvSrcAlpha),
              0x06565000u);
    EXPECT_EQ(gpu::stateBlendFunc(gpu::StateBlendOne, gpu::StateBlendInvSrcAlpha), 0x06262000u);
    // The separate form takes the factors in the order colour source, colour destination, alpha
    // source, alpha destination, which gives 5, 2, 5, 2 here.
    EXPECT_EQ(gpu::stateBlendFuncSeparate(gpu::StateBlendSrcAlpha, gpu::StateBlendOne,
                                          gpu::StateBlendSrcAlpha, gpu::StateBlendOne),
              0x02525000u);
    // The colour equation starts at bit 28, so Max appears as 0x40000000. Sub for alpha is
    // 0x10000000 shifted three more bits, which places the alpha field three bits above the colour
    // one.
    EXPECT_EQ(
        gpu::stateBlendEquationSeparate(gpu::StateBlendEquationMax, gpu::StateBlendEquationSub),
        0x40000000u | (0x10000000ull << 3));
}

TEST(StateWordTest, EquationsAndWriteMask) {
    const std::uint64_t state =
        gpu::stateBlendFunc(gpu::StateBlendDstColor, gpu::StateBlendZero) |
        gpu::stateBlendEquationSeparate(gpu::StateBlendEquationRevSub, gpu::StateBlendEquationMin) |
        gpu::StateWriteR | gpu::StateWriteA;
    // Each write bit maps to its own flag, here red and alpha only, and the equations decode apart
    // from the factors.
    EXPECT_EQ(decodeState(state),
              (DecodedState{true, false, false, true, true, BlendFactor::DstColor,
                            BlendFactor::Zero, BlendFactor::DstColor, BlendFactor::Zero,
                            BlendEquation::RevSub, BlendEquation::Min}));
}

TEST(StateWordTest, MissingOrUnknownCodesLeaveTheColourAsItIs) {
    // Only a source colour factor; the empty fields, a code of 14 and an equation of 7.
    const std::uint64_t state = 0x5000 | (0xEull << 20) | (0x7ull << 28) | 0xF;
    // The empty destination fields decode to Zero and the unknown source alpha code 14 to One, the
    // factors that leave the colour unchanged. The unknown equation 7 decodes to Add.
    EXPECT_EQ(decodeState(state), blending(BlendFactor::SrcAlpha, BlendFactor::Zero,
                                           BlendFactor::One, BlendFactor::Zero));
}

} // namespace
