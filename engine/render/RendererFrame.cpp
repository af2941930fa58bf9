// The renderer's work of every frame: queuing requests, batching, the vertex upload and the
// draws.
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Request.h"
#include "platform/gpu/Gpu.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <random>

namespace vn {

namespace gpu = platform::gpu;

namespace {

// The film grain's seeds, engine-wide, seeded once when the library is loaded.
std::mt19937 noiseGenerator(static_cast<std::mt19937::result_type>(std::time(nullptr)));

} // namespace

template <typename F>
void Renderer::forEachList(F&& f) const {
    for (RenderTexture* target : targets) {
        f(target->getRequests(), target);
    }
    f(requests, static_cast<RenderTexture*>(nullptr));
}

void Renderer::pushRequest(requests::Triangle& request) {
    RenderTexture* target = request.state.target;
    if (target == nullptr) {
        requests.push_back(&request);
        return;
    }
    if (std::find(targets.begin(), targets.end(), target) != targets.end()) {
        target->getRequests().push_back(&request);
        return;
    }
    target->getRequests().clear();
    target->getRequests().push_back(&request);
    const auto later = std::find_if(targets.begin(), targets.end(), [target](RenderTexture* t) {
        return t->getPriority() > target->getPriority();
    });
    targets.insert(later, target);
}

void Renderer::pushClearRequest(RenderTexture* target) {
    pendingClears.push_back(target);
}

void Renderer::clearRequests() {
    requests.clear();
    targets.clear();
}

void Renderer::updateRequest(requests::Triangle& /*request*/) {
    buffersDirty = true;
}

std::size_t Renderer::getRequestCount() const {
    std::size_t count = 0;
    forEachList([&count](const std::vector<requests::Triangle*>& list, const RenderTexture*) {
        count += list.size();
    });
    return count;
}

std::size_t Renderer::getVertexCount() const {
    std::size_t count = 0;
    forEachList([&count](const std::vector<requests::Triangle*>& list, const RenderTexture*) {
        for (const requests::Triangle* request : list) {
            count += request->count;
        }
    });
    return count;
}

std::uint32_t Renderer::fittingQuads(const requests::Triangle& request, std::uint32_t used) {
    // The post-processing quad always keeps its place at the end of the frame.
    const std::uint32_t capacity = MaxQuads - (postProcessing ? 1 : 0);
    const std::uint32_t quads = request.count / 4;
    const std::uint32_t available = used < capacity ? capacity - used : 0;
    if (quads <= available) {
        return quads;
    }
    if (!overflowLogged) {
        overflowLogged = true;
        log<LogLevel::Warning>(
            "Renderer", "One frame asks for more than {} quads; the rest is not drawn.", capacity);
    }
    return available;
}

void Renderer::rebuildBatches() {
    batches.clear();
    placements.clear();
    placedQuads = 0;
    bool empty = requests.empty();
    for (const RenderTexture* target : targets) {
        empty = empty && target->getRequests().empty();
    }
    if (empty && !postProcessing) {
        return;
    }

    std::uint32_t firstIndex = 0;
    forEachList([&](const std::vector<requests::Triangle*>& list, RenderTexture* target) {
        // A batch never spans two lists.
        Batch* open = nullptr;
        for (requests::Triangle* request : list) {
            State requestState = request->state;
            if (target == nullptr && postProcessing) {
                requestState.target = postTarget.get();
            }
            const std::uint32_t quads = fittingQuads(*request, placedQuads);
            placedQuads += quads;
            placements.push_back({request, target, quads});
            if (open == nullptr || requestState != open->state) {
                Batch& batch = batches.emplace_back(this);
                batch.firstIndex = firstIndex;
                batch.state = requestState;
                open = &batch;
            }
            open->indexCount += quads * 6;
            firstIndex += quads * 6;
        }
    });
    if (postProcessing && postState != nullptr) {
        Batch& post = batches.emplace_back(this);
        post.indexCount = 6;
        post.firstIndex = firstIndex;
        post.state = *postState;
    }
    buffersDirty = true;
}

void Renderer::updateBuffer() {
    const bool post = postProcessing && postState != nullptr;
    const std::uint32_t vertexCount = placedQuads * 4 + (post ? 4 : 0);
    if (vertexCount == 0) {
        return;
    }
    // The GPU layer's memory is what the GPU reads: every vertex is written once, here.
    gpu::allocTransientVertexBuffer(&vertexBuffer, vertexCount, layout);
    auto* out = reinterpret_cast<Vertex*>(vertexBuffer.data);
    for (const Placement& placement : placements) {
        const std::uint32_t count = placement.quads * 4;
        // A request that holds fewer vertices than it was placed with (it changed without
        // a refill) leaves the rest of its place empty rather than shift the others.
        const requests::Triangle* request = placement.request;
        const std::uint32_t copied = request != nullptr && request->vertices != nullptr
                                         ? std::min(count, request->count)
                                         : 0;
        if (copied > 0) {
            std::memcpy(out, request->vertices, copied * sizeof(Vertex));
        }
        std::fill(out + copied, out + count, Vertex());
        out += count;
    }
    if (post) {
        std::copy(postVertices.begin(), postVertices.end(), out);
    }
}

void Renderer::clear() {
    gpu::setViewClear(view, gpu::ClearColor, clearColor, 0.0f, 0);
}

void Renderer::render() {
    // The top 24 bits: a float holds them exactly, so the seed stays below 1.
    const float seed = static_cast<float>(noiseGenerator() >> 8) * 0x1p-24f;
    if (postProgram != nullptr) {
        postProgram->setUniform("properties", Vector3<float>(gamma, noise, seed));
    }
    state = State();
    if (buffersDirty) {
        updateBuffer();
        buffersDirty = false;
    }
    transformCache = 0;
    scissorCache = 0xFFFF;
    view = 0;

    for (RenderTexture* target : pendingClears) {
        if (!gpu::isValid(target->getFrameBuffer())) {
            continue; // its view would clear the window
        }
        ++view;
        const Vector2<int> size = target->getTexture().getSize();
        gpu::setViewFrameBuffer(view, target->getFrameBuffer());
        gpu::setViewRect(view, 0, 0, static_cast<std::uint16_t>(size.x),
                         static_cast<std::uint16_t>(size.y));
        gpu::setViewClear(view, gpu::ClearColor, target->getClearColor(), 0.0f, 0);
        gpu::touch(view);
    }
    pendingClears.clear();

    // A framebuffer whose shape differs from the logical window's has bars beside the
    // picture, which the screen's view does not reach.
    const Rect<std::uint16_t>& picture = framebufferFit.viewport;
    if (!skipFrame && (picture.x != 0 || picture.y != 0 || picture.width != backBuffer.x ||
                       picture.height != backBuffer.y)) {
        ++view;
        gpu::setViewFrameBuffer(view, gpu::FrameBufferHandle{});
        gpu::setViewRect(view, 0, 0, static_cast<std::uint16_t>(backBuffer.x),
                         static_cast<std::uint16_t>(backBuffer.y));
        gpu::setViewClear(view, gpu::ClearColor, clearColor, 0.0f, 0);
        gpu::touch(view);
    }

    int drawn = 0;
    for (const Batch& batch : batches) {
        // A target without a framebuffer (it could not be made) would send its draws to the
        // window instead.
        if (batch.state.target != nullptr &&
            (!batch.state.target->active || !gpu::isValid(batch.state.target->getFrameBuffer()))) {
            continue;
        }
        if (drawn == 0) {
            if (skipFrame) {
                continue;
            }
            ++view;
            gpu::setViewMode(view, gpu::ViewMode::Sequential);
        } else if (batch.state.target != state.target) {
            ++view;
            gpu::setViewMode(view, gpu::ViewMode::Sequential);
        }
        batch.state.bind(drawn == 0 ? nullptr : &state);
        state = batch.state;
        gpu::setVertexBuffer(0, &vertexBuffer, 0, 0);
        gpu::setIndexBuffer(indexBuffer, batch.firstIndex, batch.indexCount);
        gpu::submit(view,
                    state.program != nullptr ? state.program->getHandle() : gpu::ProgramHandle{});
        ++drawn;
    }

    // The screen is cleared even with nothing to draw.
    if (drawn == 0 && !skipFrame) {
        ++view;
        gpu::setViewFrameBuffer(view, gpu::FrameBufferHandle{});
        gpu::setViewRect(view, picture.x, picture.y, picture.width, picture.height);
        gpu::setViewClear(view, gpu::ClearColor, clearColor, 0.0f, 0);
        gpu::touch(view);
    }
    skipFrame = false;
}

void Renderer::frame() {
    gpu::frame();
}

void Renderer::removeTarget(RenderTexture* target) {
    std::erase(targets, target);
    // The other requests keep their places, which the remaining batches count on.
    for (Placement& placement : placements) {
        if (placement.list == target) {
            placement.request = nullptr;
        }
    }
    std::erase(pendingClears, target);
    const Texture* texture = &target->getTexture();
    std::erase_if(batches, [target, texture](const Batch& batch) {
        return batch.state.target == target || batch.state.textures[0] == texture ||
               batch.state.textures[1] == texture;
    });
    if (state.target == target) {
        state = State();
    }
}

} // namespace vn
