// PetDate: the parts of the local date the pet's event choice reads (the lunch hour, the Friday
// dance), and the local calendar that gives them for a wall-clock moment. The brain holds a
// function that answers the date now, so tests set any moment. Plain values; any thread.
#pragma once

#include <functional>
#include <optional>

namespace tessaline {

struct PetDate {
    int hour = 0;
    int minute = 0;
    // A number that grows by one each local day (0 when the calendar gives none).
    long long day = 0;
    // The week of the year, weeks starting on Sunday; 1 for the week of 1 January.
    int week = 0;
    // Sunday is 1, Saturday 7.
    int weekday = 1;

    friend bool operator==(const PetDate&, const PetDate&) = default;
};

// The date of a wall-clock moment in the system's time zone; none when the C library cannot
// express it.
std::optional<PetDate> petDate(double secondsSince1970);

// The local date at the moment of base::wallTime() (midnight of day 0 when it has none).
PetDate petDateNow();

}  // namespace tessaline
