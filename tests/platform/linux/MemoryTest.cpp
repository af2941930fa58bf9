#include "platform/linux/Memory.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kB = 1024;

TEST(MemoryTest, ReadsMemInfo) {
    const auto facts = platform::linux::parseMemInfo("MemTotal:       16000000 kB\n"
                                                     "MemFree:         1000000 kB\n"
                                                     "MemAvailable:    8000000 kB\n"
                                                     "Buffers:          100000 kB\n"
                                                     "Cached:          2000000 kB\n"
                                                     "SwapTotal:       2000000 kB\n"
                                                     "SwapFree:        1500000 kB\n"
                                                     "HugePages_Total:       0\n");
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->physicalTotal, 16000000 * kB);
    EXPECT_EQ(facts->physicalAvailable, 8000000 * kB);
    EXPECT_EQ(facts->virtualTotal, 18000000 * kB);
    EXPECT_EQ(facts->virtualAvailable, 9500000 * kB);
}

TEST(MemoryTest, ToleratesOldAndIncompleteMemInfo) {
    // Before MemAvailable existed, and without swap.
    const auto old = platform::linux::parseMemInfo("MemTotal: 1000 kB\nMemFree: 100 kB\n"
                                                   "Buffers: 20 kB\nCached: 300 kB\n");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->physicalAvailable, 420 * kB);
    EXPECT_EQ(old->virtualTotal, 1000 * kB);
    EXPECT_EQ(old->virtualAvailable, 420 * kB);

    EXPECT_FALSE(platform::linux::parseMemInfo("").has_value());
    EXPECT_FALSE(platform::linux::parseMemInfo("MemFree: 100 kB\n").has_value());
    EXPECT_FALSE(platform::linux::parseMemInfo("MemTotal: lots\n").has_value());
    EXPECT_FALSE(platform::linux::parseMemInfo("MemTotal: 99999999999999999999 kB\n").has_value());
    EXPECT_FALSE(platform::linux::parseMemInfo("MemTotal: 18014398509481984 kB\n").has_value());
}

TEST(MemoryTest, ReadsThisMachine) {
    for (const platform::linux::MemoryFacts& facts :
         {platform::linux::readMemory(), platform::linux::querySysinfoMemory()}) {
        EXPECT_GT(facts.physicalTotal, 0u);
        EXPECT_GT(facts.physicalAvailable, 0u);
        EXPECT_LE(facts.physicalAvailable, facts.physicalTotal);
        EXPECT_GE(facts.virtualTotal, facts.physicalTotal);
        EXPECT_LE(facts.virtualAvailable, facts.virtualTotal);
    }
}

} // namespace
