#pragma once

#include "platform/gpu/Diagnostics.h"
#include "platform/gpu/ShaderBlob.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gpu::detail {

inline constexpr std::uint64_t NoUpload = ~std::uint64_t(0);

// A uniform a linked program reads (not one of the layer's own), with what was last sent to
// it. GL names and locations are plain integers here; -1 is no location.
struct GlProgramParam {
    std::string name; // without a trailing "[0]"
    int location = -1;
    int size = 1; // array elements
    bool sampler = false;
    std::uint16_t uniform = 0xFFFF;  // the layer's uniform of that name; may be stale
    std::uint64_t uploadedStamp = 0; // UniformReplay stamp of the value sent last
    int unit = -1;                   // texture unit a sampler points at
};

struct GlProgram {
    unsigned name = 0; // 0: none
    int model = -1;    // u_model
    int modelSize = 0; // its array elements
    int viewTexel = -1;
    std::vector<GlProgramParam> params;
    std::uint32_t resolvedVersion = 0;      // uniform registry version params were resolved at
    std::uint64_t uploadedModel = NoUpload; // which transform u_model holds
    float uploadedViewTexel[2] = {-1.0f, -1.0f};
};

// 64-bit FNV-1a over the bytes, continuing from `hash`.
[[nodiscard]] std::uint64_t hash64(std::string_view bytes,
                                   std::uint64_t hash = 0xCBF29CE484222325ull);

// A compiled shader; 0 on failure, reported as InvalidShader with the driver's log.
[[nodiscard]] unsigned compileGlShader(const ShaderSource& source, const Diagnostics& diagnostics);

// Links the shaders with the fixed attribute locations. With binaries on, a binary stored
// under cacheId is tried first, and a freshly linked program is stored there. A link
// failure is reported as InvalidShader with the driver's log; the result's name is then 0.
[[nodiscard]] GlProgram linkGlProgram(unsigned vertex, unsigned fragment, std::uint64_t cacheId,
                                      bool binaries, const Diagnostics& diagnostics);

// The attribute location of each Attrib (Position 0, Color0 1, TexCoord0 2).
inline constexpr const char* AttributeNames[] = {"a_position", "a_color0", "a_texcoord0"};

} // namespace platform::gpu::detail
