#include "engine/core/detail/MainLoop.h"

#include "engine/core/detail/Clock.h"

namespace vn::detail {

long long waitForFrameSlot(double frameTime, long long lastSlot) {
    const auto slot = [frameTime] { return static_cast<long long>(now() / frameTime); };
    const long long first = slot();
    long long current = first;
    // Busy-waits: sleeping would overshoot the slot boundary by the scheduler's grain.
    do {
        current = slot();
    } while (current == first || current == lastSlot);
    return current;
}

} // namespace vn::detail
