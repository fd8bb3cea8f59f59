// The pet's slow sensors read from the simulated desktop under the manual clock: a nearly empty
// battery, a processor busy for three counting readings in a row, typing, the rate limits and
// the developer overrides.
#include "main/stage/PetSensors.h"

#include <gtest/gtest.h>

#include "platform/base/Clock.h"
#include "tests/main/stage/StageFixture.h"

namespace tessaline::testing {
namespace {

// Each test changes a value of the simulated desktop, moves the manual clock, hands `update` the
// time and then looks at the sensors' fields. GoogleTest builds a new fixture per test, so
// `sensors` starts without stored counters, busy count or rate limits left from another test.
class PetSensorsTest : public StageTest {
  protected:
    // Sets the load for the next 4 s, lets them pass and reads.
    bool readingAfter(double load) {
        // The load has to be set before the clock moves, because a reading works on how far the
        // counters grew since the last one. The extra 0.01 s keeps the step clear of the reading
        // interval's edge.
        desktop_->setCPULoad(load);
        advance(4.01);
        sensors.update(base::mediaTime());
        return sensors.cpuBusy;
    }
    PetSensors sensors;
};

TEST_F(PetSensorsTest, ALowBatteryIsBelowTenPercentOnBatteryAndNotCharging) {
    struct Case {
        const char* what;
        desktop::PowerSpec power;
        bool low;
    };
    // The limit is strict: 9 % counts as low and 10 % does not. The last row leaves `onBattery`
    // true, so only the absent battery can make it false.
    const Case cases[] = {
        {"9 % on battery, discharging", {.onBattery = true, .capacity = 9}, true},
        {"9 % while charging", {.onBattery = true, .capacity = 9, .charging = true}, false},
        {"exactly 10 %", {.onBattery = true, .capacity = 10}, false},
        {"on mains power at 5 %", {.onBattery = false, .capacity = 5}, false},
        {"no battery at all", {.hasBattery = false, .onBattery = true}, false},
    };
    for (const auto& c : cases) {
        desktop_->setPower(c.power);
        // The clock stands still in this loop and a battery reading holds for 30 s, so a reused
        // object would keep answering with the first row's result.
        PetSensors fresh;
        fresh.update(base::mediaTime());
        EXPECT_EQ(fresh.batteryLow, c.low) << c.what << ": read at the first update";
    }
}

TEST_F(PetSensorsTest, BatteryIsReadAtMostEveryThirtySeconds) {
    desktop_->setPower({.onBattery = true, .capacity = 50});
    // The times are passed in directly, so the 30 s count from 0 whatever the manual clock says:
    // 29 is inside the limit, 30.5 past it.
    sensors.update(0);
    desktop_->setPower({.onBattery = true, .capacity = 5});
    sensors.update(29);
    EXPECT_FALSE(sensors.batteryLow) << "29 s later the old reading stands";
    sensors.update(30.5);
    EXPECT_TRUE(sensors.batteryLow);
}

TEST_F(PetSensorsTest, ProcessorIsBusyAtTheThirdBusyReadingInARowAndQuietAgainAfterAnIdleOne) {
    sensors.update(base::mediaTime());
    ASSERT_TRUE(sensors.prevTicks.has_value()) << "the first reading only stores the counters";
    EXPECT_EQ(sensors.busyCount, 0);
    // The first two busy readings bring the count to 1 and 2 and the third reports busy. The
    // reading at 0.5 sets the count back to 0, so the next busy spell starts counting afresh.
    EXPECT_FALSE(readingAfter(0.9));
    EXPECT_FALSE(readingAfter(0.95));
    EXPECT_TRUE(readingAfter(0.85)) << "busy at the third busy reading";
    EXPECT_FALSE(readingAfter(0.5)) << "one quieter reading ends it";
    EXPECT_EQ(sensors.busyCount, 0);
}

TEST_F(PetSensorsTest, TwoUpdatesOneSecondApartReadTheProcessorOnce) {
    sensors.update(base::mediaTime());
    // The stored counters act as the witness, since a second reading would have replaced them.
    const auto first = sensors.prevTicks;
    advance(1);
    sensors.update(base::mediaTime());
    EXPECT_EQ(sensors.prevTicks, first);
}

TEST_F(PetSensorsTest, ReadingsWhoseCountersDidNotBothGrowDoNotCount) {
    sensors.update(base::mediaTime());
    desktop_->setCPULoad(1.0);
    advance(4.01);
    sensors.update(base::mediaTime());
    advance(4.01);
    sensors.update(base::mediaTime());
    // The count stands one short of busy, so a reading wrongly counted would show as 3 and a wrong
    // reset as 0.
    ASSERT_EQ(sensors.busyCount, 2);

    // The busy counter comes back lower although the total grew (the counters wrapped).
    const auto before = *sensors.prevTicks;
    // An idle value of twice the old total makes the new total larger than before, while user and
    // system together fall to 1. Only the busy part goes backwards.
    desktop_->setCPUTicks(desk::CPUTicks{.user = 1, .system = 0, .idle = before.total * 2});
    advance(4.01);
    sensors.update(base::mediaTime());
    EXPECT_EQ(sensors.busyCount, 2) << "a wrapped busy counter makes the reading not count";
    EXPECT_NE(sensors.prevTicks, before) << "but the new counters are stored";

    // A query that fails changes nothing at all.
    desktop_->setCPUTicks(std::nullopt);
    const auto stored = sensors.prevTicks;
    advance(4.01);
    sensors.update(base::mediaTime());
    EXPECT_EQ(sensors.prevTicks, stored);
    EXPECT_EQ(sensors.busyCount, 2);
}

TEST_F(PetSensorsTest, TypingMeansAKeyPressedWithinOnePointSixSeconds) {
    desktop_->setUserIdleSince(base::mediaTime());
    desktop_->keyDown(0);
    advance(1);
    sensors.update(base::mediaTime());
    EXPECT_TRUE(sensors.typing) << "a key 1 s ago";
    // The key is now 2 s old, past the 1.6 s window.
    advance(1);
    sensors.update(base::mediaTime());
    EXPECT_FALSE(sensors.typing) << "a key 2 s ago";
}

TEST_F(PetSensorsTest, DeveloperOverridesWinOverTheReadings) {
    sensors.forceBusy();
    EXPECT_TRUE(sensors.cpuBusy) << "at once";
    desktop_->setCPULoad(0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(readingAfter(0)) << "whatever the load";
    // Unlike `forceBusy`, this is a plain field that is checked after the next `update`. The last
    // battery reading is only about 8 s old then, so the override does not wait for the 30 s
    // limit.
    sensors.forceBattery = true;
    desktop_->setPower({.onBattery = false});
    sensors.update(base::mediaTime());
    EXPECT_TRUE(sensors.batteryLow);
}

}  // namespace
}  // namespace tessaline::testing
