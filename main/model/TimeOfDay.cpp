/*
 * Derives the look of the sky from a date. The palette and the label work on the minute of the
 * local day, the palette by blending between neighbouring key frames. Sunrise and sunset come from
 * the day of the year, a latitude guessed from the time zone and the daylight-saving offset, and
 * the last result is kept in a single cache slot. The moon's phase needs only the absolute time.
 */
#include "main/model/TimeOfDay.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/base/Clock.h"
#include "platform/base/LocalCalendar.h"

namespace tessaline {

namespace {

constexpr double kPi = std::numbers::pi;

struct SunCacheEntry {
    std::int64_t key;
    SunTimes value;
};

// One slot, main thread only.
std::optional<SunCacheEntry>& sunCache() {
    static std::optional<SunCacheEntry> cache;
    return cache;
}

// The ten-minute bucket; a non-finite date counts as 1970 rather than reach an integer.
std::int64_t bucket(double date) {
    if (!std::isfinite(date)) return 0;
    // The clamp keeps the quotient within the range of the integer. Dates 1200 and 1799 both give
    // 2, and 1800 gives 3.
    return static_cast<std::int64_t>(std::clamp(date / 600.0, -1.0e15, 1.0e15));
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

// The minutes must rise strictly, since palette() divides by their differences. The frame at 1440
// repeats the one at 0 so that the colours do not jump at midnight.
const std::array<TimeOfDay::Key, 9>& TimeOfDay::keys() {
    static constexpr std::array<Key, 9> frames{{
        {0, {0x0B0B2B, 0x1B1F5E, 0x2A0E4A}},
        {330, {0x1B1F5E, 0x6A3093, 0xA044FF}},
        {420, {0xFF9A8B, 0xFF6A88, 0xFFD194}},
        {600, {0x56CCF2, 0x2F80ED, 0x8EE7F7}},
        {900, {0x4FC3F7, 0x26C6DA, 0x80DEEA}},
        {1110, {0xFF7E5F, 0xFEB47B, 0xD9539E}},
        {1230, {0x41295A, 0x6A3093, 0x2F0743}},
        {1350, {0x0F0C29, 0x302B63, 0x24243E}},
        {1440, {0x0B0B2B, 0x1B1F5E, 0x2A0E4A}},
    }};
    return frames;
}

double TimeOfDay::minutes(double date) {
    const auto local = base::LocalCalendar::date(date);
    if (!local) return 0;
    // 14:30:30 gives 870.5.
    return local->hour * 60.0 + local->minute + local->second / 60.0;
}

SunTimes TimeOfDay::sunTimes(double date) {
    const std::int64_t key = bucket(date);
    auto& cache = sunCache();
    if (cache && cache->key == key) return cache->value;
    const SunTimes value = computeSunTimes(date);
    cache = SunCacheEntry{key, value};
    return value;
}

double TimeOfDay::latitude(std::string_view zone) {
    if (zone.starts_with("Europe/")) return 50;
    if (zone.starts_with("America/")) {
        for (std::string_view south :
             {"Argentina", "Sao_Paulo", "Santiago", "Montevideo", "Lima", "Asuncion"}) {
            // A substring search, because Argentine zones have a third part, as in
            // America/Argentina/Buenos_Aires. The negative latitude turns the seasons round.
            if (contains(zone, south)) return -30;
        }
        return 38;
    }
    if (zone.starts_with("Asia/")) return 32;
    if (zone.starts_with("Australia/")) return -33;
    if (zone.starts_with("Africa/")) return 5;
    return contains(zone, "Auckland") ? -40 : 45;
}

SunTimes TimeOfDay::computeSunTimes(double date) {
    const auto local = base::LocalCalendar::date(date);
    // Without a local date the day is 172, which is 21 June in a common year.
    return sunTimesAt(latitude(base::LocalCalendar::zoneIdentifier()),
                      local ? local->dayOfYear : 172,
                      base::LocalCalendar::daylightSavingOffset(date));
}

// Takes the hour angle at which the sun reaches the horizon and lays it on both sides of solar
// noon. Latitude 50, day 81 and no saving offset give declination 0, an hour angle of about 91.3°
// and noon at minute 727.53, so rise is about 0.252 (06:02) and set about 0.759 (18:13).
SunTimes TimeOfDay::sunTimesAt(double latitudeDegrees, double n, double savingSeconds) {
    const double lat = latitudeDegrees * kPi / 180;
    const double declination = std::sin((284 + n) * 2 * kPi / 365) * 23.44 * kPi / 180;
    constexpr double kSinHorizon = -0.014485726138606464;  // sin(-0.83°)
    // Past ±1 the sun does not cross the horizon that day and acos would return NaN. The clamp
    // yields 0° when it stays down and 180° when it stays up.
    const double cosH = std::clamp((kSinHorizon - std::sin(lat) * std::sin(declination)) /
                                       (std::cos(lat) * std::cos(declination)),
                                   -1.0, 1.0);
    const double hourAngle = std::acos(cosH) * 180 / kPi;
    const double b = (n - 81) * 2 * kPi / 364;
    // Minutes to add to 720, so positive when the sun runs late.
    const double equationOfTime = 1.5 * std::sin(b) + 7.53 * std::cos(b) - 9.87 * std::sin(2 * b);
    // No longitude correction: the sun culminates at noon standard time of the zone.
    const double noon = 720 + equationOfTime + savingSeconds / 60;
    // The sun moves one degree in four minutes. The fractions are not clamped: on day 172 with the
    // sun up throughout and an hour of saving time, set is about 1.04.
    return {(noon - 4 * hourAngle) / 1440, (noon + 4 * hourAngle) / 1440};
}

double TimeOfDay::moonPhase(double date) {
    // Synodic months since the new moon of 6 January 2000, 18:14 UTC.
    const double months = (date - 947182440.0) / 86400.0 / 29.530588853;
    double fraction = months - std::trunc(months);
    // trunc rounds towards zero, so dates before the reference new moon leave a negative rest:
    // -0.25 becomes 0.75.
    if (fraction < 0) fraction += 1;
    return fraction;
}

double TimeOfDay::moonPhase() {
    return moonPhase(base::wallTime());
}

std::vector<RGB> TimeOfDay::palette(double date) {
    const double m = minutes(date);
    const auto& frames = keys();
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        const Key& k1 = frames[i];
        const Key& k2 = frames[i + 1];
        // A minute equal to a key frame matches the earlier pair with t = 1, which lands on that
        // frame's own colours.
        if (k1.minute <= m && m <= k2.minute) {
            double t = (m - k1.minute) / (k2.minute - k1.minute);
            // Smoothstep flattens the blend near both key frames: 05:52:30 is a quarter of the way
            // from 330 to 420, and 0.25 becomes about 0.156.
            t = t * t * (3 - 2 * t);
            std::vector<RGB> colors;
            for (std::size_t j = 0; j < k1.colors.size(); ++j) {
                colors.push_back(RGB::fromHex(k1.colors[j]).mix(RGB::fromHex(k2.colors[j]), t));
            }
            return colors;
        }
    }
    std::vector<RGB> colors;
    for (std::uint32_t hex : frames.front().colors) colors.push_back(RGB::fromHex(hex));
    return colors;
}

std::string_view TimeOfDay::label(double date) {
    const double m = minutes(date);
    // Each bound belongs to the later part, so 05:30 is already morning. Night appears twice
    // because it runs across midnight.
    if (m < 330) return "ночь";
    if (m < 600) return "утро";
    if (m < 1080) return "день";
    if (m < 1290) return "вечер";
    return "ночь";
}

}  // namespace tessaline
