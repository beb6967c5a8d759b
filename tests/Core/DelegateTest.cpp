/*
 * Checks what happens to a list of listeners that changes while it is being called. Listeners
 * append letters to a string, so the expected text shows both who was called and in which order.
 * The table cases share one setup and differ in what A does inside its own call; the later tests
 * cover arguments, growth of the list, an exception and a member function as listener. Removal
 * takes the id that adding returned.
 */
#include "Core/Delegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// A delegate with three listeners "A", "B", "C" that record their calls; each case may give A a twist.
struct Fixture {
    Delegate<> delegate;
    std::string calls;
    int ids[3] = {};
};

struct DelegateCase {
    const char* name;
    std::function<void(Fixture&)> aTwist;   // run inside A, after A records its call
    int dispatches;
    const char* expectedCalls;
};

} // namespace

TEST(Delegate, EdgeCases) {
    const DelegateCase cases[] = {
        {"in order", nullptr, 1, "ABC"},
        {"A removes C", [](Fixture& f) { f.delegate.remove(f.ids[2]); }, 2, "ABAB"},
        {"A removes itself", [](Fixture& f) { f.delegate.remove(f.ids[0]); }, 2, "ABCBC"},
        {"A adds D once", [](Fixture& f) {
             // The size is 1 just in A's first call. D joins while the dispatch runs and is still
             // called by it, hence ABCD after a single dispatch.
             if (f.calls.size() == 1) f.delegate.add([&f] { f.calls += 'D'; });
         }, 1, "ABCD"},
        {"remove twice and unknown", [](Fixture& f) {
             f.delegate.remove(f.ids[1]);
             f.delegate.remove(f.ids[1]);
             f.delegate.remove(99);
         }, 2, "ACAC"},
        {"nested dispatch", [](Fixture& f) {
             // The size check stops the recursion, as the inner A sees two letters. The inner
             // dispatch adds AB to the outer A, then the outer one goes on with B, giving AABB; C
             // is gone for both.
             if (f.calls.size() == 1) {
                 f.delegate.remove(f.ids[2]);
                 f.delegate.dispatch();
             }
         }, 1, "AABB"},
    };
    for (const DelegateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.ids[0] = f.delegate.add([&f, &c] {
            f.calls += 'A';
            if (c.aTwist) c.aTwist(f);
        });
        f.ids[1] = f.delegate.add([&f] { f.calls += 'B'; });
        f.ids[2] = f.delegate.add([&f] { f.calls += 'C'; });
        EXPECT_EQ(f.ids[0], 0);
        EXPECT_EQ(f.ids[1], 1);
        EXPECT_EQ(f.ids[2], 2);
        for (int i = 0; i < c.dispatches; ++i) f.delegate.dispatch();
        EXPECT_EQ(f.calls, c.expectedCalls);
    }
}

TEST(Delegate, SelfRemovalDuringDispatchIsNotCalledAgain) {
    Delegate<int> delegate;
    std::string calls;
    // Declared ahead of the listener, which reads the id when called, after add has set it.
    int b = -1;
    delegate.add([&](int) { calls += 'A'; });
    b = delegate.add([&](int) {
        calls += 'B';
        delegate.remove(b);
    });
    delegate.add([&](int) { calls += 'C'; });
    delegate.dispatch(1);
    delegate.dispatch(2);
    // ABC from the first dispatch, where C still follows the removed B, then AC.
    EXPECT_EQ(calls, "ABCAC");
    EXPECT_EQ(delegate.size(), 2u);
}

TEST(Delegate, ListenerAddingManyListenersKeepsRunningOneValid) {
    Delegate<int> delegate;
    int sum = 0;
    delegate.add([&](int v) {
        for (int i = 0; i < 100; ++i) {
            delegate.add([&sum](int w) { sum += w; });
        }
        sum += v * 1000;   // uses its own captures after the list grew
    });
    delegate.dispatch(1);
    // The 100 new listeners run within the same dispatch and add 1 each to the 1000.
    EXPECT_EQ(sum, 1000 + 100);
    EXPECT_EQ(delegate.size(), 101u);
}

TEST(Delegate, FailingListenerEndsDispatchAndRestoresDepth) {
    Delegate<> delegate;
    std::string calls;
    const int a = delegate.add([&] { calls += 'A'; });
    delegate.add([&] {
        calls += 'B';
        delegate.remove(a);   // deferred: a dispatch is running
        throw std::runtime_error("listener failed");
    });
    delegate.add([&] { calls += 'C'; });
    EXPECT_THROW(delegate.dispatch(), std::runtime_error);
    EXPECT_EQ(calls, "AB");
    EXPECT_EQ(delegate.size(), 2u);   // the deferred removal took effect on the way out
    const int d = delegate.add([&] { calls += 'D'; });
    delegate.remove(d);               // outside any dispatch: at once
    // D left without another dispatch having to end first, so the exception did not leave the
    // delegate in its deferring state.
    EXPECT_EQ(delegate.size(), 2u);
}

TEST(Delegate, MemberFunctionListener) {
    struct Counter {
        int total = 0;
        void add(int v) { total += v; }
    } counter;
    Delegate<int> delegate;
    delegate.add(&counter, &Counter::add);
    delegate.dispatch(5);
    delegate.dispatch(7);
    EXPECT_EQ(counter.total, 12);
}
