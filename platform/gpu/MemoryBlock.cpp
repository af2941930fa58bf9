#include "platform/gpu/MemoryBlock.h"

#include <cstddef>
#include <new>

namespace platform::gpu::detail {

namespace {

// The bytes follow the header at an offset that keeps them aligned for any type.
constexpr std::size_t HeaderSize = (sizeof(Memory) + alignof(std::max_align_t) - 1) /
                                   alignof(std::max_align_t) * alignof(std::max_align_t);

} // namespace

Memory* allocateMemory(std::uint32_t size) {
    auto* block = new std::uint8_t[HeaderSize + size];
    auto* memory = new (block) Memory;
    memory->data = block + HeaderSize;
    memory->size = size;
    return memory;
}

void freeMemory(const Memory* memory) {
    if (memory == nullptr) {
        return;
    }
    memory->~Memory();
    delete[] reinterpret_cast<const std::uint8_t*>(memory);
}

} // namespace platform::gpu::detail
