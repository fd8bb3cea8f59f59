/*
 * Turns a wall-clock moment into the local day number, weekday and week by whole-day arithmetic on
 * the calendar's UTC offset; a default date stands in when the calendar gives none.
 */
#include "main/pet/PetCalendar.h"

#include <cmath>

#include "platform/base/Clock.h"
#include "platform/base/LocalCalendar.h"

namespace tessaline {

namespace {

// C++ division truncates towards zero, so a negative inexact quotient needs one less: -1 over
// 86400 gives day -1, not day 0.
long long floorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

std::optional<PetDate> petDate(double secondsSince1970) {
    const auto local = base::LocalCalendar::date(secondsSince1970);
    if (!local || !std::isfinite(secondsSince1970)) return std::nullopt;
    // Local seconds since 1970 counted in whole days: 1 January 1970 was a Thursday.
    const auto localSeconds = static_cast<long long>(std::floor(secondsSince1970)) +
                              static_cast<long long>(local->utcOffset);
    const long long day = floorDiv(localSeconds, 86400);
    // Day 0 gives 4 + 1 = 5, Thursday; adding 7 keeps days before 1970 in range.
    const int weekday = static_cast<int>(((day + 4) % 7 + 7) % 7) + 1;
    // The weekday of 1 January of this year, Sunday 0.
    const int firstWeekday = (((weekday - 1) - (local->dayOfYear - 1)) % 7 + 7) % 7;
    return PetDate{.hour = local->hour,
                   .minute = local->minute,
                   .day = day,
                   .week = (local->dayOfYear - 1 + firstWeekday) / 7 + 1,
                   .weekday = weekday};
}

PetDate petDateNow() {
    return petDate(base::wallTime()).value_or(PetDate{});
}

}  // namespace tessaline
