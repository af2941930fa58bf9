#pragma once

#include "platform/gpu/FrameData.h"

#include <cstdint>
#include <vector>

namespace platform::gpu::detail {

// Uniform values as each draw saw them when it was submitted. setUniform calls are
// recorded in submission order with the number of draws before them; the backend runs the
// draws view by view, which may go back in submission order, so the replay can rewind to
// the values the frame started with. Values written in a frame carry into the next one.
class UniformReplay {
public:
    // A new uniform of `count` vec4 elements; all zero and never written.
    void define(std::uint16_t slot, std::uint16_t count);

    // Starts a frame; its writes are replayed by seek and finish.
    void begin(const FrameData& frame);
    // The values as they stood when draw `drawIndex` (submission order) was submitted.
    void seek(std::uint32_t drawIndex);
    // Applies every write of the frame, including those after its last draw.
    void finish();

    [[nodiscard]] const float* values(std::uint16_t slot) const {
        return current[slot].data.data();
    }
    [[nodiscard]] std::uint16_t count(std::uint16_t slot) const {
        return static_cast<std::uint16_t>(current[slot].data.size() / 4);
    }
    // Changes whenever the slot's value was written: 0 before the first write.
    [[nodiscard]] std::uint64_t stamp(std::uint16_t slot) const { return current[slot].stamp; }

private:
    struct Value {
        std::vector<float> data;
        std::uint64_t stamp = 0;
    };

    void apply(std::size_t writeIndex);

    std::vector<Value> current;
    std::vector<Value> base; // the values at the start of the frame
    const FrameData* frame = nullptr;
    std::size_t next = 0; // the next write to apply
    std::uint32_t lastSeek = 0;
    std::uint64_t stampBase = 0; // stamps of the frame's writes follow it
};

} // namespace platform::gpu::detail
