/*
 * Finds a theme's tint in a fixed table and folds its two numbers into one float. The absence of a
 * tint travels through as an empty optional and ends as a negative number.
 */
#include "main/model/DayHues.h"

#include <cmath>

namespace tessaline {

const std::map<std::string, DayHue>& DayHues::table() {
    static const std::map<std::string, DayHue> tints{
        {"nightcity", {356, 0.16}}, {"comets", {210, 0.11}},   {"livesky", {245, 0.16}},
        {"pxwinter", {229, 0.12}},  {"pxcity", {300, 0.16}},   {"pxharbor", {325, 0.16}},
        {"pxtrain", {285, 0.16}},   {"eqclassic", {11, 0.16}}, {"fogforest", {167, 0.035}},
        {"absprism", {302, 0.07}},  {"topo", {165, 0.13}},     {"pxforest", {140, 0.13}},
        {"eqsilk", {335, 0.15}},    {"cityeq", {20, 0.15}},
    };
    return tints;
}

std::optional<DayHue> DayHues::value(const std::optional<std::string>& themeID) {
    if (!themeID) return std::nullopt;
    const auto& tints = table();
    if (auto entry = tints.find(*themeID); entry != tints.end()) return entry->second;
    return std::nullopt;
}

// A hue of 165 with chroma 0.13 gives 130 * 1000 + 165 = 130165. Hues must stay in 0 to below
// 1000, or they would spill into the chroma digits. Whole results of this size are exact in a
// float.
float DayHues::packed(const std::optional<DayHue>& tint) {
    if (!tint) return -1.0f;
    // Rounded first: 0.07 * 1000 is not exactly 70 in binary.
    return static_cast<float>(std::round(tint->chroma * 1000.0) * 1000.0 + tint->hue);
}

}  // namespace tessaline
