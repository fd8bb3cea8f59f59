/*
 * Paints two animated landscapes afresh from the palette, the canvas size and the time t, with no
 * state carried from frame to frame in the views. Each draw works back to front, so the order of
 * the fills decides what stays visible. Scattered places, sizes and speeds come from hashes of an
 * item's index, which lets an item keep its character without being stored. The forest does not
 * move, so its outlines and picture are held in the shared scene cache and the fireflies are drawn
 * over them.
 */
#include "main/render/SceneSeaForest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>

#include "main/model/Hash01.h"

namespace tessaline {
namespace {

// Each property of an item passes its own s, so that height, width and spacing do not follow one
// another.
double H(long long i, long long s) {
    return hash01(i, s, 0);
}

const RGB kSunTop = RGB::fromHex(0xFFE66D);
const RGB kGlint = RGB::fromHex(0xFFC27A);

// The tiers overlap and widen towards the ground. With th = 100 and ground = 100 the tips lie at
// 0, 28 and 56 and the bases at 50, 78 and 106, so the lowest base dips below the ground line.
void addTree(gfx::Path& path, double x, double th, double bw, double ground) {
    static constexpr double kHalfBase[3] = {0.45, 0.65, 0.85};
    for (int j = 0; j < 3; ++j) {
        const double apexY = ground - th + 0.28 * j * th;
        const double baseY = apexY + 0.5 * th;
        const double hb = bw * kHalfBase[j];
        path.moveTo({x, apexY});
        path.lineTo({x + hb, baseY});
        path.lineTo({x - hb, baseY});
        path.close();
    }
    path.addRect({x - 1, ground - 0.2 * th, 2, 0.2 * th});
}

}  // namespace

double SunsetSeaView::horizon(double h) {
    return nearest(0.62 * h);
}

// For h = 30 the horizon is 19, so 5.5 truncates to 5 rows at y 20.5 to 28.5, reaching 13.5 to
// 31.5 points either side of the sun. Even a canvas without height gets one row.
std::vector<SunsetSeaView::GlintRow> SunsetSeaView::glintRows(double h) {
    const double hy = horizon(h);
    const double sr = 0.5 * h;
    const int n = std::max(1, truncInt((h - hy) * 0.5));
    std::vector<GlintRow> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) rows.push_back({hy + 1.5 + 2 * i, (0.9 + 0.3 * i) * sr});
    return rows;
}

void SunsetSeaView::draw(const SceneCanvas& c) const {
    const double w = c.w;
    const double h = c.h;
    const auto [c0, c1, c2, c3] = slots(palette);
    gfx::BitmapContext& ctx = c.ctx;
    const double hy = horizon(h);
    const gfx::Rect sky{0, 0, w, hy};
    fillLinear(ctx, gfx::Path::rect(sky), colorsOf({c2, c1, c0}), {0, 0}, {0, hy});

    const double sx = 0.55 * w;
    const double sr = 0.5 * h;
    softGlow(ctx, {sx, hy}, 3.5 * sr, c0.mix(RGB::white, 0.3).color(), 0.4);

    // The sun is a full circle centred on the horizon; the clip cuts off its lower half. It must
    // be lifted before the sea is filled, which then covers the lower half of the glow.
    ctx.save();
    ctx.clip(sky);
    fillLinear(ctx, circlePath({sx, hy}, sr), colorsOf({kSunTop, c1}), {0, hy - sr}, {0, hy});
    const double a = hy - 0.12 * sr;
    ctx.setFillColor(c1.color());
    for (int k = 0; k < 4; ++k) {
        const double thick = 2.2 - 0.5 * k;
        ctx.fillRect({sx - sr, a - 0.2 * k * sr - thick, 2 * sr, thick});
    }
    ctx.restore();

    fillLinear(ctx, gfx::Path::rect({0, hy, w, h - hy}),
               colorsOf({c3.mix(c2, 0.35), c3.mix(RGB::black, 0.4)}), {0, hy}, {0, h});

    const auto rows = glintRows(h);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto i = static_cast<long long>(r);
        const double q = 1.7 * static_cast<double>(i) + 2.2 * t;
        const double hw = rows[r].halfSpread;
        for (int m = 0; m < 5; ++m) {
            // One wave s drives both width and brightness, so a glint is widest when brightest:
            // 0.15 to 0.35 of the half spread, at alpha 0.35 to 0.75. Taking off sw / 2 below
            // makes it grow from its middle.
            const double s = 0.5 + 0.5 * std::sin(q + 2.3 * m);
            const double sw = hw * (0.15 + 0.2 * s);
            const double x =
                sx - hw + 2 * hw * hash01(i, m, 61) + 4 * std::sin(0.8 * t + m) - sw / 2;
            ctx.setFillColor(kGlint.color().withAlpha(0.35 + 0.4 * s));
            ctx.fillRect({x, rows[r].y, sw, 1});
        }
    }

    // For t from zero up the boat runs from -30 to w + 30 and starts over. The hull reaches 7
    // points either side, so the jump happens out of sight; at w = 240 a crossing takes 300 / 9,
    // about 33 seconds.
    const double bx = std::fmod(9 * t, w + 60) - 30;
    const double b = hy + 1;
    gfx::Path boat;
    boat.addLines({{bx - 7, b - 2}, {bx + 7, b - 2}, {bx + 4, b + 1}, {bx - 4, b + 1}});
    boat.close();
    boat.addLines({{bx, b - 12}, {bx, b - 3}, {bx + 6, b - 3}});
    boat.close();
    ctx.setFillColor(c3.mix(RGB::black, 0.75).color());
    ctx.fill(boat);
}

FirefliesView::Trees FirefliesView::trees(double w, double h) {
    Trees out;
    double x = 0;
    for (long long i = 0; x < w + 20; ++i) {
        addTree(out.back, x, (0.5 + 0.4 * H(i, 81)) * h, 10 + 8 * H(i, 82), h);
        x += 7 + 10 * H(i, 83);
    }
    x = 4;
    for (long long i = 0; x < w + 20; ++i) {
        // A skipped tree still moves x on, which leaves a gap in the front row.
        if (H(i, 84) > 0.35)
            addTree(out.front, x, (0.35 + 0.5 * H(i, 85)) * h, 12 + 10 * H(i, 86), h + 1);
        x += 14 + 22 * H(i, 87);
    }
    return out;
}

int FirefliesView::fireflyCount(double w) {
    return std::max(8, truncInt(w / 28));
}

void FirefliesView::draw(const SceneCanvas& c) const {
    const double w = c.w;
    const double h = c.h;
    const auto [c0, c1, c2, c3] = slots(palette);
    gfx::BitmapContext& ctx = c.ctx;
    fillVertical(c, colorsOf({c0, c1, c2}));

    const gfx::Point moon{0.6 * w, 0.32 * h};
    softGlow(ctx, moon, 0.8 * h, gfx::Color::white(), 0.14);
    disc(ctx, moon, 0.13 * h, gfx::Color::grey(0.95));

    // Sizes are truncated, so 320 and 320.5 points share one set of outlines. Anything else that
    // trees() comes to depend on must join this key.
    const std::string key =
        "forest-" + std::to_string(truncInt(w)) + "x" + std::to_string(truncInt(h));
    const auto forest =
        SceneCache::shared().get<Trees>(key, [&] { return std::make_shared<Trees>(trees(w, h)); });
    // The two silhouettes never move: a picture kept for the size and their colours.
    const RGB back = c1.mix(RGB::black, 0.55), front = c0.mix(RGB::black, 0.6);
    // The colours belong in the picture's key, or another palette at the same size would get this
    // one's picture. Components from 0 to 1 take 42 characters in all.
    char colours[96];
    std::snprintf(colours, sizeof colours, "-%.4f,%.4f,%.4f-%.4f,%.4f,%.4f", back.r, back.g, back.b,
                  front.r, front.g, front.b);
    drawKept(c, {0, 0, w, h}, key + colours, [&](const SceneCanvas& k) {
        k.ctx.setFillColor(back.color());
        k.ctx.fill(forest->back);
        k.ctx.setFillColor(front.color());
        k.ctx.fill(forest->front);
    });

    ctx.save();
    ctx.setBlendMode(gfx::BlendMode::Screen);
    const int n = fireflyCount(w);
    for (int i = 0; i < n; ++i) {
        const double x = H(i, 71) * w + 24 * std::sin((H(i, 72) + 0.6) * 0.25 * t + i);
        const double y =
            (0.2 + 0.65 * H(i, 73)) * h + 0.12 * h * std::sin((H(i, 74) + 0.5) * 0.6 * t + 1.3 * i);
        // The negative half of the sine becomes darkness and squaring shortens the flash: 0.5
        // gives 0.25. At g = 0 the glow draws nothing, but the disc stays faintly visible at alpha
        // 0.3.
        const double blink = std::max(0.0, std::sin((H(i, 75) + 0.9) * t + 2.1 * i));
        const double g = blink * blink;
        softGlow(ctx, {x, y}, 6, c3.color(), 0.8 * g);
        disc(ctx, {x, y}, 0.9, c3.mix(RGB::white, 0.5).color().withAlpha(0.3 + 0.7 * g));
    }
    ctx.restore();
}

}  // namespace tessaline
