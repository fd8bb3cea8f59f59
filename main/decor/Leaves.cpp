// The autumn leaves: a twine tied under the bar with tacks, sagging in spans, with main leaves,
// accents of birch, acorns and berries and one hero maple per span hanging from it. The leaves
// sway all the time and flutter when a gust passes; round a pill-shaped bar the twine and a
// fringe of leaves follow its ends. What falls is built by LeavesFall.cpp.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/Decor.h"
#include "main/decor/DecorFX.h"
#include "main/decor/LeavesBuild.h"

namespace tessaline::DecorBuild {

// Depth of the twine at x, in points below the bar line, while x and the span ends are in box
// coordinates. Each span is a parabola that is endY deep at its ends and endY + sag in the middle:
// with endY 1.2 and sag 5, u = 0.5 gives 6.2. An x outside the spans gives no value.
std::optional<double> LeavesBuild::twineY(double x) const {
    for (const Span& s : spans) {
        if (s.x0 <= x && x <= s.x1) {
            const double u = (x - s.x0) / (s.x1 - s.x0);
            return endY + 4 * s.sag * u * (1 - u);
        }
    }
    return std::nullopt;
}

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The initial values stand in for what the manifest lacks; gustEvery gets its fallback in
// readSettings. The two pointers refer to data of the pack's manifest, so the pack must outlive
// them.
struct Settings {
    double endY = 1.2;
    Range span{125, 175};
    Range sag{4, 6.5};
    const base::Array* strokes = nullptr;
    Range pitch{15, 20};
    double margin = 8;
    Range jitter{0.93, 1.06};
    Range gustEvery;
    const base::Dict* letsGo = nullptr;
};

Settings readSettings(const DecorPack& pack) {
    Settings s;
    const base::Dict& wire = dictAt(pack.manifest, "wire");
    const base::Dict& place = dictAt(pack.manifest, "placement");
    s.endY = DecorFX::num(wire.find("end_y_pt"), s.endY);
    s.span = lengthRange(pack, "wire.span_pt", wire.find("span_pt"), s.span, 1);
    s.sag = range(wire.find("sag_pt"), s.sag);
    const base::Value* strokes = wire.find("strokes");
    s.strokes = strokes ? strokes->array() : nullptr;
    s.pitch = lengthRange(pack, "placement.pitch_pt", place.find("pitch_pt"), s.pitch, 1);
    s.margin = DecorFX::num(place.find("first_last_margin_pt"), s.margin);
    s.jitter = range(place.find("scale_jitter"), s.jitter);
    const base::Value* motion = pack.manifest.find("motion");
    const base::Dict* gust =
        entryWhere(motion, "what", [](const std::string& w) { return w == "gust"; });
    s.gustEvery = evRange(gust ? gust->find("every_s") : nullptr, {35, 80});
    // Matched by a part of the text, unlike the gust entry, whose text must be exactly that word.
    s.letsGo = entryWhere(motion, "what", [](const std::string& w) {
        return w.find("lets go") != std::string::npos;
    });
    return s;
}

bool startsWith(const std::string& name, std::string_view prefix) {
    return name.compare(0, prefix.size(), prefix) == 0;
}

// Works on the caller's b and s by reference. The groups, V and p must be set before hangSpan
// runs, and mains before hangSpan and pillFringe.
struct Leaves {
    LeavesBuild& b;
    const Settings& s;
    double V = 1, p = 0;  // the gust clock
    layers::LayerRef twine, accents, leaves, heroes, tacks;
    std::vector<std::string> mains;

    struct Sway {
        double deg = 6, period = 2.5, loop = 10;
    };

    // Hangs the sprite at x on the span; listed as a hung leaf when `listed` and a maple, oak or
    // birch.
    void hangLeaf(const std::string& name, double x, const LeavesBuild::Span& span,
                  layers::Layer& into, const Sway& sway, bool listed) {
        const DecorSprite* sprite = b.pack.sprite(name);
        if (sprite == nullptr) return;
        const double k = b.k;
        const double u = (x - span.x0) / (span.x1 - span.x0);
        const double depth = s.endY + 4 * span.sag * u * (1 - u);
        // The slope of the same parabola, with its sign turned because y grows upwards. With sag 5
        // over 150 points the left end gives atan(-20 / 150), about -7.6 degrees; the leaf takes
        // half of that, plus up to 12 degrees of scatter either way.
        const double slope = std::atan(-4 * span.sag * (1 - 2 * u) / ((span.x1 - span.x0) / k));
        const double size = b.rng.next(s.jitter.lower, s.jitter.upper);
        const gfx::Point at{x, b.T - depth * k};
        auto layer = DecorKit::layer(*sprite, at, k * size, b.scale);
        layer->setTransform(
            layers::Transform3D::rotationZ(slope / 2 + radians(b.rng.d(-12, 12))));
        into.addSublayer(layer);
        if (sprite->frames > 1) {
            // The strip's starting phase runs through one cycle every 45 points, with a little
            // scatter. Subtracting the floor wraps the negative value into 0 to 1: -1.28 becomes
            // 0.72.
            const double raw = -(x / k) / 45 + b.rng.d(0, 2) / 16;
            DecorKit::playStrip(*layer, *sprite, std::nullopt, raw - std::floor(raw), b.now);
        }
        // The phases come from x rather than from the generator, so neighbours move slightly out
        // of step; the angle completes a turn every 120 points.
        breathe(*layer, sway.deg, sway.period, sway.loop, -kTwoPi * (x / k) / 120, (x / k) / 250,
                b.now);
        // All hung leaves share V and p and differ by x. The push is a squared sine: 4.5 at t =
        // 0.3, its peak of 9 at 0.6 and back to 0 at 1.2, so it starts and ends without a jerk.
        gust(*layer, x, V, p, 240 * k, 1.3, [](double t) {
            const double bump = std::sin(std::numbers::pi * t / 1.2);
            return t <= 1.2 ? 9 * bump * bump : 0.0;
        }, b.now);
        if (listed && (startsWith(name, "maple") || startsWith(name, "oak") || startsWith(name, "birch")))
            b.hung.push_back({.layer = layer, .point = at, .name = name, .depth = depth});
    }

    void makeSpans() {
        const double k = b.k;
        // The twine starts and ends 6 points inside the bar, but is never shorter than 30 points.
        const double L = std::max(30 * k, b.W - 12 * k);
        const double mean = (s.span.lower + s.span.upper) / 2;
        const auto n = static_cast<int>(std::clamp(std::round(L / (k * mean)), 1.0,
                                                   static_cast<double>(DecorKit::maxSpans)));
        std::vector<double> raw;
        double total = 0;
        for (int i = 0; i < n; ++i) total += raw.emplace_back(b.rng.next(s.span.lower, s.span.upper));
        double x0 = 6 * k;
        for (double r : raw) {
            // Scaling by the total makes the spans fill L exactly: lengths of 130 and 170 drawn
            // for L = 330 become 143 and 187. A span can therefore end up outside the configured
            // range.
            const double length = L * r / total;
            b.spans.push_back({.x0 = x0, .x1 = x0 + length, .sag = b.rng.next(s.sag.lower, s.sag.upper)});
            x0 += length;
        }
    }

    void drawTwine(double yL) {
        gfx::Path path;
        for (const LeavesBuild::Span& span : b.spans) {
            path.moveTo({span.x0, yL});
            // A quadratic curve passes halfway between its chord and its control point, so the
            // control sits at twice the sag. This gives the same parabola as twineY and hangLeaf,
            // which keeps the leaves on the twine.
            path.quadTo({(span.x0 + span.x1) / 2, yL - 2 * span.sag * b.k}, {span.x1, yL});
        }
        const auto& pill = Decor::pillCorners();
        if (!preview && pill && !b.spans.empty()) {
            path.addLines(pill->tail(true, yL, b.spans.front().x0));
            path.addLines(pill->tail(false, yL, b.spans.back().x1));
        }
        if (s.strokes != nullptr) strokes(path, *s.strokes, b.k, b.scale, false, 1, *twine);
    }

    void hangSpan(const LeavesBuild::Span& span) {
        const double k = b.k;
        Bag bag(mains);
        const double d = b.rng.next(12, 30) * k;
        // The hero hangs 12 to 30 points from one end of the span. Its place is kept free below
        // even when the pack has no hero sprite.
        const double hero = b.rng.chance(0.5) ? span.x0 + d : span.x1 - d;
        if (b.pack.sprite("maple_hero") != nullptr)
            hangLeaf("maple_hero", hero, span, *heroes, {.deg = 4.5, .period = 3.3, .loop = 9.9}, false);
        // Cutting off the fraction gives 2, 3 or 4 main leaves before the next accent.
        const auto accentCount = [this] { return static_cast<int>(b.rng.d(2, 4.999)); };
        int c = accentCount();
        int run = 0;
        const double end = span.x1 - s.margin * k;
        for (double x = span.x0 + s.margin * k; x < end;) {
            // Steps across the hero's space in small moves: with the hero at 40 points, x goes
            // from 30 through 36, 42 and 48 to 54, the first spot at least 13 away.
            if (std::fabs(x - hero) < 13 * k) {
                x += 6 * k;
                continue;
            }
            if (run >= c) {
                const double roll = b.rng.d(0, 1);
                const char* accent = roll < 0.5 ? "birch_yellow" : roll < 0.75 ? "acorns" : "berries";
                hangLeaf(accent, x, span, *accents, {}, true);
                c = accentCount();
                run = 0;
            } else if (const auto name = bag.next(b.rng)) {
                hangLeaf(*name, x, span, *leaves, {}, true);
                ++run;
            }
            x += b.rng.next(s.pitch.lower, s.pitch.upper) * k;
        }
    }

    // Fringe leaves are set closer, at three quarters of the usual pitch, and stay still: they get
    // no sway or gust and are not added to b.hung.
    void pillFringe(double yL) {
        const auto& pill = Decor::pillCorners();
        if (preview || !pill || mains.empty()) return;
        const double k = b.k;
        for (const bool left : {true, false}) {
            const auto step = [this, k] { return b.rng.next(s.pitch.lower, s.pitch.upper) * k * 0.75; };
            for (const PillCorners::Place& at : pill->places(left, yL, 6 * k, 5 * k, step)) {
                // The lookup is not checked because mains holds only names taken from
                // pack.sprites.
                const DecorSprite* sprite = b.pack.sprite(mains[uniformIndex(mains.size(), b.rng)]);
                auto layer = DecorKit::layer(*sprite, at.p, k * b.rng.next(0.82, 0.95), b.scale);
                layer->setTransform(
                    layers::Transform3D::rotationZ(at.angle + radians(b.rng.d(-10, 10))));
                leaves->addSublayer(layer);
            }
        }
    }

    void addTacks(double yL) {
        const DecorSprite* tack = b.pack.sprite("tack");
        if (tack == nullptr || b.spans.empty()) return;
        std::vector<double> xs;
        // Neighbouring spans share an end, so taking each start and the last end puts one tack at
        // each join.
        for (const LeavesBuild::Span& span : b.spans) xs.push_back(span.x0);
        xs.push_back(b.spans.back().x1);
        for (double x : xs) tacks->addSublayer(DecorKit::layer(*tack, {x, b.T}, b.k, b.scale));
        const auto& pill = Decor::pillCorners();
        if (preview || !pill) return;
        for (const PillCorners::End& end : pill->ends(yL)) {
            auto layer = DecorKit::layer(*tack, end.p, b.k, b.scale);
            layer->setTransform(layers::Transform3D::rotationZ(end.angle));
            tacks->addSublayer(layer);
        }
    }
};

}  // namespace

void leaves(const DecorPack& pack, layers::Layer& box, double W, double T, double k,
            double scale, SeededRandom& rng, double now) {
    const Settings s = readSettings(pack);
    LeavesBuild b{.pack = pack, .W = W, .T = T, .k = k, .scale = scale, .rng = rng, .now = now,
                  .wf = widthFactor(W, k), .endY = s.endY, .letsGo = s.letsGo};
    Leaves l{.b = b, .s = s};
    l.makeSpans();
    // A wider bar gets gusts more often: a width factor of 2 turns 35 to 80 into 17.5 to 40.
    l.V = rng.d(s.gustEvery.lower, s.gustEvery.upper) / b.wf;
    l.p = rng.d(0, l.V);
    // Separate groups keep the stacking independent of the hanging order, as hangSpan hangs the
    // hero before the leaves around it.
    l.twine = DecorFX::group(box);
    l.accents = DecorFX::group(box);
    l.leaves = DecorFX::group(box);
    l.heroes = DecorFX::group(box);
    l.tacks = DecorFX::group(box);
    b.falling = DecorFX::group(box);
    const double yL = T - s.endY * k;
    l.drawTwine(yL);
    for (const auto& [name, sprite] : pack.sprites)
        if (isMain(sprite)) l.mains.push_back(name);
    for (const LeavesBuild::Span& span : b.spans) l.hangSpan(span);
    l.pillFringe(yL);
    l.addTacks(yL);
    // Comes last because b.spans and b.hung are complete only now. The steps share one generator,
    // so reordering them changes the layout a seed gives.
    fallingLeaves(b);
}

}  // namespace tessaline::DecorBuild
