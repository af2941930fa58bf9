/*
 * Checks vn::Event, whose listeners are kept with an owner key and called in the order they were
 * attached. A dispatch stops at the first listener that returns false. Detaching removes every
 * listener of an owner. During a dispatch, a detached listener is skipped at once and taken out
 * only when the outermost dispatch ends. A listener attached mid-dispatch is reached in that same
 * dispatch. The fixture records listener names in calls and uses the addresses of a, b and c as
 * distinct owners.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class EventTest : public testing::Test {
protected:
    // A listener owned by owner that records name and returns result.
    void listen(void* owner, const std::string& name, bool result = true) {
        event.attach(owner, [this, name, result](int) {
            calls.push_back(name);
            return result;
        });
    }

    vn::Event<int> event;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0; // owner keys
};

// For example, {true, false, true} runs A, whose true lets B run, and B's false stops C. A false
// from the last listener has nothing left to stop.
TEST_F(EventTest, ListenersRunInAttachOrderUntilOneReturnsFalse) {
    struct Case {
        std::vector<bool> results;
        std::vector<std::string> called;
    };
    const Case cases[] = {
        {{true, true, true}, {"A", "B", "C"}},
        {{true, false, true}, {"A", "B"}},
        {{false, true, true}, {"A"}},
        {{true, true, false}, {"A", "B", "C"}},
    };
    for (const Case& testCase : cases) {
        // A fresh event for each case keeps listeners from piling up across cases. All three share
        // the owner &a, so only attach order sets the call order.
        vn::Event<int> fresh;
        std::vector<std::string> called;
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            fresh.attach(&a, [&called, name = names[i], result = testCase.results[i]](int) {
                called.push_back(name);
                return result;
            });
        }
        fresh.dispatch(1);
        EXPECT_EQ(called, testCase.called);
    }
}

TEST_F(EventTest, ArgumentsReachEveryListener) {
    vn::Event<int, std::string> event2;
    std::string seen;
    event2.attach(&a, [&seen](int n, std::string text) {
        seen += std::to_string(n) + text;
        return true;
    });
    event2.dispatch(4, "Move");
    EXPECT_EQ(seen, "4Move");
}

// Attaching a member function makes the object both the receiver and the owner key, so
// detach(&handler) removes it.
TEST_F(EventTest, MethodListenerIsOwnedByItsObject) {
    struct Handler {
        bool onKey(int key) {
            keys.push_back(key);
            return true;
        }
        std::vector<int> keys;
    } handler;
    event.attach(&handler, &Handler::onKey);
    event.dispatch(65);
    EXPECT_EQ(handler.keys, std::vector<int>{65});
    event.detach(&handler);
    event.dispatch(66);
    EXPECT_EQ(handler.keys, std::vector<int>{65});
    EXPECT_EQ(event.getListenerCount(), 0u);
}

// Both of &a's listeners go, not just the first, and B keeps its place.
TEST_F(EventTest, DetachOutsideADispatchRemovesEveryListenerOfTheOwner) {
    listen(&a, "A1");
    listen(&b, "B");
    listen(&a, "A2");
    event.detach(&a);
    event.dispatch(0);
    EXPECT_EQ(calls, std::vector<std::string>{"B"});
    EXPECT_EQ(event.getListenerCount(), 1u);
}

TEST_F(EventTest, ListenersDetachedDuringADispatchAreSkippedAndRemovedAtItsEnd) {
    // B detaches itself twice and C; C's owner may be gone, so C is not called.
    listen(&a, "A");
    event.attach(&b, [this](int) {
        calls.push_back("B");
        event.detach(&b);
        event.detach(&b);
        event.detach(&c);
        // Inside the dispatch, the count already leaves out the detached listeners. Detaching
        // twice and detaching another owner's listener both count once.
        EXPECT_EQ(event.getListenerCount(), 1u);
        return true;
    });
    listen(&c, "C");
    event.dispatch(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(event.getListenerCount(), 1u);

    calls.clear();
    event.dispatch(0);
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

// The size check attaches "late" only on A's first call.
TEST_F(EventTest, ListenerAttachedDuringADispatchIsReachedInTheSameDispatch) {
    event.attach(&a, [this](int) {
        calls.push_back("A");
        if (calls.size() == 1) {
            listen(&b, "late");
        }
        return true;
    });
    event.dispatch(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "late"}));
}

// A0 dispatches again. A1 detaches A and then B runs inside the inner dispatch. Back in the outer
// dispatch, B runs a second time, which gives A0, A1, B, B. The listener is taken out only when
// the outer dispatch ends.
TEST_F(EventTest, NestedDispatchDefersRemovalToTheOutermost) {
    event.attach(&a, [this](int depth) {
        calls.push_back("A" + std::to_string(depth));
        if (depth == 0) {
            event.dispatch(1);
        } else {
            event.detach(&a); // the outer dispatch is still inside this listener
        }
        return true;
    });
    listen(&b, "B");
    event.dispatch(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"A0", "A1", "B", "B"}));
    EXPECT_EQ(event.getListenerCount(), 1u);
}

// Calling the empty std::function throws std::bad_function_call out of dispatch, after A has run
// and detached itself.
TEST_F(EventTest, EmptyCallbackThrowsAndLeavesTheEventUsable) {
    event.attach(&a, [this](int) {
        event.detach(&a);
        return true;
    });
    event.attach(&b, std::function<bool(int)>());
    EXPECT_THROW(event.dispatch(0), std::bad_function_call);
    // The removal recorded before the throw has happened.
    EXPECT_EQ(event.getListenerCount(), 1u);
    // The empty listener has to be detached before a dispatch can finish; C then runs alone.
    event.detach(&b);
    listen(&c, "C");
    event.dispatch(0);
    EXPECT_EQ(calls, std::vector<std::string>{"C"});
}

} // namespace
