#include "engine/core/detail/SystemFacts.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemFactsTest, DescribesThisMachine) {
    const vn::SystemFacts facts = vn::querySystemFacts();
    EXPECT_FALSE(facts.systemName.empty());
    EXPECT_GE(facts.systemVersion.major, 3u);
    EXPECT_FALSE(facts.processorName.empty());
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_FALSE(facts.systemVendor.empty());
    EXPECT_FALSE(facts.processorVendor.empty());
#endif
    EXPECT_GT(facts.physicalTotal, 0u);
    EXPECT_GT(facts.physicalAvailable, 0u);
    EXPECT_LE(facts.physicalAvailable, facts.physicalTotal);
    EXPECT_GE(facts.virtualTotal, facts.physicalTotal);
    EXPECT_GE(facts.virtualAvailable, facts.physicalAvailable);
}

} // namespace
