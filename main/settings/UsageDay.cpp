/*
 * Turns a day's usage, seconds per section and id plus feature counts, into JSON that decodeDays
 * reads back, a size-limited report and a one-line summary. The functions keep no state between
 * calls. payload calls report, which rounds to minutes, picks the largest entries through top and
 * sorts them by name again; payload repeats this with a smaller cap while the text is too long.
 * Day keys come from dayKey, and ageBucket parses them strictly to count calendar days.
 */
#include "main/settings/UsageDay.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/base/JsonReader.h"
#include "platform/base/LocalCalendar.h"
#include "platform/base/Value.h"

namespace tessaline::Usage {

namespace {

constexpr std::size_t kNameLength = 40;

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is taken to begin in March, so a leap day falls at its end and the month lengths
    // follow one formula; January and February belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // March 1 is day 0 and February 29 day 365. For 1970-01-01 the year is 1969, era 4, yoe 369,
    // doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Days since 1970 of a strict "yyyy-MM-dd" key that names a real date.
std::optional<std::int64_t> parseDay(std::string_view key) {
    if (key.size() != 10 || key[4] != '-' || key[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < lengths[i]; ++k) {
            const char c = key[starts[i] + k];
            if (c < '0' || c > '9') return std::nullopt;
            parts[i] = parts[i] * 10 + (c - '0');
        }
    }
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = parts[0], month = parts[1], day = parts[2];
    if (month < 1 || month > 12 || day < 1) return std::nullopt;
    // 2024-02-29 passes, 2023-02-29 is refused.
    const int last = kMonthDays[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
    if (day > last) return std::nullopt;
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

base::Dict countsObject(const std::vector<std::pair<std::string, std::int64_t>>& entries) {
    // Entries come in any order; the report wants its keys sorted.
    std::map<std::string, std::int64_t> sorted(entries.begin(), entries.end());
    base::Dict out;
    for (const auto& [key, value] : sorted) out.set(key, value);
    return out;
}

base::Result<std::string> report(std::string_view key, const Day& day, const ReportContext& context,
                                 std::size_t cap) {
    std::map<std::string, base::Value> usage;
    for (std::string_view section : sections) {
        std::map<std::string, std::int64_t> mins;
        if (auto it = day.secs.find(std::string(section)); it != day.secs.end()) {
            // Ids that round to 0 minutes go before the cap is applied, so they take no place from
            // others; a section left without entries is still written, as an empty object.
            for (const auto& [id, secs] : it->second)
                if (const auto m = minutes(secs); m > 0) mins[id] = m;
        }
        usage[std::string(section)] = countsObject(top(mins, cap));
    }
    std::map<std::string, std::int64_t> counts;
    for (const auto& [name, count] : day.f)
        if (count > 0) counts[name] = count;
    usage["features"] = countsObject(top(counts, cap));

    base::Dict usageObject;
    for (auto& [name, value] : usage) usageObject.set(name, std::move(value));
    // Members in sorted order.
    const base::Dict object{
        {"age", context.age}, {"app", day.app}, {"arch", context.arch}, {"day", key},
        {"lang", day.lang},   {"os", day.os},   {"usage", usageObject}, {"v", 1}};
    return base::writeJson(object);
}

// The object under `key` as a map of whole numbers; false (with the error kept) otherwise.
bool readCounts(base::JsonReader& reader, std::string_view key,
                std::map<std::string, std::int64_t>& out) {
    auto object = reader.object(key);
    if (!object) return false;
    for (const auto& [name, value] : object->dict())
        if (!object->require(name, out[name])) return false;
    return true;
}

base::Dict countsToDict(const std::map<std::string, std::int64_t>& map) {
    base::Dict out;
    for (const auto& [key, value] : map) out.set(key, value);
    return out;
}

}  // namespace

// Fixed when the program is built: it names the build's target, not the machine it runs on.
std::string_view arch() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "arm64";
#elif defined(__i386__)
    return "i386";
#elif defined(__arm__)
    return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
    return "riscv64";
#elif defined(__powerpc64__)
    return "ppc64";
#else
    return "unknown";
#endif
}

std::optional<std::string> clean(std::string_view name) {
    std::string out;
    // Characters, not bytes: one "-" for each character outside the allowed set, so a
    // multi-byte UTF-8 letter gives one hyphen.
    for (std::size_t i = 0; i < name.size() && out.size() < kNameLength; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte of the previous character
        char c = static_cast<char>(byte);
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        out.push_back(allowed ? c : '-');
    }
    // A name with nothing but hyphens left is refused: "Привет" becomes "------" and gives none,
    // as does an empty name, while "Dark é" gives "dark--".
    if (out.find_first_not_of('-') == std::string::npos) return std::nullopt;
    return out;
}

// Custom themes share one id: "custom-abc" becomes "custom", and the part after the hyphen is not
// passed on.
std::string themeID(std::string_view id) {
    return id.starts_with("custom-") ? std::string("custom") : std::string(id);
}

std::string dayKey(double wallSeconds) {
    long year = 2000, month = 1, day = 1;
    if (const auto date = base::LocalCalendar::date(wallSeconds)) {
        static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // The day of the year counts from 1. Day 60 of 2024 leaves 29 after January, within
        // February's 29, so 02-29. In 2023 it passes February's 28 and leaves 1, so 03-01.
        int rest = date->dayOfYear;
        int m = 0;
        for (; m < 11; ++m) {
            const int length = kMonthDays[m] + (m == 1 && isLeap(date->year) ? 1 : 0);
            if (rest <= length) break;
            rest -= length;
        }
        year = date->year;
        month = m + 1;
        day = rest;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", year, month, day);
    return text;
}

std::string ageBucket(double installedAt, std::string_view day) {
    const auto from = parseDay(dayKey(installedAt));
    const auto to = parseDay(day);
    if (!from || !to) return "?";
    // Calendar days, not 24-hour spans: installed at 23:50, the program is "1" day old ten minutes
    // after midnight.
    const std::int64_t days = *to - *from;
    // A day before the installation, as after the clock was set back, counts as the first.
    if (days <= 0) return "0";
    if (days == 1) return "1";
    if (days <= 3) return "2-3";
    if (days <= 7) return "4-7";
    if (days <= 14) return "8-14";
    if (days <= 30) return "15-30";
    if (days <= 90) return "31-90";
    return "91+";
}

std::string summary(const Day& day) {
    std::vector<std::string> pieces;
    for (std::string_view section : sections) {
        const auto it = day.secs.find(std::string(section));
        if (it == day.secs.end() || it->second.empty()) continue;
        std::string piece = std::string(section) + "={";
        bool first = true;
        for (const auto& [id, secs] : it->second) {
            char mins[48];
            // One decimal, unlike the report's whole minutes: 90 seconds show as "1.5m".
            std::snprintf(mins, sizeof mins, "%.1f", static_cast<double>(secs) / 60.0);
            piece += (first ? "" : ",") + id + ":" + mins + "m";
            first = false;
        }
        pieces.push_back(piece + "}");
    }
    if (!day.f.empty()) {
        std::string piece = "features={";
        bool first = true;
        for (const auto& [name, count] : day.f) {
            piece += (first ? "" : ",") + name + ":" + std::to_string(count);
            first = false;
        }
        pieces.push_back(piece + "}");
    }
    std::string out;
    for (const std::string& piece : pieces) out += (out.empty() ? "" : " ") + piece;
    return out;
}

std::string keyList(const std::vector<std::string>& keys) {
    std::string out = "[";
    for (std::size_t i = 0; i < keys.size(); ++i) out += (i ? ", \"" : "\"") + keys[i] + "\"";
    return out + "]";
}

std::string clock(std::optional<double> wallSeconds) {
    // NaN and infinities are caught before the cast below, which is undefined for them.
    if (!wallSeconds || !std::isfinite(*wallSeconds)) return "never";
    // Rounded down, so half a second before 1970 reads 23:59:59 of the day before, not 00:00:00.
    const auto seconds = static_cast<std::time_t>(std::floor(*wallSeconds));
    std::tm utc{};
    if (gmtime_r(&seconds, &utc) == nullptr) return "never";
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

base::Result<std::string> encodeDays(const Days& days) {
    base::Dict object;
    for (const auto& [key, day] : days) {
        base::Dict secs;
        for (const auto& [section, items] : day.secs) secs.set(section, countsToDict(items));
        object.set(key, base::Dict{{"secs", secs},
                                   {"f", countsToDict(day.f)},
                                   {"app", day.app},
                                   {"os", day.os},
                                   {"lang", day.lang}});
    }
    return base::writeJson(object);
}

// All or nothing: one bad day makes the whole text fail, and no partial result is returned.
base::Result<Days> decodeDays(std::string_view json) {
    auto value = base::readJson(json);
    if (!value) return base::fail(value.error());
    base::JsonReader root(*value, {}, "usageDays");
    Days days;
    for (const auto& [key, entry] : root.dict()) {
        auto reader = root.object(key);
        if (!reader) break;
        Day day;
        if (auto section = reader->object("secs")) {
            for (const auto& [name, items] : section->dict())
                if (!readCounts(*section, name, day.secs[name])) break;
        } else {
            reader->fail("secs", "missing (expected an object)");
        }
        // Both objects must be present, though they may be empty; encodeDays writes them even
        // then.
        if (!reader->has("f")) reader->fail("f", "missing (expected an object)");
        readCounts(*reader, "f", day.f);
        reader->require("app", day.app);
        reader->require("os", day.os);
        reader->require("lang", day.lang);
        if (!reader->ok()) break;
        days.emplace(key, std::move(day));
    }
    if (auto status = root.status(); !status) return base::fail(status.error());
    return days;
}

std::vector<std::pair<std::string, std::int64_t>> top(
    const std::map<std::string, std::int64_t>& map, std::size_t cap) {
    std::vector<std::pair<std::string, std::int64_t>> entries(map.begin(), map.end());
    // What fits stays in name order; only a cut list is ordered by size. countsObject sorts again,
    // so the report's order does not depend on which case applied.
    if (entries.size() <= cap) return entries;
    // Stable, so equal values keep name order and the same input gives the same cut: a=5, b=9, c=5
    // with a cap of 2 leaves b and a.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    entries.resize(cap);
    return entries;
}

std::int64_t minutes(std::int64_t seconds) {
    // Tested first, which also keeps the addition below from overflowing.
    if (seconds >= 1440 * 60) return 1440;
    // Rounds to the nearest minute, half up: 29 seconds give 0, 30 give 1, 90 give 2; negative
    // input gives 0.
    return std::max<std::int64_t>(0, (seconds + 30) / 60);
}

base::Result<std::string> payload(std::string_view key, const Day& day,
                                  const ReportContext& context, std::size_t cap) {
    auto text = report(key, day, context, cap);
    // From 20 the cap goes to 10, 5 and 2 and ends there, whatever the size by then. Each pass
    // starts from the full day again; an error ends the loop and is returned.
    while (text && text->size() > reportLimit && cap >= 5) {
        cap /= 2;
        text = report(key, day, context, cap);
    }
    return text;
}

}  // namespace tessaline::Usage
