/*
 * Exercises a notification centre that calls its observers inside post() when the post is made on
 * the main thread, and through the main run loop when it comes from another thread. Callbacks
 * mostly append to calls_, and the tests compare the whole list, so a wrong order, a missing call
 * and an extra call all show up. An observer stays registered only as long as its token, so the
 * tests keep tokens in named variables while they expect deliveries.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "tests/support/TestSupport.h"

namespace {

using base::Notification;
using base::NotificationCenter;
using base::ObserverToken;

class NotificationTest : public testing_support::ManualTimeTest {
  protected:
    // The callback holds a plain pointer to the fixture. Tokens are locals of the test bodies, so
    // the callbacks are unregistered before calls_ is destroyed.
    std::function<void(const Notification&)> record(std::string who) {
        return [this, who = std::move(who)](const Notification& n) {
            calls_.push_back(who + ":" + n.name);
        };
    }
    NotificationCenter center_;
    std::vector<std::string> calls_;
};

TEST_F(NotificationTest, DeliversSynchronouslyOnMainInTheOrderObserversWereAdded) {
    auto a = center_.addObserver("Ping", record("a"));
    // An empty name listens to every notification. It has no priority of its own: added between a
    // and b, it is also told between them.
    auto all = center_.addObserver("", record("all"));
    auto b = center_.addObserver("Ping", record("b"));
    auto other = center_.addObserver("Pong", record("other"));
    center_.post("Ping");
    EXPECT_EQ(calls_, (std::vector<std::string>{"a:Ping", "all:Ping", "b:Ping"}));
    calls_.clear();
    center_.post("Pong");
    EXPECT_EQ(calls_, (std::vector<std::string>{"all:Pong", "other:Pong"}));
}

TEST_F(NotificationTest, CarriesTheUserInfo) {
    // Stays empty if the callback does not run, which an empty dictionary could not show.
    std::optional<base::Dict> got;
    auto t = center_.addObserver("Changed", [&](const Notification& n) { got = n.userInfo; });
    center_.post("Changed", base::Dict{{"key", "preset"}, {"count", 2}});
    ASSERT_TRUE(got);
    EXPECT_EQ(*got->find("key"), base::Value("preset"));
    EXPECT_EQ(*got->find("count"), base::Value(2));
}

TEST_F(NotificationTest, ObserversMayRemoveThemselvesAndOthersWhileBeingTold) {
    // Declared ahead of the callbacks, which capture the tokens by reference and reset them in the
    // middle of a delivery.
    ObserverToken first, second, third;
    first = center_.addObserver("Ping", [&](const Notification&) {
        calls_.push_back("first");
        first.reset();
    });
    second = center_.addObserver("Ping", [&](const Notification&) {
        calls_.push_back("second");
        // Takes third out while the post that would have reached it next is still under way, so
        // "third" must be missing even from the first list.
        third.reset();
    });
    third = center_.addObserver("Ping", [&](const Notification&) { calls_.push_back("third"); });
    center_.post("Ping");
    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "second"}));
    calls_.clear();
    center_.post("Ping");
    EXPECT_EQ(calls_, (std::vector<std::string>{"second"}));
    EXPECT_FALSE(first.active());
    EXPECT_TRUE(second.active());
}

TEST_F(NotificationTest, ObserverAddedDuringDeliveryWaitsForTheNextPost) {
    ObserverToken late;
    auto adder = center_.addObserver("Ping", [&](const Notification&) {
        calls_.push_back("adder");
        // Without the active() check the second post would replace late before its turn came, and
        // the fresh observer would again have to wait, so "late:Ping" would not appear.
        if (!late.active()) late = center_.addObserver("Ping", record("late"));
    });
    center_.post("Ping");
    EXPECT_EQ(calls_, (std::vector<std::string>{"adder"}));
    calls_.clear();
    center_.post("Ping");
    EXPECT_EQ(calls_, (std::vector<std::string>{"adder", "late:Ping"}));
}

TEST_F(NotificationTest, TokensRemoveTheirObserverWhenResetMovedOrDestroyed) {
    { auto scoped = center_.addObserver("Ping", record("scoped")); }
    auto moved = center_.addObserver("Ping", record("moved"));
    ObserverToken target = std::move(moved);
    EXPECT_FALSE(moved.active());
    auto replaced = center_.addObserver("Ping", record("replaced"));
    // Assigning over a live token has to drop the registration it held, or "replaced:Ping" would
    // be delivered as well.
    replaced = center_.addObserver("Ping", record("replacement"));
    center_.post("Ping");
    EXPECT_EQ(calls_, (std::vector<std::string>{"moved:Ping", "replacement:Ping"}));
    target.reset();
    replaced.reset();
    calls_.clear();
    center_.post("Ping");
    EXPECT_TRUE(calls_.empty());
}

TEST_F(NotificationTest, PostsFromOtherThreadsArriveOnTheMainThread) {
    std::vector<std::thread::id> threads;
    auto t = center_.addObserver("Worker", [&](const Notification& n) {
        calls_.push_back(*n.userInfo.find("n")->string());
        threads.push_back(std::this_thread::get_id());
    });
    // Joining at once means both posts have returned before calls_ is checked, so the empty list
    // cannot be a matter of timing.
    std::thread([&] {
        center_.post("Worker", {{"n", "one"}});
        center_.post("Worker", {{"n", "two"}});
    }).join();
    EXPECT_TRUE(calls_.empty());  // not behind the main thread's back
    base::RunLoop::main().drain();
    EXPECT_EQ(calls_, (std::vector<std::string>{"one", "two"}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(NotificationTest, QueuedDeliveryAndTokensOutliveTheirCentre) {
    bool called = false;
    ObserverToken token;
    {
        NotificationCenter local;
        token = local.addObserver("Ping", [&](const Notification&) { called = true; });
        // Leaves a delivery queued for the main loop. The centre is destroyed at the closing
        // brace, before drain() reaches that delivery and before the token is reset, so neither
        // may rely on the centre still being there.
        std::thread([&] { local.post("Ping"); }).join();
    }
    base::RunLoop::main().drain();
    token.reset();
    EXPECT_FALSE(called);
    EXPECT_FALSE(token.active());
}

TEST_F(NotificationTest, SharedCentreIsOneObject) {
    EXPECT_EQ(&NotificationCenter::shared(), &NotificationCenter::shared());
    // The shared centre outlives this fixture, so the token is what keeps it from holding a
    // callback into a dead test.
    auto t = NotificationCenter::shared().addObserver("SharedPing", record("shared"));
    NotificationCenter::shared().post("SharedPing");
    EXPECT_EQ(calls_, (std::vector<std::string>{"shared:SharedPing"}));
}

}  // namespace
