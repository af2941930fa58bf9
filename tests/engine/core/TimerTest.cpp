#include "engine/core/Timer.h"

#include "engine/core/detail/Clock.h"

#include <gtest/gtest.h>

namespace {

class TimerTest : public testing::Test {
protected:
    TimerTest() {
        vn::detail::setClock([this] { return now; });
    }
    ~TimerTest() override { vn::detail::setClock(nullptr); }
    double now = 1000.0;
};

TEST_F(TimerTest, MeasuresFromItsStartAndRestarts) {
    vn::Timer timer;
    now += 0.25;
    EXPECT_FLOAT_EQ(timer.getElapsedTime(), 0.25f);
    now += 0.5;
    EXPECT_FLOAT_EQ(timer.restart(), 0.75f);
    EXPECT_FLOAT_EQ(timer.getElapsedTime(), 0.0f);
    now += 2.0;
    EXPECT_FLOAT_EQ(timer.getElapsedTime(), 2.0f);
}

TEST_F(TimerTest, EmptyClockRestoresTheWindowingLibrarysTimer) {
    vn::detail::setClock(nullptr);
    // Without an initialised windowing library its timer reads 0.
    EXPECT_EQ(vn::detail::now(), 0.0);
}

} // namespace
