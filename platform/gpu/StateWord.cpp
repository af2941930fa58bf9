/*
 * Unpacks a 64-bit state word into the four channel write flags and, when any blend factor bit is
 * set, four blend factors and two equations, with out-of-range fields falling back to neutral
 * values.
 */
#include "platform/gpu/StateWord.h"

#include "platform/gpu/Types.h"

namespace platform::gpu::detail {

namespace {

BlendFactor factorAt(std::uint64_t state, int shift, BlendFactor fallback) {
    // A 4-bit field of 0, 14 or 15 is no factor code and yields the fallback; for 0x02525000 the
    // field at shift 12 is 5 (SrcAlpha) and at shift 16 is 2 (One).
    const auto code = static_cast<unsigned>((state >> shift) & 0xF);
    if (code < static_cast<unsigned>(BlendFactor::Zero) ||
        code > static_cast<unsigned>(BlendFactor::InvFactor)) {
        return fallback;
    }
    return static_cast<BlendFactor>(code);
}

BlendEquation equationAt(std::uint64_t state, int shift) {
    // Three bits can hold 5 to 7, which are beyond Max and become Add.
    const auto code = static_cast<unsigned>((state >> shift) & 0x7);
    return code > static_cast<unsigned>(BlendEquation::Max) ? BlendEquation::Add
                                                            : static_cast<BlendEquation>(code);
}

} // namespace

DecodedState decodeState(std::uint64_t state) {
    DecodedState decoded;
    decoded.writeR = (state & StateWriteR) != 0;
    decoded.writeG = (state & StateWriteG) != 0;
    decoded.writeB = (state & StateWriteB) != 0;
    decoded.writeA = (state & StateWriteA) != 0;
    decoded.blend = (state & StateBlendMask) != 0;
    // Without blending the factors and equations keep their defaults, so two non-blending words
    // with different equation bits decode equal.
    if (decoded.blend) {
        decoded.sourceRgb = factorAt(state, StateBlendShift, BlendFactor::One);
        decoded.destinationRgb = factorAt(state, StateBlendShift + 4, BlendFactor::Zero);
        decoded.sourceAlpha = factorAt(state, StateBlendShift + 8, BlendFactor::One);
        decoded.destinationAlpha = factorAt(state, StateBlendShift + 12, BlendFactor::Zero);
        decoded.equationRgb = equationAt(state, StateBlendEquationShift);
        decoded.equationAlpha = equationAt(state, StateBlendEquationShift + 3);
    }
    return decoded;
}

} // namespace platform::gpu::detail
