// Weak references handed out by an object that is not owned by a shared_ptr: callbacks run
// while it lives and do nothing once it is gone or has invalidated them.
#include "platform/base/WeakFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct Counter {
    int calls = 0;
    int sum = 0;
    base::WeakFactory<Counter> weak_{this};
};

TEST(WeakFactory, BoundCallbacksRunWhileTheObjectLivesAndNotAfter) {
    std::function<void(int)> add;
    std::function<void()> bump;
    base::WeakRef<Counter> ref;
    {
        Counter counter;
        add = counter.weak_.bind([](Counter& c, int n) { c.sum += n; });
        bump = counter.weak_.bind([](Counter& c) { ++c.calls; });
        ref = counter.weak_.weak();
        add(4);
        add(5);
        bump();
        EXPECT_EQ(counter.sum, 9);
        EXPECT_EQ(counter.calls, 1);
        EXPECT_EQ(ref.get(), &counter);
    }
    // The counter is gone: under the address sanitizer a call through a dangling pointer
    // would be reported here.
    add(1);
    bump();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(base::WeakRef<Counter>().get(), nullptr);
}

TEST(WeakFactory, InvalidateEndsEveryReferenceAtOnce) {
    auto counter = std::make_unique<Counter>();
    std::vector<std::function<void()>> callbacks;
    for (int i = 0; i < 3; ++i) {
        callbacks.push_back(counter->weak_.bind([](Counter& c) { ++c.calls; }));
    }
    callbacks[0]();
    counter->weak_.invalidate();
    for (auto& callback : callbacks) callback();
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(counter->weak_.weak().get(), nullptr);
}

}  // namespace
