/*
 * Turns a wall time into local calendar fields and answers the season questions from them. The
 * calendar gives only a day of the year, which is first split into month and day.
 */
#include "main/app/NewYear.h"

#include "platform/base/LocalCalendar.h"

namespace tessaline::NewYear {

namespace {

bool leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

// Takes off whole months until the rest fits. Day 60 leaves 29 after January: 29 February in 2024,
// but 1 March in 2023. December takes whatever is left, so the outputs are set even for a day past
// the year's end.
void monthAndDay(int year, int dayOfYear, int& month, int& day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int left = dayOfYear;
    for (int m = 0; m < 12; ++m) {
        const int length = kDays[m] + (m == 1 && leap(year) ? 1 : 0);
        if (left <= length || m == 11) {
            month = m + 1;
            day = left;
            return;
        }
        left -= length;
    }
}

std::optional<Day> localDay(double wallTime) {
    const auto date = base::LocalCalendar::date(wallTime);
    if (!date) return std::nullopt;
    Day d{.year = date->year, .hour = date->hour, .minute = date->minute};
    monthAndDay(date->year, date->dayOfYear, d.month, d.day);
    return d;
}

bool inSeason(const std::optional<Day>& day) {
    if (!day) return true;
    if (day->month >= 2 && day->month <= 10) return false;
    return day->month != 1 || day->day < 15;
}

bool fireworksMoment(const Day& day) {
    return day.month == 1 && day.day == 1 && day.hour == 0 && (day.minute == 0 || day.minute == 1);
}

double seasonEnd(double wallTime) {
    const auto date = base::LocalCalendar::date(wallTime);
    if (!date) return wallTime;
    const double sinceMidnight = date->hour * 3600.0 + date->minute * 60.0 + date->second;
    double end = wallTime - sinceMidnight - (date->dayOfYear - 1) * 86400.0 + 14 * 86400.0;
    // A change of the zone's offset between now and then (daylight saving) moves local midnight.
    if (const auto then = base::LocalCalendar::date(end)) {
        // From a July day at +7200 to January at +3600, the end moves 3600 s later.
        end += static_cast<double>(date->utcOffset - then->utcOffset);
    }
    return end;
}

}  // namespace tessaline::NewYear
