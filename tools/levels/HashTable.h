#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace levels {

// An open-addressing hash map for the searches: millions of small keys, no erasing.
// Hash is a function object from Key to a well-mixed 64-bit value. Pointers to values
// stay valid until the next insertion.
template <class Key, class Value, class Hash>
class HashTable {
public:
    explicit HashTable(std::size_t expected = 1024) { rehash(capacityFor(expected)); }

    [[nodiscard]] std::size_t size() const { return count; }

    [[nodiscard]] Value* find(const Key& key) {
        std::size_t i = Hash{}(key)&mask;
        while (slots[i].used) {
            if (slots[i].key == key) {
                return &slots[i].value;
            }
            i = (i + 1) & mask;
        }
        return nullptr;
    }

    // Inserts the key with the value unless it is there; the value in the table and
    // whether it was inserted.
    std::pair<Value*, bool> insert(const Key& key, const Value& value) {
        if ((count + 1) * 10 > slots.size() * 7) {
            rehash(slots.size() * 2);
        }
        std::size_t i = Hash{}(key)&mask;
        while (slots[i].used) {
            if (slots[i].key == key) {
                return {&slots[i].value, false};
            }
            i = (i + 1) & mask;
        }
        slots[i].used = true;
        slots[i].key = key;
        slots[i].value = value;
        ++count;
        return {&slots[i].value, true};
    }

    template <class Function>
    void forEach(Function function) const {
        for (const Slot& slot : slots) {
            if (slot.used) {
                function(slot.key, slot.value);
            }
        }
    }

private:
    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };

    static std::size_t capacityFor(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity * 7 < expected * 10) {
            capacity *= 2;
        }
        return capacity;
    }

    void rehash(std::size_t capacity) {
        std::vector<Slot> old = std::move(slots);
        slots.assign(capacity, Slot{});
        mask = capacity - 1;
        count = 0;
        for (const Slot& slot : old) {
            if (slot.used) {
                insert(slot.key, slot.value);
            }
        }
    }

    std::vector<Slot> slots;
    std::size_t mask = 0;
    std::size_t count = 0;
};

} // namespace levels
