/*
 * Checks vn::EventDispatcher's events that are looked up by name and its fixed event members. The
 * first get of a name creates the event with the argument types asked for, and each later get of
 * that name returns the same pointer. Asking with other types throws. detachAll removes one
 * owner's listeners from both kinds of event.
 */
#include "engine/core/EventDispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

enum class Direction { None, Left, Right };

TEST(EventDispatcherTest, NamedEventsAreFoundByName) {
    vn::EventDispatcher events;
    // get with no template arguments asks for an event that takes no arguments, so it matches
    // get<>.
    vn::Event<>* cancel = events.get("Cancel");
    EXPECT_EQ(events.get("Cancel"), cancel);
    EXPECT_EQ(events.get<>("Cancel"), cancel);
    EXPECT_NE(events.get("Pause"), cancel);
    // Asking for a name that is not there yet creates an event with no listeners.
    EXPECT_EQ(events.get("Pause")->getListenerCount(), 0u);

    auto* move = events.get<Direction, bool>("Move");
    EXPECT_EQ((events.get<Direction, bool>("Move")), move);
    Direction seen = Direction::None;
    move->attach(nullptr, [&seen](Direction direction, bool) {
        seen = direction;
        return true;
    });
    events.get<Direction, bool>("Move")->dispatch(Direction::Left, false);
    EXPECT_EQ(seen, Direction::Left);
}

// The first get fixes the name's argument types. A later get with other types, including none,
// throws std::logic_error, and the same types still succeed.
TEST(EventDispatcherTest, NameAskedForWithOtherArgumentTypesThrows) {
    vn::EventDispatcher events;
    (void)events.get<bool>("Select");
    EXPECT_THROW((void)events.get<int>("Select"), std::logic_error);
    EXPECT_THROW((void)events.get("Select"), std::logic_error);
    EXPECT_NO_THROW((void)events.get<bool>("Select"));
}

// Only &owner's listeners go, from the fixed members and the named events alike; the one owned by
// &other stays.
TEST(EventDispatcherTest, DetachAllReachesFixedAndNamedEvents) {
    vn::EventDispatcher events;
    int owner = 0;
    int other = 0;
    events.update.attach(&owner, [](float) { return true; });
    events.mouseMoved.attach(&owner, [](vn::Vector2<float>) { return true; });
    events.occlusionChanged.attach(&owner, [](bool) { return true; });
    events.get("Skip")->attach(&owner, [] { return true; });
    events.get<bool>("Select")->attach(&other, [](bool) { return true; });

    events.detachAll(&owner);
    EXPECT_EQ(events.update.getListenerCount(), 0u);
    EXPECT_EQ(events.mouseMoved.getListenerCount(), 0u);
    EXPECT_EQ(events.occlusionChanged.getListenerCount(), 0u);
    EXPECT_EQ(events.get("Skip")->getListenerCount(), 0u);
    EXPECT_EQ(events.get<bool>("Select")->getListenerCount(), 1u);
}

} // namespace
