/*
 * Tests the owner: create builds an object in the core's pool for its size and lists it, release
 * destroys it in place and frees its block for reuse, remove takes it from the list, and the
 * destructor releases every object in list order and drops the listeners and tasks registered
 * under the owner. Token records its name in a global list as it dies, so tests can check the
 * order and count of destructions, and Releaser releases a sibling from its own destructor while
 * the owner is going.
 */
#include "engine/scene/Owner.h"

#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Global so destructors can record into it; the fixture clears it before each test.
std::vector<std::string> destroyed;

struct Token : vn::Object {
    Token(vn::Core* core, std::string name) : vn::Object(core, true), name(std::move(name)) {}
    ~Token() override { destroyed.push_back(name); }
    unsigned getSize_() const override { return sizeof(Token); }
    std::string name;
};

// Releases a sibling token of the same owner from its destructor.
struct Releaser : vn::Object {
    Releaser(vn::Core* core, vn::Owner* owner, Token* victim)
        : vn::Object(core, true), owner(owner), victim(victim) {}
    ~Releaser() override {
        // When the owner is going, the victim listed first is already destroyed and off the list,
        // so remove returns false and it is not released twice.
        if (owner->remove(victim)) {
            owner->release(victim);
        }
    }
    unsigned getSize_() const override { return sizeof(Releaser); }
    vn::Owner* owner;
    Token* victim;
};

class OwnerTest : public testing::Test {
protected:
    OwnerTest() {
        core.initializeHeadless({1920, 1080});
        destroyed.clear();
    }
    vn::Pool& tokens() { return *core.getPool(sizeof(Token)); }

    vn::Core core;
};

TEST_F(OwnerTest, CreateListsTheObjectAndTakesItFromThePoolOfItsSize) {
    vn::Owner owner(&core);
    Token* token = owner.create<Token>(&core, "a");
    EXPECT_EQ(token->getOwner(), &owner);
    ASSERT_EQ(owner.getObjects().size(), 1u);
    EXPECT_EQ(owner.getObjects()[0], token);
    // findBlock maps the pointer to the start of its block, which is the token itself.
    EXPECT_EQ(tokens().findBlock(token), token);
    EXPECT_EQ(tokens().getUsedCount(), 1);
}

TEST_F(OwnerTest, ReleaseDestroysInPlaceAndReusesTheBlock) {
    vn::Owner owner(&core);
    Token* a = owner.create<Token>(&core, "a");
    owner.create<Token>(&core, "b");
    owner.create<Token>(&core, "c");
    void* blockOfA = a;

    owner.release(a);
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
    EXPECT_EQ(tokens().getUsedCount(), 2);
    EXPECT_EQ(owner.getObjects().size(), 2u);

    // The freed block of a is reused for d, so the pool grows no further than three blocks.
    Token* d = owner.create<Token>(&core, "d");
    EXPECT_EQ(static_cast<void*>(d), blockOfA);
    EXPECT_EQ(tokens().getBlockCount(), 3u);
    EXPECT_EQ(tokens().getUsedCount(), 3);
}

TEST_F(OwnerTest, ReleasingSomethingThatIsNotInItsPoolDoesNothing) {
    vn::Owner owner(&core);
    Token* a = owner.create<Token>(&core, "a");
    Token outside(&core, "outside");
    // Neither an object outside the pool nor a null pointer is destroyed, and the used count stays
    // at 1.
    owner.release(&outside);
    owner.release(nullptr);
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(tokens().getUsedCount(), 1);
    owner.release(a);
}

TEST_F(OwnerTest, RemoveSwapsWithTheLastAndReportsWhetherItWasListed) {
    vn::Owner owner(&core);
    Token* a = owner.create<Token>(&core, "a");
    Token* b = owner.create<Token>(&core, "b");
    Token* c = owner.create<Token>(&core, "c");
    // The last entry c fills the slot of a, giving {c, b}; a second remove finds nothing and
    // returns false.
    EXPECT_TRUE(owner.remove(a));
    EXPECT_EQ(owner.getObjects(), (std::vector<vn::Object*>{c, b}));
    EXPECT_FALSE(owner.remove(a));
    // Listed again so the owner's destructor releases it.
    owner.add(a);
}

TEST_F(OwnerTest, DestructorReleasesEverythingInListOrderAndRemovesItsListenersAndTasks) {
    {
        vn::Owner owner(&core);
        owner.create<Token>(&core, "a");
        owner.create<Token>(&core, "b");
        owner.create<Token>(&core, "c");
        core.getEventDispatcher()->keyPressed.attach(&owner, [](int) { return true; });
        core.getScheduler()->schedule([] {}, 1.0f, 0, "Task", &owner, 0.0f);
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(tokens().getUsedCount(), 0);
    // Released blocks stay in the pool: three blocks, none in use.
    EXPECT_EQ(tokens().getBlockCount(), 3u);
    EXPECT_EQ(core.getEventDispatcher()->keyPressed.getListenerCount(), 0u);
    EXPECT_EQ(core.getScheduler()->getTaskCount(), 0u);
}

TEST_F(OwnerTest, ObjectsThatReleaseEachOtherWhileTheOwnerGoesDieOnce) {
    {
        vn::Owner owner(&core);
        auto* a = owner.create<Token>(&core, "a");
        owner.create<Releaser>(&core, &owner, a);
        owner.create<Token>(&core, "b");
    }
    // a dies first and leaves the list, so the Releaser's remove fails and each token dies once.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(tokens().getUsedCount(), 0);
    EXPECT_EQ(core.getPool(sizeof(Releaser))->getUsedCount(), 0);
}

} // namespace
