#pragma once

#include "platform/gpu/FrameData.h"
#include "platform/gpu/GlObjects.h"

#include <array>
#include <cstdint>

namespace platform::gpu::detail {

// Runs one frame's views and draws on the current OpenGL context, remembering what it set so
// that unchanged state is not sent again. It lives for one frame.
class GlFrameRunner {
public:
    struct Window {
        int width = 0; // back buffer in pixels
        int height = 0;
        bool srgb = false; // encode what is written to it
    };

    // callback, when given, hears profilerBegin and profilerEnd around every view.
    GlFrameRunner(GlObjects& objects, const FrameData& frame, Window window, Callback* callback);

    // Every view that runs, in id order, then the remaining uniform writes.
    void run();

private:
    struct View {
        Rect rect;        // the view's rect, top-left origin
        Rect visible;     // that rect within the target
        int targetHeight; // for turning top-left rects into GL's bottom-left ones
        float texel[2];
    };

    void beginView(const View& view, const ViewState& state, unsigned frameBuffer, bool srgb);
    void draw(const DrawCall& draw, const View& view);
    void useProgram(GlProgram& program, const DrawCall& draw, const View& view);
    void bindTextures(GlProgram& program, const DrawCall& draw);
    void applyState(std::uint64_t state, std::uint32_t blendFactorRgba);
    void applyScissor(const Rect& rect, int targetHeight);
    void bindLayout(std::uint16_t layout);
    void setColorMask(bool r, bool g, bool b, bool a);

    GlObjects& objects;
    const FrameData& frame;
    Window window;
    Callback* callback;

    // What the context holds now; ~0 (or the like) when unknown.
    unsigned currentProgram = ~0u;
    std::array<unsigned, MaxTextureStages> unitTextures;
    std::uint64_t currentState = ~std::uint64_t(0);
    std::uint32_t currentBlendColor = 0;
    std::array<int, 4> currentMask{-1, -1, -1, -1};
    Rect currentScissor{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    int currentScissorBase = -1;
    std::uint16_t currentLayout = InvalidHandle;
    unsigned currentIndexBuffer = ~0u;
};

// The part of a that lies in b (top-left origin); empty when they do not meet.
[[nodiscard]] Rect intersect(const Rect& a, const Rect& b);

} // namespace platform::gpu::detail
