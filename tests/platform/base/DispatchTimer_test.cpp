// Timer sources of serial queues under the manual clock: they keep their pace on the queue's own
// thread while the main run loop does not turn, fall behind without bursts, share one wake-up
// within their leeway, and stop with a cancel or with their queue. In inline mode the main run
// loop fires them, menus open or not.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "tests/support/TestSupport.h"

namespace {

using base::DispatchQueue;
using base::RunLoop;

// What a timer's handler saw, written on the queue's thread and read after a sync().
struct TimerFirings {
    std::mutex mutex;
    std::vector<std::pair<std::string, double>> fired;  // who, media time since the start
    double start = 0;
    bool allOnQueue = true;

    std::function<void()> record(DispatchQueue& queue, std::string who) {
        return [this, &queue, who] {
            std::lock_guard lock(mutex);
            fired.emplace_back(who, base::mediaTime() - start);
            allOnQueue = allOnQueue && queue.isCurrent() && !RunLoop::main().isMainThread();
        };
    }
    std::vector<double> times(const std::string& who) {
        std::lock_guard lock(mutex);
        std::vector<double> result;
        for (const auto& [name, t] : fired)
            if (name == who) result.push_back(t);
        return result;
    }
};

// Worker threads, and the manual clock moved by the test itself: the main loop never turns.
class QueueTimerTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        DispatchQueue::setInlineForTesting(false);
        firings.start = base::mediaTime();
    }
    // Moves time on in steps, letting the queue catch up after each. Times in these tests are
    // sums of powers of two, so every deadline is met exactly.
    void pass(DispatchQueue& queue, double seconds, double step = 0.0625) {
        queue.sync([] {});  // what is due already fires first
        for (double done = 0; done + 1e-9 < seconds; done += step) {
            clock().advance(step);
            queue.sync([] {});
        }
    }

    TimerFirings firings;
};

void expectTimes(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

TEST_F(QueueTimerTest, FiresOnItsQueueWhileTheMainLoopDoesNotTurn) {
    DispatchQueue queue("tessaline.poll");
    auto timer = queue.scheduleTimer(0, 0.5, 0, firings.record(queue, "poll"));
    pass(queue, 1.25);
    expectTimes(firings.times("poll"), {0, 0.5, 1.0});
    EXPECT_TRUE(firings.allOnQueue);
    EXPECT_EQ(RunLoop::main().drain(), 0) << "nothing went through the main loop";
    timer->cancel();
}

TEST_F(QueueTimerTest, ATimerThatFellBehindFiresOnceAndKeepsItsGrid) {
    DispatchQueue queue("tessaline.grid");
    auto timer = queue.scheduleTimer(0.25, 0.5, 0, firings.record(queue, "grid"));
    clock().advance(1.625);  // deadlines at 0.25, 0.75 and 1.25 have all passed
    queue.sync([] {});
    pass(queue, 0.125);  // 1.75 is the next point of the grid
    pass(queue, 0.375);  // and 2.25 the one after
    expectTimes(firings.times("grid"), {1.625, 1.75});
    timer->cancel();
}

TEST_F(QueueTimerTest, ALeewayLetsOneWakeUpServeDeadlinesThatFollowClosely) {
    DispatchQueue queue("tessaline.lee");
    auto early = queue.scheduleTimer(1.0, 10, 0.125, firings.record(queue, "early"));
    auto close = queue.scheduleTimer(1.0625, 10, 0.25, firings.record(queue, "close"));
    auto far = queue.scheduleTimer(1.25, 10, 0.125, firings.record(queue, "far"));
    pass(queue, 1.375);
    // The first wake-up waits for 1.0625 (within the early timer's leeway), not for 1.25
    // (beyond it), which gets a wake-up of its own.
    expectTimes(firings.times("early"), {1.0625});
    expectTimes(firings.times("close"), {1.0625});
    expectTimes(firings.times("far"), {1.25});
    EXPECT_NEAR(early->leeway(), 0.125, 1e-12);
    EXPECT_NEAR(early->interval(), 10, 1e-12);
    for (auto* t : {&early, &close, &far}) (*t)->cancel();
}

TEST_F(QueueTimerTest, ACancelledTimerStopsAndLetsGoOfItsHandler) {
    DispatchQueue queue("tessaline.stop");
    auto token = std::make_shared<int>(0);
    auto timer =
        queue.scheduleTimer(0, 0.125, 0, [token, fire = firings.record(queue, "t")] { fire(); });
    pass(queue, 0.25);
    EXPECT_EQ(firings.times("t").size(), 3u);
    timer->cancel();
    EXPECT_TRUE(timer->isCancelled());
    EXPECT_EQ(token.use_count(), 1) << "the handler's captures are gone";
    pass(queue, 1);
    EXPECT_EQ(firings.times("t").size(), 3u);
    timer->cancel();  // twice is harmless
}

TEST_F(QueueTimerTest, TimersStopWithTheirQueue) {
    auto token = std::make_shared<int>(0);
    base::DispatchTimerHandle timer;
    {
        DispatchQueue queue("tessaline.gone");
        timer = queue.scheduleTimer(0, 0.125, 0, [token] {});
        pass(queue, 0.25);
    }
    EXPECT_EQ(token.use_count(), 1);
    clock().advance(1);
    timer->cancel();  // the queue is gone: nothing to do, nothing to crash
}

// Inline mode: the main loop counts the time, in every mode, and the handler runs as queue work.
class InlineQueueTimerTest : public testing_support::ManualTimeTest {};

TEST_F(InlineQueueTimerTest, TheMainLoopFiresItEvenWhileAMenuIsOpen) {
    DispatchQueue queue("tessaline.inl");
    std::vector<double> fired;
    bool current = true;
    const double start = base::mediaTime();
    auto timer = queue.scheduleTimer(0, 0.4, 0.1, [&] {
        fired.push_back(base::mediaTime() - start);
        current = current && queue.isCurrent();
    });
    RunLoop::main().setMode(RunLoop::Mode::Tracking);
    advance(1);
    RunLoop::main().setMode(RunLoop::Mode::Default);
    expectTimes(fired, {0, 0.4, 0.8});
    EXPECT_TRUE(current);
    timer->cancel();
    advance(1);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(InlineQueueTimerTest, ATimerOfAQueueThatIsGoneStops) {
    int fired = 0;
    {
        DispatchQueue queue("tessaline.ingone");
        queue.scheduleTimer(0.5, 0.5, 0, [&] { ++fired; });
    }
    advance(2);
    EXPECT_EQ(fired, 0);
}

}  // namespace
