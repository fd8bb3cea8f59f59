/*
 * Turns the tags embedded in a dynamic desktop picture into a frame index. xmpDesktopTags cuts
 * name and text pairs out of an XMP packet, decodeFrameMetadata decodes them into dictionaries,
 * and dynamicFrame tries those in a fixed order, using a sun position from sunNow or sunAt. When
 * they choose nothing, a caller can measure thumbnails with frameBrightness and pass the results
 * to brightnessChoice. Nothing is kept between calls, and a malformed entry is dropped rather than
 * reported.
 */
#include "main/sensing/FrameChoice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/LocalCalendar.h"
#include "platform/base/Base64.h"
#include "platform/base/PropertyList.h"
#include "platform/gfx/BitmapContext.h"

namespace tessaline::WallpaperStore {

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr std::size_t kMaxTagText = 64 * 1024;
constexpr int kMaxPlistDepth = 8;
constexpr int kMaxPlistObjects = 4096;
constexpr int kMaxCompared = 24;

// Whether a parsed property list stays within the depth and object bounds.
bool bounded(const base::Value& v, int depth, int& objects) {
    // The counter is shared by the whole recursion, so it limits the total number of values, while
    // depth is counted per branch: the root has depth 0, and depth 8 is still accepted.
    if (++objects > kMaxPlistObjects || depth > kMaxPlistDepth) return false;
    if (const base::Dict* d = v.dict()) {
        for (const auto& [key, child] : *d) {
            if (!bounded(child, depth + 1, objects)) return false;
        }
    } else if (const base::Array* a = v.array()) {
        for (const auto& child : *a) {
            if (!bounded(child, depth + 1, objects)) return false;
        }
    }
    return true;
}

// The text length is checked before decoding and the tree after parsing. A root that is not a
// dictionary is refused, so callers can look up keys at once.
std::optional<base::Dict> decodeTag(const std::string& text) {
    if (text.size() > kMaxTagText) return std::nullopt;
    auto bytes = base::base64Decode(text);
    if (!bytes) return std::nullopt;
    auto value = base::plist::parse(*bytes);
    if (!value || !value->dict()) return std::nullopt;
    int objects = 0;
    if (!bounded(*value, 0, objects)) return std::nullopt;
    return *value->dict();
}

// Accepts a real without a fractional part too: 3.0 reads as 3, while 3.5 gives none.
std::optional<std::int64_t> integer(const base::Dict& d, std::string_view key) {
    const base::Value* v = d.find(key);
    if (!v) return std::nullopt;
    if (auto i = v->asInteger()) return i;
    if (auto r = v->asReal(); r && std::floor(*r) == *r) return static_cast<std::int64_t>(*r);
    return std::nullopt;
}

std::optional<double> number(const base::Dict& d, std::string_view key) {
    const base::Value* v = d.find(key);
    return v ? v->asNumber() : std::nullopt;
}

// Each index read from the metadata passes through here, so a frame chosen from it lies in 0 to
// count - 1.
std::optional<int> validIndex(const base::Dict& d, std::string_view key, int count) {
    auto i = integer(d, key);
    if (!i || *i < 0 || *i >= count) return std::nullopt;
    return static_cast<int>(*i);
}

// The dictionaries of an array entry of a tag.
std::vector<const base::Dict*> entries(const base::Dict& tag, std::string_view key) {
    // The pointers refer into the tag, which must outlive the result. A missing key or a value
    // that is not an array gives an empty list.
    std::vector<const base::Dict*> out;
    const base::Value* v = tag.find(key);
    if (const base::Array* a = v ? v->array() : nullptr) {
        for (const auto& e : *a) {
            if (e.dict()) out.push_back(e.dict());
        }
    }
    return out;
}

// With nested set, the pair of indices sits under "ap"; otherwise it is at the top level of the
// tag. "d" holds the dark index and "l" the light one, and a bad index gives none instead of
// falling back to the other look.
std::optional<FrameChoice> byAppearance(const std::optional<base::Dict>& tag, const char* name,
                                        bool dark, int count, bool nested) {
    if (!tag) return std::nullopt;
    const base::Dict* d = &*tag;
    if (nested) {
        const base::Value* ap = tag->find("ap");
        d = ap ? ap->dict() : nullptr;
        if (!d) return std::nullopt;
    }
    auto i = validIndex(*d, dark ? "d" : "l", count);
    if (!i) return std::nullopt;
    return FrameChoice{*i, std::string(name) + ", " + (dark ? "dark" : "light") + " look"};
}

// Picks the entry with the latest time not after f. With times 0.25, 0.5 and 0.75, f = 0.6 takes
// the 0.5 entry, while f = 0.1 precedes them all and takes the 0.75 one.
std::optional<FrameChoice> byTimeOfDay(const base::Dict& h24, int count, double f) {
    std::vector<std::pair<double, int>> times;
    for (const base::Dict* e : entries(h24, "ti")) {
        auto t = number(*e, "t");
        auto i = validIndex(*e, "i", count);
        if (t && i) times.emplace_back(*t, *i);
    }
    if (times.empty()) return std::nullopt;
    // The sort is stable and the search runs backwards, so of entries with equal times the last in
    // the list wins.
    std::stable_sort(times.begin(), times.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = times.rbegin(); it != times.rend(); ++it) {
        if (it->first <= f) return FrameChoice{it->second, "h24"};
    }
    return FrameChoice{times.back().second, "h24"};  // the previous evening's last frame
}

std::optional<FrameChoice> bySun(const base::Dict& solar, int count, SunPosition sun) {
    std::optional<std::pair<double, int>> best;
    for (const base::Dict* e : entries(solar, "si")) {
        auto a = number(*e, "a");
        auto z = number(*e, "z");
        auto i = validIndex(*e, "i", count);
        if (!a || !z || !i) continue;
        // The cosine of the angle between the entry's direction and the sun: 1 when they coincide,
        // -1 when opposite. The largest score is the nearest position, and azimuths 359 and 1
        // count as 2 degrees apart without special handling.
        const double score = std::sin(*a * kRad) * std::sin(sun.alt * kRad) +
                             std::cos(*a * kRad) * std::cos(sun.alt * kRad) *
                                 std::cos((*z - sun.az) * kRad);
        // The strict comparison keeps the earlier entry on a tie.
        if (!best || score > best->first) best = {score, *i};
    }
    if (!best) return std::nullopt;
    char how[64];
    std::snprintf(how, sizeof how, "solar, sun %.0f° az %.0f°", sun.alt, sun.az);
    return FrameChoice{best->second, how};
}

}  // namespace

FrameMetadata decodeFrameMetadata(const std::vector<std::pair<std::string, std::string>>& tags) {
    FrameMetadata m;
    for (const auto& [name, text] : tags) {
        std::optional<base::Dict>* slot = name == "apr"     ? &m.apr
                                          : name == "h24"   ? &m.h24
                                          : name == "solar" ? &m.solar
                                                            : nullptr;
        if (!slot) continue;
        // A text that fails to decode leaves an earlier good tag of the same name in place.
        if (auto d = decodeTag(text)) *slot = std::move(d);
    }
    return m;
}

// A plain text scan, not an XML parse: entities in the text are passed on undecoded.
std::vector<std::pair<std::string, std::string>> xmpDesktopTags(std::string_view xmp) {
    std::vector<std::pair<std::string, std::string>> tags;
    constexpr std::string_view kPrefix = "apple_desktop:";
    for (std::size_t pos = xmp.find(kPrefix); pos != std::string_view::npos;
         pos = xmp.find(kPrefix, pos + 1)) {
        const std::size_t nameStart = pos + kPrefix.size();
        std::size_t nameEnd = nameStart;
        // The cast matters because isalnum is undefined for negative values, which bytes above 127
        // can be as plain char.
        while (nameEnd < xmp.size() && std::isalnum(static_cast<unsigned char>(xmp[nameEnd])))
            ++nameEnd;
        const std::string name(xmp.substr(nameStart, nameEnd - nameStart));
        if (nameEnd >= xmp.size()) break;
        // An attribute, name="text", or an element, <name>text</name>.
        const char next = xmp[nameEnd];
        std::size_t from = 0;
        char until = 0;
        if (next == '=' && nameEnd + 1 < xmp.size() && (xmp[nameEnd + 1] == '"' || xmp[nameEnd + 1] == '\'')) {
            from = nameEnd + 2;
            // The closing quote must be of the same kind as the opening one, so a double-quoted
            // text may contain single quotes.
            until = xmp[nameEnd + 1];
        } else if (next == '>' && pos > 0 && xmp[pos - 1] == '<') {
            // Requiring '<' right before the prefix skips closing tags, which have '/' there.
            from = nameEnd + 1;
            until = '<';
        } else {
            continue;
        }
        const std::size_t end = xmp.find(until, from);
        // Without an end mark the text is cut off; the pairs found so far are still returned.
        if (end == std::string_view::npos) break;
        tags.emplace_back(name, std::string(xmp.substr(from, end - from)));
    }
    return tags;
}

SunPosition sunAt(double gmtOffset, double daylightOffset, int dayOfYear, int hour, int minute) {
    // Swings between about -23.44 and 23.44 degrees, in radians, and is zero for day 81, since 81
    // + 284 = 365.
    const double declination =
        0.40910517666747087 * std::sin((dayOfYear + 284) * 2 * M_PI / 365);
    // The earth turns one degree in 240 seconds, so an offset of 3600 gives 15 degrees east. The
    // daylight-saving part is removed first because it moves the clock, not the place.
    const double longitude = (gmtOffset - daylightOffset) / 240;
    // Dividing by 15 turns the longitude into hours. At 15 degrees east, 11:00 GMT gives 1 + 11 -
    // 12 = 0, the solar noon.
    const double hourAngle = (longitude / 15 + hour + minute / 60.0 - 12) * 15 * M_PI / 180;
    const double sinPhi = 0.7431448254773942;
    const double cosPhi = 0.6691306063588582;
    const double sinAlt = std::clamp(std::cos(hourAngle) * std::cos(declination) * cosPhi +
                                         std::sin(declination) * sinPhi,
                                     -1.0, 1.0);
    const double alt = std::asin(sinAlt);
    // The lower bound on the divisor prevents a division by zero near an altitude of 90 degrees,
    // and the clamp keeps rounding errors from making acos return NaN.
    const double cosA = std::clamp((std::sin(declination) - sinAlt * sinPhi) /
                                       std::max(std::cos(alt) * cosPhi, 0.000001),
                                   -1.0, 1.0);
    const double a = std::acos(cosA);
    const double az = hourAngle > 0 ? 2 * M_PI - a : a;
    return {alt / (M_PI / 180), az / (M_PI / 180)};
}

SunPosition sunNow(double secondsSince1970) {
    const auto local = base::LocalCalendar::date(secondsSince1970);
    const double offset = local ? static_cast<double>(local->utcOffset) : 0;
    const double daylight = base::LocalCalendar::daylightSavingOffset(secondsSince1970);
    // The GMT calendar day, hour and minute, by arithmetic on the epoch seconds.
    const auto total = static_cast<long long>(std::floor(secondsSince1970));
    long long days = total / 86400;
    long long rest = total % 86400;
    // Division truncates toward zero, so moments before 1970 need a correction: -1 gives day 0 and
    // rest -1, which become day -1 and rest 86399.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970 (Howard Hinnant's algorithm), then the day of the year.
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);  // from 1 March
    const long long mp = (5 * doy + 2) / 153;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    // The leap day counts from March on: 1 March has doy 0 and becomes day 60 in a common year, 61
    // in a leap year.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Day of the year counted from 1 January.
    const long long dayOfYear = month >= 3 ? doy + 59 + (leap ? 1 : 0) + 1 : doy - 306 + 1;
    return sunAt(offset, daylight, static_cast<int>(dayOfYear), static_cast<int>(rest / 3600),
                 static_cast<int>((rest % 3600) / 60));
}

// The first source that yields an index wins. A tag that is present but has no usable entry does
// not end the search, so an "h24" without times still leaves the sun and the nested appearance
// pairs to try.
std::optional<FrameChoice> dynamicFrame(const FrameMetadata& m, int count, bool dark,
                                        double dayFraction, SunPosition sun) {
    if (auto c = byAppearance(m.apr, "apr", dark, count, false)) return c;
    if (m.h24) {
        if (auto c = byTimeOfDay(*m.h24, count, dayFraction)) return c;
    }
    if (m.solar) {
        if (auto c = bySun(*m.solar, count, sun)) return c;
    }
    if (auto c = byAppearance(m.solar, "solar", dark, count, true)) return c;
    return byAppearance(m.h24, "h24", dark, count, true);
}

double frameBrightness(const gfx::Image& thumbnail) {
    auto bitmap = gfx::BitmapContext::makePixels(16, 16);
    if (!bitmap) return 0.5;
    bitmap->drawImage(thumbnail, {0, 0, 16, 16});
    double sum = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const gfx::PixelRGBA8 p = bitmap->pixel(x, y);
            // The weights add up to 1, so a white pixel adds 255 and a fully white picture ends at
            // 1 after the division by 256 pixels and 255.
            sum += 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
        }
    }
    return sum / 256 / 255;
}

int brightnessChoice(std::span<const std::optional<double>> brightness, bool dark) {
    // Any brightness from 0 to 1 beats these starting values, so the first measured frame is
    // taken. For a dark look, 0.6, none and 0.2 end at index 2; equal values keep the earlier
    // frame.
    double best = dark ? 2.0 : -1.0;
    int chosen = 0;
    const int n = std::min(static_cast<int>(brightness.size()), kMaxCompared);
    for (int i = 0; i < n; ++i) {
        if (!brightness[i]) continue;
        if (dark ? *brightness[i] < best : *brightness[i] > best) {
            best = *brightness[i];
            chosen = i;
        }
    }
    return chosen;
}

}  // namespace tessaline::WallpaperStore
