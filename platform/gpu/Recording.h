#pragma once

#include "platform/gpu/Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gpu {

// What the null backend recorded of one frame (getRecordedFrame), so that code drawing
// through the layer can be tested without a window. Everything is recorded as the caller
// gave it; rectangles have their origin at the top-left corner of the target.

struct RecordedRect {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;

    bool operator==(const RecordedRect&) const = default;
};

// A view that was touched or drawn to, with the settings it ran with.
struct RecordedView {
    ViewId id = 0;
    bool hasRect = false; // false: the view covers its whole target
    RecordedRect rect;
    std::uint16_t clearFlags = ClearNone;
    std::uint32_t clearRgba = 0;
    FrameBufferHandle frameBuffer; // invalid: the window
    ViewMode mode = ViewMode::Default;
};

// One setUniform call: `values` holds 4 floats for each element written.
struct RecordedUniform {
    UniformHandle handle;
    std::string name;
    std::vector<float> values;
};

struct RecordedTexture {
    std::uint8_t stage = 0;
    UniformHandle sampler;
    TextureHandle texture; // invalid: the stage was cleared
};

struct RecordedDraw {
    ViewId view = 0;
    ProgramHandle program;
    std::uint64_t state = StateDefault;
    std::uint32_t blendFactorRgba = 0;
    bool hasScissor = false;
    RecordedRect scissor;
    std::uint32_t scissorCache = 0xFFFFFFFF;       // index in the frame's scissor cache
    std::vector<std::array<float, 16>> transforms; // column-major; empty: identity
    std::uint32_t transformCache = 0xFFFFFFFF;     // index of transforms[0]
    std::vector<RecordedTexture> textures;         // stages set for the draw
    std::vector<RecordedUniform> uniforms;         // set since the previous submit
    std::uint32_t firstVertex = 0;                 // within the transient budget
    std::uint32_t vertexCount = 0;
    std::uint16_t vertexStride = 0;
    IndexBufferHandle indexBuffer; // invalid: not indexed
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct RecordedFrame {
    std::uint32_t number = 0;
    std::vector<RecordedView> views; // in running order (by id)
    std::vector<RecordedDraw> draws; // in running order: by view, then submission
    // The transient bytes [0, n) uploaded by this frame; empty when it allocated nothing.
    std::vector<std::uint8_t> transientVertices;
    std::vector<std::string> screenShots; // paths asked for
};

} // namespace platform::gpu
