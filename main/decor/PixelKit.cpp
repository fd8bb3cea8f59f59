// The pixel rain's kit: one glowing neon pixel (cool and hot), the discrete tracks placed in a
// repeating event cycle, and the stepped fall path that moves a pixel only in whole pixels.
#include <algorithm>
#include <cmath>

#include "main/decor/Procedural.h"

namespace tessaline::DecorFX {
namespace {

// Sampling step of `pixelPath`, in seconds: positions and flicker are tested 48 times per second
// of fall.
constexpr double kStep = 1.0 / 48;
const RGB kInk{18 / 255.0, 10 / 255.0, 30 / 255.0};

// Widens the rectangle by dx on the left and right and dy above and below, so the total size grows
// by twice those amounts.
gfx::Rect grown(const gfx::Rect& r, double dx, double dy) {
    return {r.minX() - dx, r.minY() - dy, r.width() + 2 * dx, r.height() + 2 * dy};
}

// Appends (t, v) when v differs from the last value appended.
void onChange(std::vector<std::pair<double, layers::AnimatedValue>>& list, std::optional<double>& last,
              double t, double v) {
    // Exact comparison is enough because callers pass values already snapped to a pixel grid or an
    // opacity level. An empty `last` lets the first sample through, so a track begins with its
    // starting value.
    if (last && *last == v) return;
    list.emplace_back(t, v);
    last = v;
}

}  // namespace

const std::vector<RGB>& pixelColors() {
    static const std::vector<RGB> colors{RGB::hex(0xFF2E9A), RGB::hex(0x3FD4FF), RGB::hex(0xA45CFF),
                                         RGB::hex(0x22E6C4), RGB::hex(0xFFE14D)};
    return colors;
}

// Indices into `pixelColors`, not colours; a change to either list has to keep them matched.
const std::vector<int>& pixelRainbow() {
    static const std::vector<int> order{0, 2, 1, 3, 4};
    return order;
}

void drawPixel(gfx::BitmapContext& c, const RGB& color, const gfx::Rect& rect, double k,
               double scale, bool hot) {
    const RGB glow = hot ? color.mix(RGB::white(), 0.35) : color;
    // Our shadows take their blur in points: the device-pixel radius divided by the scale.
    const double blur = (hot ? 7 : 5) * k;
    // The shadow is confined to this save and restore, otherwise the outline, body and highlight
    // below would cast a halo too.
    c.save();
    c.setShadow({.offset = {0, 0}, .blur = blur, .color = glow.cg(1)});
    c.setFillColor(color.cg(hot ? 0.95 : 0.9));
    c.fillRect(grown(rect, 0.12 * rect.width(), 0.12 * rect.height()));
    c.restore();
    // Line width in whole device pixels, at least one: with k 1 and scale 2, 0.55 * 2 rounds to 1
    // pixel, or 0.5 points. Growing the stroked rectangle by half of it keeps the outline outside
    // the body.
    const double w = std::max(1.0, std::round(0.55 * k * scale)) / scale;
    c.setStrokeColor(color.mix(kInk, 0.8).cg(hot ? 0.5 : 0.85));
    c.setLineWidth(w);
    c.strokeRect(grown(rect, w / 2, w / 2));
    c.setFillColor(color.mix(RGB::white(), hot ? 0.62 : 0.12).cg());
    c.fillRect(rect);
    const double h = std::max(1.0, std::round(0.4 * rect.width() * scale)) / scale;
    c.setFillColor(color.mix(RGB::white(), hot ? 0.92 : 0.66).cg());
    c.fillRect({rect.minX(), rect.maxY() - h, h, h});
}

gfx::ImageRef pixelImage(const RGB& color, double u, double pad, double k, double scale,
                         bool hot) {
    const double sidePt = (2 * pad + u) * scale;
    // The negated test also rejects a NaN scale. A null image makes `images` fail the whole build.
    if (!std::isfinite(sidePt) || !(scale > 0) || sidePt > 4096) return nullptr;
    const int side = static_cast<int>(std::max(2.0, std::round(sidePt)));
    auto context = gfx::BitmapContext::makePixels(side, side, scale);
    if (!context) return nullptr;
    drawPixel(*context, color, {pad, pad, u, u}, k, scale, hot);
    return context->makeImage();
}

// Turns points in seconds after the event's start into fractions of the cycle. With start 0.2 and
// period 10, a point at 1.5 s lands at 0.35. `base` holds before the first point and again from
// `end` to the end of the cycle.
layers::KeyframeAnimation stepKeys(const std::string& keyPath, const layers::AnimatedValue& base,
                                   const std::vector<std::pair<double, layers::AnimatedValue>>& points,
                                   double end, const DecorKit::RareTiming& tm, bool additive) {
    layers::KeyframeAnimation out(keyPath);
    out.keyTimes.push_back(0);
    out.values.push_back(base);
    double previous = 0;
    for (const auto& [t, v] : points) {
        // Keeps key times from running backwards and leaves room for the closing keys at up to
        // 0.999 and 1, even when an event overruns its cycle.
        previous = std::min(std::max(tm.start + t / tm.period, previous), 0.998);
        out.keyTimes.push_back(previous);
        out.values.push_back(v);
    }
    out.keyTimes.push_back(std::min(std::max(tm.start + end / tm.period, previous), 0.999));
    out.values.push_back(base);
    // Discrete mode needs one more key time than values, as each value holds from its own time to
    // the next; this last time closes the final `base`.
    out.keyTimes.push_back(1);
    out.calculationMode = layers::CalculationMode::Discrete;
    out.additive = additive;
    return out;
}

// q is the depth as a share of the maximum. Flicker shows in the upper 72 percent; below that the
// pixel dims in fixed steps.
double pixelFade(double q, bool flickerOn) {
    if (q <= 0.72) return flickerOn ? 1.0 : 0.8;
    if (q < 0.82) return 0.7;
    if (q < 0.91) return 0.45;
    return 0.22;
}

PixelPath pixelPath(const FallSpec& spec, SeededRandom& rng) {
    PixelPath out;
    double nextToggle = rng.d(0.15, 0.35);
    if (spec.maxLife < 0) {
        out.end = spec.delay;
        return out;
    }
    bool on = true;
    std::optional<double> lastX, lastY, lastOp;
    const double u = spec.u;
    int step = 0;
    double t = 0;
    // Time is recomputed from an integer count, so rounding errors do not add up over the fall.
    for (; t <= spec.maxLife; t = ++step * kStep) {
        const double f = spec.fall ? spec.fall(t) : 0;
        const double depth = spec.depth0 + f;
        if (depth >= spec.maxDepth) break;
        const double X = spec.x ? spec.x(t) : 0;
        if (t >= nextToggle) {
            on = !on;
            nextToggle = t + rng.d(0.15, 0.4);
        }
        const double opacity = pixelFade(depth / spec.maxDepth, on);
        // Falls round down, so a pixel moves once a full u has been covered: with u 3, a fall of
        // 7.4 gives 6. The tiny addend stops an exact multiple from landing one step short through
        // rounding.
        const double y = spec.dy0 - std::floor(f / u + 0.000001) * u;
        const double x = std::round(X / u) * u + spec.dx0;
        onChange(out.ys, lastY, spec.delay + t, y);
        onChange(out.xs, lastX, spec.delay + t, x);
        onChange(out.ops, lastOp, spec.delay + t, opacity);
    }
    out.end = spec.delay + t;
    return out;
}

}  // namespace tessaline::DecorFX
