#pragma once

#include "platform/gpu/Types.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform::gpu::detail {

// The next generation of the process: one counter for every table of every init, so no
// two objects share a generation until 2^32 objects have been made, and a handle kept
// past its object's destruction, or past a shutdown and any number of inits, is stale.
[[nodiscard]] inline std::uint32_t nextGeneration() {
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t generation = ++counter;
    // 0 is the generation of no object.
    while (generation == 0) {
        generation = ++counter;
    }
    return generation;
}

// The objects of one kind, addressed by handles. A slot is free, live, or dying (destroyed
// by the user but still referenced by draws of the current frame). Freed slots are reused
// first-in first-out, so a slot stays unused for as long as possible, and every object
// gets a new generation (nextGeneration), which makes older handles of the slot stale.
template <typename Tag, typename T>
class HandleTable {
public:
    explicit HandleTable(std::uint16_t capacity) : slots(capacity) {
        for (std::uint16_t i = 0; i < capacity; ++i) {
            freeSlots.push_back(i);
        }
    }

    // The handle of a new live object; invalid when every slot is taken.
    [[nodiscard]] Handle<Tag> allocate(T value) {
        if (freeSlots.empty()) {
            return {};
        }
        const std::uint16_t idx = freeSlots.front();
        freeSlots.pop_front();
        Slot& slot = slots[idx];
        slot.state = State::Live;
        slot.value = std::move(value);
        slot.generation = nextGeneration();
        return {idx, slot.generation};
    }

    // The live object of the handle; null for an invalid, stale, dying or free handle.
    [[nodiscard]] T* find(Handle<Tag> handle) {
        if (handle.idx >= slots.size()) {
            return nullptr;
        }
        Slot& slot = slots[handle.idx];
        return slot.state == State::Live && slot.generation == handle.generation ? &slot.value
                                                                                 : nullptr;
    }
    [[nodiscard]] const T* find(Handle<Tag> handle) const {
        return const_cast<HandleTable*>(this)->find(handle);
    }

    // The object of a live or dying handle (one whose destruction waits for the frame end).
    [[nodiscard]] const T* findAny(Handle<Tag> handle) const {
        if (handle.idx >= slots.size()) {
            return nullptr;
        }
        const Slot& slot = slots[handle.idx];
        return slot.state != State::Free && slot.generation == handle.generation ? &slot.value
                                                                                 : nullptr;
    }

    // Live -> dying; false when the handle names no live object.
    bool retire(Handle<Tag> handle) {
        if (find(handle) == nullptr) {
            return false;
        }
        slots[handle.idx].state = State::Dying;
        return true;
    }

    // Dying or live -> free.
    void release(std::uint16_t idx) {
        Slot& slot = slots[idx];
        if (slot.state == State::Free) {
            return;
        }
        slot.state = State::Free;
        slot.value = T();
        slot.generation = 0;
        freeSlots.push_back(idx);
    }

    // The object of a slot that is not free, whatever its generation (for the layer's own
    // bookkeeping of dying objects).
    [[nodiscard]] T& at(std::uint16_t idx) { return slots[idx].value; }
    [[nodiscard]] bool isLive(std::uint16_t idx) const {
        return idx < slots.size() && slots[idx].state == State::Live;
    }
    [[nodiscard]] Handle<Tag> handleOf(std::uint16_t idx) const {
        return {idx, slots[idx].generation};
    }
    [[nodiscard]] std::uint16_t capacity() const {
        return static_cast<std::uint16_t>(slots.size());
    }
    // Slots that are not free (live or dying).
    [[nodiscard]] std::vector<std::uint16_t> usedSlots() const {
        std::vector<std::uint16_t> used;
        for (std::uint16_t i = 0; i < slots.size(); ++i) {
            if (slots[i].state != State::Free) {
                used.push_back(i);
            }
        }
        return used;
    }

private:
    enum class State : std::uint8_t { Free, Live, Dying };
    struct Slot {
        T value{};
        std::uint32_t generation = 0; // 0 while free
        State state = State::Free;
    };

    std::vector<Slot> slots;
    std::deque<std::uint16_t> freeSlots;
};

} // namespace platform::gpu::detail
