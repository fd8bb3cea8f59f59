// The kernel's power-supply folder read as power-source information: small folders written
// by the test stand for laptops, desktops and machines with peripheral batteries.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/desk/PowerSupply.h"
#include "tests/support/TestSupport.h"

namespace {

using Supply = std::map<std::string, std::string>;  // attribute file -> contents

// One folder layout and the reading it must give. The outer map's keys become subfolder names and
// each Supply its files; an empty batteries list means that no internal battery may be reported.
struct SupplyCase {
    const char* what;
    std::map<std::string, Supply> supplies;
    const char* providing;
    // Per internal battery: current, maximum, charging.
    std::vector<std::tuple<std::int64_t, std::int64_t, bool>> batteries;
};

const Supply kMainsOn{{"type", "Mains\n"}, {"online", "1\n"}};
const Supply kMainsOff{{"type", "Mains\n"}, {"online", "0\n"}};

// The callers pass the two energies with their own newline, while status gets one here. The
// capacity stays at 57, far from the 50 percent that the energies give, so a reading of 57 of 100
// can only come from the percentage fallback.
Supply battery(const char* status, const char* now, const char* full) {
    return {{"type", "Battery\n"}, {"status", std::string(status) + "\n"},
            {"energy_now", now},   {"energy_full", full}, {"capacity", "57\n"}};
}

// Mains need not be online for the answer to be mains power: in the mouse row AC is off and the
// only discharging battery has Device scope, so it neither counts as a source nor decides the
// providing type.
TEST(PowerSupplyTest, KernelSuppliesBecomePowerSources) {
    const std::vector<SupplyCase> cases = {
        {"a desktop without supplies runs on mains", {}, desk::kACPower, {}},
        {"a laptop on battery",
         {{"AC", kMainsOff}, {"BAT0", battery("Discharging", "30000000\n", "60000000\n")}},
         desk::kBatteryPower, {{30000000, 60000000, false}}},
        {"a laptop plugged in and charging",
         {{"AC", kMainsOn}, {"BAT0", battery("Charging", "30000000\n", "60000000\n")}},
         desk::kACPower, {{30000000, 60000000, true}}},
        {"a battery that reports discharging while mains is online still runs on mains",
         {{"AC", kMainsOn}, {"BAT0", battery("Discharging", "5\n", "10\n")}}, desk::kACPower,
         {{5, 10, false}}},
        {"an unreadable energy falls back to the percentage",
         {{"BAT1", battery("Full", "lots\n", "60000000\n")}}, desk::kACPower, {{57, 100, false}}},
        {"a mouse's battery is not the machine's",
         {{"AC", kMainsOff},
          {"hid-mouse", {{"type", "Battery\n"}, {"scope", "Device\n"}, {"status", "Discharging\n"},
                         {"capacity", "20\n"}}}},
         desk::kACPower, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row keeps the supplies of one case out of the next.
        testing_support::TempDir dir;
        for (const auto& [name, files] : c.supplies) {
            // An ofstream does not create missing folders, so the supply's folder has to exist
            // before its files are written.
            std::filesystem::create_directories(dir / name);
            for (const auto& [file, text] : files) std::ofstream(dir / name / file) << text;
        }
        auto info = desk::readPowerSupplies(dir.path());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->providingSourceType, c.providing);
        // This has to stop the test on a mismatch, because the loop below indexes sources by the
        // expected count.
        ASSERT_EQ(info->sources.size(), c.batteries.size());
        for (std::size_t i = 0; i < c.batteries.size(); ++i) {
            const auto& s = info->sources[i];
            const auto& [now, full, charging] = c.batteries[i];
            EXPECT_EQ(s.find("Type")->asString(), "InternalBattery");
            EXPECT_EQ(s.find("Current Capacity")->asInteger(), now);
            EXPECT_EQ(s.find("Max Capacity")->asInteger(), full);
            EXPECT_EQ(s.find("Is Charging")->asBool(), charging);
        }
    }
}

// A missing folder gives no value at all, unlike the empty folder in the table's first row, which
// reads as a machine on mains.
TEST(PowerSupplyTest, NoFolderMeansNoInformation) {
    testing_support::TempDir dir;
    EXPECT_FALSE(desk::readPowerSupplies(dir / "absent"));
}

}  // namespace
