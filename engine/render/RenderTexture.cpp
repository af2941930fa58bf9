/*
 * Builds render textures. The constructor picks the size from the window or the resolution kind,
 * falls back from A8 to RGBA8 where the device cannot draw into A8, and creates a framebuffer
 * whose colour texture the Texture wraps. bind, clear and forceClear act on the renderer's current
 * view or its clear list. The destructor first leaves the renderer's lists, so no batch or clear
 * request keeps the pointer, and then destroys the framebuffer.
 */
#include "engine/render/RenderTexture.h"

#include "engine/assets/detail/TextureFormats.h"
#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/ProjectionMatrices.h"
#include "platform/gpu/Gpu.h"

namespace vn {

namespace gpu = platform::gpu;

namespace detail {

gpu::TextureFormat renderTextureFormat(Texture::Format format, bool canRenderA8) {
    // A8 is kept only when the device can render into it; every other format maps straight through
    // gpuFormat.
    if (format == Texture::Format::A8 && !canRenderA8) {
        return gpu::TextureFormat::RGBA8;
    }
    return gpuFormat(format);
}

std::uint64_t renderTextureFlags(gpu::TextureFormat format, bool sRGB) {
    std::uint64_t flags = gpu::SamplerClamp | gpu::TextureRenderTarget;
    // Only RGBA8 gets the sRGB flag, so a high-precision RGBA16 target asked for sRGB stays
    // linear.
    if (sRGB && format == gpu::TextureFormat::RGBA8) {
        flags |= gpu::TextureSrgb;
    }
    return flags;
}

} // namespace detail

// A null core gives a null renderer, which the delegated constructor logs as an error.
RenderTexture::RenderTexture(Core* core, Resolution resolution, bool /*ignored*/, Color clearColor,
                             int priority, Texture::Format format, bool sRGB)
    : RenderTexture(core != nullptr ? core->getRenderer() : nullptr, resolution, clearColor,
                    priority, format, sRGB) {}

RenderTexture::RenderTexture(Renderer* renderer, Resolution resolution, Color clearColor,
                             int priority, Texture::Format format, bool sRGB)
    : Object(renderer != nullptr ? renderer->getCore() : nullptr, true), renderer(renderer),
      priority(priority), resolution(resolution), clearColor(clearColor) {
    // Returns before the framebuffer and the texture are set up, so both keep their default state.
    if (renderer == nullptr) {
        log<LogLevel::Error>("Renderer", "A render texture needs a renderer.");
        return;
    }
    Vector2<int> size;
    if (resolution == Resolution::Window) {
        const Rect<std::uint16_t>& window = renderer->getFullViewport();
        size = {window.width, window.height};
    } else {
        // Uses the core's logical resolution, or the renderer's when the renderer has no core yet.
        const Vector2<float>& logical =
            getCore() != nullptr ? getCore()->getResolution() : renderer->getResolution();
        size = detail::resolutionArea(resolution, Vector2<int>(logical));
    }

    const gpu::Caps& caps = *gpu::getCaps();
    const bool canRenderA8 =
        (caps.formats[static_cast<int>(gpu::TextureFormat::A8)] & gpu::FormatFrameBuffer) != 0;
    const gpu::TextureFormat gpuFormat = detail::renderTextureFormat(format, canRenderA8);
    // A size without area creates no framebuffer, so the handle stays invalid.
    if (size.x > 0 && size.y > 0) {
        framebuffer = gpu::createFrameBuffer(static_cast<std::uint16_t>(size.x),
                                             static_cast<std::uint16_t>(size.y), gpuFormat,
                                             detail::renderTextureFlags(gpuFormat, sRGB));
    }
    texture.initialize(size, gpu::getTexture(framebuffer), format, this);
}

RenderTexture::~RenderTexture() {
    // Leaving the renderer first keeps its targets, clear requests and batches from pointing at a
    // destroyed texture.
    if (renderer != nullptr) {
        renderer->removeTarget(this);
    }
    if (gpu::isValid(framebuffer)) {
        gpu::destroy(framebuffer);
    }
}

unsigned RenderTexture::getSize_() const {
    return sizeof(RenderTexture);
}

void RenderTexture::bind() {
    if (renderer == nullptr) {
        return;
    }
    const Vector2<int> size = texture.getSize();
    gpu::setViewFrameBuffer(renderer->getView(), framebuffer);
    // The viewport covers the whole texture, starting at its corner, whatever the window's
    // letterbox.
    gpu::setViewRect(renderer->getView(), 0, 0, static_cast<std::uint16_t>(size.x),
                     static_cast<std::uint16_t>(size.y));
}

void RenderTexture::clear() {
    if (renderer != nullptr) {
        // Clears colour only, to the clear colour; depth 0 and stencil 0 go with the call.
        gpu::setViewClear(renderer->getView(), gpu::ClearColor, clearColor, 0.0f, 0);
    }
}

void RenderTexture::forceClear() {
    if (renderer != nullptr) {
        // The renderer keeps the target in its clear list until the next render.
        renderer->pushClearRequest(this);
    }
}

Vector2<float> RenderTexture::getOrigin() const {
    const float height = getCore() != nullptr ? getCore()->getResolution().y : 0.0f;
    // For a resolution height of 720 and a texture 256 high the origin is (0, 464).
    return {0.0f, height - static_cast<float>(texture.getSize().y)};
}

void RenderTexture::setScissors(const Rect<std::uint16_t>& rectangle) {
    scissors = rectangle;
    // Only stored here; the rectangle is applied when a state targeting this texture is bound.
    scissorsEnabled = true;
}

void RenderTexture::resetScissors() {
    scissorsEnabled = false;
}

} // namespace vn
