// MediaTiming: the time model shared by layers and animations. An object's local time is
// (parent time − beginTime) × speed + timeOffset; an animation then runs `duration` seconds per
// cycle, repeats, autoreverses and fills before its start or after its end as asked.
#pragma once

#include <limits>
#include <optional>

namespace layers {

inline constexpr double kForever = std::numeric_limits<double>::infinity();

enum class FillMode {
    Removed,    // contributes nothing outside its active span
    Forwards,   // holds its end state afterwards
    Backwards,  // shows its start state before it begins
    Both,
};

struct MediaTiming {
    double beginTime = 0;
    double duration = 0;  // 0: the default (the enclosing group's duration, else 0.25 s)
    double speed = 1;
    double timeOffset = 0;
    double repeatCount = 0;     // kForever repeats for ever
    double repeatDuration = 0;  // seconds of repeating; wins over repeatCount when set
    bool autoreverses = false;
    FillMode fillMode = FillMode::Removed;

    // Local time for a time of the parent.
    double localTime(double parentTime) const {
        return (parentTime - beginTime) * speed + timeOffset;
    }

    // Length of the active span in local time, for a cycle of `d` seconds.
    double activeDuration(double d) const;

    // Seconds into the current cycle (0...d) at `parentTime`, with the autoreverse already folded
    // in, or nothing when the object contributes nothing then. `removeAtEnd` drops the end fill
    // (an animation removed on completion).
    std::optional<double> cycleTime(double parentTime, double d, bool removeAtEnd) const;

    // The earliest parent time ≥ `parentTime` at which the output may change: `parentTime` itself
    // while active, the start while waiting, kForever once finished or frozen (speed 0).
    double nextChange(double parentTime, double d) const;

    // The parent time at which the active span ends (kForever when it never ends).
    double endTime(double d) const;
};

}  // namespace layers
