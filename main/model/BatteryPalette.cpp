/*
 * Blends fixed three-colour sets to match a charge level. The level picks a pair of neighbouring
 * sets and a weight, and the blend then works slot by slot. The sets are built once and shared by
 * reference, while each computed palette is a new vector.
 */
#include "main/model/BatteryPalette.h"

#include <algorithm>

namespace tessaline {

namespace {

std::vector<RGB> mixed(const std::vector<RGB>& from, const std::vector<RGB>& to, double t) {
    std::vector<RGB> colors;
    // The shorter list sets the length, so neither index runs past its end.
    for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
        colors.push_back(from[i].mix(to[i], t));
    }
    return colors;
}

}  // namespace

const std::vector<RGB>& BatteryPalette::red() {
    static const std::vector<RGB> colors{RGB::fromHex(0xFF3B30), RGB::fromHex(0xFF6B6B),
                                         RGB::fromHex(0xC62828)};
    return colors;
}

const std::vector<RGB>& BatteryPalette::amber() {
    static const std::vector<RGB> colors{RGB::fromHex(0xFF9F0A), RGB::fromHex(0xFFD60A),
                                         RGB::fromHex(0xFF7A00)};
    return colors;
}

const std::vector<RGB>& BatteryPalette::green() {
    static const std::vector<RGB> colors{RGB::fromHex(0x30D158), RGB::fromHex(0x34C759),
                                         RGB::fromHex(0x00C7BE)};
    return colors;
}

std::vector<RGB> BatteryPalette::palette(double level) {
    if (level <= 0.2) return red();
    // The weight runs from 0 to 1 across this band: level 0.35 gives 0.15 / 0.3, or 0.5.
    if (level <= 0.5) return mixed(red(), amber(), (level - 0.2) / 0.3);
    // Starts again from amber, where the band below ended. The cap holds the weight at 1 from
    // level 0.8 up, where the quotient would exceed it.
    return mixed(amber(), green(), std::min((level - 0.5) / 0.3, 1.0));
}

}  // namespace tessaline
