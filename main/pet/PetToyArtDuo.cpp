// The drawings of Rumpelstiltskin's spinning wheel and Krampus's jingle bell.
#include <cmath>
#include <numbers>
#include <vector>

#include "main/pet/PetToyArt.h"

namespace tessaline {

namespace {

constexpr double kPi = std::numbers::pi;
using gfx::Point;

constexpr std::uint32_t kWheelInk = 0x2A1A10;
constexpr std::uint32_t kDarkWood = 0x6E4520;
constexpr std::uint32_t kLightWood = 0x9B6A35;

// This and circle leave their colour and width set in the context, so any stroke that follows must
// set its own.
void line(gfx::BitmapContext& g, Point a, Point b, const gfx::Color& colour, double width) {
    gfx::Path path;
    path.moveTo(a);
    path.lineTo(b);
    g.setStrokeColor(colour);
    g.setLineWidth(width);
    g.stroke(path);
}

// A stroke drawn in ink at the wider width, then in its own colour at the narrower one.
void outlined(gfx::BitmapContext& g, std::uint32_t ink, Point a, Point b, std::uint32_t fill,
              double wide, double narrow) {
    // The wide stroke has to come first: the narrow one on top then leaves an ink rim of half the
    // difference on either side, 0.75 px for widths 3.7 and 2.2.
    line(g, a, b, PetToyArt::color(ink), wide);
    line(g, a, b, PetToyArt::color(fill), narrow);
}

void circle(gfx::BitmapContext& g, Point c, double r, const gfx::Color& colour, double width) {
    g.setStrokeColor(colour);
    g.setLineWidth(width);
    g.stroke(gfx::Path::circle(c, r));
}

// A four-pointed star: each side a quadratic curve bending in towards the centre.
void star(gfx::BitmapContext& g, Point c, double a, const gfx::Color& colour) {
    const Point top{c.x, c.y + a}, right{c.x + a, c.y}, bottom{c.x, c.y - a}, left{c.x - a, c.y};
    gfx::Path path;
    // With the centre as control point, the middle of a side lies a / 4 across and a / 4 up or
    // down from it: 0.7 px for a = 2.8, where a straight side would pass at 1.4.
    path.moveTo(top);
    path.quadTo(c, right);
    path.quadTo(c, bottom);
    path.quadTo(c, left);
    path.quadTo(c, top);
    path.close();
    g.setFillColor(colour);
    g.fill(path);
}

// `dir` is a unit vector in the calls here, so k counts pixels; a negative k steps the opposite
// way.
Point along(Point a, double k, Point dir) {
    return {a.x + k * dir.x, a.y + k * dir.y};
}

// Later strokes cover earlier ones: the long light bar hides the tops of the three legs and the
// feet of the two posts that carry the axle.
void wheelFrame(gfx::BitmapContext& g, double y0, double theta) {
    outlined(g, kWheelInk, {15, y0 + 12}, {10, y0}, kDarkWood, 3.7, 2.2);
    outlined(g, kWheelInk, {45, y0 + 14}, {50, y0}, kDarkWood, 3.7, 2.2);
    outlined(g, kWheelInk, {31, y0 + 13}, {34, y0}, kDarkWood, 3.5, 2.0);
    // The sine shifted to 0 … 2 keeps the free end 2.5 to 6.9 px above the floor. wheelTurning
    // repeats this formula for its rod, so change both together or the rod comes off the treadle.
    const Point treadleEnd{25, y0 + 2.5 + 2.2 * (std::sin(theta) + 1)};
    outlined(g, kWheelInk, {11, y0 + 2}, treadleEnd, kDarkWood, 3.3, 1.8);
    const Point axle{21, y0 + 31};
    outlined(g, kWheelInk, {17, y0 + 14}, axle, kLightWood, 3.5, 2.0);
    outlined(g, kWheelInk, {25, y0 + 15}, axle, kLightWood, 3.5, 2.0);
    outlined(g, kWheelInk, {8, y0 + 13}, {52, y0 + 16.5}, kLightWood, 4.9, 3.4);
    outlined(g, kWheelInk, {44, y0 + 15.5}, {44, y0 + 30}, kLightWood, 3.3, 1.8);
    outlined(g, kWheelInk, {48, y0 + 16}, {53, y0 + 42}, kDarkWood, 3.0, 1.5);
    const double tipX[] = {49.5, 50.67, 51.83, 53, 54.17, 55.33, 56.5};
    const double tipY[] = {50.5, 51, 51.5, 52, 51.5, 51, 50.5};
    // All seven wide dark strokes go down before the light ones. The stalks start only 1/3 px
    // apart, so drawing each stalk complete would bury its neighbour's light core.
    for (const auto& [colour, width] : {std::pair{0xB08A2Eu, 1.9}, std::pair{0xF0CF66u, 1.0}})
        for (int j = 0; j < 7; ++j)
            line(g, {52 + j / 3.0, y0 + 39}, {tipX[j], y0 + tipY[j]}, PetToyArt::color(colour),
                 width);
    // Ties the fan just above its base, where the outer stalks have spread to about x = 51 and x =
    // 55.
    line(g, {50.5, y0 + 43.5}, {55.5, y0 + 44}, PetToyArt::color(0xD62C3A), 1.2);
}

void wheelTurning(gfx::BitmapContext& g, double y0, double theta, int n) {
    const Point axle{21, y0 + 31};
    // Six spokes 60° apart look the same after every sixth of a turn; the one darker spoke makes
    // the full turn visible.
    for (int k = 0; k < 6; ++k) {
        const double a = theta + k * kPi / 3;
        const Point end = along(axle, 14, {std::cos(a), std::sin(a)});
        outlined(g, kWheelInk, axle, end, k == 0 ? 0x4A2A10 : kLightWood, 2.0, 1.0);
    }
    // Radii are to the middle of the stroke: this ring covers 12.9 to 17.1 px from the axle and so
    // hides the spoke ends at 14.
    circle(g, axle, 15, PetToyArt::color(kWheelInk), 4.2);
    circle(g, axle, 15, PetToyArt::color(kLightWood), 2.6);
    circle(g, axle, 14.4, PetToyArt::color(0xC89A5A, 0.8), 0.6);
    g.setFillColor(PetToyArt::color(kDarkWood));
    g.fill(gfx::Path::circle(axle, 2.4));
    circle(g, axle, 2.4, PetToyArt::color(kWheelInk), 0.9);
    const Point treadleEnd{25, y0 + 2.5 + 2.2 * (std::sin(theta) + 1)};
    // The pin sits on the dark spoke's line, 4 px out. It and the treadle's end both follow
    // sin(theta), so they rise and fall together.
    const Point pin = along(axle, 4, {std::cos(theta), std::sin(theta)});
    outlined(g, kWheelInk, pin, treadleEnd, kDarkWood, 2.4, 0.9);
    const gfx::Color band = PetToyArt::color(0xEFE3C4, 0.9);
    // The two band lines end inside the bobbin's rectangle, which is painted afterwards and covers
    // the ends.
    line(g, {22, axle.y + 15}, {41, axle.y + 2.2}, band, 0.7);
    line(g, {22, axle.y - 15}, {41, axle.y - 2.2}, band, 0.7);
    const gfx::Rect bobbin{40, axle.y - 2.6, 8, 5.2};
    g.setFillColor(PetToyArt::color(0xF2C14E));
    g.fillRect(bobbin);
    // Shifts the winding marks by 0, 0.4 or 0.8 px in turn, less than their 2.4 px spacing, so the
    // bobbin seems to spin.
    const double j = 0.4 * (n % 3);
    for (const double o : {0.0, 2.4, 4.8})
        line(g, {41.6 + j + o, bobbin.minY() + 0.4}, {42.8 + j + o, bobbin.maxY() - 0.4},
             PetToyArt::color(0xB8860B), 0.6);
    g.setStrokeColor(PetToyArt::color(kWheelInk));
    g.setLineWidth(0.8);
    g.strokeRect(bobbin);
    const Point from{52, axle.y + 10}, control{51, axle.y + 2}, to{48, axle.y};
    gfx::Path thread;
    thread.moveTo(from);
    thread.quadTo(control, to);
    g.setStrokeColor(PetToyArt::color(0xFFD866));
    g.setLineWidth(0.9);
    g.stroke(thread);
    // The glint is the point at t on the thread's own quadratic curve, so it stays on the thread
    // if the three points move. Frame 0 puts it at the top; frame 8 gives t = 0.5, x = 50.5 and
    // 3.5 px above the axle.
    const double t = n / 16.0, s = 1 - t;
    const Point glint{s * s * from.x + 2 * s * t * control.x + t * t * to.x,
                      s * s * from.y + 2 * s * t * control.y + t * t * to.y};
    star(g, glint, n % 4 == 0 ? 2.8 : 2.0, PetToyArt::color(0xFFF6C8, 0.95));
}

// Must be drawn before the ball, which covers everything within 10 px of c: the loop's inner edge
// at 7.6 and the bow's inner corners. That makes both look attached.
void bellTop(gfx::BitmapContext& g, Point c, Point u, Point v) {
    const gfx::Color ink = PetToyArt::color(0x3A2408);
    const Point loop = along(c, 11.2, u);
    circle(g, loop, 2.4, ink, 2.4);
    circle(g, loop, 2.4, PetToyArt::color(0xE0A82E), 1.2);
    const Point corner = along(c, 9.5, u);
    for (const double side : {1.0, -1.0}) {
        gfx::Path bow;
        bow.moveTo(corner);
        bow.lineTo(along(along(c, 11.6, u), 3.6 * side, v));
        bow.lineTo(along(along(c, 8.2, u), 3.0 * side, v));
        bow.close();
        g.setFillColor(PetToyArt::color(0xD62C3A));
        g.fill(bow);
        g.setStrokeColor(PetToyArt::color(0x5A0E14));
        g.setLineWidth(0.6);
        g.stroke(bow);
    }
}

void bellBall(gfx::BitmapContext& g, Point c, double r, Point u, Point v) {
    // The clip confines the gradient and the seam, whose ends lie right on the circle.
    g.save();
    g.clip(gfx::Path::circle(c, r));
    const gfx::Gradient brass{{{0, PetToyArt::color(0xFFF3B0)},
                               {0.45, PetToyArt::color(0xF2C14E)},
                               {1, PetToyArt::color(0xA8701A)}}};
    g.drawRadialGradient(brass, {c.x - 0.35 * r, c.y + 0.4 * r}, 0, c, 1.25 * r,
                         {.beforeStart = false, .afterEnd = true});
    line(g, along(c, r, v), along(c, -r, v), PetToyArt::color(0x8A5A10, 0.8), 1);
    const Point slot = along(c, -0.45 * r, u);
    const gfx::Color dark = PetToyArt::color(0x2A1604);
    line(g, along(slot, 0.62 * r, v), along(slot, -0.62 * r, v), dark, 1.8);
    g.setFillColor(dark);
    for (const double side : {0.62 * r, -0.62 * r})
        g.fill(gfx::Path::circle(along(slot, side, v), 1.5));
    g.restore();
    // Stroked after the restore, since the clip would cut away the outer half of the line.
    circle(g, c, r, PetToyArt::color(0x3A2408), 1.2);
    g.setFillColor(gfx::Color::grey(1, 0.7));
    // Placed by x and y, not by u and v, so the highlight keeps to the upper left while seam and
    // slot roll round.
    g.fillEllipse({c.x - 0.6 * r, c.y + 0.22 * r, 0.52 * r, 0.32 * r});
}

void bellFrame(gfx::BitmapContext& g, int n) {
    const Point c{17, 15};
    constexpr double r = 10;
    // Starts with the loop straight up and turns clockwise, 22.5° a frame: at n = 4 phi is 0 and
    // the loop points right. v is u turned a quarter counter-clockwise.
    const double phi = kPi / 2 - 2 * kPi * n / 16;
    const Point u{std::cos(phi), std::sin(phi)}, v{-std::sin(phi), std::cos(phi)};
    bellTop(g, c, u, v);
    bellBall(g, c, r, u, v);
    // The star shows large, then small, then not at all for two frames, four times a loop.
    if (n % 4 > 1) return;
    star(g, {c.x + 0.58 * r, c.y + 0.58 * r}, n % 4 == 0 ? 3.0 : 2.0, gfx::Color::grey(1, 0.95));
}

}  // namespace

std::optional<PetToyArt::Art> PetToyArt::wheel() {
    return strip(60, 60, 56, 27, 7, color(0xF2C14E), [](gfx::BitmapContext& g, int n) {
        // Turns the contact line, counted from the top, into a height from the bottom: the floor
        // is at y = 4. It must follow the 60 and 56 passed to strip.
        const double y0 = 60 - 56;
        const double theta = -2 * kPi * n / 16;
        wheelFrame(g, y0, theta);
        wheelTurning(g, y0, theta, n);
    });
}

std::optional<PetToyArt::Art> PetToyArt::bell() {
    return strip(34, 34, 29, 10, 3.6, color(0xFFC83D), bellFrame);
}

}  // namespace tessaline
