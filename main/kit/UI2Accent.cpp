/*
 * Picks two colours out of a palette by scoring them in HSV, and reads the accent and motion flags
 * back from the environment. from() drops dull colours, takes the most vivid one first, then the
 * best one far enough away in hue, and tunes both; current() feeds it the palette of the bar's
 * mode. The flag getters fall back to the system setting or the GPU flag only while the
 * environment holds no value, so an explicit false also wins.
 */
#include "main/kit/UI2Accent.h"

#include <algorithm>
#include <cmath>

#include "main/kit/UI2.h"
#include "main/model/BarModel.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

namespace {

double hueDistance(double a, double b) {
    const double d = std::fabs(a - b);
    // Hue is a circle of length 1, so the shorter way round counts: 0.95 and 0.05 are 0.1 apart,
    // not 0.9.
    return std::min(d, 1 - d);
}

// The added 0.35 makes saturation weigh more than value: s 1 with v 0.5 scores 0.85, s 0.5 with v
// 1 only 0.675.
double vividScore(const HSV& c) { return c.s * (c.v + 0.35); }

// Value kept where text and glows read well; yellows and greens a little darker still.
RGB tuned(const HSV& c) {
    // A value of 0.9 stays 0.9 at hue 0.6 but drops to 0.78 at hue 0.2.
    double v = std::min(std::max(c.v, 0.62), 0.95);
    if (c.h > 0.11 && c.h < 0.45 && v > 0.78) v = 0.78;
    const double s = std::min(std::max(c.s, 0.5), 0.92);
    return RGB::fromHSV(c.h, s, v);
}

}  // namespace

UI2Accent UI2Accent::fallback() { return {RGB::fromHex(0x5B6BFF), RGB::fromHex(0xE04FB0)}; }

UI2Accent UI2Accent::from(const std::vector<RGB>& palette) {
    std::vector<HSV> vivid;
    for (const RGB& c : palette) {
        const HSV h = c.hsv();
        if (h.s > 0.12 && h.v > 0.12) vivid.push_back(h);
    }
    if (vivid.empty()) return fallback();
    std::size_t first = 0;
    for (std::size_t i = 1; i < vivid.size(); ++i) {
        // Strictly greater, so of equal scores the earlier palette entry wins and the result is
        // stable.
        if (vividScore(vivid[i]) > vividScore(vivid[first])) first = i;
    }
    const HSV one = vivid[first];
    std::optional<HSV> two;
    double best = 0;
    for (std::size_t i = 0; i < vivid.size(); ++i) {
        const double d = hueDistance(vivid[i].h, one.h);
        if (i == first || !(d > 0.06)) continue;
        // Distance can beat vividness: a score of 1 at distance 0.1 gives 0.5, while 0.7 at
        // distance 0.5 gives 0.63 and is taken.
        const double score = vividScore(vivid[i]) * (d + 0.4);
        if (!two || score > best) {
            two = vivid[i];
            best = score;
        }
    }
    if (!two) {
        // With no second hue to use, the first is turned by 0.12. Subtracting the floor wraps it
        // back below 1, so 0.95 becomes 0.07.
        const double h = one.h + 0.12;
        two = HSV{h - std::floor(h), one.s, one.v};
    }
    return {tuned(one), tuned(*two)};
}

std::vector<RGB> shownPalette(const BarModel& model) {
    switch (model.mode()) {
        case Mode::timeOfDay:
        case Mode::battery: return model.scene().palette;
        case Mode::music: return model.musicPreset().colors;
        case Mode::theme: return model.preset().colors;
    }
    return model.preset().colors;
}

UI2Accent UI2Accent::current(const BarModel& model) { return from(shownPalette(model)); }

views::LinearGradient UI2Accent::gradient() const {
    return {gfx::Gradient::evenlySpaced({color1(), color2()}), views::UnitPoint::topLeading(),
            views::UnitPoint{1, 1}};
}

views::LinearGradient UI2Accent::horizontal() const {
    return {gfx::Gradient::evenlySpaced({color1(), color2()}), views::UnitPoint::leading(),
            views::UnitPoint::trailing()};
}

RGB UI2Accent::ink() const {
    const HSV c = c1.hsv();
    return RGB::fromHSV(c.h, std::max(c.s, 0.55), std::min(c.v, 0.62));
}

const UI2Accent& ui2Accent(const views::Environment& env) { return env.get(ui2env::accent); }

bool ui2Reduce(const views::Environment& env) {
    if (auto set = env.get(ui2env::reduce)) return *set;
    return desk::accessibilityDisplayShouldReduceMotion();
}

bool ui2Calm(const views::Environment& env) {
    if (auto set = env.get(ui2env::calm)) return *set;
    return desk::accessibilityDisplayShouldReduceMotion();
}

bool ui2Lite(const views::Environment& env) {
    if (auto set = env.get(ui2env::lite)) return *set;
    return UI2::weakGPU();
}

}  // namespace tessaline
