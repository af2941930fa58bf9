#include "engine/core/RendererHooks.h"

namespace vn::detail {

void RendererDeleter::operator()(Renderer* /*renderer*/) const {
    // startRenderer makes no renderer yet, so there is never one to delete.
}

RendererPointer startRenderer(Core* /*core*/, const RendererSettings& /*settings*/) {
    return nullptr;
}

void applyVsync(Renderer* /*renderer*/, bool /*on*/) {}

void skipRendererFrame(Renderer* /*renderer*/) {}

void refillRenderer(Renderer* /*renderer*/, Scene* /*scene*/) {}

void rebuildRendererBatches(Renderer* /*renderer*/) {}

void renderFrame(Renderer* /*renderer*/) {}

void presentFrame(Renderer* /*renderer*/) {}

void requestScreenshot(Renderer* /*renderer*/, const std::string& /*path*/) {}

} // namespace vn::detail
