/*
 * Draws the palette scenes purely from palette, time and canvas size, so the views carry no state
 * from frame to frame. FlowView and MeshView are the building blocks: IntelligenceView layers the
 * strip three times, LiquidView forwards to the mesh, and EqualizerView sets its bars over the
 * liquid. WavesView and LavaView lay translucent shapes over a vertical gradient of their own.
 */
#include "main/render/SceneGradients.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/model/Hash01.h"
#include "main/model/Palette.h"

namespace tessaline {
namespace {

double H(long long i, long long s) {
    return hash01(i, s, 0);
}

// The soft fields hold no edges, so a quarter of the pixel resolution is indistinguishable
// and keeps a full-width bar cheap.
constexpr double kMeshDetail = 0.125;

}  // namespace

void FlowView::draw(const SceneCanvas& c) const {
    const double w = std::max(1.0, c.w);
    const double h = c.h;
    const std::vector<RGB> colors = scenePalette(palette);
    std::vector<gfx::Color> stops;
    // The palette is laid out twice over 2w and closed with its first colour, so one round of it
    // spans exactly w. Three colours give seven stops, six equal steps.
    for (int pass = 0; pass < 2; ++pass) {
        for (const RGB& col : colors) stops.push_back(col.color());
    }
    stops.push_back(colors.front().color());
    // At t = 10 the strip sits half a width to the left. After 20 s it jumps back by w, one full
    // round, so the wrap does not show.
    const double x0 = -w * frac(0.05 * t);
    fillLinear(c.ctx, gfx::Path::rect({x0, 0, 2 * w, h}), stops, {x0, 0}, {x0 + 2 * w, 0});
}

std::vector<gfx::Point> MeshView::points(double t) {
    const double s = 0.55 * t;
    using std::cos;
    using std::sin;
    // Corners stay put and edge points slide only along their own edge, so the mesh keeps covering
    // the whole canvas. The swings are small enough that points in a row keep their order: in the
    // top row 0.33 + 0.14 stays below 0.67 - 0.14.
    return {
        {0, 0},
        {0.33 + 0.14 * sin(s), 0},
        {0.67 + 0.14 * sin(0.8 * s + 1), 0},
        {1, 0},
        {0, 0.5 + 0.3 * sin(0.9 * s)},
        {0.3 + 0.16 * sin(1.2 * s + 2), 0.5 + 0.4 * sin(1.1 * s)},
        {0.7 + 0.16 * sin(0.7 * s + 3), 0.5 + 0.4 * cos(0.9 * s)},
        {1, 0.5 + 0.3 * cos(0.8 * s)},
        {0, 1},
        {0.36 + 0.14 * cos(0.9 * s), 1},
        {0.66 + 0.14 * cos(1.1 * s + 1), 1},
        {1, 1},
    };
}

void MeshView::draw(const SceneCanvas& c) const {
    const std::vector<RGB> colors = scenePalette(palette);
    std::vector<gfx::Point> pts = points(t);
    std::vector<gfx::Color> pointColors;
    for (std::size_t k = 0; k < pts.size(); ++k) {
        pts[k] = {pts[k].x * c.w, pts[k].y * c.h};
        pointColors.push_back(
            Palette::sample(colors, 0.11 * static_cast<double>(k) + 0.03 * t).color());
    }
    c.ctx.drawMeshGradient(gfx::MeshGradient::grid(4, 3, pts, pointColors), kMeshDetail);
}

void LiquidView::draw(const SceneCanvas& c) const {
    MeshView{palette, t}.draw(c);
}

void IntelligenceView::draw(const SceneCanvas& c) const {
    const FlowView flow{palette, 3 * t};
    c.ctx.save();
    c.ctx.setAlpha(0.25);
    // The layer lets the strip fade to a quarter as one finished picture.
    c.ctx.beginTransparencyLayer();
    flow.draw(c);
    c.ctx.endTransparencyLayer();
    c.ctx.restore();

    const double band = 0.6 * c.h;
    drawBlurred(c.ctx, {0, c.h - band, c.w, band}, 9, c.scale, 0.95,
                [&](const SceneCanvas& inner) { flow.draw(inner); });

    c.ctx.save();
    // The strip draws from its own top-left corner, so the origin moves down to put a sharp
    // 2.5-point line on the bottom edge, over the blurred band.
    c.ctx.translate(0, c.h - 2.5);
    flow.draw(SceneCanvas{c.ctx, c.w, 2.5, c.scale});
    c.ctx.restore();
}

void WavesView::draw(const SceneCanvas& c) const {
    const double w = c.w;
    const double h = c.h;
    gfx::BitmapContext& ctx = c.ctx;
    const RGB first = palette.empty() ? RGB::black : palette.front();
    fillVertical(c, colorsOf({first, Palette::sample(palette, 0.25)}));

    for (int i = 0; i < 3; ++i) {
        // The speeds are 0.9, -1.25 and 1.6, so the middle layer runs against the other two.
        const double v = (0.9 + 0.35 * i) * (i == 1 ? -1 : 1);
        const double base = (0.35 + 0.2 * i) * h;
        const double amp = (0.13 - 0.025 * i) * h;
        const double lambda = 150 + 70 * i;
        gfx::Path crest;
        // Sampling goes on past w, so the last point lies beyond the right edge and the crest does
        // not stop short of it.
        for (double x = 0; x <= w + 8; x += 8) {
            crest.lineTo({x, base + amp * std::sin(2 * std::numbers::pi * x / lambda + v * t + i)});
        }
        // The copy is closed for filling; the crest stays open, so the stroke leaves out the sides
        // and bottom.
        gfx::Path body = crest;
        body.lineTo({w + 8, h});
        body.lineTo({0, h});
        body.close();
        ctx.setFillColor(Palette::sample(palette, 0.35 + 0.22 * i + 0.01 * t)
                             .color()
                             .withAlpha(0.55 + 0.15 * i));
        ctx.fill(body);
        ctx.setStrokeColor(gfx::Color::white().withAlpha(0.18 + 0.08 * i));
        ctx.setLineWidth(1);
        ctx.stroke(crest);
    }
}

int LavaView::blobCount(double w) {
    return std::max(6, truncInt(w / 160));
}

void LavaView::draw(const SceneCanvas& c) const {
    const double w = c.w;
    const double h = c.h;
    gfx::BitmapContext& ctx = c.ctx;
    const RGB c0 = pick(palette, 0), c1 = pick(palette, 1);
    fillVertical(c, colorsOf({c0, c0.mix(c1, 0.25)}));

    ctx.save();
    ctx.setBlendMode(gfx::BlendMode::Screen);
    // The first colour is already the background, so blobs skip it unless it is the only one.
    const std::vector<RGB> blobs = tailPalette(scenePalette(palette));
    const int n = blobCount(w);
    for (int i = 0; i < n; ++i) {
        const double cx = H(i, 301) * w + 0.08 * w * std::sin((H(i, 302) + 0.6) * 0.18 * t + i);
        // The centre swings between -0.25h and 1.25h, so blobs drift partly out of the bar.
        const double cy = (0.5 + 0.75 * std::sin((H(i, 303) + 0.5) * 0.45 * t + 1.3 * i)) * h;
        const double r = (0.9 + 0.9 * H(i, 304)) * h;
        const gfx::Color col =
            Palette::sample(blobs, static_cast<double>(i) / n + 0.015 * t).color();
        if (!(r > 0)) continue;
        ctx.save();
        ctx.translate(cx, cy);
        // Scaling after the translation stretches the blob about its own centre into an ellipse
        // 1.7 times as wide as high.
        ctx.scaleBy(1.7, 1);
        ctx.clip(circlePath({0, 0}, r));
        const gfx::Gradient g = gfx::Gradient::evenlySpaced(
            {col.withAlpha(0.95), col.withAlpha(0.5), col.withAlpha(0)});
        ctx.drawRadialGradient(g, {0, 0}, 0, {0, 0}, r);
        ctx.restore();
    }
    ctx.restore();
}

gfx::Rect EqualizerView::bar(int i, double w, double h, double t) {
    // The bars share the span from 0.36w to 0.66w. At w = 1200 each slot is 10 points: a 6-point
    // bar with 2 points free on both sides.
    const double a = (0.66 * w - 0.36 * w) / kBars;
    const double env = 0.55 + 0.45 * std::sin(0.23 * i + 1.1 * t);
    const double e = std::sin((2.2 + 2.5 * H(i, 91)) * t + 0.7 * i);
    const double bh = std::max(2.0, (0.12 + 0.7 * env * std::abs(e)) * h);
    return {0.36 * w + i * a + 0.2 * a, h - bh - 2, 0.6 * a, bh};
}

void EqualizerView::draw(const SceneCanvas& c) const {
    LiquidView{palette, t}.draw(c);
    // Must match the slot width in bar(): 0.3 of it is half a bar's width, which rounds the ends
    // fully.
    const double a = (0.66 * c.w - 0.36 * c.w) / kBars;
    gfx::Path bars;
    for (int i = 0; i < kBars; ++i) {
        bars.addRoundedRect(bar(i, c.w, c.h, t), 0.3 * a, gfx::CornerStyle::Continuous);
    }
    c.ctx.setFillColor(gfx::Color::white().withAlpha(0.8));
    c.ctx.fill(bars);
}

}  // namespace tessaline
