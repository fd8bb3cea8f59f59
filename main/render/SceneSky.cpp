/*
 * Paints four sky scenes, each a function of palette, canvas size and time t, with no state kept
 * in the views. A draw first covers the canvas with a gradient, then lays the moving parts over
 * it. Stars and flakes are recomputed from hashes of their index, so they keep their place, size
 * and rhythm between frames while t alone moves or dims them. Their numbers grow with the canvas
 * width from a fixed minimum.
 */
#include "main/render/SceneSky.h"

#include <algorithm>
#include <cmath>

#include "main/model/Hash01.h"
#include "main/model/Palette.h"

namespace tessaline {
namespace {

double H(long long i, long long s) {
    return hash01(i, s, 0);
}

}  // namespace

void AuroraView::draw(const SceneCanvas& c) const {
    const double w = c.w;
    const double h = c.h;
    const RGB c0 = pick(palette, 0);
    gfx::BitmapContext& ctx = c.ctx;
    fillVertical(c, colorsOf({c0.mix(RGB::black, 0.3), c0}));

    const std::vector<RGB> bands = tailPalette(palette);
    for (int i = 0; i < 3; ++i) {
        const gfx::Color col = Palette::sample(bands, i / 3.0 + 0.02 * t).color();
        gfx::Path outline;
        outline.moveTo({0, h});
        // Samples run past w so that the curtain's edge covers the right border: at w = 100 the
        // last one is at 112. The height factor stays between -0.04 and 0.5, which keeps the upper
        // edge in the top half.
        for (double x = 0; x <= w + 16; x += 16) {
            const double s = 0.5 + 0.5 * std::sin(0.006 * x + (0.5 + 0.15 * i) * t + 2.1 * i);
            const double r = std::sin(0.017 * x - 0.9 * t + i);
            outline.lineTo({x, (0.08 + 0.3 * s + 0.12 * r) * h});
        }
        outline.lineTo({w + 16, h});
        outline.close();
        // The gradient spans the whole canvas, not the outline, so a curtain that starts lower
        // also starts fainter.
        fillLinear(ctx, outline, {col.withAlpha(0.95), col.withAlpha(0.35), col.withAlpha(0)},
                   {0, 0}, {0, h});
    }

    if (w > 0) {
        gfx::Path rays;
        for (double x = 0; x < w; x += 7) {
            const double a = 0.5 * std::sin(0.05 * x + 1.3 * t);
            // v lies between 0 and 1, and only values above 0.6 give a ray, so rays are between
            // 0.66 and 0.9 of the height long.
            const double v = std::sin(0.013 * x - 0.4 * t) * a + 0.5;
            if (v > 0.6) rays.addRect({x, 0, 2, (0.3 + 0.6 * v) * h});
        }
        ctx.setFillColor(gfx::Color::white().withAlpha(0.1));
        ctx.fill(rays);
    }
}

int StarfieldView::starCount(double w) {
    return std::max(20, truncInt(w / 9));
}

void StarfieldView::draw(const SceneCanvas& c) const {
    const double w = c.w;
    const double h = c.h;
    const RGB c0 = pick(palette, 0), c1 = pick(palette, 1), c2 = pick(palette, 2);
    gfx::BitmapContext& ctx = c.ctx;
    fillHorizontal(c, colorsOf({c0, c1, c0}));
    softGlow(ctx, {(0.5 + 0.35 * std::sin(0.03 * t)) * w, 0.5 * h}, 4 * h, c2.color(), 0.35);

    const int n = starCount(w);
    for (int i = 0; i < n; ++i) {
        // The first hash sets where in its cycle a star starts, the second its pace. Alpha runs
        // from 0.2 to 1, so a star dims but does not go out.
        const double tw = 0.5 + 0.5 * std::sin(H(i, 4) * 6.28 + (0.8 + 2.2 * H(i, 3)) * t);
        disc(ctx, {H(i, 1) * w, H(i, 2) * h}, 0.35 + H(i, 5),
             gfx::Color::white().withAlpha(0.2 + 0.8 * tw));
    }

    // u numbers the five-second slot and p is the time within it; the shooting star shows during
    // the first second. At t = 10.5, u is 2 and p is 0.5; at t = 12.4, p is 2.4 and nothing is
    // drawn. Hashing u gives a new starting place per slot that holds still during the flight.
    const long long u = floorIndex(t / 5);
    const double p = t - 5 * static_cast<double>(u);
    if (p < 1) {
        const double x1 = H(u, 7) * 0.7 * w + 0.1 * w + 180 * p;
        const double y1 = 0.9 * h * p;
        const gfx::Point tail{x1 - 70, y1 - 0.4 * h};
        // The 1.4 pt stroke as its own outline, so the gradient can run along it.
        gfx::Path outline;
        const double dx = x1 - tail.x, dy = y1 - tail.y;
        const double len = std::hypot(dx, dy);
        if (len > 0) {
            // The normal to the streak, 0.7 long, is added on one side and taken off on the other,
            // which makes the width 1.4.
            const double nx = -dy / len * 0.7, ny = dx / len * 0.7;
            outline.addLines({{tail.x + nx, tail.y + ny},
                              {x1 + nx, y1 + ny},
                              {x1 - nx, y1 - ny},
                              {tail.x - nx, tail.y - ny}});
            outline.close();
            fillLinear(ctx, outline,
                       {gfx::Color::white().withAlpha(0), gfx::Color::white().withAlpha(0.95)},
                       tail, {x1, y1});
        }
        softGlow(ctx, {x1, y1}, 5, gfx::Color::white(), 0.9);
    }
}

int CometView::starCount(double w) {
    return std::max(10, truncInt(w / 30));
}

// The head crosses in six seconds from -0.2 w to 1.15 w, so it enters and leaves beyond the edges:
// for w = 200, from -40 to 230.
gfx::Point CometView::head(double w, double h, double t) {
    return {w * (frac(t / 6) * 1.35 - 0.2), h * (0.5 + 0.2 * std::sin(1.7 * t))};
}

void CometView::draw(const SceneCanvas& c) const {
    const double w = c.w;
    const double h = c.h;
    const RGB c0 = pick(palette, 0), c3 = pick(palette, 3);
    gfx::BitmapContext& ctx = c.ctx;
    fillHorizontal(c, colorsOf({c0, c0.mix(c3, 0.25), c0}));

    const int n = starCount(w);
    for (int i = 0; i < n; ++i) {
        const double b = 0.4 + 0.6 * (0.5 + 0.5 * std::sin(i + 1.5 * t));
        disc(ctx, {H(i, 201) * w, H(i, 202) * h}, 0.6, gfx::Color::white().withAlpha(0.5 * b));
    }

    ctx.save();
    ctx.setBlendMode(gfx::BlendMode::Screen);
    const gfx::Point hd = head(w, h, t);
    const std::vector<RGB> tail = tailPalette(palette);
    // Puffs sit 7 points apart behind the head, shrinking and fading with k. Dividing by 46 keeps
    // 1 - f above zero. The two farthest, k = 45 and 44, fall below alpha 0.01 and are skipped.
    // The lag of 0.09 per puff makes the wobble travel down the tail.
    for (int k = 45; k >= 0; --k) {
        const double f = k / 46.0;
        const double a = 0.9 * std::pow(1 - f, 1.6);
        const double r = 1 + 7 * (1 - f);
        if (!(a > 0.01)) continue;
        softGlow(ctx, {hd.x - 7 * k, hd.y + 4 * std::sin(1.7 * t - 0.09 * k)}, r,
                 Palette::sample(tail, 0.8 * f + 0.05 * t).color(), a);
    }
    softGlow(ctx, hd, 18, gfx::Color::white(), 0.7);
    disc(ctx, hd, 2.2, gfx::Color::white());
    ctx.restore();
}

int SnowView::flakeCount(double w) {
    return std::max(20, truncInt(w / 12));
}

void SnowView::draw(const SceneCanvas& c) const {
    const double w = c.w;
    const double h = c.h;
    gfx::BitmapContext& ctx = c.ctx;
    std::vector<gfx::Color> wash;
    for (const RGB& col : palette) wash.push_back(col.color());
    if (wash.empty()) wash.push_back(gfx::Color::black());
    fillLinear(ctx, fullRect({w, h}), wash, {0, 0}, {w, h});

    const int n = flakeCount(w);
    // The extra 6 points let y run from -3 to h + 3 for t from zero up. The largest flake has a
    // radius of about 2, so it wraps out of sight.
    const double fall = h + 6;
    for (int i = 0; i < n; ++i) {
        const double y = std::fmod(H(i, 12) * fall + (5 + 10 * H(i, 11)) * t, fall) - 3;
        double x = std::fmod(H(i, 13) * w + 7 * t + 6 * std::sin(i + 0.8 * t), w);
        // fmod keeps the sign of its first argument, and the sway can pull a flake left of zero:
        // -2.5 on a canvas 300 wide becomes 297.5.
        if (x < 0) x += w;
        disc(ctx, {x, y}, 0.6 + 1.4 * H(i, 14),
             gfx::Color::white().withAlpha(0.55 + 0.45 * H(i, 15)));
    }
}

}  // namespace tessaline
