// Clock palettes, sun times, moon phase and battery palettes, at explicit dates and zones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "main/model/BatteryPalette.h"
#include "main/model/TimeOfDay.h"
#include "platform/base/LocalCalendar.h"
#include "tests/main/model/ColourExpect.h"

namespace tessaline {
namespace {

// Sets TZ for one test and puts the previous value back afterwards.
class ZoneTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    void zone(const char* id) {
        ::setenv("TZ", id, 1);
        ::tzset();
    }
    // Seconds since 1970 of a local wall-clock time in the current zone.
    static double local(int year, int month, int day, int hour, int minute, int second = 0) {
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
        parts.tm_isdst = -1;
        return static_cast<double>(std::mktime(&parts));
    }

  private:
    std::optional<std::string> saved_ = [] {
        const char* tz = std::getenv("TZ");
        return tz ? std::optional<std::string>(tz) : std::nullopt;
    }();
};

using TimeOfDayTest = ZoneTest;

TEST_F(TimeOfDayTest, MinutesOfTheLocalDay) {
    zone("Asia/Tokyo");
    EXPECT_DOUBLE_EQ(TimeOfDay::minutes(local(2026, 3, 4, 13, 45, 30)), 825.5);
    EXPECT_DOUBLE_EQ(TimeOfDay::minutes(local(2026, 3, 4, 0, 0)), 0);
    // A date that is not a number counts as 1970-01-01 00:00 UTC (09:00 in Tokyo); one beyond
    // what the calendar holds as its last moment.
    EXPECT_DOUBLE_EQ(TimeOfDay::minutes(std::nan("")), 540);
    EXPECT_DOUBLE_EQ(TimeOfDay::minutes(-std::numeric_limits<double>::infinity()), 540);
    EXPECT_DOUBLE_EQ(TimeOfDay::minutes(1e300), TimeOfDay::minutes(1e13));
    EXPECT_NE(TimeOfDay::minutes(1e300), TimeOfDay::minutes(1e13 - 3600));
}

TEST_F(TimeOfDayTest, BerlinMidsummerSunTimes) {
    zone("Europe/Berlin");
    const double date = local(2026, 6, 21, 12, 0);
    EXPECT_EQ(base::LocalCalendar::zoneIdentifier(), "Europe/Berlin");
    EXPECT_EQ(base::LocalCalendar::date(date)->dayOfYear, 172);
    EXPECT_EQ(base::LocalCalendar::daylightSavingOffset(date), 3600);
    const SunTimes sun = TimeOfDay::computeSunTimes(date);
    EXPECT_NEAR(sun.rise, 0.20168, 5e-5);
    EXPECT_NEAR(sun.set, 0.88374, 5e-5);
    EXPECT_NEAR((sun.rise + sun.set) / 2 * 1440, 781.5, 1e-9);   // noon
    EXPECT_NEAR((sun.set - sun.rise) * 1440 / 8, 122.77, 0.01);  // hour angle
    // In winter the saving offset is gone.
    EXPECT_EQ(base::LocalCalendar::daylightSavingOffset(local(2026, 1, 10, 12, 0)), 0);
}

TEST_F(TimeOfDayTest, LatitudeFromZoneIdentifier) {
    struct Case {
        const char* zone;
        double latitude;
    };
    const std::vector<Case> cases{
        {"Europe/Berlin", 50},      {"America/Argentina/Buenos_Aires", -30},
        {"America/Sao_Paulo", -30}, {"America/Lima", -30},
        {"America/New_York", 38},   {"Asia/Tokyo", 32},
        {"Australia/Sydney", -33},  {"Africa/Lagos", 5},
        {"Pacific/Auckland", -40},  {"UTC", 45},
        {"europe/berlin", 45},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeOfDay::latitude(c.zone), c.latitude) << c.zone;
}

TEST(SunTimes, PolarDayAndNight) {
    // Latitude 80 in June: the sun never sets, the day spans the whole day around noon.
    const SunTimes polarDay = TimeOfDay::sunTimesAt(80, 172, 0);
    EXPECT_NEAR(polarDay.set - polarDay.rise, 1.0, 1e-12);
    EXPECT_GT(polarDay.rise, 0);
    EXPECT_GT(polarDay.set, 1);
    // The same latitude in December: the sun never rises.
    const SunTimes polarNight = TimeOfDay::sunTimesAt(80, 355, 0);
    EXPECT_EQ(polarNight.rise, polarNight.set);
    EXPECT_NEAR(polarNight.rise * 1440, 720 + 0.0, 20);  // noon, give or take the equation of time
    // The southern hemisphere has the long day in December.
    const SunTimes south = TimeOfDay::sunTimesAt(-33, 355, 0);
    const SunTimes north = TimeOfDay::sunTimesAt(33, 355, 0);
    EXPECT_GT(south.set - south.rise, north.set - north.rise);
}

TEST_F(TimeOfDayTest, SunTimesAreCachedPerTenMinutes) {
    zone("Europe/Berlin");
    const double start = std::floor(local(2026, 6, 21, 9, 0) / 600) * 600;
    const SunTimes berlin = TimeOfDay::sunTimes(start + 10);
    zone("Asia/Tokyo");
    // Same bucket: the cached Berlin answer, although the zone changed.
    EXPECT_EQ(TimeOfDay::sunTimes(start + 590), berlin);
    // Next bucket: recomputed for the new zone.
    const SunTimes tokyo = TimeOfDay::sunTimes(start + 600);
    EXPECT_NE(tokyo, berlin);
    EXPECT_EQ(tokyo, TimeOfDay::computeSunTimes(start + 600));
    // Non-finite dates use the bucket of 1970 rather than an undefined conversion.
    EXPECT_EQ(TimeOfDay::sunTimes(std::nan("")), TimeOfDay::sunTimes(0));
}

TEST_F(TimeOfDayTest, MoonPhase) {
    const double reference = 947182440;
    const double month = 29.530588853 * 86400;
    EXPECT_EQ(TimeOfDay::moonPhase(reference), 0);
    EXPECT_NEAR(TimeOfDay::moonPhase(reference + month / 2), 0.5, 1e-12);
    const double before = TimeOfDay::moonPhase(reference - 1);
    EXPECT_LT(before, 1);
    EXPECT_GT(before, 0.9999);
    EXPECT_NEAR(TimeOfDay::moonPhase(reference + 10 * month + month / 4), 0.25, 1e-9);
}

TEST_F(TimeOfDayTest, Labels) {
    zone("UTC");
    struct Case {
        int hour, minute;
        const char* label;
    };
    const std::vector<Case> cases{
        {0, 0, "ночь"},   {5, 29, "ночь"},  {5, 30, "утро"},   {9, 59, "утро"},  {10, 0, "день"},
        {17, 59, "день"}, {18, 0, "вечер"}, {21, 29, "вечер"}, {21, 30, "ночь"}, {23, 59, "ночь"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeOfDay::label(local(2026, 5, 1, c.hour, c.minute)), c.label)
            << c.hour << ":" << c.minute;
    }
}

TEST_F(TimeOfDayTest, PaletteFollowsKeyFrames) {
    zone("UTC");
    const auto& keys = TimeOfDay::keys();
    ASSERT_EQ(keys.size(), 9u);
    EXPECT_EQ(keys.front().colors, keys.back().colors);
    const auto hexes = [](const TimeOfDay::Key& k) {
        std::vector<RGB> colors;
        for (auto hex : k.colors) colors.push_back(RGB::fromHex(hex));
        return colors;
    };
    EXPECT_EQ(TimeOfDay::palette(local(2026, 5, 1, 5, 30)), hexes(keys[1]));
    EXPECT_EQ(TimeOfDay::palette(local(2026, 5, 1, 0, 0)), hexes(keys[0]));
    std::vector<RGB> half;
    for (std::size_t j = 0; j < 3; ++j) {
        half.push_back(RGB::fromHex(keys[1].colors[j]).mix(RGB::fromHex(keys[2].colors[j]), 0.5));
    }
    expectNear(TimeOfDay::palette(local(2026, 5, 1, 6, 15)), half);
    // Late evening eases toward midnight's colours.
    const auto late = TimeOfDay::palette(local(2026, 5, 1, 23, 59, 59));
    EXPECT_NEAR(late[0].r, RGB::fromHex(0x0B0B2B).r, 1e-3);
}

TEST(BatteryPalette, LevelsRunRedAmberGreen) {
    EXPECT_EQ(BatteryPalette::palette(0.2), BatteryPalette::red());
    EXPECT_EQ(BatteryPalette::palette(-1), BatteryPalette::red());
    expectNear(BatteryPalette::palette(0.8), BatteryPalette::green());
    expectNear(BatteryPalette::palette(1.0), BatteryPalette::green());
    expectNear(BatteryPalette::palette(0.5), BatteryPalette::amber());
    std::vector<RGB> mid;
    for (std::size_t i = 0; i < 3; ++i) {
        mid.push_back(BatteryPalette::red()[i].mix(BatteryPalette::amber()[i], 0.5));
    }
    expectNear(BatteryPalette::palette(0.35), mid);
    // Beyond full charge the blend stays at green rather than running past it.
    expectNear(BatteryPalette::palette(5.0), BatteryPalette::green());
    EXPECT_EQ(BatteryPalette::red().front(), RGB::fromHex(0xFF3B30));
    EXPECT_EQ(BatteryPalette::green().back(), RGB::fromHex(0x00C7BE));
}

}  // namespace
}  // namespace tessaline
