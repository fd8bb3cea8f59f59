/*
 * Checks serial queues in two modes: on real worker threads with the real clock, and inline, where
 * queue work runs on the main run loop under a manual clock. A threaded test reads what a task
 * wrote only after the main loop, a sync() or the queue's destruction has shown that the task is
 * done. Inline tests turn the loop with drain() or advance(), so they can compare exact orders and
 * times.
 */
#include "platform/base/DispatchQueue.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "tests/support/TestSupport.h"

namespace {

using base::DispatchQueue;
using base::RunLoop;

std::string currentThreadName() {
    // Linux thread names take at most 16 bytes with the closing null, so 32 are enough; the zeroed
    // buffer reads as an empty string if the call fails.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// Real worker threads and the real clock.
class SerialQueueTest : public testing::Test {
  protected:
    // The clock, the inline switch and the main loop are shared by the whole process, so each is
    // set here in case an inline test ran before.
    void SetUp() override {
        base::setClock(std::make_shared<base::RealClock>());
        DispatchQueue::setInlineForTesting(false);
        RunLoop::main().reset();
    }
    // Work still waiting on the main loop may refer to locals of the test that has just ended, so
    // it is dropped before another test turns the loop.
    void TearDown() override { RunLoop::main().reset(); }
};

TEST_F(SerialQueueTest, RunsTasksInOrderOnANamedThreadAndReturnsOnMain) {
    DispatchQueue queue("tessaline.zones");
    std::vector<int> seen;  // written by the worker only, read on main after the last task
    std::string threadName;
    bool current = false;
    std::vector<int> delivered;
    for (int i = 0; i < 200; ++i)
        queue.async([&, i] {
            seen.push_back(i);
            // On a serial queue the task numbered 199 runs last, so the other 199 numbers are
            // already in `seen`.
            if (i == 199) {
                threadName = currentThreadName();
                current = queue.isCurrent();
                DispatchQueue::main().async([&] { delivered = seen; });
            }
        });
    // The test's own thread has to turn the loop, or the block posted to the main queue would
    // never run.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delivered.empty(); }, 30));
    ASSERT_EQ(delivered.size(), 200u);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(delivered[i], i);
    EXPECT_EQ(threadName, "tessaline.zones");
    EXPECT_TRUE(current);
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_TRUE(DispatchQueue::main().isCurrent());
}

TEST_F(SerialQueueTest, LongLabelsAreCutToFifteenBytesForTheThreadName) {
    DispatchQueue queue("tessaline.menutext");
    std::string name;
    queue.sync([&] { name = currentThreadName(); });
    EXPECT_EQ(queue.label(), "tessaline.menutext");
    // The label has 18 characters; Linux allows 15 and a null, which leaves "tessaline." (10) and
    // "menut" (5). The queue itself keeps the full label.
    EXPECT_EQ(name, "tessaline.menut");
}

TEST_F(SerialQueueTest, SyncWaitsForEarlierWorkAndRunsOnTheQueue) {
    DispatchQueue queue("tessaline.sync");
    std::vector<int> order;
    std::mutex mutex;
    queue.async([&] {
        // Keeps the first task busy while sync() is called; without the pause it might finish
        // early, and the order would prove nothing about waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard lock(mutex);
        order.push_back(1);
    });
    bool onQueue = false;
    queue.sync([&] {
        onQueue = queue.isCurrent();
        std::lock_guard lock(mutex);
        order.push_back(2);
    });
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(onQueue);
}

TEST_F(SerialQueueTest, DestructionFinishesQueuedWork) {
    std::atomic<int> ran{0};
    {
        // The counter is declared outside this block, so it outlives the tasks that the destructor
        // still has to finish.
        DispatchQueue queue("tessaline.finish");
        for (int i = 0; i < 50; ++i) queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);
}

TEST_F(SerialQueueTest, SyncOntoTheMainQueueFromAWorker) {
    DispatchQueue queue("tessaline.back");
    std::atomic<bool> finished{false};
    bool ranOnMain = false;
    queue.async([&] {
        // The worker blocks here until the main loop turns in runUntil() below. `finished` is set
        // afterwards, so `ranOnMain` has its value by the time the loop stops.
        DispatchQueue::main().sync([&] { ranOnMain = RunLoop::main().isMainThread(); });
        finished = true;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return finished.load(); }, 30));
    EXPECT_TRUE(ranOnMain);
}

// Inline mode with the manual clock: queue work runs on the main loop, deterministically.
class InlineQueueTest : public testing_support::ManualTimeTest {};

TEST_F(InlineQueueTest, QueueWorkRunsOnTheMainLoopInPostingOrder) {
    DispatchQueue queue("tessaline.wallpaper");
    std::vector<std::string> order;
    bool onMain = false, current = false;
    DispatchQueue::main().async([&] { order.push_back("main 1"); });
    queue.async([&] {
        order.push_back("queue 1");
        onMain = RunLoop::main().isMainThread();
        current = queue.isCurrent();
        DispatchQueue::main().async([&] { order.push_back("result of queue 1"); });
    });
    DispatchQueue::main().async([&] { order.push_back("main 2"); });
    queue.async([&] { order.push_back("queue 2"); });
    EXPECT_TRUE(order.empty());  // nothing runs before the loop does
    RunLoop::main().drain();
    // The result comes last because it is posted while the loop is already running, when "main 2"
    // and "queue 2" are in line ahead of it.
    std::vector<std::string> expected = {"main 1", "queue 1", "main 2", "queue 2",
                                         "result of queue 1"};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(current);
    // Task and test body share the main thread in this mode, so isCurrent() has to follow the work
    // being run and not just the thread.
    EXPECT_FALSE(queue.isCurrent());
}

TEST_F(InlineQueueTest, AsyncAfterFollowsTheManualClockAndCanBeCancelled) {
    DispatchQueue queue("tessaline.later");
    std::vector<std::pair<std::string, double>> fired;
    double start = clock().mediaTime();
    auto record = [&](std::string who) {
        // `who` is copied because the parameter is gone once record() returns, long before the
        // timer fires.
        return [&, who] { fired.emplace_back(who, clock().mediaTime() - start); };
    };
    queue.asyncAfter(0.5, record("queue"));
    auto cancelled = queue.asyncAfter(0.25, record("cancelled"));
    DispatchQueue::main().asyncAfter(0.75, record("main"));
    auto mainCancelled = DispatchQueue::main().asyncAfter(0.1, record("main cancelled"));
    cancelled->cancel();
    mainCancelled->cancel();
    // At 0.49 both cancelled deadlines (0.1 and 0.25) have passed and the first live one (0.5) has
    // not, so an empty list shows that the cancels worked.
    advance(0.49);
    EXPECT_TRUE(fired.empty());
    // One step to 1.49 crosses 0.5 and 0.75, yet each handler must see the clock at its own
    // deadline and not at the end of the step.
    advance(1);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].first, "queue");
    EXPECT_NEAR(fired[0].second, 0.5, 1e-9);
    EXPECT_EQ(fired[1].first, "main");
    EXPECT_NEAR(fired[1].second, 0.75, 1e-9);
}

TEST_F(InlineQueueTest, SyncRunsEarlierQueueWorkFirst) {
    DispatchQueue queue("tessaline.inline");
    std::vector<int> order;
    queue.async([&] { order.push_back(1); });
    queue.async([&] { order.push_back(2); });
    // The caller is on the main thread and cannot wait for the loop to turn, so sync() itself runs
    // the two waiting tasks before its own.
    queue.sync([&] { order.push_back(3); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    RunLoop::main().drain();  // the loop's turns find the work already done
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// A queue that outlives a test (a static one) must not carry that test's work into the next.
TEST_F(InlineQueueTest, ResettingTheLoopDropsInlineWorkOfLongLivedQueues) {
    DispatchQueue queue("tessaline.static");
    std::vector<std::string> order;
    queue.async([&] { order.push_back("dropped"); });
    RunLoop::main().reset();
    queue.async([&] { order.push_back("kept"); });
    RunLoop::main().drain();
    // Would also bring out "dropped" if the queue had kept it in a list of its own after the
    // reset.
    queue.sync([&] { order.push_back("sync"); });
    EXPECT_EQ(order, (std::vector<std::string>{"kept", "sync"}));
}

TEST_F(InlineQueueTest, DelayedWorkForADestroyedQueueIsDropped) {
    bool ran = false;
    {
        DispatchQueue queue("tessaline.gone");
        // Unlike work already queued, which the threaded queue finishes on destruction, a task
        // whose delay has not run out goes away with its queue.
        queue.asyncAfter(1, [&] { ran = true; });
    }
    advance(2);
    EXPECT_FALSE(ran);
}

TEST_F(InlineQueueTest, SameRunTwiceGivesTheSameOrder) {
    auto runOnce = [this] {
        DispatchQueue a("tessaline.a"), b("tessaline.b");
        std::vector<std::string> order;
        for (int i = 0; i < 5; ++i) {
            // With i = 0 the delay is zero, so "a0" competes with the immediate tasks of the other
            // queue; that tie too must fall the same way in both runs.
            a.asyncAfter(0.1 * i, [&order, i] { order.push_back("a" + std::to_string(i)); });
            b.async([&order, i] { order.push_back("b" + std::to_string(i)); });
        }
        advance(1);
        return order;
    };
    auto first = runOnce();
    EXPECT_EQ(first.size(), 10u);
    EXPECT_EQ(first, runOnce());
}

}  // namespace
