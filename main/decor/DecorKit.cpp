// Sprite layers, strips, rare events and swinging.
#include "main/decor/DecorKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/layers/AnimationGroup.h"

namespace tessaline::DecorKit {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

layers::FrameRateRange rate(double minimum, double maximum, double preferred) {
    return {.minimum = minimum, .maximum = maximum, .preferred = preferred};
}

void repeatFrom(layers::Animation& animation, double duration, double begin) {
    animation.duration = duration;
    animation.repeatCount = layers::kForever;
    animation.beginTime = begin;
}

// One rectangle per frame, in order and without key times; a caller that needs uneven timing, such
// as rareStrip, fills in its own.
std::vector<layers::AnimatedValue> stripFrames(int n) {
    std::vector<layers::AnimatedValue> values;
    for (int i = 0; i < n; ++i) values.emplace_back(frameRect(i, n));
    return values;
}

}  // namespace

const Uniform& systemUniform() {
    // The engine is seeded once, on the first draw, and each later call continues the same
    // sequence. Shifting by 11 keeps the top 53 of 64 bits, as many as a double holds exactly, so
    // `unit` is at least 0 and below 1.
    static const Uniform draw = [](double lo, double hi) {
        static std::mt19937_64 engine{std::random_device{}()};
        const double unit = static_cast<double>(engine() >> 11) / static_cast<double>(1ull << 53);
        return lo + unit * (hi - lo);
    };
    return draw;
}

layers::LayerRef layer(const DecorSprite& sprite, gfx::Point at, double k, double scale) {
    auto out = std::make_shared<layers::Layer>();
    out->setContents(sprite.image);
    out->setContentsScale(scale);
    out->setContentsGravity(layers::ContentsGravity::Resize);
    out->setMagnificationFilter(layers::ContentsFilter::Linear);
    out->setMinificationFilter(layers::ContentsFilter::Trilinear);
    // Sizes are in points times k, while contentsScale only tells how dense the image is. Changing
    // k therefore resizes the layer without touching the bitmap.
    out->setBounds({0, 0, k * sprite.sizePt.width, k * sprite.sizePt.height});
    // Sprite anchors measure y down from the top edge and layer anchors measure it up from the
    // bottom. A sprite that hangs from its top edge (anchor y 0) gets a layer anchor y of 1.
    out->setAnchorPoint({sprite.anchor.x, 1 - sprite.anchor.y});
    out->setPosition(at);
    if (sprite.frames >= 2) out->setContentsRect(frameRect(sprite.restFrame, sprite.frames));
    return out;
}

gfx::Rect frameRect(int i, int n) {
    // Held as a double so that the divisions below are not integer ones, and at least 1 so that n
    // = 0 gives the whole image. Frame 2 of 4 starts at 0.5 and is 0.25 wide.
    const double count = std::max(n, 1);
    return {i / count, 0, 1 / count, 1};
}

void playStrip(layers::Layer& layer, const DecorSprite& sprite, std::optional<double> fps,
               double phase, double now) {
    if (sprite.frames < 2) return;
    const double fr = fps.value_or(sprite.fps);
    const int n = sprite.frames;
    layers::KeyframeAnimation strip("contentsRect");
    strip.values = stripFrames(n);
    strip.calculationMode = layers::CalculationMode::Discrete;
    // Rates below 1 fps count as 1, which also keeps a zero rate from dividing. Twelve frames at
    // 24 fps last 0.5 s, and a phase of 0.25 puts the begin time 0.125 s before now, so the strip
    // is already at its fourth frame.
    const double duration = n / std::max(fr, 1.0);
    repeatFrom(strip, duration, now - phase * duration);
    // Redrawing faster than the strip changes frames would show nothing new, so a 12 fps strip
    // asks for 8 to 12 with 12 preferred, and fast strips stop at 24.
    strip.preferredFrameRateRange = rate(std::min(fr, 8.0), std::min(fr, 24.0), std::min(fr, 24.0));
    layer.add(strip, "strip");
}

// The order of the draws is part of the result: with a fixed source, swapping them changes each
// timing. A period of at least 1.5 lengths keeps the event within two thirds of a cycle. With a 20
// s period, a 3 s length and a start of 0.5, the end is 0.65. A late start is cut at 0.999, which
// leaves room for a closing key time of 1.
RareTiming rareTiming(Range every, double length, double now, const Uniform& draw) {
    RareTiming timing;
    timing.period = std::max(draw(every.lower, every.upper), 1.5 * length);
    timing.start = draw(0.05, 0.85);
    timing.end = std::min(timing.start + length / timing.period, 0.999);
    timing.begin = now - draw(0, timing.period);
    return timing;
}

void apply(layers::Animation& animation, layers::Layer& layer, const std::string& key,
           const RareTiming& timing) {
    // The children's key times are fractions of the whole cycle, so each child has to last the
    // full period. Repetition and begin time are set on the group alone.
    if (auto* group = dynamic_cast<layers::AnimationGroup*>(&animation))
        for (const auto& child : group->animations) child->duration = timing.period;
    repeatFrom(animation, timing.period, timing.begin);
    // Replaces any frame rate range the event's builder has set.
    animation.preferredFrameRateRange = rate(8, 24, 24);
    layer.add(animation, key);
}

void rare(layers::Layer& layer, const std::string& key, Range every, double length,
          const EventBuilder& build, double now, const Uniform& draw) {
    const RareTiming timing = rareTiming(every, length, now, draw);
    // An empty builder, or one that returns null, adds nothing, but the three draws of the timing
    // have been used by then.
    const std::shared_ptr<layers::Animation> animation =
        build ? build(timing.period, timing.start, timing.end) : nullptr;
    if (animation) apply(*animation, layer, key, timing);
}

// Turns seconds into fractions of the cycle. With interpolated key frames the value heads for the
// first point from time 0 on, so a first point that holds `base` at t = 0 is what keeps it flat
// until the event.
layers::KeyframeAnimation keyed(const std::string& path, double base,
                                const std::vector<std::pair<double, double>>& points,
                                double start, double period, bool additive) {
    layers::KeyframeAnimation out(path);
    out.values.emplace_back(base);
    out.keyTimes.push_back(0);
    double previous = 0;
    for (const auto& [t, v] : points) {
        // Key times may not run backwards or reach the closing 1. With start 0.5 and period 10,
        // points at 0, 1 and 6 s land on 0.5, 0.6 and 0.999; a point earlier than its predecessor
        // is moved up to it.
        previous = std::min(std::max(previous, start + t / period), 0.999);
        out.keyTimes.push_back(previous);
        out.values.emplace_back(v);
    }
    out.values.emplace_back(base);
    out.keyTimes.push_back(1);
    out.additive = additive;
    return out;
}

void rareStrip(layers::Layer& layer, const DecorSprite& sprite, Range every, double fps,
               bool hideBetween, double now, const Uniform& draw) {
    const int f = sprite.frames;
    if (f < 2) return;
    const RareTiming tm = rareTiming(every, f / std::max(fps, 1.0), now, draw);
    layers::KeyframeAnimation strip("contentsRect");
    strip.calculationMode = layers::CalculationMode::Discrete;
    strip.values = stripFrames(f);
    // Discrete mode needs one more key time than values, because each value holds from its key
    // time to the next. For f = 4, start 0.2 and end 0.5 the times are 0, 0.2, 0.3, 0.4, 0.5, 1:
    // frame 0 waits until 0.2, frames 1 to 3 take 0.1 each, and this extra frame 0 fills the rest.
    // The event therefore opens on frame 1.
    strip.values.emplace_back(frameRect(0, f));
    strip.keyTimes.push_back(0);
    for (int i = 1; i < f; ++i)
        strip.keyTimes.push_back(tm.start + (i - 1) * (tm.end - tm.start) / (f - 1));
    strip.keyTimes.push_back(tm.end);
    strip.keyTimes.push_back(1);
    if (!hideBetween) {
        apply(strip, layer, "once", tm);
        return;
    }
    layers::KeyframeAnimation shown("opacity");
    shown.calculationMode = layers::CalculationMode::Discrete;
    shown.values = {0.0, 1.0, 0.0};
    shown.keyTimes = {0, tm.start, tm.end, 1};
    // Grouping puts both tracks under one key and one timing, so the sprite cannot appear out of
    // step with its strip.
    layers::AnimationGroup group;
    group.add(strip);
    group.add(shown);
    // The layer's own opacity applies whenever the animation is absent, so the sprite stays hidden
    // if its animations are removed.
    layer.setOpacity(0);
    apply(group, layer, "once", tm);
}

void sway(layers::Layer& layer, const std::vector<SwayTerm>& terms, double loop,
          const std::function<double(double)>& envelope, const std::string& key, double now) {
    // An infinite or NaN loop would make the conversion to int below undefined, and a zero one
    // would leave nothing to repeat.
    if (!std::isfinite(loop) || loop <= 0) return;
    // Twelve samples a second, at least 24 and at most a million: a 10 s loop gets 120 steps and a
    // 1 s loop gets 24. Both ends are sampled, hence count + 1 values. The loop joins without a
    // jump only if it is a whole multiple of each term's period, and no period may be zero.
    const int count = std::max(static_cast<int>(std::min(12 * loop, 1e6)), 24);
    layers::KeyframeAnimation turn("transform.rotation.z");
    for (int i = 0; i <= count; ++i) {
        const double t = static_cast<double>(i) / count * loop;
        double angle = 0;
        for (const SwayTerm& term : terms)
            angle += term.deg * std::sin(kTwoPi * t / term.period + term.phase);
        if (envelope) angle *= envelope(t);
        turn.values.emplace_back(radians(angle));
    }
    turn.additive = true;
    repeatFrom(turn, loop, now);
    turn.preferredFrameRateRange = rate(8, 24, 20);
    layer.add(turn, key);
}

// Grows with the square root of the length, as a real pendulum's period does. A thread of 16 pt
// gives 5.4 s; 2 pt gives about 1.9, raised to 2.2; 25 pt gives 6.75, lowered to 6.
double pendulumPeriod(double threadPt) {
    const double t = 2 * 1.35 * std::sqrt(std::max(threadPt, 2.0) * 0.25);
    return t < 2.2 ? 2.2 : std::min(t, 6.0);
}

void pendulum(layers::Layer& layer, double threadPt, double maxDeg, double x, double breezeSpeed,
              double now, const Uniform& draw) {
    const double p = pendulumPeriod(threadPt);
    const double breeze = draw(24, 32);
    const double loop = 2 * breeze;
    const int n = static_cast<int>(6 * loop);
    layers::KeyframeAnimation turn("transform.rotation.z");
    for (int i = 0; i <= n; ++i) {
        const double t = loop * i / n;
        // The two weights add up to 1, so the envelope stays between 0.1 and 1: the swing never
        // stops entirely and never exceeds maxDeg.
        const double e = 0.55 + 0.45 * (0.6 * std::sin(kTwoPi * t / breeze) +
                                        0.4 * std::sin(kTwoPi * t / (0.61 * breeze) + 1.3));
        turn.values.emplace_back(radians(std::sin(kTwoPi * t / p) * e * maxDeg));
        turn.keyTimes.push_back(static_cast<double>(i) / n);
    }
    // An object at x = 300 with a breeze of 20 pt/s begins 15 s earlier than one at 0, so
    // neighbours are at different points of the breeze. The remainder keeps the shift under one
    // loop; breezeSpeed must not be zero.
    repeatFrom(turn, loop, now - std::fmod(x / breezeSpeed, loop));
    turn.preferredFrameRateRange = rate(8, 24, 20);
    layer.add(turn, "sway");
}

void twinkle(layers::Layer& layer, double x, double period, double waveSpeed, double minOpacity,
             bool sparkle, double now, const Uniform& draw) {
    layers::KeyframeAnimation dip("opacity");
    dip.values = {1.0, 1.0, minOpacity, minOpacity, 1.0};
    // With a period of 5 s the layer is fully bright until 2.1 s, lowest from 2.75 to 3.1 s and
    // bright again at 3.9 s. The four timing functions below belong to the four gaps between these
    // times.
    dip.keyTimes = {0, 0.42, 0.55, 0.62, 0.78};
    dip.timingFunctions = {layers::TimingFunction::linear(),
                           layers::TimingFunction::easeInEaseOut(),
                           layers::TimingFunction::linear(),
                           layers::TimingFunction::easeInEaseOut()};
    double duration = std::max(period, 2.5);
    double offset = x / std::max(waveSpeed, 1.0);
    // Sparkle ignores x and waveSpeed and takes two draws, one for the period and one for the
    // position in it; the wave takes none.
    if (sparkle) {
        duration = std::max(period * draw(0.8, 1.3), 2.5);
        offset = duration * draw(0, 1);
    }
    repeatFrom(dip, duration, now - offset);
    dip.preferredFrameRateRange = rate(8, 24, 20);
    layer.add(dip, "twinkle");
}

}  // namespace tessaline::DecorKit
