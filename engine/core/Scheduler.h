#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vn {

class Core;

// Named, owner-tagged callbacks that run after a delay and then at an interval, a
// given number of times or until removed. The core ticks it once per simulation
// step, before the tweener and the update event. A task is known by the FNV-1a
// hash of its name together with its owner's address, or by the handle that
// schedule returns. Main thread only.
class Scheduler {
public:
    // Names one scheduled task. A task's address may be taken over by a later task
    // once the task is gone; a handle never names a newer task: it names nothing once
    // its task is used up or removed. The default handle names nothing.
    class Handle {
    public:
        Handle() = default;
        [[nodiscard]] bool operator==(const Handle&) const = default;

    private:
        friend class Scheduler;
        explicit Handle(std::uint64_t serial) : serial(serial) {}
        std::uint64_t serial = 0; // 0: no task
    };

    struct Task {
        float interval = 0.0f;  // seconds between runs
        float remaining = 0.0f; // seconds until the next run
        int repeat = 0;         // runs left after the next one; -1: forever
        int initialRepeat = 0;  // repeat as scheduled
        std::uint32_t nameHash = 0;
        void* owner = nullptr; // compared by address only
        std::function<void()> function;

        // Fills the task: remaining = delay when delay >= 0.01, else interval.
        void set(std::function<void()> function, float interval, std::uint32_t nameHash, int repeat,
                 void* owner, float delay);
        // One step of length step; true when the task is used up. A due task runs
        // once, however long the step (overrun time is dropped, not carried), so a task
        // scheduled with repeat n runs n + 1 times. An empty function throws
        // std::bad_function_call.
        bool tick(float step);

    private:
        friend class Scheduler;
        bool removed = false;     // unscheduled or used up during a tick, erased after it
        std::uint64_t serial = 0; // what its handle names; never reused
    };

    explicit Scheduler(Core* core);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Appends a task (beside any task of the same name and owner). Its address
    // (getTask) stays valid until the task is used up or removed, also while its
    // function runs and schedules or removes tasks.
    Handle schedule(std::function<void()> function, float interval, int repeat,
                    const std::string& name, void* owner, float delay);

    // Steps every task in scheduling order; tasks scheduled by a callback are reached
    // in the same pass. Tasks removed by a callback run no more; the list keeps its
    // order. Returns true.
    bool tick(float step);

    // Removes the first task of that name and owner; nothing when there is none.
    void unschedule(const std::string& name, void* owner);
    // Removes the task of the handle; nothing when it names none.
    void unschedule(Handle handle);
    void unscheduleAll(void* owner);

    // The first task of that name and owner, else null.
    [[nodiscard]] const Task* getTask(const std::string& name, void* owner) const;
    // The task of the handle while it is scheduled, else null.
    [[nodiscard]] const Task* getTask(Handle handle) const;
    [[nodiscard]] bool isScheduled(const std::string& name, void* owner) const {
        return getTask(name, owner) != nullptr;
    }
    [[nodiscard]] std::size_t getTaskCount() const;

private:
    void remove(Task* task);
    void eraseRemoved();

    [[maybe_unused]] Core* core; // the core that owns and ticks this scheduler
    std::uint64_t lastSerial = 0;
    // Tasks live behind pointers so that a running function is never moved or freed
    // by the list changing under it.
    std::vector<std::unique_ptr<Task>> tasks;
    int ticking = 0; // ticks running (a callback may tick again)
};

} // namespace vn
