/*
 * Turns a text into repeatable neon flicker and builds the other endless animations of the banner
 * styles. neonLife() has neonTracks() lay out events on a time line from a random stream seeded by
 * the text, and trackAnimation() then closes each track and converts its seconds to key times. The
 * order of the random draws is part of the result: adding, dropping or moving one changes the
 * later events of the same text. The rainbow, chrome and shadow builders use no random draws and
 * only return what they build.
 */
#include "main/banner/BannerLife.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/layers/TimingFunction.h"
#include "platform/text/Unicode.h"

namespace tessaline::BannerArt {

namespace {

// Events start before this second. The longest pattern, an 11-step buzz, lasts at most 0.875 s, so
// each one ends well before the cycle closes at 47 s.
constexpr double kLastEvent = 45;

// The extra point at full opacity pins the letter lit until the event. Tracks are interpolated
// linearly, so without it the letter would dim slowly from the end of its previous event.
void appendShifted(Track& track, double o, const Track& pattern) {
    track.push_back({o, 1});
    for (const TrackPoint& p : pattern) track.push_back({o + p.t, p.opacity});
}

float opacity(double value) { return static_cast<float>(value); }

// The pattern of one event for one letter, chosen by K; times relative to the event.
Track letterPattern(double k, BannerRandom& random) {
    // The thresholds give 55% dips, 22% double blinks, 13% buzzes and 10% fades. A dip with a =
    // 0.1 and d = 0.2 falls to 0.2 at 0.02 s, creeps to 0.25 at 0.12 s and is lit at 0.15 s.
    if (k < 0.55) {  // a dip
        const double a = random.next(0.07, 0.11);
        const double d = random.next(0.12, 0.30);
        return {{0.02, opacity(d)}, {a + 0.02, opacity(d + 0.05)}, {a + 0.05, 1}};
    }
    if (k < 0.77) {  // a double blink
        return {{0.02, 0.2f}, {0.08, 0.25f}, {0.11, 1}, {0.17, 1},
                {0.19, 0.3f}, {0.25, 0.35f}, {0.28, 1}};
    }
    if (k < 0.9) {  // a buzz of 7 to 11 steps
        const int steps = static_cast<int>(random.next(7, 12));
        Track buzz;
        double h = 0;
        for (int i = 0; i < steps; ++i) {
            h += random.next(0.04, 0.075);
            const double value = i % 2 == 0 ? random.next(0.25, 0.55) : random.next(0.8, 1.0);
            buzz.push_back({h, opacity(value)});
        }
        buzz.push_back({h + 0.05, 1});
        return buzz;
    }
    const double a = random.next(0.2, 0.36);  // a fade
    return {{0.04, 0.1f}, {a, 0.12f}, {a + 0.04, 0.75f}, {a + 0.08, 0.2f}, {a + 0.14, 1}};
}

// The letter an event flickers: never the previous one when there are two or more.
int chooseLetter(int letters, int prev, BannerRandom& random) {
    auto unit = [&random] { return random.next(0, 1); };
    int l = std::min(letters - 1, static_cast<int>(unit() * letters));
    // On a repeat, a second draw picks among the other letters by stepping 1 to letters - 1 places
    // on from prev. With 5 letters, prev 2 and a draw of 0.5 the step is 3, giving letter 0.
    if (letters >= 2 && l == prev)
        l = (std::min(letters - 2, static_cast<int>(unit() * (letters - 1))) + prev + 1) % letters;
    return l;
}

std::shared_ptr<const layers::Animation> shared(const layers::Animation& animation) {
    // Cloning keeps the concrete animation type, which a copy through the base class would lose.
    return animation.clone();
}

layers::KeyframeAnimation humAnimation(double t0) {
    layers::KeyframeAnimation hum("opacity");
    for (double v : {1.0, 0.95, 0.99, 0.94, 0.98, 0.96, 1.0, 0.945, 1.0}) hum.values.emplace_back(v);
    hum.keyTimes = {0, 0.11, 0.24, 0.37, 0.52, 0.63, 0.77, 0.9, 1};
    // Eight curves for nine values, one per interval.
    hum.timingFunctions.assign(8, layers::TimingFunction::easeInEaseOut());
    hum.duration = 6.1;
    hum.repeatCount = layers::kForever;
    hum.beginTime = t0;
    return hum;
}

}  // namespace

std::uint64_t BannerRandom::next() {
    // This and the multiplications rely on unsigned wrap-around at 64 bits.
    s += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double BannerRandom::next(double a, double b) {
    // 53 bits fit a double exactly, so unit stays below 1. A unit of 0.5 between 0.8 and 2.2 gives
    // 1.5.
    const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
    return a + (b - a) * unit;
}

std::uint64_t stableSeed(std::string_view text) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    const std::u16string u = text::toUTF16(text);
    for (std::size_t i = 0; i < u.size();) {
        h ^= static_cast<std::uint64_t>(text::nextCodePoint(u, i));
        h *= 0x100000001B3ULL;
    }
    return h;
}

NeonTracks neonTracks(std::string_view text, int letters) {
    letters = std::max(letters, 1);
    BannerRandom random{stableSeed(text)};
    NeonTracks tracks{.letters = std::vector<Track>(static_cast<std::size_t>(letters), Track{TrackPoint{0, 1}}),
                      .sign = Track{TrackPoint{0, 1}}};
    double o = random.next(0.8, 2.2);
    const double gap = letters > 3 ? 1.0 : 1.4;
    int prev = -1;
    for (int n = 0; o < kLastEvent; ++n) {
        // Drawn before the branch, so a stutter uses up a value as well.
        const double k = random.next(0, 1);
        // True for n = 3, 8, 13 and so on. prev is left alone here, so the ban on repeating a
        // letter holds across a stutter.
        if (n % 5 == 3) {
            const Track stutter{{0, 1}, {0.03, 0.35f}, {0.08, 1}, {0.15, 0.6f}, {0.2, 1}};
            for (Track& track : tracks.letters)
                for (const TrackPoint& p : stutter) track.push_back({o + p.t, p.opacity});
            for (const TrackPoint& p : stutter) tracks.sign.push_back({o + p.t, p.opacity});
        } else {
            const Track pattern = letterPattern(k, random);
            const int l = chooseLetter(letters, prev, random);
            appendShifted(tracks.letters[static_cast<std::size_t>(l)], o, pattern);
            prev = l;
        }
        // The gap is at least 1.4 s, longer than any pattern, which keeps the times within each
        // track ascending.
        o += random.next(1.4, 4.2) * gap;
    }
    return tracks;
}

layers::KeyframeAnimation trackAnimation(Track track, double t0) {
    // The closing point brings the key times to exactly 1 and ends at the opacity the track starts
    // with, so the loop has no visible seam.
    track.push_back({kFlickerCycle, 1});
    layers::KeyframeAnimation animation("opacity");
    for (const TrackPoint& p : track) {
        animation.values.emplace_back(static_cast<double>(p.opacity));
        animation.keyTimes.push_back(p.t / kFlickerCycle);
    }
    animation.calculationMode = layers::CalculationMode::Linear;
    animation.duration = kFlickerCycle;
    animation.repeatCount = layers::kForever;
    animation.beginTime = t0;
    return animation;
}

NeonLife neonLife(std::string_view seed, int letters, double t0) {
    NeonTracks tracks = neonTracks(seed, letters);
    NeonLife life{.sign = shared(trackAnimation(std::move(tracks.sign), t0)),
                  .hum = shared(humAnimation(t0))};
    for (Track& track : tracks.letters)
        life.letters.push_back(shared(trackAnimation(std::move(track), t0)));
    return life;
}

layers::BasicAnimation rainbowDrift(double artWidth, double boundsMinX, double t0) {
    layers::BasicAnimation run("position.x");
    // The travel is 1.5 art widths, half of the three-width gradient. With artWidth 200 and
    // boundsMinX -10 it runs from 310 to 10.
    run.fromValue = 1.5 * artWidth - boundsMinX;
    run.toValue = -boundsMinX;
    run.duration = 6;
    run.repeatCount = layers::kForever;
    run.beginTime = t0;
    return run;
}

layers::AnimationGroup chromeSheen(double artWidth, double boundsMinX, double t0) {
    layers::BasicAnimation sweep("position.x");
    // Starts and ends 0.3 widths outside the art: for a width of 200 and boundsMinX 0, from -60 to
    // 260. The group outlasts the sweep, which makes the pause.
    sweep.fromValue = -0.3 * artWidth - boundsMinX;
    sweep.toValue = 1.3 * artWidth - boundsMinX;
    sweep.duration = 1.4;
    layers::AnimationGroup group;
    group.add(sweep);
    group.duration = 5.5;
    group.repeatCount = layers::kForever;
    group.beginTime = t0;
    return group;
}

std::shared_ptr<layers::GradientLayer> letterShadow() {
    auto shadow = std::make_shared<layers::GradientLayer>();
    shadow->setKind(layers::GradientKind::Radial);
    shadow->setColors({gfx::Color::rgba(0, 0, 0, 0.26), gfx::Color::rgba(0, 0, 0, 0)});
    // Unit coordinates, so the gradient follows the layer's bounds when knockNudge() widens them.
    shadow->setStartPoint({0.5, 0.5});
    shadow->setEndPoint({1, 1});
    return shadow;
}

}  // namespace tessaline::BannerArt
