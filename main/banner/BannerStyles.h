// BannerStyles: everything about a banner style that depends on the look alone, beside the
// stored raw value of BannerStyle (main/model): its titles, the font the text is set in, the
// factor that turns the menu-bar height into a font size, and the pixel grid of the pixel look.
// The banner layer asks for the font and size at every rebuild; the banner editor's chips show
// the title and a sample in the style's font.
//
// Fonts: each style tries its own shipped font first ("TessNeon" ...), then macOS fonts by
// PostScript name (found here only when a face of that name is installed), skipping every font
// that is missing or lacks a letter or digit of the text; when none fits, the system font in the
// style's weight. The shipped fonts are registered on the first font request (BundledFonts).
//
// Main thread only: the developer overrides are plain process-wide state.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/model/BannerStyle.h"
#include "platform/text/Font.h"

namespace tessaline::BannerStyles {

// The size in points at which one pixel of the shipped pixel font falls on one grid step.
inline constexpr double pixelNative = 10;

// "banner." + raw value, translated, with the Russian title as default.
std::string title(BannerStyle style);
std::string_view titleRU(BannerStyle style);

// Font size in points = menu-bar height × factor (the banner layer rounds it).
double sizeK(BannerStyle style);

// The PostScript names tried in order: the shipped font, then the macOS fonts.
const std::vector<std::string>& fontNames(BannerStyle style);
// The font that draws this style at `size` for `text` (empty: any existing font fits). Registers
// the shipped fonts first.
text::Font font(BannerStyle style, double size, std::string_view text = {});
// The first of `names` that exists and covers `text`; none when no name fits.
std::optional<text::Font> firstFitting(const std::vector<std::string>& names, double size,
                                       std::string_view text);
// The system font the style falls back to: medium for neon, semibold for hand (both in the
// rounded design, which here is the plain face of that weight), heavy for every other style.
text::Font fallback(BannerStyle style, double size);

// Whether the font has a glyph for every letter, mark and digit of the text; spaces,
// punctuation, symbols and emoji do not count, so such a text (and the empty one) is covered.
bool covers(const text::Font& font, std::string_view text);

// Registers the fonts of the bundle's "Fonts" folder, once per process.
void registerBundledFonts();

// The grid step in points of a font drawn on a pixel grid (the shipped pixel font at any size),
// or none for ordinary type.
std::optional<double> pixelGrid(const text::Font& font);

// Developer builds only (the banner contact sheet tries other fonts): a PostScript name per
// style that replaces the style's list, and the grid size of the pixel style's replacement.
std::map<BannerStyle::Case, std::string>& devFont();
std::optional<double>& devPixelSize();

}  // namespace tessaline::BannerStyles
