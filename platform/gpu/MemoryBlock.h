#pragma once

#include "platform/gpu/Types.h"

#include <cstdint>
#include <memory>

namespace platform::gpu::detail {

// A Memory and its bytes live in one heap block.
[[nodiscard]] Memory* allocateMemory(std::uint32_t size);
void freeMemory(const Memory* memory);

struct MemoryDeleter {
    void operator()(const Memory* memory) const { freeMemory(memory); }
};
// Owns a Memory handed to the layer.
using MemoryPtr = std::unique_ptr<const Memory, MemoryDeleter>;

} // namespace platform::gpu::detail
