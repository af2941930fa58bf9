#pragma once

#include <cstdint>

namespace vn {

// How a draw is blended with what its target holds: one render-state word of the GPU layer
// (platform/gpu/Types.h) with only the blend-factor and blend-equation bits set. Render
// states point to a blend mode; a null pointer draws without blending.
//
// Factors and equations are passed already shifted into place, as the GPU layer defines
// them (StateBlendSrcAlpha = 0x5000, StateBlendEquationAdd = 0, ...).
struct BlendMode {
    // The GPU layer's add equation.
    static constexpr std::uint64_t DefaultBlendEquation = 0;

    // Source alpha / one minus source alpha for colour and alpha, added: 0x06565000.
    static const BlendMode Normal;
    // One / one minus source alpha, added (colours premultiplied by their alpha): 0x06262000.
    // The default of sprites, labels, quads and the post-processing quad.
    static const BlendMode Premultiplied;
    // Source alpha / one, added: 0x02525000.
    static const BlendMode Additive;

    // No blend bits: a draw with this mode overwrites its target like one without a mode.
    constexpr BlendMode() = default;
    // Separate factors and equations: alphaSource (a1), alphaDestination (a2), colourSource
    // (a3), colourDestination (a4), alphaEquation (a5), colourEquation (a6).
    constexpr BlendMode(std::uint64_t alphaSource, std::uint64_t alphaDestination,
                        std::uint64_t colorSource, std::uint64_t colorDestination,
                        std::uint64_t alphaEquation, std::uint64_t colorEquation)
        : state(colorSource | colorDestination << 4 | alphaSource << 8 | alphaDestination << 12 |
                colorEquation | alphaEquation << 3) {}
    // The same factors and equation for colour and alpha.
    constexpr BlendMode(std::uint64_t source, std::uint64_t destination, std::uint64_t equation)
        : state(source | destination << 4 | source << 8 | destination << 12 | equation |
                equation << 3) {}

    constexpr bool operator==(const BlendMode&) const = default;

    std::uint64_t state = 0;
};

} // namespace vn
