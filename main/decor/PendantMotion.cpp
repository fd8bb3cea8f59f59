// The life of the pendant ornaments: a slow swing with a wave along the row, gusts running
// through it, strips that turn or twist (now and then a twirl), glints, sparkles sweeping the row,
// sequins dropping from foil ornaments and, for the stars, a shooting star. All of it repeating
// animations attached once.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "main/decor/DecorFX.h"
#include "main/decor/Pendants.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::DecorBuild {
namespace {

using namespace PendantBuild;
constexpr double kPi = std::numbers::pi;

double numIn(const base::Dict& dict, std::string_view key, double fallback) {
    return DecorFX::num(dict.find(key), fallback);
}

// The clamp keeps the cast inside int. Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundAway(double v) { return static_cast<int>(std::round(std::clamp(v, -1e6, 1e6))); }

void swingOf(Run& run, const Ornament& o) {
    const base::Dict& sw = run.s.swing;
    // Lengths here are unscaled. Lp, to a point 55% down the body, sets the period; R, to the tip,
    // turns a travel into an angle and is at least 1 because it divides. With L = 13, d = 15 and
    // the default settings, Lp = 21.25 gives p of about 4.06 s, and R = 28 gives A of about 5.9
    // degrees.
    const double Lp = std::max(1.0, 0.55 * o.d + o.L);
    const double R = std::max(1.0, o.d + o.L);
    const double p = std::sqrt(Lp) * numIn(sw, "k_period", 0.88);
    const double A =
        std::clamp(1.8 * numIn(sw, "tip_max_pt", 1.6) / R * 180 / kPi, 4.5, 7.0);
    const double rest = run.rng.next(run.s.restDeg.lower, run.s.restDeg.upper);
    // With the default wave_pt the phase lags by a full turn per 360 points along the row, so
    // neighbours swing as a wave; the random part keeps it uneven.
    const double phase =
        run.rng.next(-0.6, 0.6) - 2 * kPi * (o.x / run.k) / numIn(sw, "wave_pt", 360);
    const double P = std::clamp(p, 2.2, 6.0);
    swing(*o.holder, rest, A, P, phase, numIn(sw, "mod_amp_factor", 0.35), run.now, run.draw);
    if (run.s.gust == nullptr) return;
    const double B = std::clamp(4.5 / R * 180 / kPi, 6.0, 11.0);
    const double q = std::max(1.2, p);
    const double speed = numIn(*run.s.gust, "speed_pt_s", 140) * run.k;
    gust(*o.holder, o.x, run.G1, run.G2, speed, 4.5, [B, q](double t) {
        // Starts at 0, so the gust sets in without a jump. The two exponentials together peak near
        // t = 0.5, where the amplitude is about 0.77 B, and by t = 4.5 less than 3% of B is left.
        return B * 1.6 * (1 - std::exp(-t / 0.35)) * std::exp(-t / 1.1) *
               std::sin(2 * kPi * t / q);
    }, run.now);
}

void glintOf(Run& run, const Ornament& o) {
    const base::Dict* entry = run.s.glint;
    if (entry == nullptr) return;
    const base::Value* named = entry->find("sprite");
    const std::string name = named && named->string() ? *named->string() : "glint";
    const DecorSprite* art = run.pack.sprite(name);
    const base::Value* spots = o.art->info.find("glint_pt");
    const base::Array* list = spots ? spots->array() : nullptr;
    if (art == nullptr || list == nullptr || list->empty()) return;
    const base::Value& spot = (*list)[uniformIndex(list->size(), run.rng)];
    const base::Array* xy = spot.array();
    if (xy == nullptr || xy->size() < 2 || !(*xy)[0].asNumber() || !(*xy)[1].asNumber()) return;
    const double k = run.k;
    const double px = *(*xy)[0].asNumber();
    const double py = *(*xy)[1].asNumber();
    // The spot is measured from the body's anchor at the thread's end, with y downward, and scales
    // with sigma as the body does.
    const layers::LayerRef layer = DecorKit::layer(
        *art, {px * k * o.sigma, -o.L * k - py * k * o.sigma}, k, run.scale);
    layer->setOpacity(0);
    o.holder->addSublayer(layer);
    const Range every = evRange(entry->find("every_s"), {10, 20});
    // On a 1440-point row mw is 12, so 10 to 20 s becomes 120 to 240 s for each ornament. A wider
    // row has room for more ornaments, and the longer wait offsets their number.
    const double mw = std::max(1.0, (run.W / k) / 1440 * 12);
    const double c = numIn(*entry, "duration_s", 0.6);
    DecorKit::rare(*layer, "glint", {every.lower * mw, every.upper * mw}, c,
                   [c](double period, double start, double) {
                       auto group = std::make_shared<layers::AnimationGroup>();
                       group->add(DecorKit::keyed("opacity", 0, {{0, 0}, {c / 2, 1}, {c, 0}},
                                                  start, period, false));
                       group->add(DecorKit::keyed("transform.scale", 0.55,
                                                  {{0, 0.55}, {c / 2, 1}, {c, 0.55}}, start,
                                                  period, false));
                       group->add(DecorKit::keyed("transform.rotation.z", 0, {{0, 0}, {c, 0.35}},
                                                  start, period, false));
                       return group;
                   },
                   run.now, run.draw);
}

}  // namespace

namespace PendantBuild {

void ownMotion(Run& run, const Ornament& o) {
    swingOf(run, o);
    const int frames = o.art->frames;
    if (frames >= 2) {
        if (run.rng.chance(run.s.stillShare)) {
            // The 0.001 keeps the truncated draw below frames: with 8 frames it tops out at 7.999,
            // frame 7.
            const int f = static_cast<int>(run.rng.d(0, frames - 0.001));
            o.body->setContentsRect(DecorKit::frameRect(f, frames));
        } else {
            const double fps = numIn(run.s.spin, "fps", o.art->fps);
            // Only noted here; turningOf attaches the strips once the list is complete, because
            // twirlers are chosen from all of it.
            run.turning.push_back({.layer = o.body, .sprite = o.art, .fps = fps, .hero = o.hero});
        }
    }
    glintOf(run, o);
}

}  // namespace PendantBuild

void stripMotion(layers::Layer& layer, int frames, const std::vector<int>& cycle, double fps,
                 const std::optional<Twirl>& twirl, double now, SeededRandom& rng) {
    if (frames < 2 || cycle.empty() || !(fps > 0)) return;
    // A C++ remainder keeps its sign, so the second step lifts negatives: with 12 frames, -1
    // becomes 11.
    const auto frameOf = [frames](int v) { return ((v % frames) + frames) % frames; };
    const double C = static_cast<double>(cycle.size()) / fps;
    // Whole cycles come before the twirl, so it can set off from cycle[0]. With every = 33 and C =
    // 2.4, 13.75 rounds to 14 cycles, or 33.6 s.
    const int reps = twirl ? std::max(1, roundAway(twirl->every / C)) : 1;
    std::vector<std::pair<double, int>> steps;
    for (int j = 0; j < reps; ++j)
        for (std::size_t i = 0; i < cycle.size(); ++i)
            steps.emplace_back(static_cast<double>(i) / fps + j * C, frameOf(cycle[i]));
    double total = reps * C;
    if (twirl) {
        for (int i = 0; i < twirl->steps; ++i) {
            const double u = 1 - 2.0 * i / twirl->steps;
            // The inverse of the smoothstep curve 3x^2 - 2x^3, so frames change slowly, then fast,
            // then slowly. With a length of 2.5 s the first quarter of the steps takes about 0.82
            // s and the first half 1.25 s.
            const double at = reps * C + twirl->length * (0.5 - std::sin(std::asin(u) / 3));
            steps.emplace_back(at, frameOf(cycle[0] + i * twirl->dir));
        }
        total += twirl->length;
    }
    layers::KeyframeAnimation strip("contentsRect");
    // Interpolating contentsRect would slide along the strip and show parts of two frames at once,
    // so the values must jump.
    strip.calculationMode = layers::CalculationMode::Discrete;
    for (const auto& [t, f] : steps) {
        strip.values.emplace_back(DecorKit::frameRect(f, frames));
        strip.keyTimes.push_back(t / total);
    }
    // Discrete mode needs one more key time than values, because the last frame needs an end as
    // well.
    strip.keyTimes.push_back(1);
    strip.duration = total;
    strip.repeatCount = layers::kForever;
    // A start up to one full round in the past puts each strip at a random point of its loop.
    strip.beginTime = now - rng.d(0, total);
    strip.preferredFrameRateRange = {.minimum = 4, .maximum = 24, .preferred = 24};
    layer.add(strip, "spin");
}

namespace {

// The chosen twirlers: n distinct indices of the turning list.
std::set<std::size_t> twirlers(Run& run, int n) {
    std::set<std::size_t> chosen;
    const std::size_t size = run.turning.size();
    // The set drops repeats, so drawing goes on until n indices differ; the second test ends the
    // loop when n exceeds the list.
    while (chosen.size() < static_cast<std::size_t>(n) && chosen.size() < size)
        chosen.insert(uniformIndex(size, run.rng));
    return chosen;
}

}  // namespace

namespace PendantBuild {

void turningOf(Run& run) {
    const base::Dict& spin = run.s.spin;
    const base::Value* mode = spin.find("mode");
    const bool torsion = mode && mode->string() && *mode->string() == "torsion";
    Range every{0, 0};
    double length = 2.5;
    int n = 0;
    if (run.s.twirl != nullptr) {
        every = evRange(run.s.twirl->find("every_s"), {20, 45});
        length = numIn(*run.s.twirl, "duration_s", 2.5);
        // About 8 twirlers per 1440 points, with 2 for narrow rows: wf = 1 gives 8 and wf = 0.25
        // gives 2. The size of the list caps it, down to 0 when nothing turns.
        n = roundAway(8 * run.wf);
        if (n < 3) n = 2;
        n = std::min(n, static_cast<int>(run.turning.size()));
    }
    const std::set<std::size_t> chosen = twirlers(run, n);
    const Range period = drange(spin.find("torsion_period_s"), {8, 11});
    for (std::size_t e = 0; e < run.turning.size(); ++e) {
        const Turning& entry = run.turning[e];
        const int f = entry.sprite->frames;
        const int dir = run.rng.chance(0.5) ? 1 : -1;
        std::vector<int> cycle;
        double rate = entry.fps;
        int steps = 0;
        if (torsion) {
            const double a = entry.hero ? numIn(spin, "hero_torsion_amp_deg", 34)
                                        : numIn(spin, "torsion_amp_deg", 48);
            rate = numIn(spin, "sequence_fps", 12);
            // A period of 10 s at 12 frames a second gives 120 entries. The upper cap is applied
            // before the cast so that the value fits an int.
            const int s = std::max(8, static_cast<int>(std::min(
                                          run.rng.next(period.lower, period.upper) * rate, 1e5)));
            cycle = PendantKit::torsionFrames(s, a, dir, f);
            // Two passes through the strip, so the twirl ends where cycle[0] resumes.
            steps = 2 * f;
        } else {
            const int start = static_cast<int>(run.rng.d(0, f - 0.001));
            cycle = PendantKit::spinFrames(f, start, dir);
            // By default 5 * 12 = 60 steps, five passes of a 12-frame strip, and at least one pass
            // in any case.
            steps = std::max(f, roundAway(numIn(spin, "fps", 5) * numIn(spin, "turn_s", 12)));
        }
        std::optional<Twirl> twirl;
        if (chosen.contains(e))
            twirl = Twirl{.every = run.rng.next(every.lower, every.upper) * n / run.wf,
                          .length = length, .steps = steps, .dir = dir};
        stripMotion(*entry.layer, f, cycle, rate, twirl, run.now, run.rng);
    }
}

}  // namespace PendantBuild

}  // namespace tessaline::DecorBuild
