#pragma once

#include "engine/core/Vector.h"

#include <memory>
#include <string>

// Everything the core asks of the renderer, in one place. A core without a
// renderer (initializeHeadless) passes null: every function here then does nothing
// (no frame is drawn or presented).

namespace vn {

class Core;
class Renderer;
class Scene;

namespace detail {

struct RendererDeleter {
    void operator()(Renderer* renderer) const;
};
using RendererPointer = std::unique_ptr<Renderer, RendererDeleter>;

struct RendererSettings {
    Vector2<int> resolution; // logical resolution after the aspect clamp
    bool highDpi = false;
    bool vsync = false;
    bool highPrecisionPostProcessing = false;
    float orthoNear = 0.0f;
    float orthoFar = 0.0f;
    float perspectiveNear = 0.0f;
    float perspectiveFar = 0.0f;
    std::string reportName;   // folder fragment of the system report ("/Glimmerfall");
                              // empty: no report
    Vector2<int> framebuffer; // the window's size in pixels for a core without a window
};

// vn::Core::initialize after the other subsystems exist: constructs and initialises
// the renderer, writes the system report, and presents two cleared frames over the
// whole window before setting view 0 to the logical resolution. A core without a
// window gets a renderer on the GPU layer's null backend for a window of
// settings.framebuffer pixels.
[[nodiscard]] RendererPointer startRenderer(Core* core, const RendererSettings& settings);
// vn::Core::setVsyncEnabled: resets the renderer when on differs from its state.
void applyVsync(Renderer* renderer, bool on);
// The window's framebuffer is now size pixels: the renderer draws its picture into that.
void resizeRendererFramebuffer(Renderer* renderer, Vector2<int> size);
// A point of the window's framebuffer (pixels) in logical window pixels as the renderer shows
// them; without a renderer, divided by divisor (2 in high-DPI mode, else 1).
[[nodiscard]] Vector2<float> framebufferToLogicalWindow(const Renderer* renderer, double x,
                                                        double y, double divisor);

// The steps of vn::Core::redraw, in the order it calls them.
// The coming render draws no batches.
void skipRendererFrame(Renderer* renderer);
// Empties the screen request list and the render-target list, visits the scene
// (null: nothing to visit) and rebuilds the batches.
void refillRenderer(Renderer* renderer, Scene* scene);
void rebuildRendererBatches(Renderer* renderer);
// Clears the view to the renderer's clear colour and renders the batches.
void renderFrame(Renderer* renderer);
// Submits the frame to the rendering library.
void presentFrame(Renderer* renderer);

// vn::Core::saveScreenshot: the back buffer, written to path by the renderer.
void requestScreenshot(Renderer* renderer, const std::string& path);

} // namespace detail
} // namespace vn
