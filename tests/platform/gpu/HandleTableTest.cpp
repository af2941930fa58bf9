#include "platform/gpu/HandleTable.h"

#include <gtest/gtest.h>

namespace {

namespace gpu = platform::gpu;
using Table = gpu::detail::HandleTable<gpu::TextureTag, int>;

TEST(HandleTableTest, HandlesNameTheirObjectUntilItIsRetired) {
    Table table(4);
    const gpu::TextureHandle handle = table.allocate(7);
    ASSERT_TRUE(gpu::isValid(handle));
    EXPECT_NE(handle.generation, 0u);
    ASSERT_NE(table.find(handle), nullptr);
    EXPECT_EQ(*table.find(handle), 7);

    EXPECT_TRUE(table.retire(handle));
    EXPECT_EQ(table.find(handle), nullptr);    // dying: no longer usable
    EXPECT_NE(table.findAny(handle), nullptr); // but still there for the frame
    EXPECT_FALSE(table.retire(handle));

    table.release(handle.idx);
    EXPECT_EQ(table.findAny(handle), nullptr);
    EXPECT_EQ(table.find(gpu::TextureHandle{}), nullptr);
    EXPECT_EQ(table.find(gpu::TextureHandle{99, handle.generation}), nullptr);
}

TEST(HandleTableTest, FreedSlotsComeBackLastWithANewGeneration) {
    Table table(3);
    const gpu::TextureHandle first = table.allocate(1);
    table.retire(first);
    table.release(first.idx);
    // The two never-used slots go first.
    EXPECT_NE(table.allocate(2).idx, first.idx);
    EXPECT_NE(table.allocate(3).idx, first.idx);
    const gpu::TextureHandle reused = table.allocate(4);
    EXPECT_EQ(reused.idx, first.idx);
    EXPECT_NE(reused.generation, first.generation);
    EXPECT_EQ(table.find(first), nullptr);
    EXPECT_EQ(*table.find(reused), 4);

    // Full: an invalid handle.
    EXPECT_FALSE(gpu::isValid(table.allocate(5)));
}

// The game restarts its engine pass, and with it the layer, whenever the video settings
// change: a handle from the first pass must stay stale however many passes follow.
TEST(HandleTableTest, HandlesOfEarlierTablesNeverMatchLaterOnes) {
    Table first(2);
    const gpu::TextureHandle old = first.allocate(1);
    for (int pass = 0; pass < 100; ++pass) {
        Table later(2);
        const gpu::TextureHandle fresh = later.allocate(2);
        ASSERT_EQ(fresh.idx, old.idx);
        ASSERT_EQ(later.find(old), nullptr) << "pass " << pass;
        ASSERT_FALSE(later.retire(old));
    }
}

} // namespace
