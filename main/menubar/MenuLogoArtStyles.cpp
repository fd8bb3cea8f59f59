// The glitter and disco drawings, the tables and generators of the menu logos and their still
// compositions.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/menubar/MenuLogoArt.h"

namespace tessaline::MenuLogoArt {

namespace {

constexpr double kPi = std::numbers::pi;

void fillColor(Ctx& ctx, const gfx::Path& path, const gfx::Color& color) {
    ctx.setFillColor(color);
    ctx.fill(path);
}

gfx::Color rgb(const std::array<double, 3>& c, double alpha = 1) {
    return gfx::Color::rgba(c[0], c[1], c[2], alpha);
}

std::vector<GlitterDot> makeGlitterDots() {
    constexpr std::array<std::array<double, 3>, 4> kColors{
        {{1, 1, 1}, {1, 0.9, 0.6}, {1, 0.7, 0.9}, {0.75, 0.9, 1.0}}};
    LCG g{.s = 7};
    std::vector<GlitterDot> dots;
    dots.reserve(140);
    for (int i = 0; i < 140; ++i) {
        // The order of the draws from the generator is part of the result: angle, distance,
        // radius, colour, then ph. Adding, removing or swapping one changes the dots that follow.
        const double angle = g.next() * 2 * kPi;
        // The square root spreads the dots evenly over the area instead of crowding them at the
        // centre: a draw of 0.25 gives 4.6, so a quarter of the draws fall within half the radius.
        const double distance = std::sqrt(g.next()) * 9.2;
        const double r = g.range(0.22, 0.55);
        // The index is 0 to 3, as next() stays below 1 and the product below 3.999.
        const auto colour = static_cast<std::size_t>(std::floor(g.next() * 3.999));
        dots.push_back({.x = distance * std::cos(angle), .y = distance * std::sin(angle), .r = r,
                        .color = kColors[colour], .ph = g.next()});
    }
    return dots;
}

std::vector<std::array<std::array<double, 3>, 6>> makeDiscoTiles() {
    LCG g{.s = 3};
    std::vector<std::array<std::array<double, 3>, 6>> rows(11);
    for (auto& row : rows) {
        for (auto& colour : row) {
            // Drawn even for tiles that end up coloured, so that a tile always uses two numbers
            // and changing a threshold leaves the other tiles alone.
            const double grey = g.range(0.45, 0.95);
            const double k = g.next();
            if (k < 0.12) {
                colour = {1, 0.55, 0.85};
            } else if (k < 0.22) {
                colour = {0.5, 0.85, 1};
            } else if (k < 0.28) {
                colour = {0.8, 0.6, 1};
            } else {
                // A slightly blue grey, capped because 0.95 × 1.06 would exceed 1.
                colour = {grey, grey, std::min(grey * 1.06, 1.0)};
            }
        }
    }
    return rows;
}

}  // namespace

double LCG::next() {
    // The multiplication is meant to overflow: unsigned arithmetic wraps modulo 2^64, which is the
    // modulus of the generator.
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // Takes bits 33 to 56, since the lowest bits of such a generator repeat after short periods.
    // The largest result is 16777215 / 16777216, so 1 is never reached.
    return static_cast<double>((s >> 33) & 0xFFFFFF) / 16777216.0;
}

const std::vector<NyDot>& nyDots() {
    static const std::vector<NyDot> dots{{{-5.2, 5.5}, true},
                                         {{0, 5.5}, true},
                                         {{5.2, 5.5}, true},
                                         {{-2.6, -3.4}, false},
                                         {{2.6, -3.4}, false}};
    return dots;
}

const std::vector<gfx::Point>& nySparks() {
    static const std::vector<gfx::Point> points{{3.6, -2.3}, {-4.6, 4.1}, {4.8, 4.5}};
    return points;
}

const std::vector<gfx::Point>& glitterSparks() {
    static const std::vector<gfx::Point> points{{3.4, -3.8}, {-4.2, 2.6}, {2.0, 4.6}, {-2.6, -4.6}};
    return points;
}

const std::vector<gfx::Point>& discoSparks() {
    static const std::vector<gfx::Point> points{{-3.6, -2.9}, {3.0, 1.7}, {-1.0, 5.3}};
    return points;
}

const std::vector<GlitterDot>& glitterDots() {
    static const std::vector<GlitterDot> dots = makeGlitterDots();
    return dots;
}

const std::vector<std::array<std::array<double, 3>, 6>>& discoTiles() {
    static const auto tiles = makeDiscoTiles();
    return tiles;
}

// ---- "glitter": a multicoloured disc covered in twinkling dots

void glitterBase(Ctx& ctx) {
    fillColor(ctx, disc(0, 0, 9.95), gfx::Color::grey(0, 0.3));
    const gfx::Path face = disc(0, 0, styleR);
    fillLinear(ctx, face, {-9.6, -9.6}, {9.6, 9.6},
               {{0, c(0xFF4FAE)}, {0.35, c(0xA35BFF)}, {0.68, c(0x3F8CFF)}, {1, c(0xFFB938)}});
    fillRadial(ctx, face, {-3, -4}, 0, {0, 0}, 11.52, {{0, w(0.25)}, {1, w(0)}});
}

void glitterDotsArt(Ctx& ctx, double phase) {
    ctx.save();
    // A dot can reach 9.2 + 0.55 = 9.75 from the centre, past the face at 9.6.
    ctx.clip(disc(0, 0, styleR));
    for (const auto& d : glitterDots()) {
        // Opacity swings between 0.35 and 1. Raising the phase by 1 only flips the sign of the
        // sine, which fabs removes, so the twinkle loops without a jump. With ph = 0.5, phase 0
        // gives 1 and phase 0.5 gives 0.35.
        const double alpha = std::fabs(std::sin((d.ph * 3 + phase) * kPi)) * 0.65 + 0.35;
        fillColor(ctx, disc(d.x, d.y, d.r), rgb(d.color, alpha));
    }
    ctx.restore();
}

void glitterRim(Ctx& ctx) {
    ctx.setLineWidth(0.6);
    ctx.setStrokeColor(w(0.55));
    ctx.stroke(disc(0, 0, 9.3));
}

// ---- "disco": a mirror ball on a string

void discoHanger(Ctx& ctx) {
    gfx::Path string;
    string.moveTo({0, -11});
    string.lineTo({0, -8.2});
    ctx.setLineWidth(0.6);
    ctx.setStrokeColor(gfx::Color::rgba(0.75, 0.75, 0.8));
    ctx.stroke(string);
    // Painted over the end of the string, which reaches −8.2 inside it. The ball drawn next starts
    // at 0.7 − 9.2 = −8.5 and hides the lower edge of this piece in turn.
    fillLinear(ctx, gfx::Path::rect({-1.4, -9.4, 2.8, 1.3}), {-1.4, 0}, {1.4, 0},
               {{0, c(0x6E7180)}, {0.5, c(0xF2F4FA)}, {1, c(0x5E6170)}});
    fillColor(ctx, disc(0, discoCY, 9.55), gfx::Color::grey(0, 0.3));
    // This dark disc is what shows in the gaps between the tiles, so it must be down before
    // discoTilesArt runs.
    fillColor(ctx, disc(0, discoCY, discoR), gfx::Color::rgba(0.12, 0.12, 0.16));
}

namespace {

// One row of tiles between the latitudes a0 and a1, the ball turned by `rotation`.
void discoRow(Ctx& ctx, int j, double rotation) {
    // Rows are equal steps of latitude from the top (j = 0) to the bottom (j = 10), so they look
    // flatter towards the poles. Row 0 spans −8.5 to about −8.13 and, after a gap of 0.12 at both
    // edges, is about 0.13 high. `j` also indexes discoTiles() and must stay within its 11 rows.
    const double a0 = j * kPi / 11 - kPi / 2;
    const double a1 = a0 + kPi / 11;
    const double y0 = std::sin(a0) * discoR + discoCY;
    const double y1 = std::sin(a1) * discoR + discoCY;
    const double halfWidth = std::cos((a0 + a1) / 2) * discoR;
    const double top = y0 + 0.12;
    const double height = std::max(y1 - y0 - 0.24, 0.01);
    const auto& colours = discoTiles()[static_cast<std::size_t>(j)];
    for (int i = 0; i < 24; ++i) {
        const double b0 = i * kPi / 12 + rotation;
        const double b1 = b0 + kPi / 12;
        const double facing = std::cos((b0 + b1) / 2);
        // The 24 tiles go all the way round; those whose middle is on the far side are skipped.
        if (facing <= 0) continue;
        double x0 = std::sin(b0) * halfWidth;
        double x1 = std::sin(b1) * halfWidth;
        if (x1 < x0) std::swap(x0, x1);
        // Near the edge the tiles shrink to slivers, which are left out below 0.05. Those just
        // above it are narrower than the two gaps, and the max() further down keeps their width
        // positive.
        if (x1 - x0 < 0.05) continue;
        const auto& colour = colours[static_cast<std::size_t>(i % 6)];
        // Brightness falls from 1 for a tile facing the viewer to 0.55 at the edge.
        const double shade = facing * 0.45 + 0.55;
        ctx.setFillColor(gfx::Color::rgba(colour[0] * shade, colour[1] * shade, colour[2] * shade));
        ctx.fillRect({x0 + 0.12, top, std::max(x1 - x0 - 0.24, 0.01), height});
    }
}

}  // namespace

void discoTilesArt(Ctx& ctx, double phase) {
    // One phase is a quarter turn, exactly six tiles of 15°. The colours repeat after six tiles as
    // well, so phase 1 looks like phase 0 and the spin can loop.
    const double rotation = phase * 6 * kPi / 12;
    ctx.save();
    ctx.clip(disc(0, discoCY, discoR));
    for (int j = 0; j < 11; ++j) discoRow(ctx, j, rotation);
    ctx.restore();
}

void discoShade(Ctx& ctx) {
    // Goes over the tiles to make them look round: a highlight at the upper left, nothing around
    // the middle stop, then darkening towards the edge.
    fillRadial(ctx, disc(0, discoCY, discoR), {-3.5, -3.3}, 0, {0, discoCY}, 10.12,
               {{0, w(0.25)}, {0.5, w(0)}, {0.85, gfx::Color::grey(0, 0.15)},
                {1, gfx::Color::grey(0, 0.45)}});
}

// ---- still compositions: what a logo looks like without motion

void drawStill(Ctx& ctx, std::string_view id) {
    // The calls in a branch run from back to front, and reordering them hides parts. Shine and
    // sparks do not appear in a still.
    if (id == "early") {
        earlyBase(ctx);
        earlyGlow(ctx);
        earlyMark(ctx);
        earlyStarArt(ctx);
    } else if (id == "newyear") {
        nyLoop(ctx);
        nyBall(ctx);
        // Five is the size of nyDots(). Entries added to that table would not show here until the
        // bound is raised.
        for (int i = 0; i < 5; ++i) nyDot(ctx, i);
        nyGlint(ctx);
        nyCap(ctx);
    } else if (id == "neon") {
        neonBase(ctx);
        neonRingGlow(ctx);
        neonRingCore(ctx);
        neonArcGlow(ctx);
        neonArcCore(ctx);
    } else if (id == "retro") {
        retroBase(ctx);
        retroStripes(ctx, 0);
        retroRim(ctx);
    } else if (id == "glitter") {
        glitterBase(ctx);
        // Freezes the twinkle at a phase where the dots differ in brightness; one with ph = 0 gets
        // |sin(0.3π)| × 0.65 + 0.35 ≈ 0.88.
        glitterDotsArt(ctx, 0.3);
        glitterRim(ctx);
    } else if (id == "disco") {
        discoHanger(ctx);
        discoTilesArt(ctx, 0);
        discoShade(ctx);
    }
}

}  // namespace tessaline::MenuLogoArt
