// TimeOfDay: the sky of the time-of-day mode. The palette for the minute of the local day, the
// day's sunrise and sunset (guessed from the time-zone identifier alone, without location), the
// moon's phase and a coarse label of the part of the day. Dates are wall-clock seconds since
// 1970, given by the caller. Main thread only: the sun times are cached in a process-wide slot.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/model/RGB.h"

namespace tessaline {

struct SunTimes {
    // Fractions of the local day: 0 is midnight, 1 the next midnight.
    double rise = 0;
    double set = 0;

    friend bool operator==(const SunTimes&, const SunTimes&) = default;
};

class TimeOfDay {
  public:
    TimeOfDay() = delete;

    struct Key {
        // Minute of the local day.
        int minute;
        std::array<std::uint32_t, 3> colors;
    };
    // Nine key frames in ascending order of minute; the first and last are equal.
    static const std::array<Key, 9>& keys();

    // The minute of the local day, fractional.
    static double minutes(double date);
    // Cached per ten-minute bucket of absolute time.
    static SunTimes sunTimes(double date);
    static SunTimes computeSunTimes(double date);
    // The sun's day at a latitude (degrees), a day of the year (1 for 1 January) and a
    // daylight-saving offset (seconds): where the sun does not set the day spans the whole day,
    // where it does not rise sunrise and sunset meet at noon.
    static SunTimes sunTimesAt(double latitude, double dayOfYear, double savingSeconds);
    // Latitude in degrees guessed from a time-zone identifier.
    static double latitude(std::string_view zoneIdentifier);
    // The moon's age as a fraction of the synodic month: 0 new, 0.5 full.
    static double moonPhase(double date);
    // The phase now, by the process clock.
    static double moonPhase();
    // Three colours.
    static std::vector<RGB> palette(double date);
    // "ночь", "утро", "день" or "вечер", untranslated.
    static std::string_view label(double date);
};

}  // namespace tessaline
