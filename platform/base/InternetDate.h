// Reading the internet date-and-time form (RFC 3339, e.g. "2025-12-31T23:59:30Z" or
// "2026-01-02T08:00:00.5+03:00") into seconds since 1970 UTC. Pure; any thread.
#pragma once

#include <optional>
#include <string_view>

namespace base {

// Seconds since 1970-01-01 00:00:00 UTC; none for anything but a whole, valid date and time
// with a "Z" or a ±HH:MM offset (a lower-case "t" or "z" is taken too).
std::optional<double> parseInternetDate(std::string_view text);

}  // namespace base
