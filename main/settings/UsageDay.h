// The anonymous usage statistics' values and pure rules: one day's record, the cleaning of
// names, day keys, install-age buckets, the log summary of a day, the stored form of the day
// map and the daily report sent to the statistics service. Nothing here keeps state or reads
// the clock: times come in as wall seconds. Any thread. Owned by settings.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Result.h"

namespace tessaline::Usage {

// The sections of on-screen time, in the order reports and summaries walk them.
inline constexpr std::array<std::string_view, 6> sections{"themes", "decor",  "eq",
                                                          "pets",   "banner", "modes"};
// Finished days kept besides today.
inline constexpr int keepDays = 7;
// Seconds between the starts of two send chains.
inline constexpr double retryEvery = 21600;
// The largest count of one event on one day.
inline constexpr std::int64_t maxCount = 100000;
// A report above this many bytes is rebuilt with fewer entries per section.
inline constexpr std::size_t reportLimit = 16000;

// The processor architecture this program was built for ("x86_64", "arm64", ...).
std::string_view arch();

// One day of statistics.
struct Day {
    // Section -> item identifier -> seconds on screen.
    std::map<std::string, std::map<std::string, std::int64_t>> secs;
    // Event name -> count.
    std::map<std::string, std::int64_t> f;
    std::string app;
    std::string os;
    std::string lang;

    friend bool operator==(const Day&, const Day&) = default;
};

// Day key -> record. Keys sort in time order as plain text.
using Days = std::map<std::string, Day>;

// Lower case, every character outside a-z 0-9 "_" "-" turned into "-" (one per character),
// cut at 40 characters; nothing when the result is empty or only hyphens.
std::optional<std::string> clean(std::string_view name);

// "custom" for the user's own themes ("custom-..."), the identifier itself otherwise.
std::string themeID(std::string_view id);

// "2025-06-01": the local calendar day of a wall time ("2000-01-01" when it cannot be had).
std::string dayKey(double wallSeconds);

// Whole days from the install day to `day` as a bucket: "0", "1", "2-3", "4-7", "8-14",
// "15-30", "31-90", "91+"; "?" when either day key does not parse.
std::string ageBucket(double installedAt, std::string_view day);

// "themes={aiglow:1.5m} pets={cat:1.5m} features={launch:1}", the empty text for an empty day.
std::string summary(const Day& day);

// Day keys as the log writes them: ["2025-06-01", "2025-06-02"].
std::string keyList(const std::vector<std::string>& keys);

// A wall time as "2025-06-01 14:05:09 UTC"; "never" for none.
std::string clock(std::optional<double> wallSeconds);

// The stored form of the day map (JSON text of one object of day objects) and back. Reading
// fails when any day lacks one of its five keys.
base::Result<std::string> encodeDays(const Days& days);
base::Result<Days> decodeDays(std::string_view json);

// The at most `cap` largest entries, equal values by key ascending; all of them (in key
// order) when there are no more than `cap`.
std::vector<std::pair<std::string, std::int64_t>> top(
    const std::map<std::string, std::int64_t>& map, std::size_t cap);

// Whole minutes of an item in a report: (seconds + 30) / 60, at most 1440.
std::int64_t minutes(std::int64_t seconds);

// What a report says besides the day's own record.
struct ReportContext {
    std::string age;  // ageBucket of the day
    std::string_view arch = Usage::arch();
};

// The report of one day: compact JSON, keys sorted, at most `cap` entries per section, the cap
// halved (60, 30, 15, 7, 3) while the report is longer than reportLimit. Fails when the record
// holds text JSON cannot carry; such a report must not be sent.
base::Result<std::string> payload(std::string_view key, const Day& day,
                                  const ReportContext& context, std::size_t cap = 60);

}  // namespace tessaline::Usage
