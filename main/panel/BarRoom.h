// BarRoom: the free room on the menu bar between the application menus, the notch and the
// status icons, the room a pet needs there, and the warnings the editor's pet and banner sections
// show when the pet or the banner does not fit. The warnings are computed afresh from the model
// at every evaluation and never write anything.
//
// `simWidest` is a developer simulation (the panel snapshot tool sets it for one render): while
// it holds a value it is taken as the widest free span instead of the measured one.
//
// Main thread only: the simulation is plain process-wide state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/model/BannerStyle.h"
#include "main/model/BarGeometry.h"

namespace tessaline {

class BarModel;

namespace BarRoom {

// The free spans of the bar, left to right (possibly none).
std::vector<BarGeometry::Range> zones(const BarGeometry& geometry);
// `simWidest` when set, else the width of the widest free span, else 0.
double widest(const BarGeometry& geometry);
// The room a pet of the size factor `size` (1 is normal) needs on a bar of that height.
double petNeed(const BarGeometry& geometry, double size);

// The warnings: none when the pet (or the banner) fits or is not shown.
std::optional<std::string> petNotice(const BarModel& model);
std::optional<std::string> bannerNotice(const BarModel& model);

// The banner's font size at the bar height: height × 0.6, halves away from zero.
double bannerNaturalSize(double barHeight);
// The width of `text` set in one line in the banner style's font at `size` (the pixel style is
// measured at its native size and scaled by 1.5).
double bannerTextWidth(BannerStyle style, std::string_view text, double size);

std::optional<double>& simWidest();

}  // namespace BarRoom

}  // namespace tessaline
