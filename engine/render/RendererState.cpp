#include "engine/render/BlendMode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "platform/gpu/Gpu.h"

#include <glm/gtc/type_ptr.hpp>

namespace vn {

namespace gpu = platform::gpu;

bool Renderer::State::operator==(const State& other) const {
    const auto matches = [](const auto* mine, const auto* theirs) {
        return mine == nullptr || mine == theirs;
    };
    return matches(textures[0], other.textures[0]) && matches(textures[1], other.textures[1]) &&
           matches(programState, other.programState) && program == other.program &&
           target == other.target && blendMode == other.blendMode && projection == other.projection;
}

void Renderer::State::bind(const State* previous) const {
    if (renderer == nullptr) {
        return;
    }
    Renderer& r = *renderer;
    const auto scissor = [&r](const Rect<std::uint16_t>& rect) {
        if (r.scissorCache == 0xFFFF) {
            r.scissorCache = gpu::setScissor(rect.x, rect.y, rect.width, rect.height);
        } else {
            gpu::setScissor(r.scissorCache);
        }
    };

    // The view: set up when the target changes; its scissor cache starts again with it.
    if (target != nullptr) {
        if (previous == nullptr || previous->target != target) {
            const Vector2<int> size = target->getTexture().getSize();
            gpu::setViewFrameBuffer(r.view, target->getFrameBuffer());
            gpu::setViewRect(r.view, 0, 0, static_cast<std::uint16_t>(size.x),
                             static_cast<std::uint16_t>(size.y));
            gpu::setViewClear(r.view, gpu::ClearColor, target->getClearColor(), 0.0f, 0);
            r.scissorCache = 0xFFFF;
        }
        if (target->hasScissors()) {
            scissor(target->getScissors());
        }
    } else if (previous == nullptr || previous->target != nullptr) {
        const Rect<std::uint16_t>& viewport = r.framebufferFit.viewport;
        gpu::setViewFrameBuffer(r.view, gpu::FrameBufferHandle{});
        gpu::setViewRect(r.view, viewport.x, viewport.y, viewport.width, viewport.height);
        gpu::setViewClear(r.view, gpu::ClearColor, r.clearColor, 0.0f, 0);
        r.scissorCache = 0xFFFF;
    }

    // The letterbox: nothing drawn for the screen reaches the borders, unless it asks to.
    if (r.letterboxed && (target == nullptr || target == r.postTarget.get()) &&
        projection != Projection::WindowUnclipped) {
        // The screen counts framebuffer pixels: two a logical pixel in high-DPI mode, and
        // whatever the window's framebuffer has become since (FramebufferFit.h).
        scissor(target == nullptr ? detail::toFramebuffer(r.framebufferFit, r.letterboxViewport)
                                  : r.letterboxViewport);
    }

    for (int stage = 0; stage < 2; ++stage) {
        // A texture decoded on a loader thread is created at its first bind.
        if (Texture* texture = textures[stage]) {
            texture->bind(&r, stage);
        }
    }

    if (program != nullptr) {
        detail::sendUniforms(programState != nullptr ? programState->getUniforms()
                                                     : program->getUniforms());
    }

    const glm::mat4& matrix = r.getProjection(projection, target);
    if (previous != nullptr &&
        &r.getProjection(previous->projection, previous->target) == &matrix) {
        gpu::setTransform(r.transformCache, 1);
    } else {
        r.transformCache = gpu::setTransform(glm::value_ptr(matrix), 1);
    }

    gpu::setState((blendMode != nullptr ? blendMode->state : 0) | gpu::StateWriteMask, 0);
}

} // namespace vn
