#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

#include "platform/base/DispatchQueue.h"

namespace {

TEST(ManualClock, MovesOnlyWhenTold) {
    base::ManualClock c(10, 2000);
    EXPECT_EQ(c.mediaTime(), 10);
    EXPECT_EQ(c.wallTime(), 2000);
    EXPECT_TRUE(c.isManual());
    c.advance(1.5);
    EXPECT_EQ(c.mediaTime(), 11.5);
    EXPECT_EQ(c.wallTime(), 2001.5);
    c.advance(-5);  // time never runs backwards
    EXPECT_EQ(c.mediaTime(), 11.5);
    c.setWallTime(5000);
    c.setMediaTime(3);
    EXPECT_EQ(c.wallTime(), 5000);
    EXPECT_EQ(c.mediaTime(), 3);
}

TEST(RealClock, MediaTimeIsMonotonicAndWallTimeIsNow) {
    base::RealClock c;
    EXPECT_FALSE(c.isManual());
    double a = c.mediaTime();
    double b = c.mediaTime();
    EXPECT_LE(a, b);
    EXPECT_NEAR(c.wallTime(), static_cast<double>(std::time(nullptr)), 2.0);
}

TEST(ProcessClock, IsReplacedAndRestored) {
    auto manual = std::make_shared<base::ManualClock>(42, 1'000'000);
    base::setClock(manual);
    EXPECT_EQ(&base::clock(), manual.get());
    EXPECT_EQ(base::mediaTime(), 42);
    manual->advance(1);
    EXPECT_EQ(base::mediaTime(), 43);
    EXPECT_EQ(base::wallTime(), 1'000'001);

    base::setClock(nullptr);  // back to real time
    EXPECT_FALSE(base::clock().isManual());
    EXPECT_NEAR(base::wallTime(), static_cast<double>(std::time(nullptr)), 2.0);
}

TEST(ProcessClock, AReplacedClockStaysUsableByWhoeverStillHoldsIt) {
    auto manual = std::make_shared<base::ManualClock>(7);
    base::setClock(manual);
    base::Clock& held = base::clock();
    manual.reset();
    base::setClock(std::make_shared<base::RealClock>());
    EXPECT_EQ(held.mediaTime(), 7);
}

// The application keeps its serial queues (the GPU engine's among them) until the process ends,
// so a queue's thread may still read the clock while the static destructors run at exit: the
// clock must outlive them (a thread calling into a destroyed clock crashes the exit).
TEST(ClockAtExit, AQueueThreadMayReadTheClockWhileTheProcessExits) {
    EXPECT_EXIT(
        {
            base::DispatchQueue::setInlineForTesting(false);
            std::atomic<bool> reading{false};
            // Never destroyed: std::exit does not unwind, as the application's kept engine is not.
            auto queue = std::make_unique<base::DispatchQueue>("test.exit");
            queue->async([&reading] {
                for (;;) {
                    if (base::mediaTime() >= 0) reading = true;
                }
            });
            while (!reading) std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
