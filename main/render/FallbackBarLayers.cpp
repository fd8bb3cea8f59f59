/*
 * Paints the decorations over the bar's scene with gradients, clips and blurred strokes. Each draw
 * works out its geometry from the canvas size and the time or age it is given, and keeps nothing
 * between frames, so skipped or repeated frames do no harm. Scatter comes from hash01 on slot, ray
 * and cycle numbers, which lets a spark hold its place from one frame to the next. Helpers such as
 * bursts, slotCount and stops settle timing and placement before the draws paint.
 */
#include "main/render/FallbackBarLayers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/model/Hash01.h"
#include "main/render/SceneGradients.h"

namespace tessaline {
namespace {

constexpr double kPi = std::numbers::pi;

gfx::Color white(double alpha) {
    return gfx::Color::white().withAlpha(alpha);
}
gfx::Color black(double alpha) {
    return gfx::Color::black().withAlpha(alpha);
}

}  // namespace

std::vector<FireworksLayer::Burst> FireworksLayer::bursts(double age, double w, double h,
                                                         const std::vector<RGB>& palette) {
    constexpr double kEvery = 0.6, kLife = 1.8;
    std::vector<Burst> out;
    // A negative or NaN age has no bursts; the test also keeps such values away from the integer
    // cast below.
    if (!(age >= 0)) return out;
    // Burst k starts at k * 0.6 s. At age 1.3 the newest is 2, so burst 2 (0.1 s old) and burst 1
    // (0.7 s old) are returned. The cap at 3 ends the show: at 3.7 burst 3 is 1.9 s old, past its
    // life, and the list is empty.
    const int newest = std::min(static_cast<int>(std::floor(age / kEvery)), 3);
    const std::vector<RGB> colours = scenePalette(palette);
    for (int k = newest; k >= 0 && k > newest - 2; --k) {
        const double tau = age - k * kEvery;
        if (tau > kLife) continue;
        const RGB base = pick(colours, static_cast<std::size_t>(hash01(k, 4, 7) * colours.size()));
        out.push_back({.centre = {(0.15 + 0.7 * hash01(k, 1, 7)) * w,
                                  (0.3 + 0.3 * hash01(k, 2, 7)) * h},
                       .radius = 3 * h * (1 - std::exp(-tau * 2.5)),
                       .alpha = 1 - tau / kLife,
                       .colour = {base.r + (1 - base.r) * 0.4, base.g + (1 - base.g) * 0.4,
                                  base.b + (1 - base.b) * 0.4},
                       .seed = k * 13});
    }
    return out;
}

void FireworksLayer::draw(const SceneCanvas& c) const {
    // The ring in rays of equal angle, about half of them lit: each lit ray an arc of the
    // ring in the burst's colour with a white core.
    constexpr int kRays = 36;
    constexpr double kStep = 2 * std::numbers::pi / kRays;
    for (const Burst& b : bursts(age, c.w, c.h, palette)) {
        for (int i = 0; i < kRays; ++i) {
            // The hash depends on the burst's seed and the ray, not on the age, so the same rays
            // stay lit while the ring widens.
            if (hash01(b.seed, i, 9) < 0.45) continue;
            gfx::Path arc;
            // An arc covers 0.8 of its 10 degree step, which leaves a 2 degree gap between
            // neighbours.
            arc.addArc(b.centre, b.radius, i * kStep, (i + 0.8) * kStep, false);
            c.ctx.setLineWidth(2.5);
            c.ctx.setStrokeColor(gfx::Color::rgba(b.colour.r, b.colour.g, b.colour.b, b.alpha));
            c.ctx.stroke(arc);
            c.ctx.setLineWidth(1.2);
            c.ctx.setStrokeColor(gfx::Color::white().withAlpha(b.alpha));
            c.ctx.stroke(arc);
        }
    }
}

gfx::Path capsule(const gfx::Rect& r) {
    // Half the shorter side is the largest radius that fits, so the short ends are fully round.
    return gfx::Path::roundedRect(r, std::min(r.width(), r.height()) / 2,
                                  gfx::CornerStyle::Continuous);
}

int SparklesView::slotCount(double w) {
    // One slot per 26 pt: 1440 pt gives 55, and a bar under 156 pt still gets 5.
    return std::max(5, truncInt(w / 26));
}

void SparklesView::draw(const SceneCanvas& c) const {
    const int n = slotCount(c.w);
    for (int i = 0; i < n; ++i) {
        const double rate = 0.35 + 0.5 * hash01(i, 101, 0);
        const double phase = t * rate + hash01(i, 102, 0);
        // k numbers the slot's current twinkle and f is how far through it is. The position below
        // is hashed from k, so the star moves to a new place just as k steps, when f is 0 and the
        // star is invisible.
        const long long k = floorIndex(phase);
        const double f = phase - static_cast<double>(k);
        const double s = std::sin(kPi * f);
        // Cubing the sine keeps the star faint for longer and makes the peak short; halfway up the
        // sine, 0.5, it is only 0.125.
        const double g = s * s * s;
        if (g < 0.02) continue;
        const double x = hash01(i, k, 103) * c.w;
        const double y = (0.15 + 0.7 * hash01(i, k, 104)) * c.h;
        const double u = (0.6 + 0.4 * g) * (1.4 + 2.6 * hash01(i, 105, 0));
        softGlow(c.ctx, {x, y}, 2.4 * u, gfx::Color::white(), 0.45 * g);
        gfx::Path star;
        star.addLines({{x, y - 1.7 * u},
                       {x + 0.22 * u, y - 0.22 * u},
                       {x + 1.7 * u, y},
                       {x + 0.22 * u, y + 0.22 * u},
                       {x, y + 1.7 * u},
                       {x - 0.22 * u, y + 0.22 * u},
                       {x - 1.7 * u, y},
                       {x - 0.22 * u, y - 0.22 * u}});
        star.close();
        c.ctx.setFillColor(white(0.95 * g));
        c.ctx.fill(star);
    }
}

bool SheenView::visible(double t) {
    return std::fmod(t, 7) / 7 < 0.45;
}

void SheenView::draw(const SceneCanvas& c) const {
    if (!visible(t)) return;
    const double cycle = std::fmod(t, 7) / 7;
    const double b = std::max(60.0, 0.07 * c.w);
    const double p = std::min(1.0, cycle / 0.45);
    c.ctx.save();
    // Moves the band's centre from b left of the bar to b right of it. On a 1000 pt bar b is 70,
    // so the centre runs from -70 to 1070 in the 3.15 s the streak is visible.
    c.ctx.translate((c.w + 2 * b) * p - b, c.h / 2);
    c.ctx.rotate(22 * kPi / 180);
    // Three bar heights tall, so that the tilted band still reaches past the top and bottom edges.
    c.ctx.clip(gfx::Rect{-b / 2, -1.5 * c.h, b, 3 * c.h});
    c.ctx.setBlendMode(gfx::BlendMode::PlusLighter);
    c.ctx.drawLinearGradient(gfx::Gradient::evenlySpaced({white(0), white(0.55), white(0)}),
                             {-b / 2, 0}, {b / 2, 0});
    c.ctx.restore();
}

void GlowLine::draw(const SceneCanvas& c) const {
    // The glow and the sharp 2 pt line share this flow, so their colours move together.
    const FlowView flow{scenePalette(palette), 3 * t};
    drawBlurred(c.ctx, {0, c.h - 10, c.w, 10}, 6, c.scale, 0.9,
                [&](const SceneCanvas& inner) { flow.draw(inner); });
    c.ctx.save();
    c.ctx.translate(0, c.h - 2);
    flow.draw(SceneCanvas{c.ctx, c.w, 2, c.scale});
    c.ctx.restore();
}

void TopRim::draw(const SceneCanvas& c) const {
    fillLinear(c.ctx, gfx::Path::rect({0, 0, c.w, 6}), {white(0.45), white(0)}, {0, 0}, {0, 6});
    c.ctx.setFillColor(white(0.35));
    c.ctx.fillRect({0, c.h - 1, c.w, 0.5});
    c.ctx.setFillColor(black(0.25));
    c.ctx.fillRect({0, c.h - 0.5, c.w, 0.5});
}

void Bezel::draw(const SceneCanvas& c) const {
    const gfx::Rect bounds{0, 0, c.w, c.h};
    // An empty or NaN size leaves no outline to stroke or clip to.
    if (!(c.w > 0) || !(c.h > 0)) return;
    const gfx::Path shape = capsule(bounds);
    gfx::BitmapContext& ctx = c.ctx;

    ctx.save();
    // The 4 pt stroke is centred on the outline, so the clip keeps only its inner 2 pt and the
    // blur that falls inward: a shadow inside the edge.
    ctx.clip(shape);
    drawBlurred(ctx, bounds, 2, c.scale, 1, [&](const SceneCanvas& inner) {
        inner.ctx.setStrokeColor(black(0.4));
        inner.ctx.setLineWidth(4);
        inner.ctx.setLineCap(gfx::LineCap::Butt);
        inner.ctx.setLineJoin(gfx::LineJoin::Miter);
        inner.ctx.setMiterLimit(10);
        inner.ctx.stroke(shape);
    });
    ctx.restore();

    const gfx::Rect gloss{2, 2, c.w - 4, c.h - 4};
    if (gloss.size.width > 0 && gloss.size.height > 0) {
        fillLinear(ctx, capsule(gloss), {white(0.3), white(0)}, {0, gloss.minY()},
                   {0, gloss.midY()});
    }

    // The border inside the edge: a 1.8 pt band between the outline and its inset copy.
    const double lw = 1.8;
    gfx::Path rim = shape;
    // With the even-odd rule the inset copy cuts a hole, leaving the band. A bezel of 3.6 pt or
    // less on a side has no room for the hole, and the gradient then fills the whole shape.
    if (c.w > 2 * lw && c.h > 2 * lw) rim.addPath(capsule({lw, lw, c.w - 2 * lw, c.h - 2 * lw}));
    ctx.save();
    ctx.clip(rim, gfx::FillRule::EvenOdd);
    ctx.drawLinearGradient(
        gfx::Gradient::evenlySpaced({white(0.95), white(0.35), black(0.35), white(0.5)}), {0, 0},
        {0, c.h});
    ctx.restore();
}

std::vector<TextVeil::Stop> TextVeil::stops() const {
    const double a = std::clamp(zones.leftEnd, 0.05, 0.6);
    double e = std::min(zones.rightStart, 0.97);
    // Keeps the stops in ascending order: the two fades take 0.06 each, so at least 0.03 stays
    // clear between them. A leftEnd of 0.5 with a rightStart of 0.6 moves e to 0.65, giving stops
    // at 0.5, 0.56, 0.59 and 0.65.
    if (!(e > a + 0.15)) e = a + 0.15;
    return {{0, strength}, {a, strength}, {a + 0.06, 0},
            {e - 0.06, 0}, {e, strength}, {1, strength}};
}

void TextVeil::draw(const SceneCanvas& c) const {
    const gfx::Color base = dark ? gfx::Color::black() : gfx::Color::white();
    gfx::Gradient g;
    for (const Stop& s : stops()) g.stops.push_back({s.location, base.withAlpha(s.opacity)});
    c.ctx.save();
    c.ctx.clip(gfx::Rect{0, 0, c.w, c.h});
    c.ctx.drawLinearGradient(g, {0, 0}, {c.w, 0}, gfx::GradientExtend::both());
    c.ctx.restore();
}

void ShimmerBand::draw(const SceneCanvas& c) const {
    const double s = frac(0.4 * t);
    // The 80 pt band enters from fully left of the strip and leaves fully right of it, once every
    // 2.5 s. For a width of 200, s = 0.5 puts it at x = 60.
    const double x = (80 + width) * s - 80;
    c.ctx.save();
    c.ctx.clip(gfx::Rect{0, 0, width, c.h});
    // The second clip narrows the first, so the band shows only where it overlaps the strip.
    c.ctx.clip(gfx::Rect{x, 0, 80, c.h});
    c.ctx.setBlendMode(gfx::BlendMode::PlusLighter);
    c.ctx.drawLinearGradient(gfx::Gradient::evenlySpaced({white(0), white(0.55), white(0)}), {x, 0},
                             {x + 80, 0});
    c.ctx.restore();
}

void ProgressLayer::draw(const SceneCanvas& c) const {
    if (!spec.progress) return;
    const double W = size.width;
    const double H = size.height;
    const double F = *spec.progress * W;
    c.ctx.setFillColor(spec.veilDark ? black(0.55) : white(0.6));
    // Covers the part still to be done. Progress above 1 would make the width negative, so it is
    // held at 0.
    c.ctx.fillRect({F, 0, std::max(0.0, W - F), H});
    if (spec.shimmer && F > 4) ShimmerBand{t, F}.draw(SceneCanvas{c.ctx, F, H, c.scale});
    // A 2 pt bright edge centred on the boundary; near zero progress it is held at the left end so
    // it stays inside the bar.
    drawBlurred(c.ctx, {std::max(0.0, F - 1), 0, 2, H}, 1.2, c.scale, 1,
                [](const SceneCanvas& inner) {
                    inner.ctx.setFillColor(white(0.9));
                    inner.ctx.fillRect({0, 0, inner.w, inner.h});
                });
}

}  // namespace tessaline
