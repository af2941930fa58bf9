#include "engine/core/Pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Small {
    explicit Small(int value) : value(value) {}
    virtual ~Small() = default;
    virtual unsigned getSize_() const { return sizeof(Small); }
    int value;
    std::string text = "a text long enough to live on the heap, not in the string";
};

// Inherits getSize_: the pool refuses it at compile time.
struct Larger : Small {
    Larger() : Small(0) {}
    double extra[8]{};
};

// Declares getSize_ but reports the wrong size.
struct Misreported : Small {
    Misreported() : Small(0) {}
    unsigned getSize_() const override { return sizeof(Small); }
    double extra[8]{};
};

struct Throwing {
    Throwing() { throw std::runtime_error("constructor failed"); }
    virtual ~Throwing() = default;
    virtual unsigned getSize_() const { return sizeof(Throwing); }
};

// Makes a second object of its own size while it is being constructed.
struct Nested {
    Nested(vn::Pool& pool, bool makeInner) {
        if (makeInner) {
            inner = pool.create<Nested>(pool, false);
        }
    }
    virtual ~Nested() = default;
    virtual unsigned getSize_() const { return sizeof(Nested); }
    Nested* inner = nullptr;
};

// Reports whatever size its pool has (it needs no more than its own).
struct Sized {
    explicit Sized(unsigned size) : size(size) {}
    virtual ~Sized() = default;
    virtual unsigned getSize_() const { return size; }
    unsigned size;
};

static_assert(vn::detail::declaresOwnSize<Small>);
static_assert(vn::detail::declaresOwnSize<Misreported>);
static_assert(!vn::detail::declaresOwnSize<Larger>);

void destroy(vn::Pool& pool, Small* object) {
    void* block = pool.findBlock(object);
    ASSERT_NE(block, nullptr);
    object->~Small();
    pool.free(block);
}

TEST(PoolTest, FreedBlockIsTheFirstToBeReused) {
    vn::Pool pool(sizeof(Small));
    Small* first = pool.create<Small>(1);
    Small* second = pool.create<Small>(2);
    Small* third = pool.create<Small>(3);
    EXPECT_EQ(pool.getBlockCount(), 3u);

    void* firstBlock = first;
    destroy(pool, first);
    EXPECT_EQ(pool.getUsedCount(), 2);
    EXPECT_EQ(pool.findBlock(firstBlock), nullptr);

    Small* fourth = pool.create<Small>(4);
    EXPECT_EQ(static_cast<void*>(fourth), firstBlock);
    EXPECT_EQ(pool.getBlockCount(), 3u);
    EXPECT_EQ(pool.getUsedCount(), 3);
    EXPECT_EQ(second->value, 2);
    EXPECT_EQ(third->value, 3);

    destroy(pool, second);
    destroy(pool, third);
    destroy(pool, fourth);
    EXPECT_EQ(pool.getUsedCount(), 0);
}

// The node passes count on every block starting on a cache line, whatever the block size.
TEST(PoolTest, BlocksStartOnACacheLine) {
    for (const unsigned size : {16u, 24u, 376u, 568u, 1000u}) {
        vn::Pool pool(size);
        std::vector<void*> blocks;
        for (int i = 0; i < 64; ++i) {
            blocks.push_back(pool.create<Sized>(size));
        }
        for (void* block : blocks) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u) << "block size " << size;
        }
        for (void* block : blocks) {
            static_cast<Sized*>(block)->~Sized();
            pool.free(block);
        }
    }
}

TEST(PoolTest, FindsBlocksInUseByAnyAddressInsideThem) {
    vn::Pool pool(sizeof(Small));
    Small* object = pool.create<Small>(1);
    const char* inside = reinterpret_cast<const char*>(object) + sizeof(Small) - 1;
    EXPECT_EQ(pool.findBlock(inside), object);
    EXPECT_EQ(pool.findBlock(reinterpret_cast<const char*>(object) + sizeof(Small)), nullptr);

    int unrelated = 0;
    EXPECT_EQ(pool.findBlock(&unrelated), nullptr);
    // Freeing a block that is not in use changes nothing.
    pool.free(&unrelated);
    EXPECT_EQ(pool.getUsedCount(), 1);
    destroy(pool, object);
}

TEST(PoolTest, ConstructorThatThrowsGivesItsBlockBack) {
    vn::Pool pool(sizeof(Throwing));
    EXPECT_THROW(pool.create<Throwing>(), std::runtime_error);
    EXPECT_EQ(pool.getUsedCount(), 0);
    EXPECT_EQ(pool.getBlockCount(), 1u);
}

TEST(PoolTest, ObjectsMadeByAConstructorTakeTheirOwnBlocks) {
    vn::Pool pool(sizeof(Nested));
    Nested* outer = pool.create<Nested>(pool, true);
    ASSERT_NE(outer->inner, nullptr);
    EXPECT_NE(static_cast<void*>(outer), static_cast<void*>(outer->inner));
    EXPECT_EQ(pool.getUsedCount(), 2);
    EXPECT_EQ(pool.findBlock(outer), outer);
    EXPECT_EQ(pool.findBlock(outer->inner), outer->inner);
    outer->inner->~Nested();
    outer->~Nested();
}

TEST(PoolTestDeathTest, ObjectLargerThanTheBlockEndsTheProcessBeforeWriting) {
    vn::Pool pool(sizeof(Small));
    EXPECT_DEATH(pool.create<Misreported>(), "does not fit a [0-9]+-byte block");
}

TEST(PoolTestDeathTest, SizeThatDisagreesWithThePoolEndsTheProcess) {
    vn::Pool pool(sizeof(Misreported));
    EXPECT_DEATH(pool.create<Misreported>(), "reports [0-9]+ bytes from getSize_");
}

} // namespace
