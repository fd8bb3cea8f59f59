// The bunting: a rope sagging in spans under the bar, cloth pennants in a shuffled order along
// it, pom-poms in some of the gaps and a rosette at every joint, all moving in the wind: a sway
// that travels along the rope, the pennants' own flutter, a gust that runs through the string
// every few seconds and a rarer, stronger squall.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/DecorFX.h"
#include "main/decor/HangingDecor.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::DecorBuild {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
const layers::FrameRateRange kWindRate{.minimum = 8, .maximum = 24, .preferred = 20};

// Defaults hold for whatever the manifest leaves out. Lengths are in points, not yet multiplied by
// k. `strokes` points into the pack's manifest and owns nothing, so the pack must outlive these
// settings.
struct Settings {
    double endY = 1.8;
    Range span{115, 170};
    const base::Array* strokes = nullptr;
    Range pitch{12.8, 14.6};
    std::optional<std::pair<double, double>> pomEvery{{3, 6}};
    double pomExtra = 6;
    double margin = 9;
    Range jitter{0.96, 1.04};
    double patternSpeed = 50;
    double swayDeg = 2.2;
    double swayPeriod = 2.5;
};

// The ends are layer coordinates with k already applied, while the sag stays in points and ropeY()
// multiplies it by k.
struct RopeSpan {
    double x0 = 0, x1 = 0, sag = 0;
};

Settings readSettings(const DecorPack& pack) {
    Settings s;
    const base::Dict& wire = dictAt(pack.manifest, "wire");
    const base::Dict& place = dictAt(pack.manifest, "placement");
    s.endY = DecorFX::num(wire.find("end_y_pt"), s.endY);
    s.span = lengthRange(pack, "wire.span_pt", wire.find("span_pt"), s.span, 1);
    const base::Value* strokes = wire.find("strokes");
    s.strokes = strokes ? strokes->array() : nullptr;
    s.pitch = lengthRange(pack, "placement.pitch_pt", place.find("pitch_pt"), s.pitch, 1);
    const base::Value* every = place.find("pom_every_n_pennants");
    const base::Array* list = every ? every->array() : nullptr;
    // Three cases: no list keeps the default pair {3, 6}; a list with two or more numbers replaces
    // it; a list with fewer clears it, and drawEvery() then answers 4. Entries that aren't numbers
    // are skipped, so [4, "x", 7] reads as {4, 7}.
    if (list != nullptr) {
        std::vector<double> numbers;
        for (const base::Value& v : *list)
            if (const auto n = v.asNumber()) numbers.push_back(*n);
        s.pomEvery.reset();
        if (numbers.size() >= 2) s.pomEvery = std::pair{numbers[0], numbers[1]};
    }
    s.pomExtra = DecorFX::num(place.find("pom_extra_gap_pt"), s.pomExtra);
    s.margin = DecorFX::num(place.find("first_last_margin_pt"), s.margin);
    s.jitter = range(place.find("scale_jitter"), s.jitter);
    const base::Value* motion = pack.manifest.find("motion");
    const auto type = [](std::string t) { return [t](const std::string& v) { return v == t; }; };
    if (const base::Dict* flutter = entryWhere(motion, "type", type("flutter"))) {
        const double speed = DecorFX::num(flutter->find("pattern_speed_pt_s"), s.patternSpeed);
        if (speed > 0) s.patternSpeed = speed;  // a pattern standing still has no phase
    }
    if (const base::Dict* sway = entryWhere(motion, "type", type("sway"))) {
        s.swayDeg = DecorFX::num(sway->find("deg"), s.swayDeg);
        s.swayPeriod = DecorFX::num(sway->find("period_s"), s.swayPeriod);
    }
    return s;
}

// Spans of random lengths (scaled to fill L) from x = 8k, each with its sag.
std::vector<RopeSpan> ropeSpans(const Settings& s, double W, double k, SeededRandom& rng) {
    // The rope keeps 8 points free at both sides. The floor of 30 points leaves a very narrow bar
    // with one short span instead of a zero or negative length.
    const double L = std::max(30 * k, W - 16 * k);
    const double mean = (s.span.lower + s.span.upper) / 2;
    // With W = 1000, k = 1 and the default span range, L is 984 and the mean 142.5, so 6.9 rounds
    // to 7 spans, unless maxSpans is lower. The lower bound of 1 keeps `total` from staying zero
    // in the division below.
    const auto n = static_cast<int>(
        std::clamp(std::round(L / (k * mean)), 1.0, static_cast<double>(DecorKit::maxSpans)));
    std::vector<double> raw;
    double total = 0;
    for (int i = 0; i < n; ++i) total += raw.emplace_back(rng.next(s.span.lower, s.span.upper));
    std::vector<RopeSpan> out;
    double x0 = 8 * k;
    // Scaling by L / total makes the lengths add up to L again, and each span starts where the
    // last one ended. hangRosettes() relies on that when it takes the span starts as joints.
    for (double r : raw) {
        const double length = L * r / total;
        out.push_back({.x0 = x0, .x1 = x0 + length, .sag = 0});
        x0 += length;
    }
    // The sag is about 5.5% of the span in points, give or take 0.8: a span of 140 gets 7.7, so
    // 6.9 to 8.5. The floor of 3 keeps short spans from looking taut.
    for (RopeSpan& span : out)
        span.sag = std::max(3.0, (span.x1 - span.x0) * 0.055 / k + rng.next(-0.8, 0.8));
    return out;
}

// Everything one build shares.
struct Bunting {
    const DecorPack& pack;
    const Settings s;
    double W, T, k, scale;
    SeededRandom& rng;
    double now;
    // Placeholders until bunting() draws the real wind: seconds per gust cycle, the offset into
    // it, the gust's speed in layer units per second and the sway in degrees. life() and wind()
    // read them, so they must be set before anything is hung.
    double cycle = 8, phase0 = 0, G = 260, A = 5.5;
    layers::LayerRef rope, poms, pennants, rosettes;

    // A parabola with t from 0 to 1 across the span. 4t(1 - t) is 1 in the middle, where the rope
    // hangs the full sag lower; with a sag of 8 it hangs 6 lower at t = 0.25. It must match the
    // curve drawn in bunting(), or the pennants leave the rope.
    double ropeY(const RopeSpan& span, double t) const {
        return T - k * (s.endY + 4 * span.sag * t * (1 - t));
    }

    // The sway of a pennant or pom-pom: a wave along the string whose strength breathes.
    void life(layers::Layer& layer, double x, double deg) const {
        const double period = s.swayPeriod;
        // Four sway periods, 10 seconds by default, so that both the sway and its slower swell in
        // strength come out whole and the loop closes without a jump.
        const double loop = 4 * period;
        // The phase falls by one full turn per 110 points, which makes neighbours swing one after
        // another. The strength moves between 0.5 and 1 and is itself shifted along the rope.
        DecorKit::sway(
            layer, {{.deg = deg, .period = period, .phase = -kTwoPi * (x / k) / 110}}, loop,
            [loop, x, this](double t) { return 0.75 + 0.25 * std::sin(kTwoPi * t / loop + (x / k) / 240); },
            "sway", now);
    }

    // One 1.2-second bump per gust cycle, reaching x at x / G seconds.
    void gustOf(layers::Layer& layer, double x, double deg) const {
        gust(layer, x, cycle, phase0, G, 1.3, [deg](double t) {
            // The squared sine leaves and reaches zero with no slope, so the bump joins the rest
            // without a jerk: half of `deg` at 0.3 s, all of it at 0.6 s, nothing at 1.2 s. The
            // check below keeps the sine from rising again later in the cycle.
            const double bump = std::sin(std::numbers::pi * t / 1.2);
            return t <= 1.2 ? deg * bump * bump : 0.0;
        }, now);
    }

    // A 2.6-second shake that rises fast, flutters and dies away, once per `period`.
    void strongGust(layers::Layer& layer, double x, double period, double offset,
                    double speed) const {
        layers::KeyframeAnimation shake("transform.rotation.z");
        shake.values.emplace_back(0.0);
        shake.keyTimes.push_back(0);
        for (int i = 0; i <= 42; ++i) {
            const double a = 2.6 * i / 42;
            // Four factors: a flutter between 0.5 and 1 every 0.32 s, a decay, a quick rise from
            // zero, and the scale in degrees. At a = 0.4 s they give 1 × 0.64 × 0.80 × 46, about
            // 23.5 degrees.
            const double deg = (0.75 + 0.25 * std::sin(kTwoPi * a / 0.32)) * std::exp(-a / 0.9) *
                               (1 - std::exp(-4 * a)) * 46;
            shake.values.emplace_back(radians(deg));
            // Key times are fractions of the whole period. The added 0.01 keeps the first sample
            // after the opening key at 0, and the cap keeps the samples before the closing key at
            // 1, so the times stay in order.
            shake.keyTimes.push_back(std::min(0.999, a / period + 0.01));
        }
        shake.values.emplace_back(0.0);
        shake.keyTimes.push_back(1);
        // Additive, so the shake is put on top of the layer's own tilt instead of replacing it.
        shake.additive = true;
        shake.duration = period;
        shake.repeatCount = layers::kForever;
        // Going back by `offset` starts the build partway through the cycle, and x / speed delays
        // layers further right, so the squall travels. fmod keeps that delay under one period.
        shake.beginTime = now - offset + std::fmod(x / speed, period);
        shake.preferredFrameRateRange = kWindRate;
        layer.add(shake, "squall");
    }

    // The squall comes once in three gust cycles and travels 1.4 times as fast. Its extra 1.5
    // cycles of offset put its start, at x = 0, half a cycle away from the multiples counted from
    // phase0.
    void wind(layers::Layer& layer, double x) const {
        gustOf(layer, x, 26);
        strongGust(layer, x, 3 * cycle, phase0 + 1.5 * cycle, 1.4 * G);
    }

    // Truncating a draw from 3 to 6.999 gives a whole number from 3 to 6, so the upper bound can
    // come up too.
    int drawEvery() {
        if (!s.pomEvery) return 4;
        return static_cast<int>(rng.d(s.pomEvery->first, s.pomEvery->second + 0.999));
    }

    // Needs at least one "pom_" sprite, which hangPennants() checks before the call.
    void addPom(const RopeSpan& span, double x, double gap, double extra) {
        const auto names = pack.spritesWithPrefix("pom_");
        const std::size_t i = uniformIndex(names.size(), rng);
        const DecorSprite* pom = names[i].second;
        if (pom == nullptr) return;
        // Halfway to the next pennant, which hangPennants() moves on by the same gap + extra. With
        // a gap of 14 and an extra of 6, the pom-pom hangs 10 along and the pennant 20.
        const double xp = x + (extra + gap) / 2;
        const double tp = (xp - span.x0) / (span.x1 - span.x0);
        auto layer = DecorKit::layer(*pom, {xp, ropeY(span, tp)}, k, scale);
        poms->addSublayer(layer);
        life(*layer, xp, 0.6 * A);
        wind(*layer, xp);
    }

    // Walks x from margin to margin and hangs one pennant per step. The bag and the count to the
    // next pom-pom start afresh in each span.
    void hangPennants(const RopeSpan& span, const std::vector<std::string>& names) {
        Bag bag(names);
        int every = drawEvery();
        int count = 0;
        const double margin = s.margin * k;
        const double extra = s.pomExtra * k;
        const double end = span.x1 - margin;
        const bool hasPoms = !pack.spritesWithPrefix("pom_").empty();
        for (double x = span.x0 + margin; x < end;) {
            const double t = (x - span.x0) / (span.x1 - span.x0);
            // The angle of the rope's slope, the derivative of ropeY(). With a sag of 8 over 140
            // points it is atan(-32 / 140), about -12.9 degrees, at the left end, zero in the
            // middle and the opposite at the right.
            const double tangent =
                std::atan((1 - 2 * t) * (-4 * span.sag) / ((span.x1 - span.x0) / k));
            const auto name = bag.next(rng);
            const DecorSprite* sprite = name ? pack.sprite(*name) : nullptr;
            // Ends the whole span, not just this pennant.
            if (sprite == nullptr) return;
            const double size = rng.next(s.jitter.lower, s.jitter.upper);
            auto layer = DecorKit::layer(*sprite, {x, ropeY(span, t)}, k * size, scale);
            pennants->addSublayer(layer);
            layer->setTransform(
                layers::Transform3D::rotationZ(0.85 * tangent + radians(rng.d(-2.5, 2.5))));
            // The phase goes through one turn every patternSpeed points, plus a small random part.
            // Subtracting the floor wraps negative values into 0 to 1: at 120 points and speed 50,
            // 0.05 - 2.4 = -2.35 becomes 0.65.
            const double raw = rng.d(0, 1) / 12 - (x / k) / s.patternSpeed;
            DecorKit::playStrip(*layer, *sprite, std::nullopt, raw - std::floor(raw), now);
            life(*layer, x, A);
            wind(*layer, x);
            const double gap = rng.next(s.pitch.lower, s.pitch.upper) * k;
            ++count;
            // A pom-pom needs room for another pennant after it, so it doesn't end a span. When
            // there is no room the count isn't reset.
            if (count >= every && hasPoms && x + gap + extra < end) {
                addPom(span, x, gap, extra);
                x += extra;
                if (s.pomEvery) every = drawEvery();
                count = 0;
            }
            x += gap;
        }
    }

    // n spans have n + 1 joints: the start of each one and the end of the last. Rosettes sit at T
    // itself, not on the rope's line.
    void hangRosettes(const std::vector<RopeSpan>& spans) {
        const DecorSprite* rosette = pack.sprite("rosette");
        if (rosette == nullptr || spans.empty()) return;
        std::vector<double> joints;
        for (const RopeSpan& span : spans) joints.push_back(span.x0);
        joints.push_back(spans.back().x1);
        for (double x : joints) {
            auto layer = DecorKit::layer(*rosette, {x, T}, k, scale);
            rosettes->addSublayer(layer);
            DecorKit::playStrip(*layer, *rosette, std::nullopt, rng.d(0, 1), now);
            DecorKit::sway(*layer, {{.deg = 1.2, .period = 3.3, .phase = rng.d(0, kTwoPi)}}, 3.3,
                           nullptr, "sway", now);
            gustOf(*layer, x, 1.5);
        }
    }
};

}  // namespace

void bunting(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
             double scale, SeededRandom& rng, double now) {
    Bunting b{.pack = pack, .s = readSettings(pack), .W = W, .T = T, .k = k, .scale = scale,
              .rng = rng, .now = now};
    const std::vector<RopeSpan> spans = ropeSpans(b.s, W, k, rng);
    // The order of these calls sets the order of the groups in the box, from the rope to the
    // rosettes.
    b.rope = DecorFX::group(box);
    b.poms = DecorFX::group(box);
    b.pennants = DecorFX::group(box);
    b.rosettes = DecorFX::group(box);

    gfx::Path path;
    const double yR = T - b.s.endY * k;
    for (const RopeSpan& span : spans) {
        path.moveTo({span.x0, yR});
        // A quadratic curve reaches half its control point's depth, hence twice the sag. With the
        // control point midway in x, this is the very parabola of ropeY().
        path.quadTo({(span.x0 + span.x1) / 2, yR - 2 * span.sag * k}, {span.x1, yR});
    }
    if (b.s.strokes != nullptr) strokes(path, *b.s.strokes, k, scale, false, 1, *b.rope);

    b.cycle = rng.d(7, 9.5);
    b.phase0 = rng.d(0, b.cycle);
    b.G = 260 * k;
    // The sway never drops below 5.5 degrees, so the default of 2.2 becomes 5.5 and only a larger
    // manifest value shows.
    b.A = std::max(b.s.swayDeg, 5.5);

    std::vector<std::string> names;
    for (const auto& [name, sprite] : pack.sprites)
        if (isMain(sprite)) names.push_back(name);
    for (const RopeSpan& span : spans) b.hangPennants(span, names);
    b.hangRosettes(spans);
}

}  // namespace tessaline::DecorBuild
