/*
 * Orders the frame's draws by view for the backend and empties the per-frame records, leaving the
 * view settings in place.
 */
#include "platform/gpu/FrameData.h"

namespace platform::gpu::detail {

std::vector<std::uint32_t> FrameData::runningOrder() const {
    // A counting sort by view keeps the submission order within each view.
    std::array<std::uint32_t, MaxViews + 1> start{};
    for (const DrawCall& draw : draws) {
        // Each view is counted one slot up, so the prefix sums below give each view's first
        // position. Example: views [2, 0, 2] give the order [1, 0, 2].
        ++start[draw.view + 1];
    }
    for (std::size_t view = 1; view <= MaxViews; ++view) {
        start[view] += start[view - 1];
    }
    std::vector<std::uint32_t> order(draws.size());
    for (std::uint32_t i = 0; i < draws.size(); ++i) {
        order[start[draws[i].view]++] = i;
    }
    return order;
}

void FrameData::clearPerFrame() {
    used.reset();
    skipped.reset();
    draws.clear();
    scissors.clear();
    matrices.clear();
    uniformWrites.clear();
    uniformValues.clear();
    transientUploadEnd = 0;
    screenShots.clear();
}

} // namespace platform::gpu::detail
