/*
 * Turns the measured menu end, status start and notch of one bar into a consistent layout, and
 * stretches that layout to other widths. The menu end is settled first, then the status start,
 * then the hero and islands, because each step builds on the ones before it.
 */
#include "main/model/BarGeometry.h"

#include <algorithm>

namespace tessaline {

namespace {

constexpr double kMinMenuEnd = 60;
constexpr double kMaxMenuEndShare = 0.6;
constexpr double kStatusMargin = 40;
constexpr double kMinMiddle = 40;
constexpr double kNotchGap = 6;
constexpr double kHeroShare = 0.55;
constexpr double kMinHeroStretch = 80;
constexpr double kNotchKeepOut = 30;
constexpr double kNotchHeroShift = 60;

// The middle of a free stretch wide enough to hold a scene's feature.
std::optional<double> heroIn(double from, double to) {
    // A stretch of exactly 80 pt is still too narrow; the caller then falls back to 55% of the
    // width.
    if (to - from > kMinHeroStretch) return (from + to) / 2;
    return std::nullopt;
}

}  // namespace

// For width 1440, menu end 480, status start 1040 and no notch, the ends stay as measured, the
// hero lands at 760 and the islands span 5 to 480 and 1038 to 1435.
BarGeometry BarGeometry::make(double width, double height, double leftEnd, double rightStart,
                              std::optional<Range> notch) {
    double m = std::min(kMaxMenuEndShare * width, std::max(kMinMenuEnd, leftEnd));
    double r = std::min(width - kStatusMargin, rightStart);
    if (r <= m + kMinMiddle) r = m + kMinMiddle;

    const double fallbackHero = kHeroShare * width;
    bool notchSplits = false;
    if (notch) {
        const double a = notch->lower;
        const double b = notch->upper;
        // Menus that end before the notch's right edge are cut short of it; menus that run
        // past the notch keep their end.
        if (m < b) m = std::min(a - kNotchGap, m);
        // Needs the final menu end: menus running past the notch push the status start at least 40
        // pt beyond them, and the notch then no longer splits the free middle.
        r = std::max({b + kNotchGap, m + kMinMiddle, r});
        notchSplits = a > m && b < r;
    }

    double hero = fallbackHero;
    if (notchSplits) {
        const double a = notch->lower;
        const double b = notch->upper;
        const bool leftWider = a - m >= r - b;
        hero = (leftWider ? heroIn(m, a) : heroIn(b, r)).value_or(fallbackHero);
    } else {
        hero = heroIn(m, r).value_or(fallbackHero);
    }

    if (notch) {
        const double a = notch->lower;
        const double b = notch->upper;
        // A hero within 30 pt of the notch moves 60 pt past its right edge if there is room there,
        // otherwise 60 pt to its left, but not under the menus.
        if (a - kNotchKeepOut < hero && hero < b + kNotchKeepOut) {
            if (r >= b + kNotchKeepOut) {
                hero = std::min(b + kNotchHeroShift, r);
            } else {
                hero = a - kNotchHeroShift;
                if (m > a - kNotchHeroShift) hero = m;
            }
        }
    }

    double leftUpper = std::max(110.0, m);
    if (notch) leftUpper = std::min(leftUpper, notch->lower - 10);
    const Range leftIsland = Range::ordered(5, leftUpper);

    Range rightIsland = Range::ordered(r - 2, width - 5);
    // The status start may be only 6 pt past the notch, while the island keeps 10 pt away.
    if (notch && notch->upper + 10 > rightIsland.lower) {
        rightIsland = Range::ordered(notch->upper + 10, width - 5);
    }

    return {width, height, m, r, notch, hero, leftIsland, rightIsland};
}

BarGeometry BarGeometry::scaled(double toWidth, double toHeight) const {
    // The floor of 1 avoids dividing by zero for a default-made geometry.
    const double s = toWidth / std::max(width, 1.0);
    auto scale = [s](const Range& range) {
        return Range::ordered(range.lower * s, range.upper * s);
    };
    BarGeometry out = *this;
    out.width = toWidth;
    out.height = toHeight;
    out.leftEnd = leftEnd * s;
    out.rightStart = rightStart * s;
    out.heroX = heroX * s;
    if (notch) out.notch = scale(*notch);
    out.leftIsland = scale(leftIsland);
    out.rightIsland = scale(rightIsland);
    return out;
}

TextZones BarGeometry::zones() const {
    const double w = std::max(width, 1.0);
    return {leftEnd / w, rightStart / w};
}

}  // namespace tessaline
