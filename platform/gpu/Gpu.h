#pragma once

// The GPU layer: a small rendering interface on OpenGL 3.3 core, shaped like the render
// library the engine's renderer was designed against, so that each of the renderer's calls
// has one counterpart here with the same meaning. Main thread only. No GL header leaks out
// of this layer: engine code includes this header and nothing else.
//
// Concepts, and how the renderer's calls map onto them
// ----------------------------------------------------
// Start-up    init(Init) with the renderer type (OpenGL, or Null for tests), the back-buffer
//             size and Reset* flags, the transient vertex budget in bytes, the GLFW window in
//             platformData.nativeWindow (created after setWindowHints(), Window.h) and a
//             Callback. shutdown() ends it; init() may run again afterwards (the engine
//             restarts to apply video settings). init() takes the window directly, so a
//             "set platform data before a second init" step has nothing to do here.
// Frame       frame() runs everything submitted since the last frame(), serves a requested
//             screenshot, swaps the window's buffers and destroys what was destroyed. Only
//             then does the GPU see the frame: submit records, frame() executes.
// Views       ViewId 0..255. A view has a clear (ClearColor + 0xRRGGBBAA), a rect (pixels,
//             origin top-left of its target), a target (a framebuffer, or the window when
//             the handle is invalid) and a mode. Settings persist across frames. A view runs
//             when it was touched or drawn to in the frame: it is cleared inside its rect,
//             then its draws run. Views run in id order; draws within a view in submission
//             order (every mode keeps that order).
// Draws       Per-draw state is set, then submit(view, program) records a draw with it and
//             clears it: setState (the state word, Types.h), setScissor, setTransform,
//             setTexture, setVertexBuffer, setIndexBuffer. Uniform values are not per-draw:
//             setUniform writes a global value that holds until written again; each draw
//             keeps the values that stood when it was submitted.
// State word  Bits 0-3 write mask; bits 12-27 blend factors (source colour, destination
//             colour, source alpha, destination alpha, 4 bits each: ZERO 1, ONE 2,
//             SRC_COLOR 3, INV_SRC_COLOR 4, SRC_ALPHA 5, INV_SRC_ALPHA 6, DST_ALPHA 7,
//             INV_DST_ALPHA 8, DST_COLOR 9, INV_DST_COLOR 10, SRC_ALPHA_SAT 11, FACTOR 12,
//             INV_FACTOR 13); bits 28-30 colour equation, 31-33 alpha equation (ADD 0, SUB 1,
//             REVSUB 2, MIN 3, MAX 4). 0x06565000 | 0xF is alpha blending, 0x06262000 | 0xF
//             premultiplied, 0x02525000 | 0xF additive, 0xF alone no blending. No depth test,
//             no culling, triangles only.
// Scissor     setScissor(x, y, w, h) stores a rect in the frame's cache and returns its index;
//             setScissor(index) reuses it; 0xFFFF means none. Origin top-left of the target;
//             intersected with the view rect. The cache empties at every frame().
// Transform   setTransform(matrix, n) stores n column-major 4x4 float matrices (as glm
//             keeps them) in the frame's cache and returns the first index; setTransform(
//             index, n) reuses them. Shaders read them as `uniform mat4 u_model[N]`; without
//             a transform u_model[0] is the identity.
// Predefined  u_model (above) and u_viewTexel = (1 / view width, 1 / view height, 0, 0);
//             gl_FragCoord has its origin at the bottom-left corner of the target, as in GL.
// Handles     TextureHandle, FrameBufferHandle, ShaderHandle, ProgramHandle, UniformHandle,
//             IndexBufferHandle: idx 0xFFFF (InvalidHandle) is none, isValid() tests it. A
//             stale handle (its object destroyed, or made before a shutdown) is ignored.
//             Destroying an object takes effect at the end of the frame, so draws already
//             submitted still see it.
// Memory      alloc() or copy() make a Memory; create and update calls take it over.
// Vertices    VertexLayout describes the vertex (VertexLayout.h). allocTransientVertexBuffer
//             hands out part of the frame's budget; write the vertices before frame(). The
//             first allocation of a frame takes the whole budget back, so an allocation stays
//             drawable, unchanged, in later frames until some frame allocates again.
//             createIndexBuffer makes a static buffer of 16-bit indices (triangle lists).
// Textures    2D only, no mips. Rows go bottom row first, as GL expects, in createTexture2D
//             and updateTexture2D (whose y counts rows from the bottom). A texture samples
//             with the Sampler* flags it was made with: SamplerClamp (0x2A) clamps,
//             SamplerPoint (0x540) picks the nearest texel instead of filtering. A8 is stored
//             as one red channel. A framebuffer has one colour texture (getTexture), which
//             goes when the framebuffer is destroyed; TextureSrgb on RGBA8 stores sRGB and
//             sampling it decodes to linear.
// Shaders     createShader takes a blob (ShaderBlob.h: a magic with stage and version, then
//             GLSL 330 core source); createProgram links a vertex and a fragment shader.
//             Vertex inputs a_position, a_color0, a_texcoord0; one vec4 fragment output.
//             Uniforms are created by name (Vec4 or Sampler) and counted: creating an
//             existing name returns the same handle, and it goes with its last destroy.
//             setTexture(stage, sampler, texture) binds the texture to unit `stage` and
//             points the sampler of that name at it. A blob, compile or link failure reaches
//             Callback::fatal with FatalCode::InvalidShader and the driver's log; the handle
//             is invalid.
// Callback    fatal, trace, profiler begin/end, a program-binary cache (cacheReadSize,
//             cacheRead, cacheWrite), screenShot (BGRA rows, y-flipped) and capture.
// Context     Objects may be destroyed after the window (and its GL context) is gone, and
//             shutdown() may come then too: the GL objects went with the context, and the
//             layer only forgets them.

#include "platform/gpu/Callback.h"
#include "platform/gpu/Recording.h"
#include "platform/gpu/ShaderBlob.h"
#include "platform/gpu/Types.h"
#include "platform/gpu/VertexLayout.h"
#include "platform/gpu/Window.h"

#include <cstdint>

namespace platform::gpu {

// ---------------------------------------------------------------------------------------------
// Start-up and frames

// Starts the layer and makes the window's context current. False when it is running already
// or the renderer type is unknown (reported through Callback::trace), or when the window has
// no OpenGL 3.3 context (Callback::fatal with UnableToInitialize).
[[nodiscard]] bool init(const Init& init);
// Destroys every object and stops the layer; nothing when it is not running.
void shutdown();
// New back-buffer size and Reset* flags (ResetVsync sets the swap interval,
// ResetSrgbBackBuffer encodes what is written to the window). format must be RGBA8. OpenGL
// draws into the window's framebuffer at the size GLFW reports for it, whatever size is
// given here.
void reset(std::uint32_t width, std::uint32_t height, std::uint32_t flags = ResetNone,
           TextureFormat format = TextureFormat::RGBA8);
// The back buffer's size and Reset* flags as init or the last reset gave them; a size of 0 x 0
// and no flags when the layer is not running.
[[nodiscard]] Init::Resolution getResolution();
// Runs the frame (see above) and returns its number, counting from 0 after init.
std::uint32_t frame();

// Null when the layer is not running.
[[nodiscard]] RendererType getRendererType();
// "OpenGL 3.3" or "Null".
[[nodiscard]] const char* getRendererName(RendererType type);
// The capabilities of the running layer; all zero when it is not running.
[[nodiscard]] const Caps* getCaps();

// Asks for the window's back buffer: the next frame() passes it to Callback::screenShot
// with this path, after its views ran and before the swap.
void requestScreenShot(const char* path);

// ---------------------------------------------------------------------------------------------
// Memory

// size uninitialised bytes.
[[nodiscard]] const Memory* alloc(std::uint32_t size);
// A copy of size bytes at data.
[[nodiscard]] const Memory* copy(const void* data, std::uint32_t size);

// ---------------------------------------------------------------------------------------------
// Views

// flags ClearColor clears to rgba (0xRRGGBBAA); ClearNone does not clear. The colour is linear,
// like a drawn one: a target that stores sRGB gets it encoded. There is no depth or stencil
// buffer: depth and stencil are accepted and ignored.
void setViewClear(ViewId view, std::uint16_t flags, std::uint32_t rgba = 0x000000FF,
                  float depth = 1.0f, std::uint8_t stencil = 0);
// In pixels of the view's target, origin at its top-left corner. Until it is set the view
// covers its whole target.
void setViewRect(ViewId view, std::uint16_t x, std::uint16_t y, std::uint16_t width,
                 std::uint16_t height);
// An invalid handle draws to the window.
void setViewFrameBuffer(ViewId view, FrameBufferHandle frameBuffer);
void setViewMode(ViewId view, ViewMode mode);
// Makes the view run in this frame (and so clear) even when nothing is drawn to it.
void touch(ViewId view);

// ---------------------------------------------------------------------------------------------
// Buffers

// Vertices of `count` that still fit in this frame's transient budget.
[[nodiscard]] std::uint32_t getAvailTransientVertexBuffer(std::uint32_t count,
                                                          const VertexLayout& layout);
// Fills buffer with an allocation of count vertices (see TransientVertexBuffer). When they
// do not fit, buffer->data still takes count vertices, but nothing of it is ever drawn.
void allocTransientVertexBuffer(TransientVertexBuffer* buffer, std::uint32_t count,
                                const VertexLayout& layout);

// 16-bit indices; memory->size must be even.
[[nodiscard]] IndexBufferHandle createIndexBuffer(const Memory* memory);
void destroy(IndexBufferHandle handle);

// ---------------------------------------------------------------------------------------------
// Shaders, programs, uniforms

[[nodiscard]] ShaderHandle createShader(const Memory* memory);
void destroy(ShaderHandle handle);
// The shaders stay; they may be destroyed independently of the program.
[[nodiscard]] ProgramHandle createProgram(ShaderHandle vertex, ShaderHandle fragment);
void destroy(ProgramHandle handle);
// count: vec4 elements of a Vec4 uniform. "u_model" and "u_viewTexel" are the layer's own.
[[nodiscard]] UniformHandle createUniform(const char* name, UniformType type,
                                          std::uint16_t count = 1);
void destroy(UniformHandle handle);

// ---------------------------------------------------------------------------------------------
// Textures and framebuffers

// flags: Sampler* flags, plus TextureSrgb for RGBA8. memory: width x height pixels, bottom
// row first, tightly packed; null leaves the contents undefined.
[[nodiscard]] TextureHandle createTexture2D(std::uint16_t width, std::uint16_t height,
                                            TextureFormat format, std::uint64_t flags,
                                            const Memory* memory = nullptr);
// Replaces a region: (x, y) is its first pixel, y counting rows from the bottom row; memory
// holds its rows bottom first, pitch bytes apart (0xFFFF: width x bytes per pixel).
void updateTexture2D(TextureHandle handle, std::uint16_t x, std::uint16_t y, std::uint16_t width,
                     std::uint16_t height, const Memory* memory, std::uint16_t pitch = 0xFFFF);
// A framebuffer's own texture cannot be destroyed on its own.
void destroy(TextureHandle handle);

// One colour texture of the format, which must have FormatFrameBuffer in the caps.
[[nodiscard]] FrameBufferHandle createFrameBuffer(std::uint16_t width, std::uint16_t height,
                                                  TextureFormat format,
                                                  std::uint64_t textureFlags = SamplerClamp);
// The colour texture (attachment 0); invalid for anything else.
[[nodiscard]] TextureHandle getTexture(FrameBufferHandle handle, std::uint8_t attachment = 0);
// Destroys the framebuffer and its texture.
void destroy(FrameBufferHandle handle);

// ---------------------------------------------------------------------------------------------
// The draw being put together (cleared by submit and by frame)

// rgba: the colour of StateBlendFactor / StateBlendInvFactor, 0xRRGGBBAA.
void setState(std::uint64_t state, std::uint32_t rgba = 0);
// Returns the scissor's index in this frame's cache (0xFFFF when it is full).
std::uint16_t setScissor(std::uint16_t x, std::uint16_t y, std::uint16_t width,
                         std::uint16_t height);
// A cached scissor of this frame; 0xFFFF: none.
void setScissor(std::uint16_t cache = 0xFFFF);
// count matrices of 16 floats; returns the index of the first in this frame's cache.
std::uint32_t setTransform(const void* matrix, std::uint16_t count = 1);
// count cached matrices of this frame from index cache on.
void setTransform(std::uint32_t cache, std::uint16_t count = 1);
// count vec4 elements (0xFFFF: all of the uniform's) from value. Global; see above.
void setUniform(UniformHandle uniform, const void* value, std::uint16_t count = 1);
// stage 0..7; an invalid texture leaves the stage empty.
void setTexture(std::uint8_t stage, UniformHandle sampler, TextureHandle texture);
// stream 0 only. start and count pick vertices of the allocation; count limits draws
// without indices, while indices reach any vertex from `start` on whatever count says.
void setVertexBuffer(std::uint8_t stream, const TransientVertexBuffer* buffer,
                     std::uint32_t start = 0, std::uint32_t count = 0xFFFFFFFF);
void setIndexBuffer(IndexBufferHandle buffer, std::uint32_t firstIndex, std::uint32_t count);
// Records the draw into the view. With an invalid program nothing is drawn, but the view
// runs (as with touch).
void submit(ViewId view, ProgramHandle program);

// ---------------------------------------------------------------------------------------------
// Null backend

// What the last frame() recorded; empty unless the layer runs the Null renderer.
[[nodiscard]] const RecordedFrame& getRecordedFrame();

} // namespace platform::gpu
