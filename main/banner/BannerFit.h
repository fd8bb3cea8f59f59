// How the banner's text fits its zone of the menu bar: the font and size from the bar height,
// the pixel style's block size, shrinking the type (or the blocks) until the text fits, and
// cutting it with "…" when even the smallest size is too wide. Part of the banner's art
// (BannerArt); the banner layer asks once per rebuild. Main thread only (fonts); every function
// is pure apart from registering the shipped fonts on first use.
#pragma once

#include <string>

#include "main/model/BannerStyle.h"
#include "platform/text/Font.h"

namespace tessaline::BannerArt {

// The font size a style starts at on a bar: round(bar height × the style's factor), halves away
// from zero.
double startSize(BannerStyle style, double barHeight);

// The pixel style's type: its size in points and its block size (points per drawn pixel), the
// step the block shrinks by (one device pixel) and the least block allowed.
struct PixelBlock {
    double size = 10;
    double block = 2;
    double step = 1;
    double floor = 2;
};
// With the shipped pixel font (`font` has a pixel grid) the letters stand about 0.46 of the bar
// high, whole device pixels per block, leaving 3 points above and below; any other font is drawn
// at 10 points (8 below a bar of 29) in blocks of 2.
PixelBlock pixelBlock(const text::Font& font, double barHeight, double scale);

// The text as the banner sets it.
struct Fit {
    std::string shown;  // the text drawn, possibly ending in "…"
    text::Font font = text::Font::system(13);
    double kern = 0;           // extra width of every word gap
    double stroke = 0;         // room for meme's outline, points
    double magnification = 1;  // points per drawn pixel: the pixel block, else 1
};

// Fits `shown` (trimmed, and in capitals for meme) into a zone `zoneWidth` points wide on a bar
// `barHeight` points high: 8 points free at each end and 2 above and below the ink. Sizes stop
// at 9 points; then the text loses characters from its end until it fits with "…" (never fewer
// than one before it).
Fit fit(BannerStyle style, const std::string& shown, double barHeight, double zoneWidth,
        double scale);

}  // namespace tessaline::BannerArt
