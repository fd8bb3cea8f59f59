#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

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

}  // namespace
