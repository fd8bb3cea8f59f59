// MenuLogoArt: the drawing code of the menu logos. One routine per visual element of each logo
// (a base disc, a ring, a mark, dots, tiles, highlights), the tables they use, the bitmap
// function that renders any drawing into a square image at a scale, and the still composition
// of each logo. The live artwork renders the same routines into its layers once and animates
// the layers; nothing here runs per frame.
//
// Drawing space: a square of 22 × 22 pt with the origin at its centre, x to the right, y
// downwards (−11 to 11 on both axes), antialiased, sRGB. Every routine draws into the context
// it is given and may leave its line settings and colours behind. The generated tables are
// made on first use from fixed seeds. Main thread (the tables: any thread after first use).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/BitmapContext.h"

namespace tessaline::MenuLogoArt {

using Ctx = gfx::BitmapContext;
using Stops = std::vector<std::pair<double, gfx::Color>>;

inline constexpr double box = 22;
inline constexpr double earlyR = 9.6;
inline constexpr double earlyGlowY = 5.16;
inline constexpr gfx::Point earlyStar{0, -5.3};
inline constexpr double nyR = 9;
inline constexpr double nyCY = 0.9;
inline constexpr gfx::Point nyPivot{0, -10.05};
inline constexpr double styleR = 9.6;
inline constexpr double discoR = 9.2;
inline constexpr double discoCY = 0.7;

// The generator of the generated tables: Knuth's MMIX linear congruential generator.
struct LCG {
    std::uint64_t s = 0;
    // The next value in [0, 1): 24 bits of the new state.
    double next();
    double range(double a, double b) { return a + next() * (b - a); }
};

struct GlitterDot {
    double x = 0;
    double y = 0;
    double r = 0;
    std::array<double, 3> color{};
    double ph = 0;  // 0 to 1
};

struct NyDot {
    gfx::Point p;
    bool large = false;  // the three golden dots of the lower row
};

const std::vector<NyDot>& nyDots();
const std::vector<gfx::Point>& nySparks();
const std::vector<gfx::Point>& glitterSparks();
const std::vector<gfx::Point>& discoSparks();
// 140 dots from the seed 7.
const std::vector<GlitterDot>& glitterDots();
// 11 rows of 6 colours from the seed 3.
const std::vector<std::array<std::array<double, 3>, 6>>& discoTiles();

using Draw = std::function<void(Ctx&)>;

// A square bitmap of max(1, round(22 × scale)) pixels with the drawing space set up, `draw`
// called once; none when the bitmap cannot be made.
gfx::ImageRef image(double scale, const Draw& draw);
// The still composition of a logo; a transparent image for an identifier outside the catalog.
gfx::ImageRef still(std::string_view id, double scale);
// Draws the still composition into a context already set up as the drawing space.
void drawStill(Ctx& ctx, std::string_view id);

gfx::Color c(std::uint32_t hex, double alpha = 1);
gfx::Color w(double alpha);
gfx::Gradient gradient(const Stops& stops);
// Fill `path` with a gradient that also paints before its start and after its end.
void fillLinear(Ctx& ctx, const gfx::Path& path, gfx::Point from, gfx::Point to, const Stops& stops);
void fillRadial(Ctx& ctx, const gfx::Path& path, gfx::Point focus, double r0, gfx::Point center,
                double r1, const Stops& stops);

// Paths.
gfx::Path disc(double x, double y, double r);
// Four points at distance r (up, right, down, left) alternating with inner points at 0.28 r.
gfx::Path star8(double x, double y, double r);
// A four-pointed sparkle with concave sides.
gfx::Path sparkle4(double x, double y, double r);
// The sunrise arch scaled by s and moved down by dy, with the horizon line when `base`.
gfx::Path markPath(double s, double dy, bool base);
void shadowDisc(Ctx& ctx, double r, double cy);

// Elements.
void earlyBase(Ctx& ctx);
void earlyMark(Ctx& ctx);
void earlyGlow(Ctx& ctx);
void earlyStarArt(Ctx& ctx);
void earlyShine(Ctx& ctx);
void nyLoop(Ctx& ctx);
void nyBall(Ctx& ctx);
void nyDot(Ctx& ctx, int i);
void nyGlint(Ctx& ctx);
void nySpark(Ctx& ctx, int i);
void nyCap(Ctx& ctx);
void neonBase(Ctx& ctx);
void neonRingGlow(Ctx& ctx);
void neonRingCore(Ctx& ctx);
void neonArcGlow(Ctx& ctx);
void neonArcCore(Ctx& ctx);
void retroBase(Ctx& ctx);
// The dark stripes of the lower half; the phase (0 to 1) moves them down one spacing.
void retroStripes(Ctx& ctx, double phase);
void retroRim(Ctx& ctx);
void glitterBase(Ctx& ctx);
void glitterDotsArt(Ctx& ctx, double phase);
void glitterRim(Ctx& ctx);
void discoHanger(Ctx& ctx);
// The mirror tiles, the ball turned by phase × 90°.
void discoTilesArt(Ctx& ctx, double phase);
void discoShade(Ctx& ctx);

// The rectangles retroStripes adds at a phase, in order (for the tests and the sheets).
std::vector<gfx::Rect> retroStripeRects(double phase);

}  // namespace tessaline::MenuLogoArt
