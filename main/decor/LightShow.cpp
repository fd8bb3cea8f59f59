/*
 * Turns a list of light modes into a looping brightness curve for each lamp. run draws the
 * durations once, ranks the lamps from left to right and gives each a variation; values then walks
 * the programme sample by sample. Each sample takes the mode's base brightness, applies the accent
 * around the entry's middle and blends the entry's first 0.6 s with the one before. The lamps
 * share one programme and one begin time, which keeps waves and chases aligned along the bar.
 */
#include "main/decor/LightShow.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <numeric>

#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::LightShow {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The whole part, toward zero, as an integer.
long long whole(double v) { return static_cast<long long>(std::trunc(v)); }

// Lamps go dark together in 0.35 s and return from left to right: the left end starts to light at
// 1.6 s, the right end at 2.7 s, each over 0.15 s.
double blackout(double t, double u) {
    if (t < 0.35) return 1 - t / 0.35;
    const double r = 1.6 + 1.1 * u;
    if (t < r) return 0;
    if (t - r < 0.15) return (t - r) / 0.15;
    return 1;
}

// Lamps whose parity matches the 0.9 s beat rise while the others fall, over the beat's first 16
// %. At t = 0.99 the beat is 1.1, so odd lamps are at 0.625 and even ones at 0.375.
double alternate(double t, int idx) {
    const double b = t / 0.9;
    const double h = std::min((b - std::floor(b)) / 0.16, 1.0);
    return whole(b) % 2 == idx % 2 ? h : 1 - h;
}

// Where each entry starts, and the programme's length last.
std::vector<double> starts(const Plan& plan) {
    std::vector<double> out{0};
    for (const Entry& entry : plan) out.push_back(out.back() + entry.duration);
    return out;
}

double sample(const Plan& plan, const std::vector<double>& start, std::size_t j, double t,
              double x, int idx, double seed, double W) {
    const double c = t - start[j];
    const Entry& entry = plan[j];
    double l = level(entry.mode, c, x, idx, seed, W);
    // A blackout's middle is at 2.25 s, when lamps toward the right are still dark; a flash there
    // would light them.
    if (entry.mode != Mode::blackout)
        l = accent(static_cast<int>(j), c - entry.duration / 2, x, W, l);
    if (c < 0.6) {
        // The programme loops: the first entry fades in from the last.
        const std::size_t p = j > 0 ? j - 1 : plan.size() - 1;
        // `into` is the previous entry's duration plus c, so the min below holds that mode at its
        // last moment while it fades out. At c = 0.3 the two weigh half each.
        const double into = (j > 0 ? start[j] : start.back()) - start[p] + c;
        const double before = level(plan[p].mode, std::min(plan[p].duration, into), x, idx, seed, W);
        l = before + (c / 0.6) * (l - before);
    }
    return std::clamp(l, 0.0, 1.0);
}

}  // namespace

Plan plan(const std::vector<Mode>& modes, SeededRandom& rng) {
    Plan out;
    for (Mode mode : modes)
        out.push_back({.mode = mode, .duration = mode == Mode::blackout ? 4.5 : rng.d(10, 14)});
    return out;
}

double level(Mode mode, double t, double x, int idx, double seed, double W) {
    const double u = x / std::max(1.0, W);
    switch (mode) {
        case Mode::wave:
            return std::pow(0.5 + 0.5 * std::cos(kTwoPi * (x / 260 - t / 1.8)), 1.6);
        case Mode::alternate: return alternate(t, idx);
        case Mode::twinkle: {
            // The seed shifts each lamp within a cycle of 1.33 s: about 0.24 s falling from 1 to
            // 0.35, then 0.3 for the rest.
            const double f = std::fmod(seed * 9.31 + t * 0.75, 1.0);
            return f < 0.18 ? 1 - 0.65 * f / 0.18 : 0.3;
        }
        case Mode::breathe: return 0.5 + 0.5 * std::sin(kTwoPi * t / 3.4 - 0.8 * u);
        case Mode::burst: {
            const double b = std::fmod(t, 2.6);
            // The bright ring leaves the centre and reaches both ends after 1.3 s; for the rest of
            // the 2.6 s it is past them.
            const double c = (std::abs(x - W / 2) - b * (W / 2) / 1.3) / 80;
            return std::max((1 - 0.35 * b / 2.6) * std::exp(-c * c), 0.12);
        }
        case Mode::chase: return whole(2 * t) % 3 == idx % 3 ? 1 : 0.1;
        case Mode::runner: {
            // The head runs from 200 points before the bar to 200 past it: at W = 900 a pass takes
            // 1300 / 520 = 2.5 s. Negative d means the head has not arrived.
            const double d = std::fmod(520 * t, W + 400) - 200 - x;
            return d >= 0 ? std::max(std::exp(-d / 110), 0.1) : 0.1;
        }
        case Mode::blackout: return blackout(t, u);
    }
    return 0;
}

double accent(int i, double t, double x, double W, double b) {
    switch (i % 3) {
        case 1: return t >= 0 && t < 0.5 ? 0.15 * b : b;
        case 2: {
            if (!(t >= 0 && t < 0.9)) return b;
            const double c = (x - ((W + 120) * t / 0.8 - 60)) / 55;
            return std::max(b, std::exp(-c * c));
        }
        default: return t >= 0 && t < 0.3 ? 1 : b;
    }
}

std::vector<double> values(const Plan& plan, double x, int idx, double seed, double W,
                           double floor, double fps, const Multiplier& mul) {
    if (plan.empty() || !(fps > 0)) return {};
    const std::vector<double> start = starts(plan);
    const double count = fps * start.back();
    // The bound is checked before the cast, since converting an infinite or too large double to an
    // integer is undefined.
    if (!std::isfinite(count) || count > 1e7) return {};
    const auto n = static_cast<std::size_t>(count);
    std::vector<double> out;
    out.reserve(n + 1);
    std::size_t j = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / fps;
        while (j + 1 < plan.size() && t >= start[j + 1]) ++j;
        // The floor compresses the range instead of cutting it off: floor 0.2 turns 0.5 into 0.6.
        double v = floor + (1 - floor) * sample(plan, start, j, t, x, idx, seed, W);
        if (mul) v *= mul(t);
        out.push_back(v);
    }
    return out;
}

void run(const std::vector<Lamp>& lamps, const std::vector<Mode>& modes, double floor, double W,
         double fps, SeededRandom& rng, double now, const std::string& replacing,
         const std::function<Multiplier(std::size_t)>& mul) {
    if (lamps.empty() || modes.empty() || !(fps > 0)) return;
    const Plan programme = plan(modes, rng);
    double length = 0;
    for (const Entry& entry : programme) length += entry.duration;
    std::vector<std::size_t> order(lamps.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return lamps[a].x < lamps[b].x; });
    std::map<std::string, std::vector<double>> shared;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Lamp& lamp = lamps[order[k]];
        const double r = rng.d(0, 1);
        const Multiplier m = mul ? mul(order[k]) : nullptr;
        const long long tenth = whole(10 * r);
        const double seed = static_cast<double>(tenth) / 10 + 0.05;
        // The modes use the rank only modulo 2 or 3, so k % 6 covers it; a mode with another step
        // would need a different key.
        const std::string key = std::to_string(whole(lamp.x / 3)) + "|" +
                                std::to_string(k % 6) + "|" + std::to_string(tenth);
        // The key says nothing about a multiplier, so a lamp with one neither reads nor stores a
        // shared curve.
        const auto found = m ? shared.end() : shared.find(key);
        std::vector<double> samples =
            found != shared.end()
                ? found->second
                : values(programme, lamp.x, static_cast<int>(k), seed, W, floor, fps, m);
        if (!m && found == shared.end()) shared[key] = samples;
        if (!lamp.layer) continue;
        lamp.layer->removeAnimation(replacing);
        layers::KeyframeAnimation show("opacity");
        for (double v : samples) show.values.emplace_back(v);
        show.duration = length;
        show.repeatCount = layers::kForever;
        show.beginTime = now;
        show.preferredFrameRateRange = {.minimum = 8, .maximum = 24, .preferred = 20};
        lamp.layer->add(show, "show");
    }
}

}  // namespace tessaline::LightShow
