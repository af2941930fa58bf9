/*
 * Replays a frame's recorded uniform writes so each draw sees the values current at its
 * submission; begin must come before seek, and finish makes the result the next frame's base.
 */
#include "platform/gpu/UniformReplay.h"

#include <algorithm>

namespace platform::gpu::detail {

void UniformReplay::define(std::uint16_t slot, std::uint16_t count) {
    if (current.size() <= slot) {
        current.resize(slot + 1u);
        base.resize(slot + 1u);
    }
    current[slot] = Value{std::vector<float>(count * 4u, 0.0f), 0};
    base[slot] = current[slot];
}

void UniformReplay::begin(const FrameData& frameData) {
    frame = &frameData;
    current = base;
    next = 0;
    lastSeek = 0;
}

void UniformReplay::seek(std::uint32_t drawIndex) {
    // A write cannot be undone, so an earlier draw needs a replay from the frame's start values.
    if (drawIndex < lastSeek) {
        current = base;
        next = 0;
    }
    lastSeek = drawIndex;
    const auto& writes = frame->uniformWrites;
    while (next < writes.size() && writes[next].drawIndex <= drawIndex) {
        apply(next++);
    }
}

void UniformReplay::finish() {
    if (frame != nullptr) {
        while (next < frame->uniformWrites.size()) {
            apply(next++);
        }
        stampBase += frame->uniformWrites.size();
    }
    base = current;
    frame = nullptr;
}

void UniformReplay::apply(std::size_t writeIndex) {
    const UniformWrite& write = frame->uniformWrites[writeIndex];
    if (write.uniform.idx >= current.size()) {
        return;
    }
    Value& value = current[write.uniform.idx];
    // At most the slot's defined size is copied, so a larger count is cut short.
    const std::size_t floats = std::min<std::size_t>(write.count * 4u, value.data.size());
    std::copy_n(frame->uniformValues.begin() + write.offset, floats, value.data.begin());
    // stampBase grows by each frame's write count, so every stamp is nonzero and differs from
    // those of earlier writes.
    value.stamp = stampBase + writeIndex + 1;
}

} // namespace platform::gpu::detail
