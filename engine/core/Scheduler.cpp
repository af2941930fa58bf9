#include "engine/core/Scheduler.h"

#include "engine/core/Hash.h"

#include <algorithm>

namespace vn {

void Scheduler::Task::set(std::function<void()> taskFunction, float taskInterval,
                          std::uint32_t taskNameHash, int taskRepeat, void* taskOwner,
                          float delay) {
    interval = taskInterval;
    remaining = delay >= 0.01f ? delay : taskInterval;
    repeat = taskRepeat;
    initialRepeat = taskRepeat;
    nameHash = taskNameHash;
    owner = taskOwner;
    function = std::move(taskFunction);
}

bool Scheduler::Task::tick(float step) {
    remaining -= step;
    if (remaining >= 0.0f) {
        return false;
    }
    remaining = interval;
    function();
    if (repeat != -1) {
        --repeat;
        return repeat < 0;
    }
    return false;
}

Scheduler::Scheduler(Core* core) : core(core) {}

Scheduler::~Scheduler() = default;

Scheduler::Handle Scheduler::schedule(std::function<void()> function, float interval, int repeat,
                                      const std::string& name, void* owner, float delay) {
    auto task = std::make_unique<Task>();
    task->set(std::move(function), interval, hash(name), repeat, owner, delay);
    task->serial = ++lastSerial;
    tasks.push_back(std::move(task));
    return Handle(lastSerial);
}

bool Scheduler::tick(float step) {
    ++ticking;
    try {
        // Index-based: callbacks may append tasks, which this pass then reaches.
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            Task& task = *tasks[i];
            if (!task.removed && task.tick(step)) {
                task.removed = true;
            }
        }
    } catch (...) {
        --ticking;
        eraseRemoved();
        throw;
    }
    --ticking;
    eraseRemoved();
    return true;
}

void Scheduler::unschedule(const std::string& name, void* owner) {
    const std::uint32_t key = hash(name);
    for (const auto& task : tasks) {
        if (!task->removed && task->nameHash == key && task->owner == owner) {
            remove(task.get());
            return;
        }
    }
}

void Scheduler::unschedule(Handle handle) {
    for (const auto& task : tasks) {
        if (handle.serial != 0 && task->serial == handle.serial && !task->removed) {
            remove(task.get());
            return;
        }
    }
}

void Scheduler::unscheduleAll(void* owner) {
    for (const auto& task : tasks) {
        if (task->owner == owner) {
            task->removed = true;
        }
    }
    eraseRemoved();
}

const Scheduler::Task* Scheduler::getTask(const std::string& name, void* owner) const {
    const std::uint32_t key = hash(name);
    for (const auto& task : tasks) {
        if (!task->removed && task->nameHash == key && task->owner == owner) {
            return task.get();
        }
    }
    return nullptr;
}

const Scheduler::Task* Scheduler::getTask(Handle handle) const {
    for (const auto& task : tasks) {
        if (handle.serial != 0 && task->serial == handle.serial && !task->removed) {
            return task.get();
        }
    }
    return nullptr;
}

std::size_t Scheduler::getTaskCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks.begin(), tasks.end(), [](const auto& task) { return !task->removed; }));
}

void Scheduler::remove(Task* task) {
    task->removed = true;
    eraseRemoved();
}

void Scheduler::eraseRemoved() {
    // While a tick runs, a removed task may be the one whose function is running.
    if (ticking > 0) {
        return;
    }
    std::erase_if(tasks, [](const auto& task) { return task->removed; });
}

} // namespace vn
