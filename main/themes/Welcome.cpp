/*
 * Places a moment in or out of the New Year season by turning the local calendar's day of the year
 * into a month and day, and answers pending from the standard defaults.
 */
#include "main/themes/Welcome.h"

#include <array>

#include "platform/base/LocalCalendar.h"

namespace tessaline::Welcome {

namespace {

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

struct MonthDay {
    int month = 0;
    int day = 0;
};

// Takes off whole months until the rest fits: day 60 leaves 60 - 31 = 29, which is 29 February in
// a leap year and 1 March otherwise. Past the year's end the month is 0, outside the season.
MonthDay monthDay(int year, int dayOfYear) {
    std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (leapYear(year)) lengths[1] = 29;
    int day = dayOfYear;
    for (int month = 0; month < 12; ++month) {
        if (day <= lengths[static_cast<std::size_t>(month)]) return {month + 1, day};
        day -= lengths[static_cast<std::size_t>(month)];
    }
    return {};
}

}  // namespace

bool pending() {
    return pending(base::UserDefaults::standard());
}

bool inSeason(int month, int day) {
    return month == 12 || (month == 1 && day >= 1 && day <= 14);
}

bool inSeason(double now) {
    const auto date = base::LocalCalendar::date(now);
    if (!date) return false;
    const MonthDay md = monthDay(date->year, date->dayOfYear);
    return inSeason(md.month, md.day);
}

}  // namespace tessaline::Welcome
