// The pixel rain: short strands of glowing neon pixels under the bar whose bottom pixels drip
// and fall in whole-pixel steps, sparks on the strands, three waves per cycle, pixels sliding
// down beside the notch, and a notification burst stored for the facade to replay.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/Decor.h"
#include "main/decor/Procedural.h"
#include "platform/layers/AnimationGroup.h"

namespace tessaline::DecorFX {
namespace {

using Track = std::vector<std::pair<double, layers::AnimatedValue>>;

using Strand = PixelStrand;

// Where a dripped pixel lies when no fall is animating it, and how strongly it shows there.
struct Rest {
    gfx::Point at;
    double opacity = 0;
};

// One falling pixel as `drop` takes it. `from` is its lower left corner at release and `depth0`
// its depth below the bar at that moment, negative when it starts higher up. Times are in seconds
// from the start of the event in `tm`, except `hotAt`, which counts from `delay`.
struct Drop {
    int ci = 0;
    gfx::Point from;
    double depth0 = 0;
    layers::Layer* into = nullptr;
    DecorKit::RareTiming tm;
    double delay = 0, vt = 0, drift = 0, hold = 0;
    bool jitter = false;
    double slide = 0;
    std::optional<double> hotAt;
    std::optional<Rest> rest;
};

// State shared by the builder steps. `u` is the side of a pixel and `pad` the border its image
// needs for the halo, both whole device pixels expressed in points. `cool` and `hot` are indexed
// like `pixelColors`. `M` and `E` widen the painted area sideways and upwards for strands on the
// pill's corners.
struct Build {
    layers::Layer& box;
    double W, T, k, scale, now;
    bool compact;
    SeededRandom& rng;
    double u = 3, pad = 3, Ty = 0, maxDepth = 22;
    double M = 0, E = 0;
    std::vector<gfx::ImageRef> cool, hot;
    layers::LayerRef glow, strandLayer, sources, drops, events, notify;
    std::vector<Strand> strands;
    std::optional<NotchHug> hug;
    std::optional<PillCorners> pill;
};

// `at` is the corner of the pixel's body; the frame starts `pad` earlier because the image carries
// the halo around it.
layers::LayerRef pixelLayer(const Build& b, const gfx::ImageRef& image, gfx::Point at) {
    auto layer = std::make_shared<layers::Layer>();
    layer->setContents(image);
    layer->setContentsScale(b.scale);
    layer->setFrame({at.x - b.pad, at.y - b.pad, 2 * b.pad + b.u, 2 * b.pad + b.u});
    return layer;
}

// The fall of one pixel, with the wobble and drift that start when it lets go.
PixelPath dropPath(Build& b, const Drop& d, gfx::Point offset) {
    const double u = b.u;
    const double amp = b.rng.d(0.55, 1.05) * u;
    const double P = b.rng.d(1.1, 1.9);
    const double phi = b.rng.d(0, 2 * std::numbers::pi);
    // The slide runs at 10 * k points per second. `notchPixels` uses the same speed to size its
    // event, so the two have to change together.
    const double slideTime = d.slide / (10 * b.k);
    const double hold = d.hold;
    // The life limit leaves four seconds of free fall after the hold and the slide; a pixel that
    // reaches `maxDepth` sooner ends there.
    FallSpec spec{.u = u, .depth0 = d.depth0, .maxDepth = b.maxDepth, .delay = d.delay,
                  .dx0 = offset.x, .dy0 = offset.y, .maxLife = hold + slideTime + 4};
    const double vt = d.vt, k = b.k, slide = d.slide, drift = d.drift;
    // Three phases: still until `hold`, then a steady slide, then a fall that starts from rest and
    // approaches speed `vt` with a time constant of 0.3 s. The phases join without a jump, because
    // `slide` is the distance covered in `slideTime`. With vt 10 and no slide, 0.3 s of fall gives
    // about 1.1 points and 3 s about 27.
    const auto fallen = [=](double t) {
        if (t < hold) return 0.0;
        const double tau = t - hold;
        if (tau < slideTime) return 10 * k * tau;
        const double tf = tau - slideTime;
        return slide + vt * (tf - 0.3 * (1 - std::exp(-tf / 0.3)));
    };
    spec.fall = fallen;
    const bool jitter = d.jitter;
    spec.x = [=](double t) {
        if (t < hold) {
            // While held, a jittering pixel moves one pixel right, back, one left and back,
            // changing every 0.07 s.
            static constexpr double kShiver[] = {0, 1, 0, -1, 0};
            return jitter ? kShiver[static_cast<int>(t / 0.07) % 5] * u : 0.0;
        }
        const double tf = t - hold - slideTime;
        if (tf <= 0) return 0.0;
        // Subtracting the sine at phase `phi` makes the sway start at offset zero, so a random
        // phase causes no sideways jump at release.
        return amp * std::sin(2 * std::numbers::pi * tf / P + phi) + drift * tf - amp * std::sin(phi);
    };
    return pixelPath(spec, b.rng);
}

// Places the layer at its resting spot if it has one and animates it from `from`. The position
// tracks are additive, so the offset between both spots is built into the path.
layers::LayerRef drop(Build& b, const Drop& d) {
    const gfx::Point home = d.rest ? d.rest->at : d.from;
    auto layer = pixelLayer(b, b.cool[static_cast<std::size_t>(d.ci)], home);
    // The opacity track replaces this value for the whole cycle and is 0 outside the fall, so the
    // resting opacity shows when no fall animation is running.
    layer->setOpacity(d.rest ? d.rest->opacity : 0);
    d.into->addSublayer(layer);
    const PixelPath path = dropPath(b, d, {d.from.x - home.x, d.from.y - home.y});
    // With fewer than two vertical keys the pixel would not move a single step, so it stays as a
    // still layer.
    if (path.ys.size() < 2) return layer;
    layers::AnimationGroup group;
    group.add(stepKeys("position.x", 0.0, path.xs, path.end, d.tm, true));
    group.add(stepKeys("position.y", 0.0, path.ys, path.end, d.tm, true));
    group.add(stepKeys("opacity", 0.0, path.ops, path.end, d.tm, false));
    if (d.hotAt) {
        // The hot image flashes for 0.12 s; the end time lies just after the switch back, and the
        // base is the cool image as well.
        const double h = d.delay + *d.hotAt;
        group.add(stepKeys("contents", b.cool[static_cast<std::size_t>(d.ci)],
                           {{h, b.hot[static_cast<std::size_t>(d.ci)]}, {h + 0.12, b.cool[static_cast<std::size_t>(d.ci)]}},
                           h + 0.13, d.tm, false));
    }
    DecorKit::apply(group, *layer, "fall", d.tm);
    return layer;
}

// A timing of `length` seconds at a random point of a cycle of `period`.
DecorKit::RareTiming eventTiming(Build& b, double period, double length) {
    // Share of the cycle the event fills. For a period of 6 and a length of 2.4 it is 0.4, so the
    // start falls between 0.02 and 0.57 and the event ends by 0.97.
    const double window = length / period;
    DecorKit::RareTiming tm{.period = period};
    tm.start = b.rng.d(0.02, std::max(0.03, 0.97 - window));
    tm.end = std::min(0.999, window + tm.start);
    // Backdating the start by up to a full period puts the events at different points of their
    // cycles from the first frame.
    tm.begin = b.now - b.rng.d(0, period);
    return tm;
}

double roundTo(double x, double u) { return std::round(x / u) * u; }

}  // namespace

// Walks from left to right and yields strands in rising x on a grid of u. Bare ends reach 0.8 * r
// past the bar's width on either side when the pill corners are known. The result can be empty,
// and `pixels` stops early in that case.
std::vector<PixelStrand> pixelStrands(const StrandSpec& spec, SeededRandom& rng) {
    const double k = spec.k, u = spec.u, W = spec.W;
    double x = 0, limit = W - 4 * k;
    if (spec.pill) {
        x = roundTo(-0.8 * spec.pill->r, u);
        limit = W + 0.8 * spec.pill->r - u;
    } else {
        x = roundTo((spec.compact ? 4 : rng.next(4, 14)) * k, u);
    }
    // Narrow bars use a fixed pattern of lengths. Elsewhere the draw from `kLengths` gives 2 and 3
    // twice the chance of 1 and 4.
    static constexpr int kCompact[] = {3, 2, 4, 1, 3, 2, 4};
    static constexpr int kLengths[] = {1, 2, 2, 3, 3, 4};
    std::vector<PixelStrand> out;
    int previous = -1;
    while (x < limit && out.size() < 100000) {
        const bool outside = x < 0 || x > W;
        const auto& hug = spec.hug;
        // Strands keep 3 * k + 3 * u away from either side of the notch, 12 points with k 1 and u
        // 3. The walk still advances, so a gap remains there.
        const bool nearNotch =
            hug && (std::abs(x - hug->x0) < 3 * k + 3 * u || std::abs(x - hug->x1) < 3 * k + 3 * u);
        if (!nearNotch) {
            const int m = static_cast<int>(out.size());
            PixelStrand s{.x = x, .yTop = spec.Ty};
            if (spec.compact) {
                s.n = kCompact[m % 7];
                s.ci = pixelRainbow()[static_cast<std::size_t>(m % 5)];
            } else {
                s.n = kLengths[static_cast<int>(rng.d(0, 5.999))];
                s.ci = static_cast<int>(rng.d(0, 4.999));
            }
            // Neighbours never share a colour: adding 1 to 4 modulo 5 cannot return to the
            // previous index. With 3 before and a draw of 3, the result is 7 % 5 = 2.
            if (s.ci == previous) s.ci = (previous + 1 + static_cast<int>(rng.d(0, 3.999))) % 5;
            if (outside) s.n = std::min(s.n, 2);
            // A strand reaching past the straight part hangs from the curved edge, measured at its
            // middle. It is raised half a point into the bar and snapped to device pixels; without
            // an edge value it keeps `Ty`.
            if (spec.pill && (x < 0 || x + u > spec.pill->W))
                if (const auto e = spec.pill->edgeY(x + u / 2)) s.yTop = std::round((*e + 0.5) * spec.scale) / spec.scale;
            previous = s.ci;
            out.push_back(s);
        }
        // Corners get the tightest spacing, since little of them is usable. Rounding the sum
        // rather than the gap keeps each x on the grid.
        const double gap = outside ? rng.next(4.5, 6.5) : spec.compact ? rng.next(8, 11) : rng.next(10, 26);
        x = roundTo(x + gap * k, u);
    }
    return out;
}

namespace {

// Sets the margins before anything is painted: strands can sit up to 0.8 * r beyond the ends and
// begin up on the corner, so the canvases need that extra room.
void strands(Build& b) {
    if (b.pill) {
        b.M = 12 + b.pill->r;
        b.E = 3 + b.pill->r;
    }
    b.strands = pixelStrands({.W = b.W, .Ty = b.Ty, .k = b.k, .u = b.u, .scale = b.scale, .compact = b.compact,
                              .hug = b.hug, .pill = b.pill},
                             b.rng);
}

// Picks the strands that drip, as indices into `b.strands`. An index can appear twice, which gives
// that strand two independent drips.
std::vector<int> dripList(Build& b) {
    const int S = static_cast<int>(b.strands.size());
    std::vector<int> order(static_cast<std::size_t>(S));
    for (int i = 0; i < S; ++i) order[static_cast<std::size_t>(i)] = i;
    if (!b.compact)
        for (int i = S - 1; i >= 1; --i) {
            // The upper bound truncates to 0 through i, as an unbiased swap shuffle needs.
            const int j = static_cast<int>(b.rng.d(0, i + 0.999));
            if (j != i) std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
        }
    // About 5.5 drips for every 50 * k of width, at least 4, but no more than two per strand.
    // Narrow bars take the first strands in order, at most six and without repeats.
    const int count = b.compact ? std::min(6, S)
                                : std::min(std::max(4, static_cast<int>(std::round(5.5 * b.W / (50 * b.k)))), 2 * S);
    std::vector<int> twice = order;
    // Appending the same order once more means a strand gets its second drip after all strands
    // have had their first.
    twice.insert(twice.end(), order.begin(), order.end());
    return {twice.begin(), twice.begin() + count};
}

// Paints all strands into one still image. Needs the finished drip list, because a dripping strand
// leaves out its bottom pixel, which `drips` adds as a layer of its own.
void paintStrands(Build& b, const std::vector<bool>& dripping) {
    const double u = b.u;
    // Strands are at most four pixels long, so five below the bar edge plus the halo border hold
    // them all.
    paint({-b.M, b.Ty - 5 * u - b.pad, b.W + 2 * b.M, b.pad + 5 * u + 1 + b.E}, b.scale, b.strandLayer.get(),
          [&](gfx::BitmapContext& c) {
              for (std::size_t j = 0; j < b.strands.size(); ++j) {
                  const Strand& s = b.strands[j];
                  for (int i = 0; i < s.n; ++i) {
                      if (i == s.n - 1 && dripping[j]) continue;
                      // Pixels get darker towards the bar: in a strand of four the mix with black
                      // is 0.48, 0.32, 0.16 and 0 from top to bottom.
                      const RGB color = pixelColors()[static_cast<std::size_t>(s.ci)].mix(RGB::black(), (s.n - 1 - i) * 0.16);
                      drawPixel(c, color, {s.x, s.yTop - (i + 1) * u, u, u}, b.k, b.scale, false);
                  }
              }
          });
}

// Splits the glow into bands so that parts of the bar can breathe out of step. A band is 60 * k to
// 180 * k wide, and one without strands gets no layer.
void paintGlow(Build& b) {
    const double k = b.k, u = b.u;
    const double s = std::max(60 * k, std::min(180 * k, b.W));
    for (double a = -b.M; a < b.W + b.M; a += s) {
        const double e = std::min(a + s, b.W + b.M);
        std::vector<const Strand*> inBand;
        for (const Strand& st : b.strands)
            if (st.x >= a && st.x < e) inBand.push_back(&st);
        if (inBand.empty()) continue;
        // The 10 * k around the band leaves room for the 7 * k blur, so the glow is not cut at the
        // sides.
        auto band = paint({a - 10 * k, b.Ty - 5 * u - 10 * k, e - a + 20 * k, 5 * u + 10 * k + 1 + b.E}, b.scale,
                          b.glow.get(), [&](gfx::BitmapContext& c) {
                              for (const Strand* st : inBand) {
                                  const RGB color = pixelColors()[static_cast<std::size_t>(st->ci)];
                                  c.save();
                                  c.setShadow({.offset = {0, 0}, .blur = 7 * k, .color = color.cg(1)});
                                  c.setFillColor(color.cg(0.4));
                                  c.fillRect({st->x, st->yTop - st->n * u, u, st->n * u});
                                  c.restore();
                              }
                          });
        band->setOpacity(0.65);
        // The phase shifts by one second per 90 * k of position, wrapped at the 4.2 s loop, so
        // neighbouring bands breathe one after the other. Narrow bars keep the still 0.65.
        if (!b.compact) loop(*band, "breathe", "opacity", {0.3, 0.95, 0.3}, 4.2, -std::fmod(a / (90 * k), 4.2), b.now,
                             false, false);
    }
}

// Opacity of a pixel at rest, dimming at the same depth shares as `pixelFade` but without its
// flicker.
double restOpacity(double q) {
    if (q < 0.72) return 0.92;
    if (q < 0.82) return 0.7;
    if (q < 0.91) return 0.45;
    return 0.22;
}

void drips(Build& b, const std::vector<int>& list) {
    const double k = b.k, u = b.u;
    // A strand in the list twice still gets one bottom pixel layer, and its first drip alone
    // drives the regrowth.
    std::vector<bool> sourced(b.strands.size(), false);
    const double drips = static_cast<double>(list.size());
    for (int j : list) {
        const Strand& s = b.strands[static_cast<std::size_t>(j)];
        const double yBottom = s.yTop - s.n * u;
        layers::LayerRef source;
        if (!sourced[static_cast<std::size_t>(j)]) {
            sourced[static_cast<std::size_t>(j)] = true;
            source = pixelLayer(b, b.cool[static_cast<std::size_t>(s.ci)], {s.x, yBottom});
            b.sources->addSublayer(source);
        }
        const double f = b.rng.next(0.25, 0.8);
        const double dx0 = b.rng.chance(0.5) ? 0 : b.rng.chance(0.5) ? u : -u;
        // Resting depth on the pixel grid, somewhere between the strand's end and the lower limit.
        // With k 1, u 3, n 2 and f 0.5, the remaining 16 gives 8, rounded to 9, plus 6 makes 15;
        // 15 / 22 is 0.68, so it rests at 0.92.
        const double D = roundTo((22 * k - s.n * u) * f, u) + s.n * u;
        const double rest = b.compact || b.rng.chance(0.5) ? restOpacity(D / (22 * k)) : 0;
        // The period grows with the number of drips, so the rain stays near one drip per second
        // for every 50 * k of width. At 1000 * k and 100 drips it is about 5 s; 3.6 s is the
        // floor.
        const double period = std::max(3.6, b.rng.d(0.85, 1.15) * drips / std::max(0.05, b.W / (50 * k)));
        const DecorKit::RareTiming tm = eventTiming(b, period, 2.4);
        const double vt = b.rng.d(8, 13) * k;
        const double drift = b.rng.d(-1.5, 1.5) * k;
        std::optional<double> hotAt;
        if (b.rng.chance(0.2)) hotAt = b.rng.d(0.3, 0.9);
        drop(b, {.ci = s.ci, .from = {s.x, yBottom}, .depth0 = s.n * u, .into = b.drops.get(), .tm = tm,
                 .vt = vt, .drift = drift, .hotAt = hotAt, .rest = Rest{{s.x + dx0, s.yTop - D}, rest}});
        if (source) {
            // Shares `tm` with the drop: the bottom pixel vanishes the moment its copy starts to
            // fall, then returns in steps until it is full at 1.05 s.
            auto regrow = stepKeys("opacity", 1.0, {{0, 0.0}, {0.6, 0.35}, {0.85, 0.7}}, 1.05, tm, false);
            DecorKit::apply(regrow, *source, "regrow", tm);
        }
    }
}

// Lays hot pixels over random strand pixels and flashes them briefly. Needs at least one strand,
// which `pixels` checks first.
void sparkles(Build& b) {
    // Six for a width of 1440 * k, scaled with the width and never below two.
    const int count = std::max(2, static_cast<int>(std::round(6 * std::max(300.0, b.W / b.k) / 1440)));
    const int S = static_cast<int>(b.strands.size());
    for (int c = 0; c < count; ++c) {
        // The small amount taken off the upper bound keeps the truncated index inside the list.
        const Strand& s = b.strands[static_cast<std::size_t>(b.rng.d(0, S - 0.001))];
        const int i = static_cast<int>(b.rng.d(0, s.n - 0.001));
        auto layer = pixelLayer(b, b.hot[static_cast<std::size_t>(s.ci)], {s.x, s.yTop - (i + 1) * b.u});
        layer->setOpacity(0);
        b.events->addSublayer(layer);
        DecorKit::RareTiming tm{.period = b.rng.d(7, 14)};
        tm.start = b.rng.d(0.05, 0.9);
        tm.end = std::min(0.999, 0.35 / tm.period + tm.start);
        tm.begin = b.now - b.rng.d(0, tm.period);
        auto anim = stepKeys("opacity", 0.0, {{0, 1.0}, {0.08, 0.55}, {0.16, 1.0}, {0.25, 0.3}}, 0.32, tm, false);
        DecorKit::apply(anim, *layer, "spark", tm);
    }
}

// Three shows share one cycle of 27 to 42 s, so they keep their order and spacing on every repeat:
// a bar that crumbles, a diagonal sweep and a shower.
void waves(Build& b) {
    const double k = b.k, u = b.u, W = b.W, Ty = b.Ty;
    const double g1 = b.rng.d(9, 14), g2 = b.rng.d(9, 14), g3 = b.rng.d(9, 14);
    const DecorKit::RareTiming tm{.period = g1 + g2 + g3, .start = 0, .end = 1, .begin = b.now};
    // Delays count from the cycle's start. The third show begins 3.5 s into the last gap of at
    // least 9 s; its 2.6 s of staggering and roughly 2 s of fall therefore end before the cycle
    // repeats.
    const double t1 = 3.5, t2 = 3.5 + g1, t3 = 3.5 + g1 + g2;
    const double bar = roundTo(b.rng.next(40 * k, std::max(41 * k, W - 40 * k - 12 * u)), u);
    for (int i = 0; i < 12; ++i) {
        const double vt = b.rng.d(11, 17) * k, drift = b.rng.d(-2, 2) * k;
        // Twelve adjacent pixels appear together as a bar, flash hot and shiver. They let go from
        // left to right, the first after 0.55 s and the last after 1.045 s.
        drop(b, {.ci = pixelRainbow()[static_cast<std::size_t>(i % 5)], .from = {bar + i * u, Ty - 6 * u},
                 .depth0 = 6 * u, .into = b.events.get(), .tm = tm, .delay = t1, .vt = vt, .drift = drift,
                 .hold = 0.55 + 0.045 * i, .jitter = true, .hotAt = 0.0});
    }
    // At most 320 * k wide. This step runs for widths of at least 200 * k, so the span stays
    // positive and can divide below.
    const double span = std::min(W - 40 * k, 320 * k);
    const double x0 = b.rng.next(20 * k, std::max(21 * k, W - 20 * k - span));
    for (int i = 0; i < 16; ++i) {
        const double r = b.rng.next(0, span);
        const int ci = static_cast<int>(b.rng.d(0, 4.999));
        const double x = roundTo(x0 + r, u);
        // The delay grows with x, up to about 1.1 s across the span, so the pixels start as a
        // slanted front; a pixel halfway waits 0.55 s. The drift to the right leans the same way.
        const double delay = (x - x0) / span * 1.1 + t2 + b.rng.d(0, 0.15);
        const double vt = b.rng.d(13, 19) * k, drift = b.rng.d(5, 9) * k;
        drop(b, {.ci = ci, .from = {x, Ty - u}, .depth0 = u, .into = b.events.get(), .tm = tm, .delay = delay,
                 .vt = vt, .drift = drift});
    }
    const int N = std::max(14, static_cast<int>(28 * std::max(300.0, W / k) / 1440));
    for (int i = 0; i < N; ++i) {
        const double x = roundTo(b.rng.next(8 * k, std::max(9 * k, W - 8 * k)), u);
        // Colour follows position, five equal zones from left to right. The clamp covers an x that
        // rounds up to the full width.
        const int ci = pixelRainbow()[static_cast<std::size_t>(std::clamp(static_cast<int>(x / W * 5), 0, 4))];
        const double delay = t3 + b.rng.d(0, 2.6);
        const double vt = b.rng.d(12, 18) * k, drift = b.rng.d(-1, 1) * k;
        std::optional<double> hotAt;
        if (b.rng.chance(0.25)) hotAt = b.rng.d(0.1, 0.6);
        drop(b, {.ci = ci, .from = {x, Ty - u}, .depth0 = u, .into = b.events.get(), .tm = tm, .delay = delay,
                 .vt = vt, .drift = drift, .hotAt = hotAt});
    }
}

// Two pixels on either side of the notch slide down its flank, then fall below the bar while
// drifting away from it.
void notchPixels(Build& b) {
    if (!b.hug) return;
    const double k = b.k, u = b.u;
    const double y0 = std::round(b.hug->top * b.scale) / b.scale - u;
    // Height of the start above the bar's lower edge, which is the distance to slide; zero if the
    // notch top lies lower.
    const double extra = std::max(0.0, y0 - b.Ty);
    // The slide time is added to the usual 2.4 s: with k 1 and 20 points to slide, the event lasts
    // 4.4 s.
    const double run = 2.4 + extra / (10 * k);
    const std::pair<double, double> sides[] = {{roundTo(b.hug->x0 - 1.5 * k - u, u), -2.5 * k},
                                               {roundTo(b.hug->x1 + 1.5 * k, u), 2.5 * k}};
    for (const auto& [x, drift] : sides)
        for (int i = 0; i < 2; ++i) {
            // A period of at least 1.4 times the run keeps the event within about 71 percent of
            // its cycle.
            const DecorKit::RareTiming tm = eventTiming(b, std::max(1.4 * run, b.rng.d(6, 9)), run);
            const int ci = static_cast<int>(b.rng.d(0, 4.999));
            const double vt = b.rng.d(11, 15) * k;
            // The negative depth reaches zero as the slide ends, so fading by depth counts from
            // the bar's edge and not from the notch top.
            drop(b, {.ci = ci, .from = {x, y0}, .depth0 = -extra, .into = b.drops.get(), .tm = tm, .vt = vt,
                     .drift = drift, .slide = extra});
        }
}

// Seconds after `now` at which the burst should also play by itself, or nothing. A value on the
// notch wins; the development setting counts when there is no notch at all.
std::optional<double> flashOffset(const Build& b) {
    if (b.hug && b.hug->flashAt) return b.hug->flashAt;
    const auto& dev = Decor::devNotch();
    if (!b.hug && dev && !dev->hug) return dev->flash;
    return std::nullopt;
}

// Prepares 18 hidden pixels, each with its whole animation stored under `notifyAnim`, so a replay
// needs no rebuilding. The burst starts under the notch, or near the right end of the bar without
// one.
void notification(Build& b) {
    const double k = b.k, u = b.u;
    const std::optional<double> offset = flashOffset(b);
    const double lo = b.hug ? b.hug->x0 + 6 * k : b.W - 230 * k;
    const double end = b.hug ? b.hug->x1 - 6 * k : b.W - 24 * k;
    // The lower bounds keep the division by `half` and the random range valid when the notch is
    // very narrow.
    const double mid = (lo + end) / 2, half = std::max(1.0, (end - lo) / 2), hi = std::max(lo + 1, end);
    for (int i = 0; i < 18; ++i) {
        const int ci = pixelRainbow()[static_cast<std::size_t>(i % 5)];
        const double x = roundTo(b.rng.next(lo, hi), u);
        auto layer = pixelLayer(b, b.cool[static_cast<std::size_t>(ci)], {x, b.Ty - u});
        layer->setOpacity(0);
        b.notify->addSublayer(layer);
        const double delay = b.hug ? b.rng.d(0, 0.2) : b.rng.d(0, 0.45);
        // Under a notch the sideways speed grows with the distance from its middle, up to about 16
        // * k either way, so the burst fans out. Elsewhere it leans mostly to the left.
        const double vx = b.hug ? (x - mid) / half * 16 : b.rng.d(-12, 3);
        const double vt = b.rng.d(15, 22) * k;
        const PixelPath path = pixelPath(
            {.u = u, .fall = [vt](double t) { return vt * (t - 0.25 * (1 - std::exp(-4 * t))); },
             .x = [vx, k](double t) { return vx * k * t; }, .depth0 = u, .maxDepth = b.maxDepth, .delay = delay,
             .maxLife = 2.5},
            b.rng);
        // One cycle per play. The 0.05 s beyond the path's end leaves time for the closing keys
        // that hide the pixel again.
        const DecorKit::RareTiming tm{.period = path.end + 0.05, .start = 0, .end = 1, .begin = 0};
        auto group = std::make_shared<layers::AnimationGroup>();
        group->add(stepKeys("position.x", 0.0, path.xs, path.end, tm, true));
        group->add(stepKeys("position.y", 0.0, path.ys, path.end, tm, true));
        group->add(stepKeys("opacity", 0.0, path.ops, path.end, tm, false));
        group->add(stepKeys("contents", b.cool[static_cast<std::size_t>(ci)],
                            {{delay, b.hot[static_cast<std::size_t>(ci)]}, {delay + 0.14, b.cool[static_cast<std::size_t>(ci)]}},
                            delay + 0.15, tm, false));
        // Key times are fractions of a member's own duration, so all members need the group's
        // duration to stay in step.
        for (const auto& member : group->animations) member->duration = tm.period;
        group->duration = tm.period;
        group->preferredFrameRateRange = {.minimum = 8, .maximum = 24, .preferred = 24};
        layer->setKeyedValue("notifyAnim", std::shared_ptr<const layers::Animation>(group));
        if (offset) {
            // The begin time goes on a clone; the stored animation stays without one and can be
            // replayed at another moment.
            std::shared_ptr<layers::Animation> copy = group->clone();
            copy->beginTime = b.now + *offset;
            layer->add(*copy, "notify");
        }
    }
}

// Fills both lists in the order of `pixelColors`, so a colour index fits either. Stops at the
// first image that cannot be made.
bool images(Build& b) {
    for (const RGB& c : pixelColors()) {
        b.cool.push_back(pixelImage(c, b.u, b.pad, b.k, b.scale, false));
        b.hot.push_back(pixelImage(c, b.u, b.pad, b.k, b.scale, true));
        if (!b.cool.back() || !b.hot.back()) return false;
    }
    return true;
}

}  // namespace

// Returns false when a pixel image fails, before any group is added to `box`; a bar with no
// strands still counts as success.
bool pixels(const DecorPack* /*pack*/, layers::Layer& box, double W, double T, double H,
            double scale, SeededRandom& rng, double now) {
    const double k = DecorFX::k(H);
    Build b{.box = box, .W = W, .T = T, .k = k, .scale = scale, .now = now, .compact = W / k < 200, .rng = rng};
    // Side and border are rounded to whole device pixels, at least three, then turned back into
    // points. With k 1.1 and scale 2, 6.6 becomes 7 pixels, so u is 3.5 points and its edges stay
    // sharp.
    b.u = std::max(3.0, std::round(3 * k * scale)) / scale;
    b.pad = std::max(3.0, std::ceil(5 * k * scale)) / scale;
    b.Ty = std::round(T * scale) / scale;
    b.maxDepth = 22 * k;
    if (!images(b)) return false;
    for (auto* layer : {&b.glow, &b.strandLayer, &b.sources, &b.drops, &b.events, &b.notify}) *layer = group(box);
    b.notify->setName("decorNotify");
    // Narrow bars ignore the notch and the pill corners, and further down stop after the drips,
    // without sparks, waves or a burst.
    if (!b.compact) {
        b.hug = Decor::hugging();
        b.pill = Decor::pillCorners();
    }
    strands(b);
    if (b.strands.empty()) return true;
    // The list has to exist before painting, because it decides which strands lose their bottom
    // pixel.
    const std::vector<int> list = dripList(b);
    std::vector<bool> dripping(b.strands.size(), false);
    for (int j : list) dripping[static_cast<std::size_t>(j)] = true;
    paintStrands(b, dripping);
    paintGlow(b);
    drips(b, list);
    if (b.compact) return true;
    sparkles(b);
    waves(b);
    notchPixels(b);
    notification(b);
    return true;
}

}  // namespace tessaline::DecorFX
