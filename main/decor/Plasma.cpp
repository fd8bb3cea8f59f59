// The plasma decoration: a row of Tesla electrodes with breathing coronas, lightning arcs
// crackling between neighbours in short bursts, rare big discharges along three or four
// electrodes and single strikes toward a point below the bar. Every bolt is drawn once into a
// few frames of a strip; only the frame shown and the opacity are animated.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/Procedural.h"
#include "main/sensing/DevSim.h"
#include "platform/layers/AnimationGroup.h"

namespace tessaline::DecorFX {
namespace {

using Points = std::vector<gfx::Point>;

// Centre and radius of an electrode's discharge body; bolts start and end near its rim, and glows
// are sized by `r`.
struct El {
    gfx::Point c;
    double r = 0;
};

// State shared by the steps of one build. `L` is the width relative to 1440 * k and `w` the number
// of big discharges and strikes derived from it. `els` is filled from left to right, which is why
// `arc` can treat i and i + 1 as neighbours.
struct Build {
    const DecorPack& pack;
    layers::Layer& box;
    double W, T, k, scale, now;
    bool narrow;
    double L = 1;
    int w = 1;
    SeededRandom& rng;
    layers::LayerRef arcLayer, coronaLayer, electrodeLayer, dischargeLayer;
    gfx::ImageRef corona, glow, spark;
    std::vector<El> els;
};

// Hangs electrodes along the bar and records their bodies in `els`, which all bolts depend on. The
// large forms appear once x passes a threshold that then moves 170 to 280 * k further on, so small
// ones fill the space between.
void electrodes(Build& b) {
    const double k = b.k;
    double x = b.narrow ? 12 * k : b.rng.next(14, 30) * k;
    double threshold = b.narrow ? 42 * k : x + b.rng.next(90, 190) * k;
    while (x < b.W - 10 * k) {
        std::string name = "electrode_s";
        if (x >= threshold) {
            name = b.rng.chance(0.5) ? "electrode_l" : "toroid";
            threshold = x + b.rng.next(170, 280) * k;
        }
        const DecorSprite* s = b.pack.sprite(name);
        // A missing sprite ends the row; with fewer than two electrodes `plasma` then adds no
        // bolts.
        if (s == nullptr) break;
        const double f = name == "electrode_s" ? 1.6 * k : 1.45 * k;
        b.electrodeLayer->addSublayer(DecorKit::layer(*s, {x, b.T}, f, b.scale));
        const auto centre = infoPair(*s, "centre");
        // Without a centre in the sprite's data, the body is assumed 14 * k below the bar. The
        // radius has a fallback too and is scaled by the same factor as the sprite.
        const gfx::Point c = centre ? *spot(*s, &*centre, {x, b.T}, f) : gfx::Point{x, b.T - 14 * k};
        const auto radius = s->info.find("radius_pt");
        const El el{.c = c, .r = (radius ? radius->asNumber().value_or(2.3) : 2.3) * f};
        b.els.push_back(el);
        auto corona = spriteLayer(b.corona, 4.2 * el.r, c, b.scale);
        b.coronaLayer->addSublayer(corona);
        std::vector<double> values;
        for (int i = 0; i <= 16; ++i)
            values.push_back((std::sin(2 * std::numbers::pi * i / 16) * 0.5 + 0.5) * 0.4 + 0.45);
        const double d = b.rng.d(1.4, 2.4);
        // A random length and phase for each corona keep the row from pulsing in unison.
        loop(*corona, "corona", "opacity", values, d, b.rng.d(0, d), b.now, false, false);
        x += (b.narrow ? b.rng.next(36, 42) : b.rng.next(60, 108)) * k;
    }
}

// The frames of one arc: the main bolt and its branch.
struct ArcFrame {
    Points main, branch;
};

// Computes one random variant of an arc. The ends sit at 0.9 of the radius on the facing sides,
// shifted a little up or down, so the contact points wander from frame to frame.
ArcFrame arcFrame(Build& b, const El& a, const El& e, double jag) {
    const double k = b.k;
    const gfx::Point start{a.c.x + 0.9 * a.r, a.c.y + b.rng.next(-0.4, 0.4) * a.r};
    const gfx::Point end{e.c.x - 0.9 * e.r, e.c.y + b.rng.next(-0.4, 0.4) * e.r};
    const double sag = b.rng.next(1, 3.5) * k;
    ArcFrame f{.main = boltPoints(start, end, jag, sag, b.rng)};
    const double n = static_cast<double>(f.main.size());
    // The branch leaves from the middle half of the bolt, away from the electrodes, and points
    // downwards because y grows upwards.
    const auto at = static_cast<std::size_t>(b.rng.d(n / 4, 3 * n / 4));
    const gfx::Point p = f.main[std::min(at, f.main.size() - 1)];
    const double bx = b.rng.next(-6, 6) * k;
    const double by = -b.rng.next(3, 7) * k;
    f.branch = boltPoints(p, {p.x + bx, p.y + by}, 2 * k, 0, b.rng);
    return f;
}

// Builds the arc between electrode i and its right neighbour, so i + 1 must exist. Two motions
// overlap: the strip steps through its frames, while the opacity shows them in bursts.
void arc(Build& b, std::size_t i) {
    const El& a = b.els[i];
    const El& e = b.els[i + 1];
    const double k = b.k;
    const double dx = e.c.x - a.c.x;
    // Gaps of 125 * k and more stay dark.
    if (dx >= 125 * k) return;
    // The strip reaches 13 * k below the lower centre, but no deeper than 25 * k under the bar.
    // With both centres at T - 14 * k it runs from T - 25 * k to T - 7 * k.
    const double y0 = std::max(b.T - 25 * k, std::min(a.c.y, e.c.y) - 13 * k);
    const gfx::Rect rect{a.c.x - 2 * k, y0, dx + 4 * k, std::max(a.c.y, e.c.y) + 7 * k - y0};
    // The jaggedness grows with the gap up to 6 * k, a limit reached at 50 * k.
    const double jag = std::min(0.12 * dx, 6 * k);
    // All frames are computed before painting, so the drawing callback merely looks them up by
    // index and takes no random numbers.
    std::vector<ArcFrame> frames;
    for (int f = 0; f < 6; ++f) frames.push_back(arcFrame(b, a, e, jag));
    const RGB color = b.rng.chance(0.3) ? RGB::hex(0x5AA8FF) : RGB::hex(0x8E6BFF);
    auto strip = paintStrip(rect, 6, b.scale, *b.arcLayer, [&](gfx::BitmapContext& c, int f) {
        drawBolt(c, frames[static_cast<std::size_t>(f)].main, color, k, b.scale, 1.3);
        drawBolt(c, frames[static_cast<std::size_t>(f)].branch, color, k, b.scale, 0.75);
    });
    crackle(*strip, 6, 15, b.rng.d(0, 0.4), b.now);
    const Burst burst = plasmaBurst(b.rng);
    layers::KeyframeAnimation anim("opacity");
    for (double v : burst.values) anim.values.emplace_back(v);
    anim.keyTimes = burst.keyTimes;
    anim.duration = burst.period;
    anim.repeatCount = layers::kForever;
    anim.beginTime = b.now - b.rng.d(0, burst.period);
    anim.preferredFrameRateRange = {.minimum = 8, .maximum = 24, .preferred = 24};
    strip->add(anim, "burst");
    // What shows when the burst animation is not running: a steady 0.62 under reduced motion, full
    // strength for the first arc of a narrow bar, otherwise nothing.
    strip->setOpacity(Motion::reduced() ? 0.62 : b.narrow && i == 0 ? 1 : 0);
}

// A rare discharge along three or four neighbours, with all their bodies lighting up. The caller
// makes sure there are at least three electrodes.
void bigDischarge(Build& b, const DecorKit::Range& every) {
    const int count = static_cast<int>(b.els.size());
    const int span = std::min(count, static_cast<int>(b.rng.d(3, 4.99)));
    // Any start at which the run still fits: with six electrodes and a span of four, 0, 1 or 2.
    const int first = static_cast<int>(b.rng.d(0, count - span + 0.999));
    const El& lo = b.els[static_cast<std::size_t>(first)];
    const El& hi = b.els[static_cast<std::size_t>(first + span - 1)];
    const double k = b.k;
    // A run of 420 * k or more is dropped rather than redrawn, so a build can end up with fewer
    // discharges than `w`.
    if (hi.c.x - lo.c.x >= 420 * k) return;
    std::vector<Points> frames(3);
    for (Points& frame : frames) {
        for (int i = first; i + 1 < first + span; ++i) {
            const El& a = b.els[static_cast<std::size_t>(i)];
            const El& e = b.els[static_cast<std::size_t>(i) + 1];
            const double sag = b.rng.next(2, 5) * k;
            const Points bolt = boltPoints({a.c.x + 0.8 * a.r, a.c.y}, {e.c.x - 0.8 * e.r, e.c.y},
                                           0.2 * (e.c.x - a.c.x), sag, b.rng);
            // The bolts are joined into one line, so the stroke also crosses the electrode bodies
            // between them.
            frame.insert(frame.end(), bolt.begin(), bolt.end());
        }
    }
    const gfx::Rect rect{lo.c.x - 3 * k, b.T - 25 * k, hi.c.x - lo.c.x + 6 * k, 25 * k};
    auto strip = paintStrip(rect, 3, b.scale, *b.dischargeLayer, [&](gfx::BitmapContext& c, int f) {
        drawBolt(c, frames[static_cast<std::size_t>(f)], RGB::hex(0xA98CFF), k, b.scale, 1.5);
    });
    strip->setOpacity(0);
    crackle(*strip, 3, 12, 0, b.now);
    // One timing serves the strip and the flashes, which keeps them together on each repeat. It
    // draws from the system's random source, not from the seeded `rng` that shapes the bolts.
    const DecorKit::RareTiming tm = DecorKit::rareTiming(every, 1.4, b.now, DecorKit::systemUniform());
    auto big = DecorKit::keyed("opacity", 0, {{0, 0}, {0.04, 1}, {0.12, 0.45}, {0.2, 1}, {0.75, 1}, {1.2, 0}},
                               tm.start, tm.period, false);
    DecorKit::apply(big, *strip, "big", tm);
    for (int i = first; i < first + span; ++i) {
        const El& el = b.els[static_cast<std::size_t>(i)];
        flash(*b.dischargeLayer, {.at = el.c, .img = b.glow, .size = 5.5 * el.r, .scale = b.scale, .tm = tm,
                                  .delay = 0.02, .peak = 0.9, .len = 0.9});
    }
}

// A single bolt from a random electrode down to a point in the air, up to 12 * k to either side.
// Needs a non-empty `els`.
void strike(Build& b, const DecorKit::Range& every) {
    const double k = b.k;
    const El q = *pick(b.els, b.rng);
    const double dx = b.rng.next(-12, 12) * k;
    const gfx::Point start{q.c.x, q.c.y - 0.9 * q.r};
    const gfx::Point end{q.c.x + dx, b.T - 23.5 * k};
    std::vector<Points> frames;
    for (int f = 0; f < 2; ++f) frames.push_back(boltPoints(start, end, 4 * k, 0, b.rng));
    // The 8 * k at the sides leaves room for jags that swing past the ends, and k above and below
    // keeps the tips inside.
    const gfx::Rect rect{std::min(start.x, end.x) - 8 * k, end.y - k, std::abs(dx) + 16 * k,
                         start.y - end.y + 2 * k};
    auto strip = paintStrip(rect, 2, b.scale, *b.dischargeLayer, [&](gfx::BitmapContext& c, int f) {
        drawBolt(c, frames[static_cast<std::size_t>(f)], RGB::hex(0x5AA8FF), k, b.scale, 1.2);
    });
    strip->setOpacity(0);
    crackle(*strip, 2, 12, 0, b.now);
    const DecorKit::RareTiming tm = DecorKit::rareTiming(every, 0.9, b.now, DecorKit::systemUniform());
    // Two flashes in quick succession: full at 0.03 s, a dip to 0.4, full again at 0.16 s and dark
    // by 0.42 s.
    auto anim = DecorKit::keyed("opacity", 0, {{0, 0}, {0.03, 1}, {0.1, 0.4}, {0.16, 1}, {0.42, 0}},
                                tm.start, tm.period, false);
    DecorKit::apply(anim, *strip, "strike", tm);
    // The electrode lights up with the start of the event, the end point 0.03 s later and the
    // sparks at 0.04 s, so the light seems to travel down. The sparks' floor comes out at T - 25 *
    // k, the same lower limit the other bolts keep.
    flash(*b.dischargeLayer, {.at = end, .img = b.glow, .size = 9 * k, .scale = b.scale, .tm = tm,
                              .delay = 0.03, .peak = 0.85, .len = 0.4});
    const gfx::Point from{end.x, end.y + 0.5 * k};
    sparks(*b.dischargeLayer, {.at = from, .count = 6, .img = b.spark, .size = 3 * k, .k = k, .scale = b.scale,
                               .tm = tm, .delay = 0.04, .floorY = from.y - 2 * k, .spread = 1.5},
           b.rng);
    flash(*b.dischargeLayer, {.at = q.c, .img = b.glow, .size = 5 * q.r, .scale = b.scale, .tm = tm,
                              .delay = 0, .peak = 0.8, .len = 0.5});
}

}  // namespace

// Builds an opacity curve with one or two bursts. Values and key times are added in pairs, so both
// lists stay equally long; times are fractions of the period, running from 0 to 1.
Burst plasmaBurst(SeededRandom& rng) {
    Burst out{.period = rng.d(2.2, 4.6)};
    const double P = out.period;
    double s = rng.d(0.05, 0.4);
    const int bursts = rng.chance(0.5) ? 2 : 1;
    out.values.push_back(0);
    out.keyTimes.push_back(0);
    for (int i = 0; i < bursts; ++i) {
        // Lengths are drawn in seconds and divided by the period. With a period of 3 and a start
        // at 0.2, a burst of 0.9 s ends at 0.5, with keys at 0.2, 0.217, 0.32, 0.48 and 0.5.
        const double len = rng.d(0.5, 1.5) / P;
        const double e = s + len;
        // Leaves a dark stretch before the repeat. If even the first burst would run too long, the
        // curve stays at zero for the whole period.
        if (e >= 0.97) break;
        out.values.insert(out.values.end(), {0, 1, 0.75, 1, 0});
        out.keyTimes.insert(out.keyTimes.end(), {s, s + 0.05 / P, s + 0.4 * len, e - 0.06 / P, e});
        s = e + rng.d(0.15, 0.35);
    }
    out.values.push_back(0);
    out.keyTimes.push_back(1);
    return out;
}

bool plasma(const DecorPack* pack, layers::Layer& box, double W, double T, double H,
            double scale, SeededRandom& rng, double now) {
    // Without a pack there are no electrodes to hang; this counts as success and leaves `box`
    // untouched.
    if (pack == nullptr) return true;
    const double k = DecorFX::k(H);
    Build b{.pack = *pack, .box = box, .W = W, .T = T, .k = k, .scale = scale, .now = now,
            .narrow = W / k < 200, .rng = rng};
    // Widths below 300 * k count as 300. A width of 1440 * k gives L 1 and w 2, twice that gives 2
    // and 4, and the narrowest bars still get one.
    b.L = std::max(W / k, 300.0) / 1440;
    b.w = static_cast<int>(std::max(1.0, std::round(2 * b.L)));
    b.arcLayer = group(box);
    b.coronaLayer = group(box);
    b.electrodeLayer = group(box);
    b.dischargeLayer = group(box);
    b.corona = blob(RGB::hex(0x8E6BFF), 12 * k, 0.1 * k, scale);
    b.glow = blob(RGB::hex(0xD8CCFF), 16 * k, 2 * k, scale);
    b.spark = blob(RGB::hex(0xE7DDFF), 3 * k, 0.6 * k, scale);
    // Has to come before all bolts, as they take their end points from the list it fills.
    electrodes(b);
    if (b.els.size() < 2) return true;
    for (std::size_t i = 0; i + 1 < b.els.size(); ++i) arc(b, i);
    // Each of the w discharges waits w times longer, which cancels out, so the overall rate
    // follows L. At L 1, two discharges with intervals of 20 to 36 act together like one every 10
    // to 18.
    for (int i = 0; i < b.w && b.els.size() >= 3; ++i) bigDischarge(b, {10 * b.w / b.L, 18 * b.w / b.L});
    for (int i = 0; i < b.w; ++i) strike(b, {12 * b.w / b.L, 20 * b.w / b.L});
    return true;
}

}  // namespace tessaline::DecorFX
