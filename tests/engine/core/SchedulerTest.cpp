#include "engine/core/Scheduler.h"

#include "engine/core/Hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class SchedulerTest : public testing::Test {
protected:
    vn::Scheduler scheduler{nullptr};
    int owner = 0;
    int otherOwner = 0;
};

TEST_F(SchedulerTest, TasksRunWhenTheirRemainingTimeDropsBelowZero) {
    struct Case {
        const char* what;
        float interval;
        int repeat;
        float delay;
        float step;
        int ticks;
        std::vector<int> runs; // tick numbers, counted from 1
        bool usedUp;
    };
    const Case cases[] = {
        {"repeat 2 runs three times", 0.5f, 2, 0.0f, 0.2f, 12, {3, 6, 9}, true},
        {"repeat 0 runs once", 0.5f, 0, 0.0f, 0.25f, 8, {3}, true},
        {"overrun is dropped, not carried", 1.0f, -1, 0.0f, 0.3f, 12, {4, 8, 12}, false},
        {"a delay below 0.01 is ignored", 0.25f, 0, 0.005f, 0.25f, 3, {2}, true},
        {"a delay of 0.01 counts", 0.25f, 0, 0.01f, 0.25f, 3, {1}, true},
        {"a delay, then the interval", 0.5f, -1, 2.0f, 0.25f, 15, {9, 12, 15}, false},
        {"a step longer than the interval runs once a tick",
         0.1f,
         -1,
         0.0f,
         1.0f,
         3,
         {1, 2, 3},
         false},
    };
    for (const Case& c : cases) {
        vn::Scheduler fresh(nullptr);
        std::vector<int> runs;
        int tick = 0;
        fresh.schedule([&] { runs.push_back(tick); }, c.interval, c.repeat, "Task", &owner,
                       c.delay);
        for (tick = 1; tick <= c.ticks; ++tick) {
            EXPECT_TRUE(fresh.tick(c.step));
        }
        EXPECT_EQ(runs, c.runs) << c.what;
        EXPECT_EQ(fresh.isScheduled("Task", &owner), !c.usedUp) << c.what;
    }
}

TEST_F(SchedulerTest, TaskFieldsAsScheduled) {
    const vn::Scheduler::Task* task = scheduler.schedule([] {}, 0.5f, 3, "Blink", &owner, 0.005f);
    ASSERT_EQ(scheduler.getTask("Blink", &owner), task);
    EXPECT_EQ(task->interval, 0.5f);
    EXPECT_EQ(task->remaining, 0.5f);
    EXPECT_EQ(task->repeat, 3);
    EXPECT_EQ(task->initialRepeat, 3);
    EXPECT_EQ(task->owner, &owner);
    EXPECT_EQ(scheduler.getTask("Blink", &otherOwner), nullptr);
    EXPECT_FALSE(scheduler.isScheduled("Fade", &owner));
}

TEST_F(SchedulerTest, UnscheduleByNameRemovesTheFirstMatchOnly) {
    std::string ran;
    scheduler.schedule([&] { ran += "1"; }, 0.0f, -1, "Key", &owner, 0.0f);
    scheduler.schedule([&] { ran += "x"; }, 0.0f, -1, "Key", &otherOwner, 0.0f);
    scheduler.schedule([&] { ran += "2"; }, 0.0f, -1, "Key", &owner, 0.0f);
    scheduler.unschedule("Key", &owner);
    scheduler.tick(0.1f);
    EXPECT_EQ(ran, "x2");
    scheduler.unschedule("Missing", &owner);
    EXPECT_EQ(scheduler.getTaskCount(), 2u);
}

TEST_F(SchedulerTest, UnscheduleByTaskAndByOwner) {
    vn::Scheduler::Task* first = scheduler.schedule([] {}, 1.0f, -1, "A", &owner, 0.0f);
    scheduler.schedule([] {}, 1.0f, -1, "B", &owner, 0.0f);
    scheduler.schedule([] {}, 1.0f, -1, "C", &otherOwner, 0.0f);
    scheduler.unschedule(static_cast<vn::Scheduler::Task*>(nullptr));
    vn::Scheduler::Task stranger;
    scheduler.unschedule(&stranger);
    EXPECT_EQ(scheduler.getTaskCount(), 3u);
    scheduler.unschedule(first);
    EXPECT_FALSE(scheduler.isScheduled("A", &owner));
    scheduler.unscheduleAll(&owner);
    EXPECT_EQ(scheduler.getTaskCount(), 1u);
    EXPECT_TRUE(scheduler.isScheduled("C", &otherOwner));
}

TEST_F(SchedulerTest, TaskThatSchedulesManyTasksKeepsRunningSafely) {
    std::vector<std::string> log;
    vn::Scheduler::Task* self = nullptr;
    self = scheduler.schedule(
        [&, text = std::string("a captured text long enough for the heap")] {
            // Enough new tasks to move any contiguous storage of tasks.
            for (int i = 0; i < 64; ++i) {
                scheduler.schedule([&log, i] { log.push_back("new" + std::to_string(i)); }, 0.0f, 0,
                                   "New", &otherOwner, 0.0f);
            }
            log.push_back(text.substr(0, 1));
            EXPECT_EQ(self->nameHash, vn::hash("Spawner"));
            EXPECT_EQ(self->owner, &owner);
        },
        0.0f, 0, "Spawner", &owner, 0.0f);
    scheduler.tick(0.1f);
    // The new tasks were reached in the same pass, after the spawner.
    ASSERT_EQ(log.size(), 65u);
    EXPECT_EQ(log[0], "a");
    EXPECT_EQ(log[1], "new0");
    EXPECT_EQ(log[64], "new63");
    EXPECT_EQ(scheduler.getTaskCount(), 0u);
}

TEST_F(SchedulerTest, TasksRemovedByACallbackRunNoMoreAndTheOthersStillRun) {
    std::string ran;
    scheduler.schedule([&] { ran += "A"; }, 0.0f, -1, "A", &owner, 0.0f);
    scheduler.schedule(
        [&] {
            ran += "B";
            scheduler.unschedule("A", &owner);    // an earlier task
            scheduler.unschedule("B", &owner);    // itself, while it runs
            scheduler.unscheduleAll(&otherOwner); // a later task
            EXPECT_FALSE(scheduler.isScheduled("B", &owner));
        },
        0.0f, -1, "B", &owner, 0.0f);
    scheduler.schedule([&] { ran += "C"; }, 0.0f, -1, "C", &otherOwner, 0.0f);
    scheduler.schedule([&] { ran += "D"; }, 0.0f, -1, "D", &owner, 0.0f);
    scheduler.tick(0.1f);
    EXPECT_EQ(ran, "ABD");
    EXPECT_EQ(scheduler.getTaskCount(), 1u);
    scheduler.tick(0.1f);
    EXPECT_EQ(ran, "ABDD");
}

TEST_F(SchedulerTest, EmptyFunctionThrowsWhenDueAndTheSchedulerStaysUsable) {
    std::string ran;
    scheduler.schedule(
        [&] {
            ran += "A";
            scheduler.unschedule("A", &owner);
        },
        0.0f, -1, "A", &owner, 0.0f);
    scheduler.schedule(std::function<void()>(), 0.0f, -1, "Empty", &owner, 0.0f);
    EXPECT_THROW(scheduler.tick(0.1f), std::bad_function_call);
    EXPECT_EQ(ran, "A");
    EXPECT_EQ(scheduler.getTaskCount(), 1u);
    scheduler.unschedule("Empty", &owner);
    EXPECT_EQ(scheduler.getTaskCount(), 0u);
}

} // namespace
