#pragma once

#include "platform/gpu/Types.h"
#include "platform/gpu/VertexLayout.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gpu::detail {

inline constexpr std::uint32_t None = 0xFFFFFFFF;

// x, y from the top-left corner of the target, in pixels.
struct Rect {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;

    bool operator==(const Rect&) const = default;
};

// The settings of one view; they persist from frame to frame.
struct ViewState {
    Rect rect;
    bool hasRect = false; // without a rect the view covers its whole target
    std::uint16_t clearFlags = ClearNone;
    std::uint32_t clearRgba = 0x000000FF;
    FrameBufferHandle frameBuffer; // invalid: the window
    ViewMode mode = ViewMode::Default;
};

struct StageBinding {
    UniformHandle sampler; // invalid: the stage is not used
    TextureHandle texture; // invalid: nothing bound
};

// One submitted draw, fully checked: every object it names stays alive until the frame ends.
struct DrawCall {
    std::uint32_t submitIndex = 0; // its place among the frame's draws in submission order
    ViewId view = 0;
    ProgramHandle program;
    std::uint64_t state = StateDefault;
    std::uint32_t blendFactorRgba = 0;
    std::uint32_t scissor = None;   // index into FrameData::scissors
    std::uint32_t transform = None; // index of the first matrix in FrameData::matrices
    std::uint16_t transformCount = 0;
    std::array<StageBinding, MaxTextureStages> stages{};
    std::uint16_t layout = InvalidHandle; // InvalidHandle: no vertex buffer
    std::uint32_t firstVertex = 0;        // within the transient budget
    std::uint32_t vertexCount = 0;
    IndexBufferHandle indexBuffer; // invalid: not indexed
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// A setUniform call; it takes effect for the draws submitted after it.
struct UniformWrite {
    UniformHandle uniform;
    std::uint16_t count = 0;     // vec4 elements written from element 0
    std::uint32_t drawIndex = 0; // number of draws submitted before the write
    std::uint32_t offset = 0;    // into FrameData::uniformValues, 4 floats an element
};

// Everything one frame() hands to the backend.
struct FrameData {
    std::uint32_t number = 0;
    std::array<ViewState, MaxViews> views{};
    std::bitset<MaxViews> used;    // views touched or drawn to in this frame
    std::bitset<MaxViews> skipped; // used views whose framebuffer is gone: they do not run
    std::vector<DrawCall> draws;   // submission order
    std::vector<Rect> scissors;
    std::vector<float> matrices; // 16 floats a matrix, column-major
    std::vector<UniformWrite> uniformWrites;
    std::vector<float> uniformValues;
    const std::vector<VertexLayout>* layouts = nullptr; // indexed by DrawCall::layout
    // The whole budget as the current reclaim hands it out: the backend's own memory, or the
    // layer's copy, which runFrame uploads (Backend::beginTransient).
    const std::uint8_t* transientData = nullptr;
    std::uint32_t transientUploadEnd = 0; // bytes [0, end) written this frame; 0: none
    std::vector<std::string> screenShots; // paths asked for since the last frame

    // Draw indices in running order: views by id, each view's draws in submission order.
    [[nodiscard]] std::vector<std::uint32_t> runningOrder() const;
    void clearPerFrame();
};

} // namespace platform::gpu::detail
