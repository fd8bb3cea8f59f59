/*
 * Holds the ramps as compact rows of plain numbers and turns one into a LightRamp on request. A
 * lookup goes from identifier to row, then copies the weight and converts each hex colour. The
 * table is built once, on the first lookup that has an identifier, and is only read after that;
 * the caller owns the ramp it receives.
 */
#include "main/model/LightRamps.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tessaline {

namespace {

// The weight comes first, then pairs of position and 0xRRGGBB colour. Rows differ in their number
// of stops, from two to four.
struct RampRow {
    double keep;
    std::vector<std::pair<double, std::uint32_t>> stops;
};

const std::map<std::string, RampRow, std::less<>>& table() {
    // Stops must be written in ascending position within 0 to 1, because they are copied without
    // sorting or checking. Identifiers must be unique: the map would keep only one of two rows
    // with the same key, without an error.
    static const std::map<std::string, RampRow, std::less<>> rows{
        {"absflow", {0.85, {{0.1, 0xD3DEF8}, {0.3, 0xB2C3EC}, {0.65, 0x6E85C7}}}},
        {"absmesh", {0.4, {{0.19, 0x6692E0}, {0.46, 0xC495D7}, {0.63, 0xFFC3CA}}}},
        {"absprism", {1, {{0.04, 0xE9FFFE}, {0.24, 0xD8F0FF}, {0.48, 0xB0B4E8}, {0.75, 0x8A7CCC}}}},
        {"caustics", {0.2, {{0.31, 0x4DBFCD}, {0.47, 0x6BDFDD}, {0.7, 0xD1F6EF}}}},
        {"chrome", {0.6, {{0.03, 0x738C97}, {0.3, 0xB5CACF}, {0.55, 0xD69D86}, {0.85, 0xEDE6DD}}}},
        {"comets", {0.1, {{0.085, 0x857BC2}, {0.27, 0xEBC9DF}, {0.55, 0xFBF4EE}}}},
        {"eqclassic", {1, {{0, 0xE7E7F0}, {1, 0x6744C5}}}},
        {"eqled", {1, {{0, 0xEAE7E2}, {1, 0x8A5800}}}},
        {"eqmirror", {1, {{0, 0xE2E9F0}, {1, 0x006AC5}}}},
        {"eqsilk", {1, {{0, 0xF0E5E5}, {1, 0xB92846}}}},
        {"eqsparks", {1, {{0, 0xEFE6E0}, {1, 0xB55000}}}},
        {"eqwave", {1, {{0, 0xE2E9EE}, {1, 0x006DB0}}}},
        {"fogforest", {0, {{0.25, 0x7D937B}, {0.5, 0xB2C3A9}, {0.76, 0xE2ECD3}, {0.9, 0xF9F4EA}}}},
        {"halftone", {0.9, {{0.2, 0xFCB4C8}, {0.45, 0xA63C68}, {0.8, 0xE0603F}}}},
        {"holo", {0.95, {{0.26, 0xA99BDA}, {0.42, 0xC9B8E8}, {0.72, 0xE8DDF0}}}},
        {"jellyfish", {0.3, {{0.08, 0x3E9EAE}, {0.17, 0xB4E6E6}, {0.42, 0xF3E8FA}}}},
        {"livesky", {0, {{0.07, 0x5BB4CB}, {0.22, 0x8BD1DD}, {0.6, 0xB8E2E5}, {0.9, 0xEEEAE2}}}},
        {"moon", {0.2, {{0.078, 0x6FA8C5}, {0.11, 0x7AC4F4}, {0.27, 0xBAE8FF}, {0.95, 0xFFFDFB}}}},
        {"nightcity",
         {0.85, {{0.09, 0xCA97AC}, {0.15, 0xDCA6A7}, {0.31, 0xFBDFC3}, {0.85, 0xE6B774}}}},
        {"pxcity", {0.2, {{0.065, 0xC47C60}, {0.1, 0xE6A385}, {0.14, 0x9CCDF0}, {0.85, 0xFFF1CF}}}},
        {"pxforest",
         {0.3, {{0.1, 0x739F6A}, {0.125, 0xE6E8BA}, {0.36, 0xA5C18A}, {0.62, 0xFFF8DC}}}},
        {"pxharbor",
         {0.8, {{0.135, 0x9C7BD0}, {0.27, 0xF7AEE6}, {0.44, 0xFCE1DF}, {0.8, 0xF3F0E6}}}},
        {"pxsunset", {0.75, {{0.18, 0xBE8060}, {0.45, 0xB4C680}, {0.85, 0xDBFFE8}}}},
        {"pxtrain",
         {0.45, {{0.135, 0x6E8CC6}, {0.205, 0xF0D3B4}, {0.266, 0xA5ACDC}, {0.85, 0xFFF6E6}}}},
        {"pxwinter",
         {0.6, {{0.15, 0x5C86D8}, {0.305, 0xB4C6FF}, {0.335, 0xD06143}, {0.6, 0xEEF1F8}}}},
        {"retro", {0.45, {{0.21, 0xFBDDBB}, {0.38, 0xD9503E}, {0.75, 0xEE8A3A}, {0.95, 0xF6C25A}}}},
        {"topo", {1, {{0.15, 0xCAE091}, {0.23, 0xBED98B}, {0.5, 0x317CC6}}}},
    };
    return rows;
}

}  // namespace

// For "eqled" the result has keep 1 and two stops, 0xEAE7E2 at position 0 and 0x8A5800 at position
// 1.
std::optional<LightRamp> LightRamps::value(const std::optional<std::string>& themeID) {
    if (!themeID) return std::nullopt;
    const auto& rows = table();
    const auto found = rows.find(*themeID);
    // An unlisted theme gives no ramp at all, which callers can tell apart from a ramp whose keep
    // is 0, as "fogforest" has.
    if (found == rows.end()) return std::nullopt;
    LightRamp ramp;
    ramp.keep = found->second.keep;
    // Appends in row order, which carries the ascending order over to the ramp.
    for (const auto& [at, hex] : found->second.stops) ramp.stops.push_back({at, RGB::fromHex(hex)});
    return ramp;
}

}  // namespace tessaline
