// Work that waits for a wall-clock time under the manual clock: it keeps its place among media
// deadlines, runs at once when the wall clock jumps past it (a clock set forward, a wake from
// sleep), waits longer when the clock is set back, can be cancelled and goes with a reset.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "tests/support/TestSupport.h"

namespace {

using base::DispatchQueue;
using base::RunLoop;

class WallClockWorkTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        media0_ = clock().mediaTime();
        wall0_ = clock().wallTime();
    }
    // Records who ran and how many media seconds into the test.
    std::function<void()> note(std::string who) {
        return
            [this, who = std::move(who)] { ran_.emplace_back(who, clock().mediaTime() - media0_); };
    }
    void expectRan(const std::vector<std::pair<std::string, double>>& want) {
        ASSERT_EQ(ran_.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(ran_[i].first, want[i].first) << i;
            EXPECT_NEAR(ran_[i].second, want[i].second, 1e-6) << i;
        }
    }

    double media0_ = 0;
    double wall0_ = 0;
    std::vector<std::pair<std::string, double>> ran_;
};

TEST_F(WallClockWorkTest, WallClockWorkKeepsItsPlaceAmongMediaDeadlines) {
    RunLoop::main().post(note("media 3"), 3);
    RunLoop::main().postAtWallTime(note("wall 5"), wall0_ + 5);
    RunLoop::main().post(note("media 7"), 7);
    EXPECT_NEAR(RunLoop::main().nextDeadline() - media0_, 3, 1e-9);
    advance(10);
    expectRan({{"media 3", 3}, {"wall 5", 5}, {"media 7", 7}});
}

TEST_F(WallClockWorkTest, AClockThatJumpsPastTheTimeRunsItAtOnce) {
    // A sleep of the machine: the wall clock runs on, media time does not.
    RunLoop::main().postAtWallTime(note("after the sleep"), wall0_ + 150);
    advance(10);
    EXPECT_TRUE(ran_.empty());
    clock().setWallTime(wall0_ + 400);
    EXPECT_LE(RunLoop::main().nextDeadline(), clock().mediaTime());
    RunLoop::main().drain();
    expectRan({{"after the sleep", 10}});
}

TEST_F(WallClockWorkTest, AClockSetBackMakesItWaitForTheWallClock) {
    RunLoop::main().postAtWallTime(note("wall 5"), wall0_ + 5);
    advance(3);
    clock().setWallTime(wall0_ - 1);  // set back by 4 s
    advance(4);
    EXPECT_TRUE(ran_.empty()) << "media 7, but the wall clock reads 3";
    advance(4);
    expectRan({{"wall 5", 9}});
}

TEST_F(WallClockWorkTest, ItCanBeCancelledAndReachesSerialQueuesToo) {
    DispatchQueue queue("tessaline.wallq");
    bool onQueue = false;
    auto cancelled = DispatchQueue::main().asyncAtWallTime(wall0_ + 1, note("cancelled"));
    DispatchQueue::main().asyncAtWallTime(wall0_ + 2, note("main"));
    queue.asyncAtWallTime(wall0_ + 3, [&queue, &onQueue, fn = note("queue")] {
        onQueue = queue.isCurrent();
        fn();
    });
    cancelled->cancel();
    advance(5);
    expectRan({{"main", 2}, {"queue", 3}});
    EXPECT_TRUE(onQueue);
}

TEST_F(WallClockWorkTest, ManySmallStepsReachTheTimeDespiteRounding) {
    // A frame timer cuts 12.2 s into hundreds of steps; summed onto a wall clock near 1.75e9
    // they round differently from the same steps on media time. The work still runs by the end,
    // and the clock stops there.
    auto frames = RunLoop::main().scheduleTimer(1.0 / 60, true, [](base::Timer&) {});
    RunLoop::main().postAtWallTime(note("at 12.2"), wall0_ + 12 + 0.2);
    advance(12.1);
    EXPECT_TRUE(ran_.empty());
    const double before = clock().mediaTime();
    advance(0.1);
    ASSERT_EQ(ran_.size(), 1u);
    EXPECT_NEAR(ran_.front().second, 12.2, 1e-3);
    EXPECT_EQ(clock().mediaTime(), before + 0.1);
    frames->invalidate();
}

TEST_F(WallClockWorkTest, AResetDropsIt) {
    RunLoop::main().postAtWallTime(note("dropped"), wall0_ + 1);
    RunLoop::main().reset();
    EXPECT_TRUE(std::isinf(RunLoop::main().nextDeadline()));
    advance(5);
    EXPECT_TRUE(ran_.empty());
}

}  // namespace
