// The motion helpers of the sprite-pack builders: what each swing, gust, breath and loop adds,
// and the straight clip and anchor layer they hang things in.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/decor/DecorBuild.h"

namespace tessaline {
namespace {

// Runs the motion helpers on bare layers and checks what they attach, either by reading the
// keyframes stored under a known key or by sampling the layer's presentation at a chosen time.
// Times are plain numbers handed in as the current time, so no clock is involved. The helpers take
// angles in degrees and store radians, which is why expected values are multiplied by kDeg. Where
// a helper would draw a random number, fixed() supplies a constant, so the curve can be computed
// by hand.
constexpr double kDeg = std::numbers::pi / 180;

// A missing key or another kind of animation records a failure and yields an empty static
// animation, so the reference is valid either way. Otherwise it refers to the animation held by
// the layer, which has to outlive it.
const layers::KeyframeAnimation& keyframes(const layers::Layer& layer, const std::string& key) {
    const auto* anim = dynamic_cast<const layers::KeyframeAnimation*>(layer.animation(key).get());
    EXPECT_NE(anim, nullptr) << key;
    static const layers::KeyframeAnimation none;
    return anim ? *anim : none;
}

// Ignores the two bounds and gives the same number at each call, in place of a seeded uniform
// draw.
DecorKit::Uniform fixed(double value) {
    return [value](double, double) { return value; };
}

TEST(DecorBuildMotion, ASwingWithoutWobbleIsAPureSineOfEightCyclesPerLoop) {
    // The wobble amount is 0 here, so the drawn wobble phase must make no difference to the curve.
    for (const double wobblePhase : {0.0, 2.0, 5.5}) {
        layers::Layer layer;
        DecorBuild::swing(layer, 5, 10, 1.5, 0.3, 0, 100, fixed(wobblePhase));
        const auto& turn = keyframes(layer, "swing");
        // 160 steps plus the closing value: eight cycles of 1.5 s make the 12 s loop, with 20
        // steps to a cycle.
        ASSERT_EQ(turn.values.size(), 161u);
        EXPECT_DOUBLE_EQ(turn.duration, 12);
        EXPECT_DOUBLE_EQ(turn.beginTime, 100);
        EXPECT_EQ(turn.preferredFrameRateRange, (layers::FrameRateRange{8, 24, 20}));
        for (int j = 0; j <= 160; j += 10) {
            // Ten steps are half a cycle, so the samples alternate between 5 + 10 sin 0.3 and 5 -
            // 10 sin 0.3, about 7.96 and 2.04 degrees.
            const double expected = (std::sin(j / 160.0 * 16 * std::numbers::pi + 0.3) * 10 + 5);
            EXPECT_NEAR(layers::asNumber(turn.values[j]), expected * kDeg, 1e-12) << j;
        }
        EXPECT_NEAR(layers::asNumber(turn.values.front()), layers::asNumber(turn.values.back()),
                    1e-12);
    }
}

TEST(DecorBuildMotion, ASwingWithoutAmplitudeHoldsItsRestAndAWobbledLoopJoins) {
    // With no amplitude, a wobble of 0.5 must leave the rest angle of 7 degrees alone: it may
    // shape the swing but not shift its centre.
    layers::Layer still, wobbly;
    DecorBuild::swing(still, 7, 0, 2, 0, 0.5, 0, fixed(1));
    for (const auto& v : keyframes(still, "swing").values)
        EXPECT_NEAR(layers::asNumber(v), 7 * kDeg, 1e-12);
    DecorBuild::swing(wobbly, 0, 10, 2, 0, 0.5, 0, fixed(1));
    const auto& turn = keyframes(wobbly, "swing");
    EXPECT_NEAR(layers::asNumber(turn.values.front()), layers::asNumber(turn.values.back()), 1e-9);
}

TEST(DecorBuildMotion, AGustIsCutToSixtyPercentOfItsPeriodAndKeepsAtLeastFifteenValues) {
    struct Case {
        double period, length;
        std::size_t values;
        double lastSampleKeyTime;
    };
    // The value count is n + 3, where n is 16 per second of gust but at least 12. A 10 s gust in a
    // 4 s period is cut to 2.4 s, so 38.4 gives n = 38 and 41 values. The last key but one falls
    // 0.01 of the period after the cut length.
    const Case cases[] = {
        {4, 0.5, 15, 0.5 / 4 + 0.01},   // 16 × 0.5 = 8 < 12: n = 12
        {4, 2, 35, 2 / 4.0 + 0.01},     // n = 32
        {4, 10, 41, 2.4 / 4 + 0.01},    // cut to 2.4 s: n = 38
        {1, 0.6, 15, 0.61},
    };
    for (const Case& c : cases) {
        layers::Layer layer;
        DecorBuild::gust(layer, 0, c.period, 0, 100, c.length, [](double t) { return 10 * t; }, 50);
        const auto& pulse = keyframes(layer, "gust");
        ASSERT_EQ(pulse.values.size(), c.values) << c.length;
        EXPECT_NEAR(pulse.keyTimes[c.values - 2], c.lastSampleKeyTime, 1e-12) << c.length;
        EXPECT_DOUBLE_EQ(pulse.keyTimes.back(), 1);
        EXPECT_DOUBLE_EQ(layers::asNumber(pulse.values.front()), 0);
        // The shape 10 t is above zero when the gust ends, so this closing zero is added by the
        // helper; being additive, the pulse then leaves the rest of the motion undisturbed.
        EXPECT_DOUBLE_EQ(layers::asNumber(pulse.values.back()), 0);
        EXPECT_TRUE(pulse.additive);
    }
}

TEST(DecorBuildMotion, AGustSweepsAlongTheBarOncePerPeriod) {
    struct Case {
        double x, offset, begin;
    };
    // speed 100 pt/s, period 4 s
    for (const Case c : {Case{0, 0, 50}, Case{400, 0, 50}, Case{100, 0, 51}, Case{100, 2, 49},
                         Case{-100, 0, 49}}) {
        layers::Layer layer;
        DecorBuild::gust(layer, c.x, 4, c.offset, 100, 1, [](double) { return 3; }, 50);
        // The delay is x / speed with whole periods taken out, less the offset: x 400 is 4 s, one
        // full period, so it starts at 50 again, while x 100 with offset 2 gives 50 + 1 - 2 = 49.
        // A negative x keeps its sign and starts early, at 49 and not 53.
        EXPECT_DOUBLE_EQ(keyframes(layer, "gust").beginTime, c.begin) << c.x;
    }
}

TEST(DecorBuildMotion, ABreathFitsAWholeNumberOfBreathsIntoItsLoop) {
    struct Case {
        double period, loop;
        double breathPeriod;
    };
    // The loop holds loop / period breaths, rounded and at least one: 10 / 3 gives 3, 10 / 25
    // gives 1 and 10 / 4 = 2.5 rounds up to 3.
    for (const Case c : {Case{3, 10, 10 / 3.0}, Case{25, 10, 10}, Case{4, 10, 10 / 3.0}}) {
        layers::Layer layer;
        DecorBuild::breathe(layer, 8, c.period, c.loop, 0, -std::numbers::pi / 2, 100);
        const auto& sway = keyframes(layer, "sway");
        ASSERT_EQ(sway.values.size(), 121u);
        EXPECT_TRUE(sway.additive);
        // A quarter breath in, the angle is 8° times the envelope there.
        const double t = c.breathPeriod / 4;
        // The envelope runs once per loop between 0.4 and 1. For the first case t / loop is 1/12,
        // so it is 0.7 - 0.3 sin 60° = 0.44 and the angle about 3.5 degrees.
        const double envelope = 0.7 + 0.3 * std::sin(2 * std::numbers::pi * t / c.loop -
                                                     std::numbers::pi / 2);
        const double expected = 8 * std::sin(2 * std::numbers::pi * t / c.breathPeriod) * envelope;
        const auto shown = layer.presentationAt(100 + t);
        const auto angle = shown->value("transform.rotation.z").value_or(0.0);
        EXPECT_NEAR(layers::asNumber(angle), expected * kDeg, 2e-3) << c.period;
    }
}

TEST(DecorBuildMotion, LoopsRepeatTheirValuesForEver) {
    layers::Layer layer;
    DecorBuild::loop(layer, "k", "opacity", {0, 1}, 2, 0.5, 10);
    const auto& loop = keyframes(layer, "k");
    // The phase is subtracted from the current time, so at 10 the loop is already half a second
    // in.
    EXPECT_DOUBLE_EQ(loop.beginTime, 9.5);
    EXPECT_FALSE(loop.additive);
    EXPECT_EQ(loop.calculationMode, layers::CalculationMode::Linear);
    DecorBuild::loopOpacity(layer, {1, 0.2, 1}, 4, 10, "glow");
    // Both loops drive opacity and neither adds to the other; the later one shows. At 12 the first
    // alone would give 0.25, the glow's middle key gives 0.2.
    EXPECT_DOUBLE_EQ(layer.presentationAt(12)->opacity(), 0.2);
    EXPECT_EQ(keyframes(layer, "glow").repeatCount, layers::kForever);
}

TEST(DecorBuildMotion, TheStraightClipShowsABandAroundTheLineInTheParentsCoordinates) {
    layers::Layer clip;
    DecorBuild::clipStraight(clip, 300, 20);
    EXPECT_EQ(clip.frame(), (gfx::Rect{0, -60, 300, 160}));
    EXPECT_TRUE(clip.masksToBounds());
    // The shift of 60 up cancels the frame's origin at -60, so a sublayer placed at y 0 still lies
    // on the parent's line.
    EXPECT_EQ(clip.sublayerTransform(), layers::Transform3D::translation(0, 60, 0));
    const auto anchor = DecorBuild::zeroLayer({40, 15});
    // With empty bounds the anchor point has no effect, and sublayers measure from the position
    // itself.
    EXPECT_EQ(anchor->bounds(), (gfx::Rect{0, 0, 0, 0}));
    EXPECT_EQ(anchor->position(), (gfx::Point{40, 15}));
}

}  // namespace
}  // namespace tessaline
