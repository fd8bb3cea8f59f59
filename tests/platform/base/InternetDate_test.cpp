// Reading the internet date-and-time form.
#include <gtest/gtest.h>

#include "platform/base/InternetDate.h"

namespace {

// An empty seconds means that the text must be refused; otherwise it is the time since the epoch
// in UTC, negative before 1970.
struct Case {
    const char* sentence;
    const char* text;
    std::optional<double> seconds;
};

TEST(InternetDate, ReadsWholeValidDatesAndNothingElse) {
    // Three rows name one moment: 2026 begins at 1767225600, so 23:59:30 the evening before is 30
    // less, 1767225570. An offset is subtracted to reach UTC: 02:59:30+03:00 goes back three hours
    // to 23:59:30, and 20:59:30-03:00 goes forward three.
    const Case cases[] = {
        {"the epoch", "1970-01-01T00:00:00Z", 0},
        {"New Year's Eve, half a minute to midnight", "2025-12-31T23:59:30Z", 1767225570},
        {"an offset east of Greenwich is earlier in UTC", "2026-01-01T02:59:30+03:00", 1767225570},
        {"an offset west is later", "2025-12-31T20:59:30-03:00", 1767225570},
        {"a fraction of a second", "1970-01-01T00:00:01.25Z", 1.25},
        {"lower-case letters", "1970-01-01t00:01:00z", 60},
        {"a leap day", "2024-02-29T00:00:00Z", 1709164800},
        {"a day before the epoch", "1969-12-31T00:00:00Z", -86400},
        {"no leap day in 2025", "2025-02-29T00:00:00Z", std::nullopt},
        {"no zone", "2025-12-31T23:59:30", std::nullopt},
        {"a date alone", "2025-12-31", std::nullopt},
        {"hour 24", "2025-12-31T24:00:00Z", std::nullopt},
        {"month 13", "2025-13-01T00:00:00Z", std::nullopt},
        {"a dot without digits", "2025-12-31T23:59:30.Z", std::nullopt},
        {"text after the zone", "2025-12-31T23:59:30Zx", std::nullopt},
        {"a short offset", "2025-12-31T23:59:30+3:00", std::nullopt},
        {"empty", "", std::nullopt},
    };
    // Compares doubles exactly, which works because the one fraction in the table, 1.25, has an
    // exact binary form.
    for (const Case& c : cases) EXPECT_EQ(base::parseInternetDate(c.text), c.seconds) << c.sentence;
}

}  // namespace
