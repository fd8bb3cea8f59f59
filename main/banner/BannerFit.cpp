/*
 * Finds the largest type that lets a text fit the zone and the bar, and cuts the text when no size
 * does. fit() builds one Fit and passes it by reference through the helpers, which change its
 * font, spacing, block size or text in place. The pixel style keeps its font size and shrinks its
 * blocks; the other styles shrink the type. Both paths then meet at the same width check, which
 * decides on the "…".
 */
#include "main/banner/BannerFit.h"

#include <algorithm>
#include <cmath>

#include "main/banner/BannerStyles.h"
#include "main/banner/BannerText.h"
#include "main/model/UnicodeText.h"
#include "platform/text/Unicode.h"

namespace tessaline::BannerArt {

namespace {

constexpr double kSmallest = 9;

// Meme's wide word gaps and the room its outline takes, both from the point size.
void memeSpacing(Fit& f) {
    // At 20 points the stroke is 2.2 × 2 = 4.4 and the kern 1.6 + 4.4 = 6; at 9 points the minimum
    // of 1 applies, giving a stroke of 2.
    f.stroke = std::max(f.font.size() * 0.11, 1.0) * 2;
    f.kern = f.font.size() * 0.08 + f.stroke;
}

double widthOf(const std::string& text, const Fit& f) {
    return attributed(text, f.font, f.kern).width();
}

bool fitsWidth(const std::string& text, const Fit& f, double room) {
    return f.magnification * (widthOf(text, f) + f.stroke) <= room;
}

// Shrinks the type by whole points until the text fits the zone and the bar.
void shrinkType(Fit& f, BannerStyle style, double barHeight, double room) {
    const bool meme = style == BannerStyle::meme;
    for (;;) {
        // Both values depend on the font size, so they are worked out again before each
        // measurement.
        if (meme) memeSpacing(f);
        const double inkHeight = ink(f.shown, f.font, f.kern).height();
        const bool fits =
            fitsWidth(f.shown, f, room) && inkHeight + f.stroke <= barHeight - 4;
        // A start size already at or below 9 points is kept, fitting or not; fit() then checks the
        // width again.
        if (fits || f.font.size() <= kSmallest) return;
        f.font = BannerStyles::font(style, f.font.size() - 1, f.shown);
    }
}

// Shrinks the pixel blocks by device pixels until the text fits the zone.
void shrinkBlocks(Fit& f, const PixelBlock& block, double room) {
    // Measured once, in drawn pixels: the font stays the same here, so the block size alone
    // changes the width.
    const double width = widthOf(f.shown, f);
    while (f.magnification * width > room && f.magnification - block.step >= block.floor)
        f.magnification -= block.step;
}

// Drops characters from the end until the rest and "…" fit, then adds the "…".
void ellipsize(Fit& f, double room) {
    static const std::string kEllipsis = "…";
    for (;;) {
        const std::u16string u = text::toUTF16(f.shown);
        const auto clusters = text::graphemeClusters(u);
        // Whole grapheme clusters go, so a combined character is never split. One cluster stays
        // even if it is too wide with the "…".
        if (clusters.size() < 2 || fitsWidth(f.shown + kEllipsis, f, room)) break;
        f.shown = text::toUTF8(u.substr(0, static_cast<std::size_t>(clusters.back().start)));
    }
    // Trimming closes the gap a cut can leave: "Hello " becomes "Hello…".
    f.shown = trimmedWhitespaceAndNewlines(f.shown) + kEllipsis;
}

}  // namespace

double startSize(BannerStyle style, double barHeight) {
    return std::round(barHeight * BannerStyles::sizeK(style));
}

PixelBlock pixelBlock(const text::Font& font, double barHeight, double scale) {
    const auto grid = BannerStyles::pixelGrid(font);
    const double size = grid ? *grid : (barHeight >= 29 ? 10 : 8);
    const double step = 1 / std::max(std::round(scale), 1.0);
    if (!grid) return {.size = size, .block = 2, .step = step, .floor = 2};
    const double hH = std::max(ink("H", font.withSize(size)).height(), 3.0);
    // With a bar of 24, scale 2 and an H 7 high: 24 × 0.46 / 7 / 0.5 + 0.1 = 3.25, rounded to 3
    // steps, so blocks of 1.5 points.
    double m = std::max(step * std::round(barHeight * 0.46 / hH / step + 0.1), 1.0);
    while (hH * m > barHeight - 6 && m - step >= 1) m -= step;
    return {.size = size, .block = m, .step = step, .floor = 1};
}

Fit fit(BannerStyle style, const std::string& shown, double barHeight, double zoneWidth,
        double scale) {
    Fit f{.shown = shown, .font = BannerStyles::font(style, startSize(style, barHeight), shown)};
    const double room = zoneWidth - 16;
    if (style == BannerStyle::pixel) {
        const PixelBlock block = pixelBlock(f.font, barHeight, scale);
        f.font = BannerStyles::font(style, block.size, shown);
        f.magnification = block.block;
        shrinkBlocks(f, block, room);
    } else {
        shrinkType(f, style, barHeight, room);
    }
    if (!fitsWidth(f.shown, f, room)) ellipsize(f, room);
    return f;
}

}  // namespace tessaline::BannerArt
