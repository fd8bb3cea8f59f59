// The local calendar and time zone of the system, for the application's clock palettes. The
// zone identifier comes from $TZ, /etc/timezone or the /etc/localtime link; offsets from the C
// library. Dates are wall-clock seconds since 1970, passed in by the caller. Any thread.
#pragma once

#include <optional>
#include <string>

namespace base {

struct LocalDate {
    int year = 0;
    // 1 for January.
    int month = 0;
    // 1 for the first of the month.
    int day = 0;
    // 1 for 1 January.
    int dayOfYear = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Seconds east of UTC, daylight saving included.
    long utcOffset = 0;
    bool daylightSaving = false;
};

class LocalCalendar {
  public:
    LocalCalendar() = delete;

    // The date in the current time zone; none when the C library cannot express it.
    static std::optional<LocalDate> date(double secondsSince1970);
    // Local midnight at the start of a day (month 1 to 12, day 1 to 31) in the current time
    // zone; none when the C library cannot build it or the day does not exist (30 February).
    static std::optional<double> startOfDay(int year, int month, int day);
    // The daylight-saving part of the zone's offset at that moment, in seconds (0 outside it).
    static double daylightSavingOffset(double secondsSince1970);
    // "Europe/Berlin", or "UTC" when nothing names a zone.
    static std::string zoneIdentifier();
};

}  // namespace base
