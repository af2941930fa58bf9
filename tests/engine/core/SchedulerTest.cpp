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
    const vn::Scheduler::Task* task =
        scheduler.getTask(scheduler.schedule([] {}, 0.5f, 3, "Blink", &owner, 0.005f));
    ASSERT_NE(task, nullptr);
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

TEST_F(SchedulerTest, UnscheduleByHandleAndByOwner) {
    const vn::Scheduler::Handle first = scheduler.schedule([] {}, 1.0f, -1, "A", &owner, 0.0f);
    scheduler.schedule([] {}, 1.0f, -1, "B", &owner, 0.0f);
    scheduler.schedule([] {}, 1.0f, -1, "C", &otherOwner, 0.0f);
    scheduler.unschedule(vn::Scheduler::Handle());
    EXPECT_EQ(scheduler.getTaskCount(), 3u);
    scheduler.unschedule(first);
    EXPECT_FALSE(scheduler.isScheduled("A", &owner));
    scheduler.unscheduleAll(&owner);
    EXPECT_EQ(scheduler.getTaskCount(), 1u);
    EXPECT_TRUE(scheduler.isScheduled("C", &otherOwner));
}

// A task's memory is reused by later tasks (at once in an optimised build); a handle
// kept past its task must not reach the task that took its place.
TEST_F(SchedulerTest, StaleHandleNamesNoNewerTask) {
    struct Case {
        const char* what;
        std::function<void(vn::Scheduler&, vn::Scheduler::Handle)> end;
    };
    const std::vector<Case> cases = {
        {"unscheduled", [](vn::Scheduler& s, vn::Scheduler::Handle h) { s.unschedule(h); }},
        {"used up", [](vn::Scheduler& s, vn::Scheduler::Handle) { s.tick(1.0f); }},
        {"owner gone",
         [this](vn::Scheduler& s, vn::Scheduler::Handle) { s.unscheduleAll(&owner); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vn::Scheduler fresh{nullptr};
        const vn::Scheduler::Handle old = fresh.schedule([] {}, 0.0f, 0, "Old", &owner, 0.0f);
        c.end(fresh, old);
        ASSERT_EQ(fresh.getTaskCount(), 0u);
        int ran = 0;
        // Many tasks, so that one of them is likely to take the old task's memory.
        std::vector<vn::Scheduler::Handle> newer;
        for (int i = 0; i < 16; ++i) {
            newer.push_back(fresh.schedule([&ran] { ++ran; }, 0.0f, -1, "New", &otherOwner, 0.0f));
        }
        EXPECT_EQ(fresh.getTask(old), nullptr);
        fresh.unschedule(old);
        EXPECT_EQ(fresh.getTaskCount(), 16u);
        fresh.tick(0.1f);
        EXPECT_EQ(ran, 16);
        for (const vn::Scheduler::Handle& handle : newer) {
            EXPECT_NE(handle, old);
            EXPECT_NE(fresh.getTask(handle), nullptr);
        }
    }
}

TEST_F(SchedulerTest, TaskThatSchedulesManyTasksKeepsRunningSafely) {
    std::vector<std::string> log;
    vn::Scheduler::Handle self;
    self = scheduler.schedule(
        [&, text = std::string("a captured text long enough for the heap")] {
            // Enough new tasks to move any contiguous storage of tasks.
            for (int i = 0; i < 64; ++i) {
                scheduler.schedule([&log, i] { log.push_back("new" + std::to_string(i)); }, 0.0f, 0,
                                   "New", &otherOwner, 0.0f);
            }
            log.push_back(text.substr(0, 1));
            const vn::Scheduler::Task* task = scheduler.getTask(self);
            ASSERT_NE(task, nullptr);
            EXPECT_EQ(task->nameHash, vn::hash("Spawner"));
            EXPECT_EQ(task->owner, &owner);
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
