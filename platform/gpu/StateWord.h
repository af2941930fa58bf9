#pragma once

#include <cstdint>

namespace platform::gpu::detail {

// The blend factor codes of the state word (Types.h), as the backends apply them.
enum class BlendFactor : std::uint8_t {
    Zero = 1,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DstAlpha,
    InvDstAlpha,
    DstColor,
    InvDstColor,
    SrcAlphaSat,
    Factor,
    InvFactor,
};

enum class BlendEquation : std::uint8_t { Add, Sub, RevSub, Min, Max };

// A state word taken apart.
struct DecodedState {
    bool writeR = false;
    bool writeG = false;
    bool writeB = false;
    bool writeA = false;
    bool blend = false; // the four factors below apply only when set
    BlendFactor sourceRgb = BlendFactor::One;
    BlendFactor destinationRgb = BlendFactor::Zero;
    BlendFactor sourceAlpha = BlendFactor::One;
    BlendFactor destinationAlpha = BlendFactor::Zero;
    BlendEquation equationRgb = BlendEquation::Add;
    BlendEquation equationAlpha = BlendEquation::Add;

    bool operator==(const DecodedState&) const = default;
};

// Blending is on when any factor field is non-zero. A factor field holding 0 or a code
// above 13 counts as One for a source and Zero for a destination (the field leaves the
// colour as it is); an equation above 4 counts as Add.
[[nodiscard]] DecodedState decodeState(std::uint64_t state);

} // namespace platform::gpu::detail
