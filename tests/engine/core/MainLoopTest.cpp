#include "engine/core/detail/MainLoop.h"

#include "engine/core/detail/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Pass {
    std::vector<float> steps;
    float carried;
};

Pass simulate(float source, float fixedStep, float timeScale, bool variableStep) {
    Pass pass;
    pass.carried = vn::detail::simulatePass(source, fixedStep, timeScale, variableStep,
                                            [&pass](float t) { pass.steps.push_back(t); });
    return pass;
}

TEST(MainLoopTest, LongPassIsCutToTwoStepsAndCarriesTheRemainder) {
    const float step = 1.0f / 60.0f;
    const Pass pass = simulate(0.2f, step, 1.0f, false);
    EXPECT_EQ(pass.steps, (std::vector<float>{step, step}));
    // 0.05 - 2/60 leaves just below one step in float arithmetic.
    EXPECT_GT(pass.carried, 0.0f);
    EXPECT_LT(pass.carried, step);
    EXPECT_NEAR(pass.carried, step, 1e-6f);
}

TEST(MainLoopTest, StepsOfOnePass) {
    struct Case {
        const char* what;
        float source;
        float fixedStep;
        float timeScale;
        bool variableStep;
        std::vector<float> steps;
        float carried;
    };
    const float sixtieth = 1.0f / 60.0f;
    const Case cases[] = {
        {"variable step takes everything", 0.04f, sixtieth, 1.0f, true, {0.04f}, 0.0f},
        {"variable step falls back to fixed steps at 0.05",
         0.05f,
         sixtieth,
         1.0f,
         true,
         {sixtieth, sixtieth},
         0.05f - sixtieth - sixtieth},
        {"variable step compares the scaled time",
         0.03f,
         sixtieth,
         2.0f,
         true,
         {sixtieth * 2.0f},
         0.06f - sixtieth * 2.0f},
        {"time scale shortens the fixed step", 0.02f, 0.01f, 0.5f, false, {0.005f, 0.005f}, 0.0f},
        {"time scale lengthens it",
         0.05f,
         1.0f / 64.0f,
         2.0f,
         false,
         {1.0f / 32.0f, 1.0f / 32.0f, 1.0f / 32.0f},
         0.1f - 3.0f / 32.0f},
        {"a skipped frame advances one fixed step",
         sixtieth,
         sixtieth,
         1.0f,
         false,
         {sixtieth},
         0.0f},
        {"a short pass still runs one step and carries a debt",
         0.01f,
         sixtieth,
         1.0f,
         false,
         {sixtieth},
         0.01f - sixtieth},
        {"time scale 0 runs one empty step", 0.03f, sixtieth, 0.0f, false, {0.0f}, 0.0f},
        // A negative scale made the fixed-step loop run millions of steps in one pass.
        {"negative time scale runs one empty step", 0.05f, sixtieth, -1.0f, false, {0.0f}, 0.0f},
        {"negative time scale, variable", 0.01f, sixtieth, -0.5f, true, {0.0f}, 0.0f},
        {"NaN time scale runs one empty step", 0.05f, sixtieth, std::nanf(""), false, {0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        const Pass pass = simulate(c.source, c.fixedStep, c.timeScale, c.variableStep);
        EXPECT_EQ(pass.steps, c.steps) << c.what;
        EXPECT_NEAR(pass.carried, c.carried, 1e-7f) << c.what;
    }
}

TEST(MainLoopTest, CarriedRemainderEntersTheNextPassUnscaled) {
    // The remainder is in scaled seconds and is scaled again by the next pass.
    const Pass first = simulate(0.05f, 1.0f / 64.0f, 2.0f, false);
    ASSERT_NEAR(first.carried, 0.00625f, 1e-6f);
    const Pass second = simulate(first.carried + 0.01f, 1.0f / 64.0f, 2.0f, false);
    EXPECT_EQ(second.steps.size(), 1u);
    EXPECT_NEAR(second.carried, (0.00625f + 0.01f) * 2.0f - 1.0f / 32.0f, 1e-6f);
}

TEST(MainLoopTest, VariableStepsNeverRunTimeBackwards) {
    // Frames of 6 ms at twelve times normal speed: 0.072 scaled seconds a pass, past the
    // variable step's 0.05, so a pass runs one fixed step of 0.2 and carries a debt of
    // 0.128, which the next pass scales again. That pass once stepped -1.46 s, and a
    // scene whose clock ran back more than forward never ended.
    const float step = 1.0f / 60.0f;
    float carried = 0.0f;
    float simulated = 0.0f;
    for (int pass = 0; pass < 100; ++pass) {
        const Pass next = simulate(carried + 0.006f, step, 12.0f, true);
        for (const float t : next.steps) {
            ASSERT_GE(t, 0.0f) << "pass " << pass;
            simulated += t;
        }
        carried = next.carried;
    }
    // 100 passes of 0.072 scaled seconds: every other one steps 0.2, the others nothing.
    EXPECT_NEAR(simulated, 10.0f, 1e-3f);

    const Pass afterDebt = simulate(-0.122f, step, 12.0f, true);
    EXPECT_EQ(afterDebt.steps, (std::vector<float>{0.0f}));
    EXPECT_EQ(afterDebt.carried, 0.0f);
}

TEST(MainLoopTest, StepTooShortToCountStillEndsThePass) {
    const Pass pass = simulate(0.05f, 1e-10f, 1.0f, false);
    EXPECT_EQ(pass.steps.size(), 1u);
}

TEST(MainLoopTest, FrameLimiterWaitsForANewSlot) {
    struct Case {
        const char* what;
        std::vector<double> clock;
        long long lastSlot;
        long long slot;
        std::size_t reads;
    };
    const Case cases[] = {
        {"the next slot", {0.05, 0.07, 0.12}, -1, 1, 3},
        {"never the slot of the last frame", {0.15, 0.22, 0.25, 0.31}, 2, 3, 4},
        {"a slot may be skipped", {0.05, 0.35}, 0, 3, 2},
    };
    for (const Case& c : cases) {
        std::size_t reads = 0;
        vn::detail::setClock([&] { return c.clock[std::min(reads++, c.clock.size() - 1)]; });
        EXPECT_EQ(vn::detail::waitForFrameSlot(0.1, c.lastSlot), c.slot) << c.what;
        EXPECT_EQ(reads, c.reads) << c.what;
    }
    vn::detail::setClock(nullptr);
}

} // namespace
