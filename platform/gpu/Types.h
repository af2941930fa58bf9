#pragma once

#include "platform/gpu/Handle.h"
#include "platform/gpu/TextureFormat.h"

#include <cstdint>

// Value types and constants of the GPU layer. Gpu.h explains how they fit together.

namespace platform::gpu {

class Callback;

using ViewId = std::uint16_t;
inline constexpr std::uint16_t MaxViews = 256;
inline constexpr std::uint8_t MaxTextureStages = 8;

// ---------------------------------------------------------------------------------------------
// Renderer, formats, uniforms

// The numbers are those the engine stores (OpenGL is 9).
enum class RendererType : std::uint8_t {
    Null = 0,   // records the command stream; no window, no GL
    OpenGL = 9, // OpenGL 3.3 core
};

enum class UniformType : std::uint8_t {
    Sampler, // names a sampler of the shaders; setTexture binds a stage to it
    Vec4,    // an array of `num` vec4 values
};

enum class ViewMode : std::uint8_t {
    Default,    // the layer never reorders: draws run in submission order in every mode
    Sequential, // the same, stated explicitly
};

// What Callback::fatal reports. The layer carries on afterwards: the object that failed
// gets an invalid handle.
enum class FatalCode : std::uint8_t {
    DebugCheck,
    InvalidShader, // a shader blob, a compile or a link failed; the text holds the log
    UnableToInitialize,
    UnableToCreateTexture, // a texture or framebuffer could not be created
    DeviceLost,
};

// ---------------------------------------------------------------------------------------------
// Flags

// Clear flags of setViewClear.
inline constexpr std::uint16_t ClearNone = 0x0000;
inline constexpr std::uint16_t ClearColor = 0x0001;

// Reset flags of Init and reset().
inline constexpr std::uint32_t ResetNone = 0x00000000;
inline constexpr std::uint32_t ResetVsync = 0x00000080;            // swap interval 1
inline constexpr std::uint32_t ResetFlushAfterRender = 0x00002000; // glFlush after the views
inline constexpr std::uint32_t ResetSrgbBackBuffer = 0x00008000;   // writes to the window encoded
inline constexpr std::uint32_t ResetCapture = 0x00010000;          // Callback capture* per frame

// Texture flags: sampler bits (how the texture is sampled) plus creation bits.
// An address field (bits 0-1 u, 2-3 v, 4-5 w) holding 2 clamps; any other value repeats.
inline constexpr std::uint64_t SamplerNone = 0x0000; // repeat, linear
inline constexpr std::uint64_t SamplerUClamp = 0x0002;
inline constexpr std::uint64_t SamplerVClamp = 0x0008;
inline constexpr std::uint64_t SamplerWClamp = 0x0020;
inline constexpr std::uint64_t SamplerMinPoint = 0x0040;
inline constexpr std::uint64_t SamplerMagPoint = 0x0100;
inline constexpr std::uint64_t SamplerMipPoint = 0x0400;
inline constexpr std::uint64_t SamplerClamp = SamplerUClamp | SamplerVClamp | SamplerWClamp; // 0x2A
inline constexpr std::uint64_t SamplerPoint =
    SamplerMinPoint | SamplerMagPoint | SamplerMipPoint;            // 0x540
inline constexpr std::uint64_t TextureSrgb = 0x0000'0100'0000'0000; // RGBA8 only; else ignored
// Marks a framebuffer's colour texture; createFrameBuffer adds it, createTexture2D ignores it.
inline constexpr std::uint64_t TextureRenderTarget = 0x0000'0200'0000'0000;

// Capability flags (Caps::supported).
// The device renders sRGB: the window's back buffer takes ResetSrgbBackBuffer, and RGBA8
// textures with TextureSrgb are usable as framebuffers.
inline constexpr std::uint64_t CapsSrgb = 0x0001;

// Per-format capability flags (Caps::formats).
inline constexpr std::uint16_t FormatNone = 0x0000;
inline constexpr std::uint16_t FormatTexture2D = 0x0001;
inline constexpr std::uint16_t FormatTexture2DSrgb = 0x0002;
inline constexpr std::uint16_t FormatFrameBuffer = 0x1000;

// ---------------------------------------------------------------------------------------------
// Render state word (setState)
//
//   bits  0-3   write mask: red, green, blue, alpha
//   bits 12-15  source factor, colour         -+
//   bits 16-19  destination factor, colour     | blend factor codes below;
//   bits 20-23  source factor, alpha           | all four 0 = no blending
//   bits 24-27  destination factor, alpha     -+
//   bits 28-30  blend equation, colour        (ADD 0, SUB 1, REVSUB 2, MIN 3, MAX 4)
//   bits 31-33  blend equation, alpha
//
// No depth test and no culling exist; other bits are ignored. Words of the engine:
// 0x06565000 source alpha / one minus source alpha, 0x06262000 one / one minus source alpha
// (premultiplied), 0x02525000 source alpha / one (additive), each with 0xF added to write
// all four channels.

inline constexpr std::uint64_t StateWriteR = 0x1;
inline constexpr std::uint64_t StateWriteG = 0x2;
inline constexpr std::uint64_t StateWriteB = 0x4;
inline constexpr std::uint64_t StateWriteA = 0x8;
inline constexpr std::uint64_t StateWriteRgb = StateWriteR | StateWriteG | StateWriteB;
inline constexpr std::uint64_t StateWriteMask = StateWriteRgb | StateWriteA;
// The state a draw has when setState was not called since the last submit.
inline constexpr std::uint64_t StateDefault = StateWriteMask;

inline constexpr int StateBlendShift = 12;
inline constexpr std::uint64_t StateBlendMask = 0x0FFFF000;
inline constexpr std::uint64_t StateBlendZero = 0x1000;
inline constexpr std::uint64_t StateBlendOne = 0x2000;
inline constexpr std::uint64_t StateBlendSrcColor = 0x3000;
inline constexpr std::uint64_t StateBlendInvSrcColor = 0x4000;
inline constexpr std::uint64_t StateBlendSrcAlpha = 0x5000;
inline constexpr std::uint64_t StateBlendInvSrcAlpha = 0x6000;
inline constexpr std::uint64_t StateBlendDstAlpha = 0x7000;
inline constexpr std::uint64_t StateBlendInvDstAlpha = 0x8000;
inline constexpr std::uint64_t StateBlendDstColor = 0x9000;
inline constexpr std::uint64_t StateBlendInvDstColor = 0xA000;
inline constexpr std::uint64_t StateBlendSrcAlphaSat = 0xB000;
inline constexpr std::uint64_t StateBlendFactor = 0xC000;    // the colour given to setState
inline constexpr std::uint64_t StateBlendInvFactor = 0xD000; // one minus that colour

inline constexpr int StateBlendEquationShift = 28;
inline constexpr std::uint64_t StateBlendEquationMask = 0x3F0000000;
inline constexpr std::uint64_t StateBlendEquationAdd = 0x00000000;
inline constexpr std::uint64_t StateBlendEquationSub = 0x10000000;
inline constexpr std::uint64_t StateBlendEquationRevSub = 0x20000000;
inline constexpr std::uint64_t StateBlendEquationMin = 0x30000000;
inline constexpr std::uint64_t StateBlendEquationMax = 0x40000000;

// The four factors from the constants above (each a StateBlend* value).
[[nodiscard]] constexpr std::uint64_t stateBlendFuncSeparate(std::uint64_t sourceRgb,
                                                             std::uint64_t destinationRgb,
                                                             std::uint64_t sourceAlpha,
                                                             std::uint64_t destinationAlpha) {
    return sourceRgb | (destinationRgb << 4) | (sourceAlpha << 8) | (destinationAlpha << 12);
}
[[nodiscard]] constexpr std::uint64_t stateBlendFunc(std::uint64_t source,
                                                     std::uint64_t destination) {
    return stateBlendFuncSeparate(source, destination, source, destination);
}
// The two equations from the StateBlendEquation* constants.
[[nodiscard]] constexpr std::uint64_t stateBlendEquationSeparate(std::uint64_t rgb,
                                                                 std::uint64_t alpha) {
    return rgb | (alpha << 3);
}

// ---------------------------------------------------------------------------------------------
// Start-up, capabilities, memory

// The native window: the GLFWwindow* whose OpenGL context the layer draws with (see
// setWindowHints in Window.h). Unused by the null backend.
struct PlatformData {
    void* nativeWindow = nullptr;
};

struct Init {
    RendererType type = RendererType::OpenGL;
    struct Resolution {
        TextureFormat format = TextureFormat::RGBA8; // the only back-buffer format
        std::uint32_t width = 0;                     // back-buffer size in pixels
        std::uint32_t height = 0;
        std::uint32_t reset = ResetNone; // Reset* flags
    } resolution;
    struct Limits {
        // Bytes of vertices that the transient allocations of one frame may take together.
        std::uint32_t transientVbSize = 1u << 20;
    } limits;
    PlatformData platformData;
    Callback* callback = nullptr; // not owned; must outlive shutdown(); null: fatal -> stderr
};

struct Caps {
    RendererType rendererType = RendererType::Null;
    std::uint64_t supported = 0; // Caps* flags
    std::uint16_t vendorId = 0;  // PCI vendor id; 0x0001 for a software renderer, 0 unknown
    std::uint16_t deviceId = 0;  // 0: not known (OpenGL does not tell)
    std::uint8_t numGpus = 0;    // entries of gpu[]: the adapter in use, when one is known
    struct Gpu {
        std::uint16_t vendorId = 0;
        std::uint16_t deviceId = 0;
    } gpu[4];
    struct Limits {
        std::uint32_t maxTextureSize = 0; // width and height
        std::uint32_t maxViews = MaxViews;
        std::uint32_t maxTextureStages = MaxTextureStages;
        std::uint32_t transientVbSize = 0;
    } limits;
    std::uint16_t formats[static_cast<int>(TextureFormat::Count)] = {}; // Format* flags
};

// A block of bytes handed to a create or update call, which takes it over and frees it,
// also when it fails. Made by alloc() or copy(); a Memory that is never handed over leaks.
struct Memory {
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

// One allocation from the frame's transient vertex budget (allocTransientVertexBuffer).
// Write the vertices to `data` before the next frame(). The layer uploads them in that
// frame() and keeps them: the buffer can be drawn again in later frames without writing it
// again, until the next frame that allocates transient vertices reclaims the budget (draws
// from a reclaimed buffer are dropped).
struct TransientVertexBuffer {
    std::uint8_t* data = nullptr; // size bytes; owned by the layer
    std::uint32_t size = 0;
    std::uint32_t startVertex = 0; // of the allocation within the budget
    std::uint16_t stride = 0;
    // Bookkeeping of the layer: the vertex layout, and which reclaim of the budget this
    // allocation belongs to (0: the allocation failed and is never drawn).
    std::uint16_t layout = InvalidHandle;
    std::uint32_t generation = 0;
};

} // namespace platform::gpu
