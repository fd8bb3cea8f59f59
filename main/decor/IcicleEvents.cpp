// The rare events of the icicle edge: drops swelling at tips and falling, icicles that now and
// then tremble, snap off and grow back while the others slowly lengthen and shorten, glitter in
// the snow and clumps of it falling. Each event is one layer with one repeating animation; how
// many there are grows with the bar's width, and each then fires less often.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "main/decor/DecorFX.h"
#include "main/decor/Icicles.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::DecorBuild {
namespace {

using Points = std::vector<std::pair<double, double>>;
constexpr double kPi = std::numbers::pi;

// A "motion" entry of the manifest for that sprite; none without one.
const base::Dict* motionFor(const DecorPack& pack, const std::string& sprite) {
    return entryWhere(pack.manifest.find("motion"), "sprite",
                      [&sprite](const std::string& name) { return name == sprite; });
}

// A count that grows with the width factor: round(per × wf), halves away from zero.
int perWidth(double per, double wf) {
    return static_cast<int>(std::lround(per * wf));
}

// The clump's centre below and right of its anchor, points at size factor 1.
gfx::Point clumpCentre(const base::Dict& entry) {
    const base::Value* value = entry.find("centre_pt");
    const base::Array* list = value ? value->array() : nullptr;
    if (list == nullptr || list->empty() || !(*list)[0].asNumber()) return {4, 2};
    const double cy = list->size() >= 2 ? (*list)[1].asNumber().value_or(2) : 2;
    return {*(*list)[0].asNumber(), cy};
}

}  // namespace

namespace EdgeKit {

std::shared_ptr<layers::AnimationGroup> drip(double period, double start, double fall) {
    Points y{{0, 0}, {2.0, 0}};
    for (int i = 1; i <= 5; ++i) {
        const double t = 0.09 * i;
        y.emplace_back(2.0 + t, -fall * (t / 0.45) * (t / 0.45));
    }
    auto group = std::make_shared<layers::AnimationGroup>();
    group->add(DecorKit::keyed("opacity", 0, {{0, 0}, {0.3, 1}, {2.1, 1}, {2.45, 0}}, start, period,
                               false));
    group->add(DecorKit::keyed("transform.scale.x", 0.25,
                               {{0, 0.25}, {1.6, 1.0}, {2.0, 1.0}, {2.45, 0.9}}, start, period,
                               false));
    group->add(DecorKit::keyed("transform.scale.y", 0.25,
                               {{0, 0.25}, {1.6, 1.0}, {2.0, 1.15}, {2.45, 1.25}}, start, period,
                               false));
    group->add(DecorKit::keyed("position.y", 0, y, start, period, true));
    return group;
}

std::shared_ptr<layers::AnimationGroup> snap(double period, double start, double k) {
    const double tremble = kPi / 60, tip = 7 * kPi / 45;
    auto group = std::make_shared<layers::AnimationGroup>();
    group->add(DecorKit::keyed(
        "transform.rotation.z", 0,
        {{0, 0}, {0.1, tremble}, {0.2, -tremble}, {0.3, tremble}, {0.45, 0}, {1.0, tip}, {1.05, 0}},
        start, period, true));
    group->add(DecorKit::keyed("position.y", 0,
                               {{0, 0}, {0.45, 0}, {0.7, -6 * k}, {1.0, -26 * k}, {1.05, 0}}, start,
                               period, true));
    group->add(DecorKit::keyed("opacity", 1, {{0, 1}, {0.85, 1}, {1.0, 0}, {2.0, 0}, {2.6, 1}},
                               start, period, false));
    // Scale animations stack by multiplying: a factor of 1 leaves the length alone, and the
    // icicle comes back at a quarter of it.
    group->add(DecorKit::keyed("transform.scale.y", 1, {{0, 1}, {2.0, 1}, {2.01, 0.25}, {14.0, 1}},
                               start, period, true));
    return group;
}

std::shared_ptr<layers::AnimationGroup> clump(double period, double start, double k,
                                              const DecorSprite& sprite) {
    Points y, x;
    for (int i = 0; i <= 10; ++i) {
        const double t = i * 1.25 / 10;
        y.emplace_back(t, -16 * k * (t - 0.35 * (1 - std::exp(-t / 0.35))));
        x.emplace_back(t, 1.5 * t * k);
    }
    auto group = std::make_shared<layers::AnimationGroup>();
    group->add(DecorKit::keyed("position.y", 0, y, start, period, true));
    group->add(DecorKit::keyed("position.x", 0, x, start, period, true));
    group->add(DecorKit::keyed("opacity", 0, {{0, 0}, {0.05, 1}, {0.8, 1}, {1.25, 0}}, start,
                               period, false));
    const int n = std::max(sprite.frames, 1);
    layers::KeyframeAnimation frames("contentsRect");
    frames.calculationMode = layers::CalculationMode::Discrete;
    frames.keyTimes.push_back(0);
    for (int i = 0; i < n; ++i) frames.values.emplace_back(DecorKit::frameRect(i, n));
    frames.values.emplace_back(DecorKit::frameRect(0, n));
    for (int i = 1; i < n; ++i)
        frames.keyTimes.push_back(std::min(start + i / sprite.fps / period, 0.999));
    frames.keyTimes.push_back(std::min(start + 1.25 / period, 0.999));
    frames.keyTimes.push_back(1);
    group->add(frames);
    return group;
}

}  // namespace EdgeKit

namespace IcicleBuild {

void drops(Run& run) {
    const DecorSprite* art = run.pack.sprite("drop");
    if (motionFor(run.pack, "drop") == nullptr || art == nullptr || run.anchors.empty()) return;
    const double wf = widthFactor(run.W, run.k);
    const int count = std::max(2, perWidth(6, wf));
    const double per = count / wf;
    const double k = run.k;
    for (int i = 0; i < count; ++i) {
        const Anchor& a = run.anchors[uniformIndex(run.anchors.size(), run.rng)];
        const layers::LayerRef drop = DecorKit::layer(*art, {a.x, a.y}, a.s * k, run.scale);
        drop->setOpacity(0);
        run.container->addSublayer(drop);
        // A drop falls to about 21.5 points below the bar line, and at least 4.
        const double fall = std::max(4.0, 21.5 - (run.T - a.y) / k) * k;
        DecorKit::rare(
            *drop, "drip", {3 * per, 5 * per}, 2.5,
            [fall](double period, double start, double) {
                return EdgeKit::drip(period, start, fall);
            },
            run.now, run.draw);
    }
}

void breakAndGrow(Run& run) {
    const std::size_t size = run.records.size();
    if (size == 0) return;
    const double wf = widthFactor(run.W, run.k);
    const int m = perWidth(2, wf);
    const std::size_t n = m > 0 ? std::min(static_cast<std::size_t>(m), size) : 1;
    std::set<std::size_t> breaking;
    while (breaking.size() < n) breaking.insert(uniformIndex(size, run.rng));
    const double dn = static_cast<double>(n);
    for (std::size_t i = 0; i < size; ++i) {
        const Record& r = run.records[i];
        if (breaking.contains(i)) {
            const DecorKit::RareTiming t =
                DecorKit::rareTiming({30 * dn / wf, 45 * dn / wf}, 14.5, run.now, run.draw);
            DecorKit::apply(*EdgeKit::snap(t.period, t.start, run.k), *r.icicle, "break", t);
            // Its light stays off until it has grown back: the shine, and the star that would
            // otherwise glint where its tip was.
            layers::KeyframeAnimation off =
                DecorKit::keyed("opacity", 0, {{0, 0}, {0.9, 0}, {0.95, -1}, {14.0, -1}, {14.3, 0}},
                                t.start, t.period, true);
            for (const layers::LayerRef& light : {r.shine, r.glint})
                if (light) DecorKit::apply(off, *light, "break", t);
            continue;
        }
        const double P = run.rng.d(50, 70);
        const double phase = run.rng.d(0, P);
        // 12 % longer and back, as a factor (scale animations stack by multiplying).
        for (const layers::LayerRef& layer : {r.icicle, r.shine})
            if (layer)
                DecorFX::loop(*layer, "grow", "transform.scale.y", {1, 1.12, 1}, P, phase, run.now,
                              true, false);
    }
}

void glitter(Run& run) {
    const DecorSprite* art = run.pack.sprite("glitter");
    if (art == nullptr) return;
    const int count = std::max(4, static_cast<int>(std::floor(4 * (run.W / run.k) / 100)));
    for (int i = 0; i < count; ++i) {
        const double x = run.rng.next(0, run.W);
        const double y = run.T - run.rng.next(0.4, 1.6) * run.k;
        const layers::LayerRef spark = DecorKit::layer(*art, {x, y}, run.k, run.scale);
        run.box.addSublayer(spark);
        DecorKit::rareStrip(*spark, *art, {3, 7}, art->fps, true, run.now, run.draw);
    }
}

void clumps(Run& run) {
    const DecorSprite* art = run.pack.sprite("snow_clump");
    const base::Dict* entry = motionFor(run.pack, "snow_clump");
    if (art == nullptr || entry == nullptr) return;
    const Range every = evRange(entry->find("every_s"), {40, 90});
    const double wf = widthFactor(run.W, run.k);
    const int count = std::max(1, perWidth(2, wf));
    const Range cycle{every.lower * count / wf, every.upper * count / wf};
    const double k = run.k;
    const gfx::Point c = clumpCentre(*entry);
    for (int i = 0; i < count; ++i) {
        const double x = run.rng.next(20 * k, std::max(21 * k, run.W - 20 * k));
        const layers::LayerRef lump =
            DecorKit::layer(*art, {x - c.x * k, run.T - 2.6 * k + c.y * k}, k, run.scale);
        lump->setOpacity(0);
        run.box.addSublayer(lump);
        DecorKit::rare(
            *lump, "clump", cycle, 1.3,
            [k, art](double period, double start, double) {
                return EdgeKit::clump(period, start, k, *art);
            },
            run.now, run.draw);
    }
}

}  // namespace IcicleBuild

}  // namespace tessaline::DecorBuild
