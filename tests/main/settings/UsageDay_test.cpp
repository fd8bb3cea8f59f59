// The pure rules of the usage statistics: names, day keys, buckets, minutes, the report and
// the stored form of the days, and the service address.
#include <gtest/gtest.h>

#include <cstdio>

#include "main/settings/UsageDay.h"
#include "main/settings/UsageStatistics.h"
#include "platform/base/JsonReader.h"
#include "tests/main/settings/UsageFixture.h"

namespace tessaline {
namespace {

using testing::UsageTest;

// Letters are lower-cased, digits, hyphens and underscores stay, and everything else turns into a
// hyphen. A result made up of nothing but hyphens is refused, so the caller gets no name to count
// under. The longest name, 50 characters, is cut to 40: the full alphabet and then "a" to "n".
TEST(UsageClean, NamesAreLowerCasedHyphenatedAndCut) {
    struct Case {
        const char* name;
        std::optional<std::string> cleaned;
    } cases[] = {
        {"Logo Claim!", "logo-claim-"},  // capitals, a space and a mark
        {"panel_open", "panel_open"},    // already clean
        {"A_b-9", "a_b-9"},
        {"café", "caf-"},          // one hyphen for a two-byte letter
        {"!!!", std::nullopt},     // only punctuation
        {"Привет", std::nullopt},  // only non-Latin letters: only hyphens
        {"", std::nullopt},
        {"--", std::nullopt},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmn"},
    };
    for (const Case& c : cases) EXPECT_EQ(Usage::clean(c.name), c.cleaned) << c.name;
}

// The prefix with its hyphen decides, even with nothing after it. All of a user's own themes
// therefore share one entry, and their individual identifiers do not become keys.
TEST(UsageThemeID, TheUsersOwnThemesCountAsCustom) {
    EXPECT_EQ(Usage::themeID("custom-1f2e"), "custom");
    EXPECT_EQ(Usage::themeID("custom-"), "custom");
    EXPECT_EQ(Usage::themeID("aiglow"), "aiglow");
    EXPECT_EQ(Usage::themeID("customer"), "customer");  // no hyphen: a theme of its own
}

// Half a minute rounds up, so 89 s is 1 minute and 90 s is 2. The result stops at 1440, the
// minutes in a day: 86370 s already reaches it, and 200000 s gives no more.
TEST(UsageMinutes, SecondsRoundToWholeMinutesUpToADay) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {29, 0}, {30, 1}, {89, 1}, {90, 2}, {86369, 1439}, {86370, 1440}, {200000, 1440}};
    for (auto [secs, mins] : cases) EXPECT_EQ(Usage::minutes(secs), mins) << secs << " s";
}

// There are 61 entries for 60 places, with values from 100 for "t00" to 160 for "t60", so exactly
// the smallest one has to go. The result is ordered from the largest down, which puts "t60" in
// front.
TEST(UsageTop, KeepsTheLargestWithTiesByIdentifier) {
    std::map<std::string, std::int64_t> themes;
    for (int i = 0; i < 61; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "t%02d", i);
        themes[id] = 100 + i;  // t00 is the smallest
    }
    auto kept = Usage::top(themes, 60);
    ASSERT_EQ(kept.size(), 60u);
    for (const auto& [id, value] : kept) EXPECT_NE(id, "t00");
    EXPECT_EQ(kept.front().first, "t60");

    // Equal values at the cut: the earlier identifiers win.
    const std::map<std::string, std::int64_t> tied{{"b", 5}, {"a", 5}, {"c", 5}, {"z", 9}};
    // "z" has the largest value and takes the first place; "a", "b" and "c" tie at 5 for the
    // second, which goes to "a".
    const auto cut = Usage::top(tied, 2);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].first, "z");
    EXPECT_EQ(cut[1].first, "a");
}

// Seconds become rounded minutes: 90 s of "aiglow" is 2 and 600 s of "cat" is 10. "city" with 29 s
// rounds to 0 and is left out. Sections without entries still appear as empty objects, and the
// events are placed beside them as "features", unconverted.
TEST(UsageReport, IsCompactWithSortedKeysAndEverySection) {
    const Usage::Day day{
        .secs = {{"themes", {{"aiglow", 90}, {"city", 29}}}, {"pets", {{"cat", 600}}}},
        .f = {{"panel_open", 3}, {"launch", 1}},
        .app = "1.2",
        .os = "14.5",
        .lang = "de"};
    const auto report = Usage::payload("2025-06-14", day, {.age = "2-3", .arch = "arm64"});
    // The error text is evaluated only when the assertion fails, so error() is not called on a
    // report that succeeded.
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(
        *report,
        R"({"age":"2-3","app":"1.2","arch":"arm64","day":"2025-06-14","lang":"de","os":"14.5",)"
        R"("usage":{"banner":{},"decor":{},"eq":{},"features":{"launch":1,"panel_open":3},)"
        R"("modes":{},"pets":{"cat":10},"themes":{"aiglow":2}},"v":1})");
}

TEST(UsageReport, TheArchitectureIsTheBuilds) {
#if defined(__x86_64__)
    EXPECT_EQ(Usage::arch(), "x86_64");
#elif defined(__aarch64__)
    EXPECT_EQ(Usage::arch(), "arm64");
#endif
    // The context names no architecture here, so the report has to fall back on the one of the
    // build.
    const auto report = Usage::payload("2025-06-14", {}, {.age = "0"});
    ASSERT_TRUE(report);
    EXPECT_NE(report->find(R"("arch":")" + std::string(Usage::arch()) + "\""), std::string::npos);
}

// A day with 60 items of 40-character identifiers in every section and 60 events.
Usage::Day crowdedDay() {
    // The language text starts out empty because the size test uses it for padding.
    Usage::Day day{.app = "1.0", .os = "14.5", .lang = ""};
    for (int i = 0; i < 60; ++i) {
        char id[48];
        // Five characters of prefix and 35 padded digits make 40, the longest name clean() lets
        // through, and the buffer has room for the terminator.
        std::snprintf(id, sizeof id, "item-%035d", i);
        for (std::string_view section : Usage::sections)
            day.secs[std::string(section)][id] = 60 * (i + 1);
        day.f[id] = i + 1;
    }
    return day;
}

// Takes the largest section, with the events under "features" included, so one section exceeding
// the cap is enough to change the result.
std::size_t entriesPerSection(const std::string& report) {
    auto value = base::readJson(report);
    EXPECT_TRUE(value);
    const base::Dict* usage = value->dict()->find("usage")->dict();
    std::size_t most = 0;
    for (const auto& [name, items] : *usage) most = std::max(most, items.dict()->size());
    return most;
}

// The cap goes from 60 to 30, 15, 7 and 3, halving with the remainder dropped, until the report is
// no larger than the limit. At 3 the halving ends and the report is returned even if it is still
// too large.
TEST(UsageReport, AnOversizeReportHalvesItsCapUntilItFits) {
    Usage::Day day = crowdedDay();
    const Usage::ReportContext context{.age = "0"};
    // The size of the report at a cap where it fits unpadded (at 60 it does not: first case).
    const auto sizeAt = [&](std::size_t cap) {
        // Reads the day by reference, so the sizes are right only while its language text is
        // empty. The table below is filled in before the loop starts changing that text.
        return Usage::payload("2025-06-14", day, context, cap)->size();
    };
    struct Case {
        // Each "x" adds exactly one byte. Padding of limit - sizeAt(30) + 1 makes the report at
        // cap 30 one byte too large, so the next cap, 15, has to be used; the other rows do the
        // same one step further down.
        std::size_t padding;  // extra bytes in the day's language text
        std::size_t cap;      // entries per section in the report sent
    } cases[] = {
        {0, 30},
        {Usage::reportLimit - sizeAt(30) + 1, 15},
        {Usage::reportLimit - sizeAt(15) + 1, 7},
        {Usage::reportLimit - sizeAt(7) + 1, 3},
        {40000, 3},  // at 3 it goes whatever its size
    };
    for (const Case& c : cases) {
        day.lang = std::string(c.padding, 'x');
        const auto report = Usage::payload("2025-06-14", day, context);
        ASSERT_TRUE(report);
        EXPECT_EQ(entriesPerSection(*report), c.cap) << "padding " << c.padding;
        // The size is checked only above the last cap, because at 3 the limit no longer applies.
        if (c.cap > 3) {
            EXPECT_LE(report->size(), Usage::reportLimit);
        }
    }
}

// The bytes 0xFF and 0xFE cannot occur in UTF-8, so this text has no JSON form. The caller must
// receive an error and not a report with nothing in it.
TEST(UsageReport, TextJsonCannotCarryFailsInsteadOfGivingAnEmptyBody) {
    Usage::Day day{.app = "1.0", .os = "14.5", .lang = std::string("\xff\xfe", 2)};
    const auto report = Usage::payload("2025-06-14", day, {.age = "0"});
    EXPECT_FALSE(report);
}

// The second day is entirely empty, which shows that empty values survive the round trip. An empty
// value is accepted, but a missing key is not.
TEST(UsageStoredDays, RoundTripAndEveryKeyIsRequired) {
    const Usage::Days days{{"2025-06-14",
                            {.secs = {{"pets", {{"cat", 15}}}},
                             .f = {{"launch", 2}},
                             .app = "1.0",
                             .os = "14.5",
                             .lang = "ru"}},
                           {"2025-06-15", {}}};
    const auto json = Usage::encodeDays(days);
    ASSERT_TRUE(json);
    const auto back = Usage::decodeDays(*json);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, days);

    // One key at a time is taken out of the first day only. The second day stays complete, yet the
    // whole map is refused, and the error has to name the missing key.
    for (const char* key : {"secs", "f", "app", "os", "lang"}) {
        // Parsed afresh on each pass, so that only the current key is missing and not those
        // removed before it.
        auto value = base::readJson(*json);
        base::Dict all = *value->dict();
        base::Dict first = *all.find("2025-06-14")->dict();
        first.erase(key);
        all.set("2025-06-14", first);
        const auto text = base::writeJson(all);
        const auto read = Usage::decodeDays(*text);
        ASSERT_FALSE(read) << "without " << key;
        EXPECT_NE(read.error().find(key), std::string::npos) << read.error();
    }
}

// Themes come before pets although the map itself would give pets first, and the empty "decor" is
// left out. Minutes keep one decimal here, unlike in the report: 30 s is shown as 0.5m, not
// rounded up to 1.
TEST(UsageSummary, ListsSectionsInOrderThenFeatures) {
    const Usage::Day day{.secs = {{"pets", {{"cat", 90}}},
                                  {"themes", {{"city", 30}, {"aiglow", 600}}},
                                  {"decor", {}}},
                         .f = {{"launch", 1}, {"fireworks", 2}}};
    EXPECT_EQ(Usage::summary(day),
              "themes={aiglow:10.0m,city:0.5m} pets={cat:1.5m} features={fireworks:2,launch:1}");
    // A day without any entries gives an empty text, without bare section names.
    EXPECT_EQ(Usage::summary({}), "");
}

// The base may hold only scheme, host and optional port, with at most a single slash after them;
// the fixed path is then added. A port, once given, is kept as written, even the usual one for
// https, and 0 or a number above 65535 is refused.
TEST(UsageServiceAddress, OnlyHttpsHostAndPortWithTheFixedPath) {
    struct Case {
        const char* base;
        // Permits plain http, but for a loopback host only; it does not open plain http to other
        // hosts.
        bool loopbackHttp;
        const char* url;  // null: refused
    } cases[] = {
        {"https://usage.example.org", false, "https://usage.example.org/v1/t"},
        {"https://usage.example.org/", false, "https://usage.example.org/v1/t"},
        {"https://usage.example.org:8443", false, "https://usage.example.org:8443/v1/t"},
        {"https://[2001:db8::1]:443", false, "https://[2001:db8::1]:443/v1/t"},
        {"https://user:pw@usage.example.org", false, nullptr},  // user information
        {"https://usage.example.org/other", false, nullptr},    // a path of its own
        {"https://usage.example.org?x=1", false, nullptr},
        {"https://usage.example.org:0", false, nullptr},
        {"https://usage.example.org:99999", false, nullptr},
        {"https://", false, nullptr},
        {"ftp://usage.example.org", false, nullptr},
        {"", false, nullptr},
        {"http://usage.example.org", false, nullptr},  // plain http
        {"http://127.0.0.1:8080", false, nullptr},     // loopback, but not a test
        {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080/v1/t"},
        {"http://usage.example.org", true, nullptr},  // tests: loopback only
    };
    for (const Case& c : cases) {
        const auto url = Usage::endpoint(c.base, c.loopbackHttp);
        if (c.url) {
            ASSERT_TRUE(url) << c.base << ": " << url.error();
            EXPECT_EQ(*url, c.url);
        } else {
            EXPECT_FALSE(url) << c.base;
        }
    }
}

using UsageDays = UsageTest;

// The day changes exactly at local midnight: 23:59:59 still belongs to the 14th and 00:00:00 to
// the 15th. The leap day and the turn of the year follow the same rule.
TEST_F(UsageDays, DayKeysFollowTheLocalCalendar) {
    EXPECT_EQ(Usage::dayKey(local(2025, 6, 15, 0, 0, 0)), "2025-06-15");
    EXPECT_EQ(Usage::dayKey(local(2025, 6, 14, 23, 59, 59)), "2025-06-14");
    EXPECT_EQ(Usage::dayKey(local(2024, 2, 29, 12)), "2024-02-29");
    EXPECT_EQ(Usage::dayKey(local(2025, 12, 31, 23, 30)), "2025-12-31");
    EXPECT_EQ(Usage::dayKey(local(2026, 1, 1, 0, 30)), "2026-01-01");
}

// Ages are differences between calendar dates, not spans of 24 hours. The install is at 23:50 on 1
// March, so 2 March already counts as one day, although it begins ten minutes later. The dates sit
// on the bucket edges: 31 March is day 30, 1 April day 31, 30 May day 90 and 31 May day 91. A day
// before the install counts as 0. An impossible date such as 30 February, or one without zero
// padding, gives "?" and is not shifted to a real date.
TEST_F(UsageDays, AgeBucketsCountWholeDaysSinceInstall) {
    const double installed = local(2025, 3, 1, 23, 50);
    struct Case {
        const char* day;
        const char* bucket;
    } cases[] = {
        {"2025-02-27", "0"},     {"2025-03-01", "0"},     {"2025-03-02", "1"},
        {"2025-03-04", "2-3"},   {"2025-03-05", "4-7"},   {"2025-03-08", "4-7"},
        {"2025-03-09", "8-14"},  {"2025-03-16", "15-30"}, {"2025-03-31", "15-30"},
        {"2025-04-01", "31-90"}, {"2025-05-30", "31-90"}, {"2025-05-31", "91+"},
        {"2025-02-30", "?"},     {"2025-13-01", "?"},     {"junk", "?"},
        {"2025-6-1", "?"},
    };
    for (const Case& c : cases) EXPECT_EQ(Usage::ageBucket(installed, c.day), c.bucket) << c.day;
}

}  // namespace
}  // namespace tessaline
