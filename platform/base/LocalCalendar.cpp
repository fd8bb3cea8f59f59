#include "platform/base/LocalCalendar.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace base {

namespace {

// A NaN, infinite or absurdly distant date must not reach time_t: it counts as 1970 or the
// edge of a range the C library can still put into a year.
std::time_t toTimeT(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    constexpr double kLimit = 1.0e13;
    return static_cast<std::time_t>(std::clamp(seconds, -kLimit, kLimit));
}

std::optional<std::tm> localTm(double seconds) {
    ::tzset();  // Follow changes of $TZ within the process.
    const std::time_t t = toTimeT(seconds);
    std::tm parts{};
    if (::localtime_r(&t, &parts) == nullptr) return std::nullopt;
    return parts;
}

std::string trimmed(std::string text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// "/usr/share/zoneinfo/Europe/Berlin" names the zone "Europe/Berlin".
std::string zoneFromPath(const std::string& path) {
    const std::string marker = "zoneinfo/";
    const auto at = path.find(marker);
    return at == std::string::npos ? path : path.substr(at + marker.size());
}

}  // namespace

std::optional<LocalDate> LocalCalendar::date(double secondsSince1970) {
    const auto parts = localTm(secondsSince1970);
    if (!parts) return std::nullopt;
    LocalDate local;
    local.year = parts->tm_year + 1900;
    local.month = parts->tm_mon + 1;
    local.day = parts->tm_mday;
    local.dayOfYear = parts->tm_yday + 1;
    local.hour = parts->tm_hour;
    local.minute = parts->tm_min;
    local.second = parts->tm_sec;
    local.utcOffset = parts->tm_gmtoff;
    local.daylightSaving = parts->tm_isdst > 0;
    return local;
}

std::optional<double> LocalCalendar::startOfDay(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    if (year < -100000 || year > 100000) return std::nullopt;
    ::tzset();
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_isdst = -1;  // the zone decides whether saving is in force that day
    const std::time_t t = ::mktime(&parts);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime rolls 31 April over into May: such a day does not exist.
    if (parts.tm_mon != month - 1 || parts.tm_mday != day) return std::nullopt;
    return static_cast<double>(t);
}

double LocalCalendar::daylightSavingOffset(double secondsSince1970) {
    const auto now = localTm(secondsSince1970);
    if (!now || now->tm_isdst <= 0) return 0;
    // The standard offset is the one in force at some moment of the year without saving.
    constexpr double kDay = 86400;
    for (double shift : {-182 * kDay, 182 * kDay, -91 * kDay, 91 * kDay}) {
        const auto other = localTm(secondsSince1970 + shift);
        if (other && other->tm_isdst == 0) {
            return static_cast<double>(now->tm_gmtoff - other->tm_gmtoff);
        }
    }
    return 0;
}

std::string LocalCalendar::zoneIdentifier() {
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
        std::string id = tz;
        if (id.front() == ':') id.erase(0, 1);
        return zoneFromPath(id);
    }
    if (std::ifstream file("/etc/timezone"); file) {
        std::string id;
        std::getline(file, id);
        id = trimmed(id);
        if (!id.empty()) return id;
    }
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/etc/localtime", error);
    if (!error && target.string().find("zoneinfo/") != std::string::npos) {
        return zoneFromPath(target.string());
    }
    return "UTC";
}

}  // namespace base
