/*
 * Tests that a scene object destroyed with automatic clean-up removes the event listeners and
 * scheduled tasks registered under its own address, keeps everyone else's, and leaves its owner's
 * list, and that setOwner keeps it listed by one owner at a time. The fixture starts a headless
 * core so the dispatcher and scheduler exist, and Item is the smallest concrete object.
 */
#include "engine/scene/Object.h"

#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Owner.h"

#include <gtest/gtest.h>

namespace {

struct Item : vn::Object {
    Item(vn::Core* core, bool autoCleanup) : vn::Object(core, autoCleanup) {}
    // Reports the concrete type's size, from which a pool of that size is chosen.
    unsigned getSize_() const override { return sizeof(Item); }
};

class ObjectTest : public testing::Test {
protected:
    ObjectTest() { core.initializeHeadless({1920, 1080}); }

    // A listener on update and a task, both owned by owner.
    void subscribe(void* owner) {
        // The owner pointer is the key by which the clean-up finds these entries.
        core.getEventDispatcher()->update.attach(owner, [](float) { return true; });
        core.getEventDispatcher()->get("Select")->attach(owner, [] { return true; });
        core.getScheduler()->schedule([] {}, 1.0f, -1, "Blink", owner, 0.0f);
    }

    vn::Core core;
};

TEST_F(ObjectTest, DestroyingRemovesItsListenersAndTasksWithAutomaticCleanUp) {
    auto* object = new Item(&core, true);
    subscribe(object);
    subscribe(&core); // someone else's
    delete object;
    // What is left, one of each, is the core's own set.
    EXPECT_EQ(core.getEventDispatcher()->update.getListenerCount(), 1u);
    EXPECT_EQ(core.getEventDispatcher()->get("Select")->getListenerCount(), 1u);
    EXPECT_EQ(core.getScheduler()->getTaskCount(), 1u);
    EXPECT_TRUE(core.getScheduler()->isScheduled("Blink", &core));
}

TEST_F(ObjectTest, WithoutAutomaticCleanUpListenersAndTasksStay) {
    auto* object = new Item(&core, false);
    subscribe(object);
    delete object;
    EXPECT_EQ(core.getEventDispatcher()->update.getListenerCount(), 1u);
    EXPECT_EQ(core.getScheduler()->getTaskCount(), 1u);
}

// A core that was never initialised, and no core at all, must both let the object die.
TEST_F(ObjectTest, ObjectOnACoreWithoutSubsystemsCanBeDestroyed) {
    vn::Core bare;
    auto* object = new Item(&bare, true);
    delete object;
    auto* orphan = new Item(nullptr, true);
    delete orphan;
}

TEST_F(ObjectTest, DestroyedObjectLeavesItsOwnersList) {
    vn::Owner owner(&core);
    auto* object = new Item(&core, true);
    owner.add(object);
    EXPECT_EQ(object->getOwner(), &owner);
    delete object;
    EXPECT_TRUE(owner.getObjects().empty());
}

TEST_F(ObjectTest, AnObjectIsListedByItsCurrentOwnerOnly) {
    vn::Owner first(&core);
    vn::Owner second(&core);
    Item object(&core, true);

    object.setOwner(&first, false);
    // Setting the same owner twice lists the object once.
    object.setOwner(&first, false);
    EXPECT_EQ(first.getObjects().size(), 1u);

    // Either way the old owner forgets it, so that it is never released twice.
    object.setOwner(&second, false);
    EXPECT_TRUE(first.getObjects().empty());
    ASSERT_EQ(second.getObjects().size(), 1u);
    EXPECT_EQ(object.getOwner(), &second);

    object.setOwner(&first, true);
    EXPECT_TRUE(second.getObjects().empty());
    EXPECT_EQ(first.getObjects().size(), 1u);

    // A null owner leaves the object unowned and takes it off the old list.
    object.setOwner(nullptr, false);
    EXPECT_EQ(object.getOwner(), nullptr);
    EXPECT_TRUE(first.getObjects().empty());
}

} // namespace
