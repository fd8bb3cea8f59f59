// Power readings from the power-source information, the monitor's schedule, and the low-power
// simulation.
#include <gtest/gtest.h>

#include "main/sensing/DevSim.h"
#include "main/sensing/PowerMonitor.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Power.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

using PowerTest = SensingTest;

// Turns hand-built power-source dictionaries and simulated desktops into power states and compares
// them with the expected values. Readings are tested first through the static read(), then through
// a monitor that calls back from the main queue, which is why those tests drain the run loop or
// advance the clock. The low-power flag combines the system's setting with a simulated one, and
// both are tested separately.
base::Dict battery(base::Value current, base::Value maximum, std::optional<bool> charging = {},
                   const char* type = "InternalBattery") {
    base::Dict d{{"Type", type}, {"Current Capacity", current}, {"Max Capacity", maximum}};
    if (charging) d.set("Is Charging", *charging);
    return d;
}

struct ReadingCase {
    const char* what;
    // Empty stands for a system that returns no information at all, as distinct from information
    // with an empty source list.
    std::optional<desk::PowerSourcesInfo> info;
    PowerState expected;
};

TEST_F(PowerTest, ReadingsFromThePowerSourceInformation) {
    using I = desk::PowerSourcesInfo;
    // The level is current divided by maximum, so 30 of 120 gives 0.25. Where no usable capacity
    // is found the charging flag is dropped too: 50 of 0 with charging set leaves only onBattery.
    // The providing type alone decides onBattery, whatever the sources say.
    const std::vector<ReadingCase> cases = {
        {"no information reads as mains without a battery", {}, {}},
        {"a desktop Mac on mains", I{desk::kACPower, {}}, {}},
        {"a laptop at 50 of 100 on battery, not charging",
         I{desk::kBatteryPower, {battery(50, 100, false)}},
         {.onBattery = true, .level = 0.5, .charging = false}},
        {"the same laptop plugged in and charging", I{desk::kACPower, {battery(50, 100, true)}},
         {.onBattery = false, .level = 0.5, .charging = true}},
        {"a maximum capacity of 0 gives no level", I{desk::kBatteryPower, {battery(50, 0, true)}},
         {.onBattery = true}},
        {"a capacity that is not a whole number is skipped",
         I{desk::kBatteryPower, {battery(50.5, 100)}}, {.onBattery = true}},
        {"a charging flag that is not a Boolean reads as not charging",
         I{desk::kACPower, {base::Dict{{"Type", "InternalBattery"}, {"Current Capacity", 30},
                                      {"Max Capacity", 120}, {"Is Charging", 1}}}},
         {.level = 0.25}},
        {"an external source is not the internal battery",
         I{desk::kBatteryPower, {battery(10, 100, true, "UPS")}}, {.onBattery = true}},
        {"a later internal battery overwrites an earlier one",
         I{desk::kBatteryPower, {battery(10, 100, true), battery(75, 100, false)}},
         {.onBattery = true, .level = 0.75}},
        {"a missing providing type is not battery", I{std::nullopt, {battery(20, 100)}},
         {.level = 0.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaced before each reading, so read() must fetch the information afresh every time.
        script().power = c.info;
        EXPECT_EQ(PowerMonitor::read(), c.expected);
    }
}

TEST_F(PowerTest, SimulatedDesktopLaptopOnBattery) {
    auto& d = load("two-screens.json");
    EXPECT_EQ(PowerMonitor::read(), (PowerState{.onBattery = true, .level = 0.54}));
    desktop::PowerSpec p = d.power();
    p.available = false;
    d.setPower(p);
    // With the information unavailable the reading falls back to the default state, not to the
    // last one seen.
    EXPECT_EQ(PowerMonitor::read(), PowerState{});
}

TEST_F(PowerTest, MonitorReportsLaterOnTheMainQueueEvery15SecondsAndOnLowPowerChanges) {
    auto& d = load("macbook-notch.json");
    std::vector<std::pair<double, PowerState>> updates;
    PowerMonitor monitor;
    // The callback writes to updates by reference; the vector is declared before the monitor and
    // therefore outlives it.
    monitor.onUpdate = [&](const PowerState& s) { updates.emplace_back(base::mediaTime(), s); };
    monitor.start();
    EXPECT_TRUE(updates.empty());  // never inside start() or poll()
    // The first report was queued by start() and arrives only now, so a caller is never called
    // back while still starting the monitor.
    base::RunLoop::main().drain();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].second,
              (PowerState{.onBattery = false, .level = 0.82, .charging = true}));
    advance(15);
    ASSERT_EQ(updates.size(), 2u);  // unchanged, still reported
    EXPECT_EQ(updates[1].second, updates[0].second);
    advance(3);
    d.setLowPower(true);
    base::RunLoop::main().drain();
    ASSERT_EQ(updates.size(), 3u);
    // 1000 + 15 + 3 = 1018: the low-power change is reported at once and does not wait for the
    // next regular reading at 1030.
    EXPECT_EQ(updates[2].first, 1018);
    EXPECT_TRUE(updates[2].second.lowPower);
}

TEST_F(PowerTest, NothingArrivesAfterTheMonitorIsGone) {
    load("macbook-notch.json");
    int updates = 0;
    {
        PowerMonitor monitor;
        monitor.onUpdate = [&](const PowerState&) { ++updates; };
        // The first report is still queued when the scope ends, so it has to be dropped along with
        // the monitor.
        monitor.start();
    }
    // Long enough to pass two regular readings, at 15 and 30 s.
    advance(31);
    EXPECT_EQ(updates, 0);
}

TEST_F(PowerTest, SimulatedLowPowerSwitchesOnButNeverOff) {
    auto& d = script();
    EXPECT_FALSE(Power::low());
    DevSim::setLowPower(true);
    EXPECT_TRUE(Power::low());
    EXPECT_TRUE(PowerMonitor::read().lowPower);
    // Ends the simulation only. The result is false because the system's own flag is off as well.
    DevSim::setLowPower(false);
    EXPECT_FALSE(Power::low());
    // The simulation is still off here, yet the system's flag alone is enough: either one switches
    // low power on.
    d.lowPower = true;
    EXPECT_TRUE(Power::low());
    EXPECT_TRUE(PowerMonitor::read().lowPower);
}

}  // namespace
}  // namespace tessaline::testing
