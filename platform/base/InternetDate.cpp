/*
 * Turns date text into seconds in one left-to-right pass: a single index is handed by reference to
 * the small readers, which move it on as they accept characters. Each field is range-checked
 * before the next is read, so the day check can rely on a valid month. The first mismatch ends the
 * parse with no value. Once the whole text is used up, the date becomes a day count, the time of
 * day is added and the zone offset taken off.
 */
#include "platform/base/InternetDate.h"

#include <cctype>
#include <cstdint>

namespace base {

namespace {

// Reads exactly `digits` decimal digits at `at`, moving past them.
std::optional<int> number(std::string_view text, std::size_t& at, int digits) {
    // Checking the length first keeps the loop inside the text. On a non-digit `at` has already
    // moved, so a caller must give up rather than try another reading from there.
    if (at + static_cast<std::size_t>(digits) > text.size()) return std::nullopt;
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[at++];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Only the text is folded to upper case, so `wanted` must be upper case or a sign. A mismatch
// leaves `at` where it was.
bool expect(std::string_view text, std::size_t& at, char wanted) {
    if (at >= text.size() || std::toupper(static_cast<unsigned char>(text[at])) != wanted)
        return false;
    ++at;
    return true;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(int year, int month, int day) {
    // January and February count as the end of the previous year, which puts the leap day last.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Division truncates towards zero, so the 399 makes it round down for negative years: y = -1
    // gives era -1 and year 399 of it.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of a year that starts in March: 1 March gives 0, 29 February gives 337 + 28 = 365.
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. For 1970-01-01: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

}  // namespace

std::optional<double> parseInternetDate(std::string_view text) {
    std::size_t at = 0;
    const auto year = number(text, at, 4);
    if (!year || !expect(text, at, '-')) return std::nullopt;
    const auto month = number(text, at, 2);
    if (!month || *month < 1 || *month > 12 || !expect(text, at, '-')) return std::nullopt;
    const auto day = number(text, at, 2);
    if (!day || *day < 1 || *day > daysIn(*year, *month) || !expect(text, at, 'T'))
        return std::nullopt;
    const auto hour = number(text, at, 2);
    if (!hour || *hour > 23 || !expect(text, at, ':')) return std::nullopt;
    const auto minute = number(text, at, 2);
    if (!minute || *minute > 59 || !expect(text, at, ':')) return std::nullopt;
    const auto second = number(text, at, 2);
    // A leap second written as 60 is refused.
    if (!second || *second > 59) return std::nullopt;
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        double scale = 0.1;
        const std::size_t first = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            fraction += (text[at++] - '0') * scale;
            scale /= 10;
        }
        // A point needs at least one digit after it, so "30.Z" is refused.
        if (at == first) return std::nullopt;
    }
    int offset = 0;
    // A failed match does not move `at`, so the sign is looked for at the same place.
    if (!expect(text, at, 'Z')) {
        if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
        const int sign = text[at++] == '-' ? -1 : 1;
        const auto oh = number(text, at, 2);
        if (!oh || *oh > 23 || !expect(text, at, ':')) return std::nullopt;
        const auto om = number(text, at, 2);
        if (!om || *om > 59) return std::nullopt;
        offset = sign * (*oh * 3600 + *om * 60);
    }
    if (at != text.size()) return std::nullopt;
    const std::int64_t days = daysFromCivil(*year, *month, *day);
    // The offset is how far local time runs ahead of UTC, hence the minus: 08:00+03:00 is 28800 -
    // 10800 = 18000, or 05:00 UTC.
    return static_cast<double>(days * 86400 + *hour * 3600 + *minute * 60 + *second - offset) +
           fraction;
}

}  // namespace base
