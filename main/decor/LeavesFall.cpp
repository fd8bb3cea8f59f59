// What falls from the autumn leaves: hanging leaves that now and then let go and grow back,
// loose leaves drifting down all the time, and a gust cycle in which two leaves hop along the
// twine, rest and are blown off, two fronts of leaves sweep across the bar and a flurry follows.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/DecorFX.h"
#include "main/decor/LeavesBuild.h"
#include "platform/layers/AnimationGroup.h"

namespace tessaline::DecorBuild {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
using Points = std::vector<std::pair<double, double>>;

// Where a falling sprite at size factor f goes so that its leaf shows at `at` ("centre_pt").
gfx::Point placed(const DecorSprite& sprite, gfx::Point at, double f) {
    // An entry without a usable centre_pt counts as centred at (9, 8.5). y grows upward, so with
    // that centre and f = 2 the result lies 18 left of `at` and 5 above it.
    double cx = 9, cy = 8.5;
    const base::Value* v = sprite.info.find("centre_pt");
    const base::Array* c = v ? v->array() : nullptr;
    if (c != nullptr && !c->empty()) {
        cx = DecorFX::num(&(*c)[0], cx);
        cy = c->size() >= 2 ? DecorFX::num(&(*c)[1], cy) : 8.5;
    }
    return {at.x - f * cx, at.y + f * (cy - 6)};
}

// fallList must hold a sprite before drop or resting runs, since both pick from it by its size;
// letGo looks up its own sprites.
struct Fallen {
    LeavesBuild& b;
    std::vector<const DecorSprite*> fallList;

    layers::LayerRef leafLayer(const DecorSprite& sprite, gfx::Point at, double f) const {
        auto layer = DecorKit::layer(sprite, placed(sprite, at, f), f, b.scale);
        // Opacity 0 is the resting state, so a leaf shows only while an animation raises it.
        layer->setOpacity(0);
        b.falling->addSublayer(layer);
        return layer;
    }

    void letGo() {
        if (b.letsGo == nullptr || b.hung.empty()) return;
        const Slots slot = slots(evRange(b.letsGo->find("every_s"), {25, 60}), b.wf,
                                 static_cast<int>(b.hung.size()));
        for (int i = 0; i < slot.count; ++i) {
            const LeavesBuild::Hung& leaf = b.hung[uniformIndex(b.hung.size(), b.rng)];
            const bool oak = leaf.name.compare(0, 3, "oak") == 0;
            const DecorSprite* sprite = b.pack.sprite(oak ? "fall_oak_ochre" : "fall_maple_gold");
            if (sprite == nullptr) continue;
            // The hanging leaf stays hidden until `gone` and takes 3 s to return; the extra 0.2 s
            // lets the regrowth finish inside the window.
            const double gone = b.rng.d(20, 40);
            const double length = gone + 3.2;
            DecorKit::RareTiming timing;
            // The window fills at most 1 / 1.4 = 0.714 of the period. With gone = 30 the event
            // lasts 33.2 s and the period at least 46.5 s, so the window can start as late as
            // 0.266 of the cycle, or later in a longer one, and still end by 0.98.
            timing.period = std::max(1.4 * length, b.rng.d(slot.every.lower, slot.every.upper));
            timing.start = b.rng.d(0.02, std::max(0.98 - length / timing.period, 0.03));
            timing.end = timing.start + length / timing.period;
            timing.begin = b.now - b.rng.d(0, timing.period);
            // The values are offsets on the leaf's own opacity: -1 hides it within 0.15 s. The
            // falling copy shares this timing and starts at the same point, so it takes over as
            // the original vanishes.
            auto hide = DecorKit::keyed("opacity", 0, {{0, 0}, {0.15, -1}, {gone, -1}, {gone + 3, 0}},
                                        timing.start, timing.period, true);
            DecorKit::apply(hide, *leaf.layer, "gone", timing);
            auto copy = leafLayer(*sprite, leaf.point, b.k);
            // The fall starts at rest and approaches 9 points a second, about 12.7 points over the
            // 1.9 s life.
            faller(*copy, {.timing = timing, .delay = 0, .life = 1.9, .depth = leaf.depth + 6,
                           .maxDepth = 25, .k = b.k,
                           .fall = [](double t) { return 9 * (t - (1 - std::exp(-2 * t)) / 2); },
                           .drift = [](double t) { return 2 * t + 3 * std::sin(kTwoPi * t / 1.8); },
                           .spinDeg = 40, .fadeIn = 0.05, .fadeOut = {1.2, 1.9}, .strip = sprite});
        }
    }

    // One loose leaf from x, a little under the bar.
    void drop(double x, const DecorKit::RareTiming& timing, double delay, double drift) {
        const DecorSprite& sprite = *fallList[uniformIndex(fallList.size(), b.rng)];
        // Each draw gets its own statement: C++ leaves the evaluation order of function arguments
        // open, so draws made inside one call could swap values.
        const double d = b.rng.next(3, 8);
        auto layer = leafLayer(sprite, {x, b.T - (d + 4) * b.k}, 1.3 * b.k);
        const double phi = b.rng.d(0, kTwoPi);
        const double A = b.rng.d(3, 6);
        const double spin = b.rng.d(-60, 60);
        faller(*layer, {.timing = timing, .delay = delay, .life = 2.6, .depth = d, .maxDepth = 25,
                        .k = b.k,
                        .fall = [](double t) { return 1.5 * t + 7 * (t - 0.4 * (1 - std::exp(-t / 0.4))); },
                        .drift = [drift, A, phi](double t) {
                            // Subtracting sin(phi) makes the sway zero at t = 0, so the leaf
                            // starts at x whatever its phase.
                            return drift * t + A * (std::sin(kTwoPi * t / 1.6 + phi) - std::sin(phi));
                        },
                        .spinDeg = spin, .fadeIn = 0.15, .fadeOut = {1.9, 2.6}, .strip = &sprite});
    }

    void drifting() {
        const double k = b.k;
        const int n = std::max(4, static_cast<int>(std::ceil(b.W / k / 100)));
        // The n leaves together aim at 1.7 falls a second per 1000 points of bar: at W / k = 1000
        // there are 10 leaves, each falling about every 5.9 s. The 0.05 keeps the division finite
        // on a bar of no width.
        const double base = n / std::max(1.7 * b.W / k / 1000, 0.05);
        for (int i = 0; i < n; ++i) {
            const double every = base * b.rng.d(0.8, 1.2);
            const double x = b.rng.next(10 * k, std::max(11 * k, b.W - 10 * k));
            const auto timing = DecorKit::rareTiming({every, every}, 2.7, b.now, DecorKit::systemUniform());
            const double drift = b.rng.d(-3, 5);
            drop(x, timing, 0, drift);
        }
    }

    // A leaf that hops along the twine after gust i, rests there and is blown off by the next.
    void resting(int i, const double (&gusts)[3], const DecorKit::RareTiming& loop) {
        // i must be 0 or 1, because gusts[i + 1] is read below.
        const double k = b.k;
        const DecorSprite& sprite = *fallList[static_cast<std::size_t>(i) % fallList.size()];
        const double x = b.rng.next(60 * k, std::max(61 * k, b.W - 120 * k));
        const double hop = b.rng.next(24, 40);
        const double x2 = x + hop * k;
        const auto y = b.twineY(x);
        const auto y2 = b.twineY(x2);
        // Both seeded draws are already taken, so giving up where there is no twine leaves later
        // draws unchanged and no layer behind.
        if (!y || !y2) return;
        auto layer = leafLayer(sprite, {x, b.T - (*y + 3) * k}, k);
        // The leaf starts 3 points under the twine and settles 1.2 under it; where both depths are
        // equal dy is -1.8, a rise of 1.8 × k.
        const double dy = (*y2 + 1.2) - (*y + 3);
        const double t0 = gusts[i] + 0.4;
        const double t1 = gusts[i + 1] + hop / 520;
        Points py, px, rot;
        // The hop takes 1.1 s and ends at the same offset and 200° turn with which the next loop
        // begins. Those equal keys hold the leaf still in between, for over 6 s because gusts are
        // at least 8 s apart.
        for (int j = 0; j <= 8; ++j) {
            const double q = j / 8.0;
            py.emplace_back(t0 + 1.1 * q, -dy * k * q * q);
            px.emplace_back(t0 + 1.1 * q, hop * k * q + 3 * k * std::sin(std::numbers::pi * q));
            rot.emplace_back(t0 + 1.1 * q, radians(q * 200 + 15 * std::sin(3 * std::numbers::pi * q)));
        }
        for (int j = 0; j <= 8; ++j) {
            const double q = j / 8.0;
            py.emplace_back(t1 + 1.4 * q, -dy * k - 14 * k * q * q);
            px.emplace_back(t1 + 1.4 * q, hop * k + 70 * k * q);
            rot.emplace_back(t1 + 1.4 * q, radians(200 + 300 * q));
        }
        const Points fade{{t0, 0}, {t0 + 0.1, 1}, {t1 + 0.9, 1}, {t1 + 1.4, 0}};
        layers::AnimationGroup group;
        group.add(DecorKit::keyed("position.y", 0, py, 0, loop.period, true));
        group.add(DecorKit::keyed("position.x", 0, px, 0, loop.period, true));
        group.add(DecorKit::keyed("transform.rotation.z", 0, rot, 0, loop.period, false));
        group.add(DecorKit::keyed("opacity", 0, fade, 0, loop.period, false));
        DecorKit::apply(group, *layer, "rest", loop);
    }

    void gustCycle() {
        const double k = b.k;
        const double a = b.rng.d(8, 12);
        const double bb = b.rng.d(8, 12);
        const double c = b.rng.d(8, 12);
        // Draws of 9, 10 and 11 put the gusts at 3.5, 12.5 and 22.5 s of a 30 s loop. The hops,
        // fronts and flurry all use this one loop, which keeps them in step.
        const double gusts[3] = {3.5, 3.5 + a, 3.5 + a + bb};
        const DecorKit::RareTiming loop{.period = a + bb + c, .start = 0, .end = 1, .begin = b.now};
        for (int i = 0; i < 2; ++i) resting(i, gusts, loop);
        for (int i = 0; i < 2; ++i) {
            const double fx = b.rng.next(10 * k, std::max(11 * k, b.W - 320 * k));
            for (int j = 0; j < 12; ++j) {
                const double x = fx + 25 * k * j + b.rng.next(-6, 6) * k;
                // The front moves right at 300 × k a second, so leaves 25 × k apart start about
                // 0.083 s apart, give or take the jitter.
                const double delay = gusts[i] + (x - fx) / (300 * k) + b.rng.d(0, 0.2);
                const double drift = b.rng.d(38, 52);
                drop(x, loop, delay, drift);
            }
        }
        const int flurry = std::max(10, static_cast<int>(30 * b.wf));
        for (int j = 0; j < flurry; ++j) {
            const double x = b.rng.next(10 * k, std::max(11 * k, b.W - 10 * k));
            const double delay = gusts[2] + b.rng.d(0, 3);
            const double drift = b.rng.d(6, 14);
            drop(x, loop, delay, drift);
        }
    }
};

}  // namespace

void fallingLeaves(LeavesBuild& b) {
    Fallen f{.b = b, .fallList = {}};
    // letGo runs before the return below, so hanging leaves can let go even when preview is set.
    f.letGo();
    for (const char* name : {"fall_maple_gold", "fall_oak_ochre"})
        if (const DecorSprite* sprite = b.pack.sprite(name)) f.fallList.push_back(sprite);
    if (f.fallList.empty() || preview) return;
    f.drifting();
    f.gustCycle();
}

}  // namespace tessaline::DecorBuild
