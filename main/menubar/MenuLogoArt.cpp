/*
 * Draws the elements of the "early", "newyear", "neon" and "retro" logos and holds the path,
 * gradient and bitmap helpers behind them. image() makes the bitmap, moves the origin to its
 * centre and runs a drawing callback once; still() passes it drawStill. An element paints over
 * what is already in the context, so callers must go from back to front: base, glow, then mark.
 * Colours, line widths and caps may carry over from one element to the next, while clips and
 * transforms are undone by the routine that sets them.
 */
#include "main/menubar/MenuLogoArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessaline::MenuLogoArt {

namespace {

constexpr double kPi = std::numbers::pi;

gfx::Path line(gfx::Point a, gfx::Point b) {
    gfx::Path p;
    p.moveTo(a);
    p.lineTo(b);
    return p;
}

void fillColor(Ctx& ctx, const gfx::Path& path, const gfx::Color& color) {
    ctx.setFillColor(color);
    ctx.fill(path);
}

// The line cap is not set here: the stroke takes whatever the context holds, so callers that care
// set it first.
void strokeColor(Ctx& ctx, const gfx::Path& path, double width, const gfx::Color& color) {
    ctx.setLineWidth(width);
    ctx.setStrokeColor(color);
    ctx.stroke(path);
}

// The outline of a stroke filled with a linear gradient: the stroke is drawn opaque into a
// group and the gradient kept only where it landed.
void strokeLinear(Ctx& ctx, const gfx::Path& path, double width, gfx::Point from, gfx::Point to,
                  const Stops& stops) {
    ctx.save();
    // SourceIn keeps the gradient where the group already has paint. Without the group, the
    // artwork underneath would count as paint too and be covered by the gradient.
    ctx.beginTransparencyLayer();
    // Only the opacity of this stroke matters; its colour is replaced by the gradient.
    strokeColor(ctx, path, width, gfx::Color::white());
    ctx.setBlendMode(gfx::BlendMode::SourceIn);
    ctx.drawLinearGradient(gradient(stops), from, to, gfx::GradientExtend::both());
    ctx.endTransparencyLayer();
    ctx.restore();
}

}  // namespace

// ---- shared

gfx::ImageRef image(double scale, const Draw& draw) {
    // Rejects NaN and infinity before the cast to int below, and caps the side at 16384 pixels, a
    // scale of about 744.
    if (!std::isfinite(scale) || scale <= 0 || box * scale > 16384) return nullptr;
    const int n = std::max(1, static_cast<int>(std::round(box * scale)));
    // The context scale comes from the rounded pixel count, not from `scale`, so the 22 pt fill
    // the bitmap exactly: scale 1.3 gives 28.6, so 29 pixels and 29 / 22 ≈ 1.318 pixels per point.
    auto ctx = Ctx::makePixels(n, n, n / box, gfx::PixelFormat::RGBA8Premultiplied,
                               gfx::Origin::TopLeft);
    if (!ctx) return nullptr;
    ctx->translate(box / 2, box / 2);
    ctx->setAntialias(true);
    draw(*ctx);
    return ctx->makeImage();
}

gfx::ImageRef still(std::string_view id, double scale) {
    // The callback holds only a view of the identifier. That is enough because image() runs it
    // before returning.
    return image(scale, [id](Ctx& ctx) { drawStill(ctx, id); });
}

gfx::Color c(std::uint32_t hex, double alpha) {
    return gfx::Color::hex(hex, alpha);
}

gfx::Color w(double alpha) {
    return gfx::Color::grey(1, alpha);
}

gfx::Gradient gradient(const Stops& stops) {
    gfx::Gradient g;
    for (const auto& [at, color] : stops) g.stops.push_back({.location = at, .color = color});
    return g;
}

void fillLinear(Ctx& ctx, const gfx::Path& path, gfx::Point from, gfx::Point to,
                const Stops& stops) {
    ctx.save();
    // The gradient paints without bounds, so the clip gives it its shape; the save and restore
    // keep that clip from limiting later drawing.
    ctx.clip(path);
    ctx.drawLinearGradient(gradient(stops), from, to, gfx::GradientExtend::both());
    ctx.restore();
}

void fillRadial(Ctx& ctx, const gfx::Path& path, gfx::Point focus, double r0, gfx::Point center,
                double r1, const Stops& stops) {
    ctx.save();
    ctx.clip(path);
    ctx.drawRadialGradient(gradient(stops), focus, r0, center, r1, gfx::GradientExtend::both());
    ctx.restore();
}

gfx::Path disc(double x, double y, double r) {
    return gfx::Path::ellipse({x - r, y - r, 2 * r, 2 * r});
}

gfx::Path star8(double x, double y, double r) {
    gfx::Path p;
    // The x and y offset of an inner point, which lies on a diagonal at distance 0.28 r: for r =
    // 2.1 that is 0.588 × 0.7071 ≈ 0.416.
    const double in = 0.28 * r * std::numbers::sqrt2 / 2;
    const std::array<gfx::Point, 8> points{{{x, y - r}, {x + in, y - in}, {x + r, y},
                                            {x + in, y + in}, {x, y + r}, {x - in, y + in},
                                            {x - r, y}, {x - in, y - in}}};
    p.moveTo(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) p.lineTo(points[i]);
    p.close();
    return p;
}

gfx::Path sparkle4(double x, double y, double r) {
    // Both control points of a side sit on the same spot near the centre, which pulls the side
    // inwards. Its middle passes 0.2375 r from both axes, about 0.43 for r = 1.8.
    const double k = 0.15 * r;
    gfx::Path p;
    p.moveTo({x, y - r});
    p.curveTo({x + k, y - k}, {x + k, y - k}, {x + r, y});
    p.curveTo({x + k, y + k}, {x + k, y + k}, {x, y + r});
    p.curveTo({x - k, y + k}, {x - k, y + k}, {x - r, y});
    p.curveTo({x - k, y - k}, {x - k, y - k}, {x, y - r});
    p.close();
    return p;
}

gfx::Path markPath(double s, double dy, bool base) {
    gfx::Path p;
    p.moveTo({-6.5 * s, 2.4 * s + dy});
    // The arch peaks at −2.7 s + dy, well below its control points: for s = 0.8 and dy = 0.6 the
    // top is at −1.56 and the feet are at 2.52. The path is open and meant to be stroked.
    p.curveTo({-3.4 * s, -4.4 * s + dy}, {3.4 * s, -4.4 * s + dy}, {6.5 * s, 2.4 * s + dy});
    if (base) {
        p.moveTo({-5 * s, 5.7 * s + dy});
        p.lineTo({5 * s, 5.7 * s + dy});
    }
    return p;
}

void shadowDisc(Ctx& ctx, double r, double cy) {
    fillColor(ctx, disc(0, cy, r + 0.35), gfx::Color::grey(0, 0.3));
}

// ---- "early": a sunrise mark with a star on a violet-to-pink disc

void earlyBase(Ctx& ctx) {
    // A faint dark disc 0.35 larger than the face, which shows as a thin edge around it.
    fillColor(ctx, disc(0, 0, 9.95), gfx::Color::grey(0, 0.28));
    const gfx::Path face = disc(0, 0, earlyR);
    // The gradient runs between the corners of the square around the disc, so the disc itself
    // shows only about 0.15 to 0.85 of it and the outer stops never appear pure.
    fillLinear(ctx, face, {-9.6, -9.6}, {9.6, 9.6},
               {{0, c(0x6E7BFF)}, {0.55, c(0xB66CF2)}, {1, c(0xFF5C8A)}});
    fillRadial(ctx, face, {-4, -5}, 0, {0, 0}, 11.52, {{0, w(0.34)}, {0.55, w(0.05)}, {1, w(0)}});
    strokeColor(ctx, disc(0, 0, 8.75), 0.6, w(0.4));
}

void earlyGlow(Ctx& ctx) {
    ctx.save();
    ctx.translate(0, earlyGlowY);
    // Turns the unit disc and its gradient into an ellipse 10.4 wide and 3.2 high. The translation
    // must come first, or its distance would be scaled by 1.6 as well.
    ctx.scaleBy(5.2, 1.6);
    fillRadial(ctx, disc(0, 0, 1), {0, 0}, 0, {0, 0}, 1,
               {{0, gfx::Color::rgba(1, 0.95, 1, 0.75)}, {1, w(0)}});
    ctx.restore();
}

void earlyMark(Ctx& ctx) {
    ctx.setLineCap(gfx::LineCap::Round);
    strokeColor(ctx, markPath(0.8, 0.6, false), 2, w(1));
    // The horizon line of markPath(0.8, 0.6, true), drawn apart so that it can be thinner and
    // fainter than the arch: 5 × 0.8 = 4 and 5.7 × 0.8 + 0.6 = 5.16. Change the arch and these
    // numbers must follow.
    strokeColor(ctx, line({-4, earlyGlowY}, {4, earlyGlowY}), 1.04, w(0.8));
}

void earlyStarArt(Ctx& ctx) {
    fillColor(ctx, star8(earlyStar.x, earlyStar.y, 2.1), w(1));
}

void earlyShine(Ctx& ctx) {
    ctx.save();
    // 25 degrees. At 28 long, the tilted strip still has its ends outside the 22 pt box, the
    // nearest corner at about 11.6 from the centre line. It is not clipped to the disc here.
    ctx.rotate(0.4363323129985824);
    fillLinear(ctx, gfx::Path::rect({-2.6, -14, 5.2, 28}), {-2.6, 0}, {2.6, 0},
               {{0, w(0)}, {0.5, w(0.55)}, {1, w(0)}});
    ctx.restore();
}

// ---- "newyear": a red bauble with a golden band, dots, loop and cap

void nyLoop(Ctx& ctx) {
    gfx::Path arc;
    // A little more than a half circle. Its ends lie at −10.05 + 0.95 × sin(0.95π) ≈ −9.9, the top
    // edge of the cap.
    arc.addArc(nyPivot, 0.95, 0.95 * kPi, 2.05 * kPi, false);
    ctx.save();
    ctx.setLineCap(gfx::LineCap::Round);
    strokeLinear(ctx, arc, 0.75, {-1, -11}, {1, -9}, {{0, c(0xFFE7A3)}, {1, c(0xB8862B)}});
    ctx.restore();
}

namespace {

// The golden band across the bauble: a wavy strip from below x −9 to beyond x 9.
gfx::Path nyBand() {
    gfx::Path p;
    p.moveTo({-9, 0.7});
    // Nine waves of 2.25 make 20.25, so the upper edge runs on to x 11.25 and the lower one back
    // to −11.25. These overshoots lie outside the ball, and nyBall clips them away.
    for (int k = 0; k < 9; ++k) {
        const double x = -9 + 2.25 * k;
        p.curveTo({x + 0.56, -0.5}, {x + 1.69, -0.5}, {x + 2.25, 0.7});
    }
    p.lineTo({9, 2.5});
    for (int k = 0; k < 9; ++k) {
        const double x = 9 - 2.25 * k;
        p.curveTo({x - 0.56, 1.1}, {x - 1.69, 1.1}, {x - 2.25, 2.5});
    }
    p.close();
    return p;
}

}  // namespace

void nyBall(Ctx& ctx) {
    fillColor(ctx, disc(0, nyCY, 9.35), gfx::Color::grey(0, 0.28));
    const gfx::Path ball = disc(0, nyCY, nyR);
    fillRadial(ctx, ball, {-3.2, -2.7}, 0, {0, nyCY}, 10.35,
               {{0, c(0xFF8F8F)}, {0.35, c(0xE8323F)}, {0.8, c(0xA3121F)}, {1, c(0x6E0913)}});
    ctx.save();
    ctx.clip(ball);
    fillLinear(ctx, nyBand(), {0, -0.6}, {0, 2.5},
               {{0, c(0xFFE9A6)}, {0.5, c(0xF2C04A)}, {1, c(0xB9862A)}});
    ctx.restore();
}

void nyDot(Ctx& ctx, int i) {
    // An index outside the table draws nothing. The test for a negative value has to come before
    // the conversion to an unsigned type.
    if (i < 0 || i >= static_cast<int>(nyDots().size())) return;
    const NyDot& d = nyDots()[static_cast<std::size_t>(i)];
    if (d.large) {
        fillLinear(ctx, disc(d.p.x, d.p.y, 0.62), {d.p.x, d.p.y - 0.6}, {d.p.x, d.p.y + 0.6},
                   {{0, c(0xFFF2C4)}, {1, c(0xD6A43C)}});
    } else {
        fillColor(ctx, disc(d.p.x, d.p.y, 0.5), gfx::Color::rgba(1, 0.93, 0.75));
    }
}

void nyGlint(Ctx& ctx) {
    const gfx::AffineTransform t =
        gfx::AffineTransform::identity().translated(-3.4, -3.2).rotated(-0.6).scaled(2.6, 1.35);
    // The gradient is not transformed with the ellipse: it fades in a circle of radius 2.8, to
    // almost nothing at the long tips (1 − 2.6 / 2.8 ≈ 0.07) but only to about half at the short
    // sides.
    fillRadial(ctx, disc(0, 0, 1).transformed(t), {-3.4, -3.2}, 0, {-3.4, -3.2}, 2.8,
               {{0, w(1)}, {1, w(0)}});
}

void nySpark(Ctx& ctx, int i) {
    if (i < 0 || i >= static_cast<int>(nySparks().size())) return;
    const gfx::Point p = nySparks()[static_cast<std::size_t>(i)];
    fillColor(ctx, sparkle4(p.x, p.y, 1.8), w(0.95));
}

void nyCap(Ctx& ctx) {
    // The cap reaches down to −7.3 while the ball starts at 0.9 − 9 = −8.1, so it has to be drawn
    // after the ball to cover its top.
    fillLinear(ctx, gfx::Path::rect({-2.7, -9.9, 5.4, 2.6}), {-2.7, 0}, {2.7, 0},
               {{0, c(0x9C6E1F)}, {0.3, c(0xFFE7A3)}, {0.6, c(0xE0AE45)}, {1, c(0x8A5F17)}});
    gfx::Path grooves;
    for (double x : {-1.35, 0.0, 1.35}) {
        grooves.moveTo({x, -9.9});
        grooves.lineTo({x, -7.3});
    }
    // Flat ends stop the grooves at the edges of the cap; round ones would stick out by half the
    // line width.
    ctx.setLineCap(gfx::LineCap::Butt);
    strokeColor(ctx, grooves, 0.35, gfx::Color::rgba(0.45, 0.3, 0.05, 0.6));
}

// ---- "neon": a pink neon ring and a cyan sunrise mark on a dark disc

void neonBase(Ctx& ctx) {
    fillColor(ctx, disc(0, 0, 9.95), gfx::Color::grey(0, 0.3));
    fillRadial(ctx, disc(0, 0, styleR), {0, -2}, 0, {0, 0}, 9.6,
               {{0, c(0x2A1648)}, {1, c(0x08040F)}});
    // Centred on 9.3 and 0.6 wide, the rim ends at 9.6, flush with the face.
    strokeColor(ctx, disc(0, 0, 9.3), 0.6, gfx::Color::rgba(0.55, 0.42, 0.85, 0.5));
}

void neonRingGlow(Ctx& ctx) {
    const gfx::Path ring = disc(0, 0, 7.6);
    // The strokes get narrower and stronger, and they add up: along the middle the cover is 1 −
    // 0.86 × 0.72 × 0.4 ≈ 0.75, falling off in steps to the sides.
    for (auto [width, alpha] : {std::pair{3.4, 0.14}, {2.2, 0.28}, {1.3, 0.6}}) {
        strokeColor(ctx, ring, width, gfx::Color::rgba(1, 0.25, 0.65, alpha));
    }
}

void neonRingCore(Ctx& ctx) {
    strokeColor(ctx, disc(0, 0, 7.6), 0.6, gfx::Color::rgba(1, 0.82, 0.93));
}

void neonArcGlow(Ctx& ctx) {
    ctx.setLineCap(gfx::LineCap::Round);
    // neonArcCore must use the same path, or the bright core leaves the middle of its glow.
    const gfx::Path mark = markPath(0.62, 0.9, true);
    for (auto [width, alpha] : {std::pair{3.2, 0.16}, {2.1, 0.32}, {1.3, 0.7}}) {
        strokeColor(ctx, mark, width, gfx::Color::rgba(0.2, 0.9, 1.0, alpha));
    }
}

void neonArcCore(Ctx& ctx) {
    ctx.setLineCap(gfx::LineCap::Round);
    strokeColor(ctx, markPath(0.62, 0.9, true), 0.6, gfx::Color::rgba(0.85, 1, 1));
}

// ---- "retro": an eighties sunset

void retroBase(Ctx& ctx) {
    fillColor(ctx, disc(0, 0, 9.95), gfx::Color::grey(0, 0.3));
    const gfx::Path face = disc(0, 0, styleR);
    fillLinear(ctx, face, {0, -9.6}, {0, 9.6},
               {{0, c(0xFFE86B)}, {0.38, c(0xFF9A3C)}, {0.68, c(0xFF4F8B)}, {1, c(0x8E3CF0)}});
    fillRadial(ctx, face, {-2.5, -5}, 0, {0, 0}, 10.56, {{0, w(0.28)}, {0.6, w(0)}, {1, w(0)}});
}

std::vector<gfx::Rect> retroStripeRects(double phase) {
    std::vector<gfx::Rect> out;
    // At phase 0 the stripes start at 0.6, 2.5 and so on to 10.1, and k = −1 falls at −1.3 and is
    // dropped. At phase 1 they start at 0.6 to 12.0. The two sets differ only below the disc's
    // edge at 9.6, so the motion loops without a jump; k = −1 supplies the stripe that enters at
    // the top from phase 0.79 or so.
    for (int k = -1; k <= 5; ++k) {
        const double y = (k + phase) * 1.9 + 0.6;
        if (y >= 0.2) out.emplace_back(-9.6, y, 19.2, 0.22 * y + 0.35);
    }
    return out;
}

void retroStripes(Ctx& ctx, double phase) {
    gfx::Path stripes;
    for (const auto& r : retroStripeRects(phase)) stripes.addRect(r);
    ctx.save();
    // The rectangles are as wide as the whole disc, so this clip gives them its round outline.
    // fillLinear then narrows it further to the stripes.
    ctx.clip(disc(0, 0, styleR));
    fillLinear(ctx, stripes, {0, 0}, {0, 9.6}, {{0, c(0x2B1250)}, {1, c(0x160A2E)}});
    ctx.restore();
}

void retroRim(Ctx& ctx) {
    strokeLinear(ctx, disc(0, 0, 9.3), 0.7, {-9.6, -9.6}, {9.6, 9.6},
                 {{0, c(0xFFF4D6)}, {0.5, c(0xC9B6FF)}, {1, c(0xFFD0F0)}});
}

}  // namespace tessaline::MenuLogoArt
