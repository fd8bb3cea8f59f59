/*
 * Turns doubles into log text through three stateless functions that depend on no locale setup or
 * call order of each other.
 */
#include "main/sensing/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tessaline {

std::string decimalText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // to_chars writes 13 as "13" and 1e+20 with an exponent, so only a bare integer form gains
    // ".0".
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string wholePoints(double value) {
    if (!std::isfinite(value)) return decimalText(value);
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

std::string threeDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

}  // namespace tessaline
