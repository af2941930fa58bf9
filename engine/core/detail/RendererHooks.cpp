#include "engine/core/detail/RendererHooks.h"

#include "engine/core/Core.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "platform/gpu/Gpu.h"

#include <GLFW/glfw3.h>

namespace vn::detail {

void RendererDeleter::operator()(Renderer* renderer) const {
    delete renderer;
}

RendererPointer startRenderer(Core* core, const RendererSettings& settings) {
    namespace gpu = platform::gpu;
    GLFWwindow* window = core->getWindow();
    RendererPointer renderer(
        window != nullptr
            ? new Renderer(core, settings.resolution, settings.highDpi)
            : new Renderer(core, settings.resolution, settings.highDpi, settings.framebuffer));
    renderer->initialize(settings.vsync, settings.orthoNear, settings.orthoFar,
                         settings.perspectiveNear, settings.perspectiveFar,
                         settings.highPrecisionPostProcessing);
    if (!settings.reportName.empty()) {
        renderer->writeLog(settings.reportName + "/Logs");
    }

    // Two black frames over the whole window, so that nothing undefined shows when it opens.
    Vector2<int> windowSize = settings.framebuffer;
    if (window != nullptr) {
        glfwGetWindowSize(window, &windowSize.x, &windowSize.y);
    }
    for (int pass = 0; pass < 2; ++pass) {
        gpu::setViewClear(0, gpu::ClearColor, 0x000000FF, 0.0f, 0);
        gpu::setViewRect(0, 0, 0, static_cast<std::uint16_t>(windowSize.x),
                         static_cast<std::uint16_t>(windowSize.y));
        gpu::touch(0);
        gpu::frame();
    }
    gpu::setViewRect(0, 0, 0, static_cast<std::uint16_t>(settings.resolution.x),
                     static_cast<std::uint16_t>(settings.resolution.y));
    return renderer;
}

void applyVsync(Renderer* renderer, bool on) {
    if (renderer != nullptr) {
        renderer->setVsyncEnabled(on);
    }
}

void resizeRendererFramebuffer(Renderer* renderer, Vector2<int> size) {
    if (renderer != nullptr) {
        renderer->setFramebufferSize(size);
    }
}

Vector2<float> framebufferToLogicalWindow(const Renderer* renderer, double x, double y,
                                          double divisor) {
    if (renderer != nullptr) {
        return renderer->toLogicalWindow(x, y);
    }
    return {static_cast<float>(x / divisor), static_cast<float>(y / divisor)};
}

void skipRendererFrame(Renderer* renderer) {
    if (renderer != nullptr) {
        renderer->setSkipFrame(true);
    }
}

void refillRenderer(Renderer* renderer, Scene* scene) {
    if (renderer == nullptr) {
        return;
    }
    renderer->clearRequests();
    if (scene != nullptr) {
        scene->visit(renderer);
    }
    renderer->rebuildBatches();
}

void rebuildRendererBatches(Renderer* renderer) {
    if (renderer != nullptr) {
        renderer->rebuildBatches();
    }
}

void renderFrame(Renderer* renderer) {
    if (renderer != nullptr) {
        renderer->clear();
        renderer->render();
    }
}

void presentFrame(Renderer* renderer) {
    if (renderer != nullptr) {
        renderer->frame();
    }
}

void requestScreenshot(Renderer* renderer, const std::string& path) {
    if (renderer != nullptr) {
        platform::gpu::requestScreenShot(path.c_str());
    }
}

} // namespace vn::detail
