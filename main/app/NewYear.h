// The New Year season by the local calendar: whether a date lies in the season (November,
// December, 1 to 14 January), whether it is the moment for the midnight fireworks, and when the
// season of a year ends. Pure functions of a wall time; any thread.
#pragma once

#include <optional>

namespace tessaline::NewYear {

struct Day {
    int year = 0;
    int month = 0;  // 1 for January
    int day = 0;    // of the month
    int hour = 0;
    int minute = 0;
};

// The local calendar's reading of a wall time (seconds since 1970); none when it has none.
std::optional<Day> localDay(double wallTime);
// Month and day of a day of the year (1 for 1 January).
void monthAndDay(int year, int dayOfYear, int& month, int& day);

// November, December or 1 to 14 January. An unreadable date counts as in season.
bool inSeason(const std::optional<Day>& day);
// 1 January, 00:00 or 00:01.
bool fireworksMoment(const Day& day);
// 15 January, 00:00 local time, of the year of `wallTime`; `wallTime` itself when the calendar
// cannot say.
double seasonEnd(double wallTime);

}  // namespace tessaline::NewYear
