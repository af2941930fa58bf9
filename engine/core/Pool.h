#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vn {

namespace detail {
// True when T declares getSize_ itself. Taking the address of an inherited member
// names the base class, so this is false for a class that inherits the override.
template <typename T>
inline constexpr bool declaresOwnSize =
    std::is_same_v<decltype(&T::getSize_), unsigned (T::*)() const>;

// A pooled class whose size does not match its pool: logs the fault at Error level
// and ends the process before any memory is overwritten.
[[noreturn]] void poolMisuse(const char* type, std::size_t realSize, unsigned reportedSize,
                             unsigned blockSize);
} // namespace detail

// Equal-size blocks of raw memory for objects that are created and destroyed
// often. The core keeps one pool per object size (vn::Core::getPool). A block is
// taken by create and given back by vn::Owner::release; blocks return to the
// allocator only when the pool is destroyed, with its core. Main thread.
//
//   blocks: [ in use ... in use | free ... free ]
//                               ^ used
class Pool {
public:
    explicit Pool(unsigned size);
    // Frees every block without running destructors: objects must have been released.
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // The size in bytes of every block.
    [[nodiscard]] unsigned getSize() const { return blockSize; }
    [[nodiscard]] int getUsedCount() const { return used; }
    [[nodiscard]] std::size_t getBlockCount() const { return blocks.size(); }

    // Builds a T in the first free block (a new block when none is free). T must
    // declare its own getSize_, fit the block, and report this pool's block size
    // (release finds the pool by that value): a class that inherits getSize_ does not
    // compile, and a class that does not fit or reports another size ends the process
    // here, with an Error line in the log, instead of corrupting memory later.
    template <typename T, typename... Args>
    T* create(Args&&... args);

    // The block in use that holds address, or null.
    [[nodiscard]] void* findBlock(const void* address) const;
    // Makes a block in use the first free one (swapped with the last block in use).
    // Nothing when block is not in use.
    void free(void* block);

private:
    // Blocks start on a cache line, so that a member's line is the same in every object
    // of a class (the node passes rely on it, see Node).
    static constexpr std::align_val_t blockAlignment{64};

    void* takeBlock();

    unsigned blockSize;
    std::vector<void*> blocks;
    int used = 0;
};

template <typename T, typename... Args>
T* Pool::create(Args&&... args) {
    static_assert(detail::declaresOwnSize<T>,
                  "a pooled class declares its own `unsigned getSize_() const`");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "pool blocks carry the allocator's default alignment");
    if (sizeof(T) > blockSize) {
        detail::poolMisuse(typeid(T).name(), sizeof(T), 0, blockSize);
    }
    // The block is counted as in use before the constructor runs, so that objects the
    // constructor creates in this pool take other blocks.
    void* block = takeBlock();
    T* object = nullptr;
    try {
        object = new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        free(block);
        throw;
    }
    if (object->getSize_() != blockSize) {
        detail::poolMisuse(typeid(T).name(), sizeof(T), object->getSize_(), blockSize);
    }
    return object;
}

} // namespace vn
