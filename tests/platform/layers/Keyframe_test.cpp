// Key-frame evaluation at explicit fractions and times: discrete steps with n + 1 key times,
// holding the last value, equal key times, paced motion along a path, additive rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "tests/support/TestSupport.h"

namespace {

using layers::AnimatedValue;
using layers::CalculationMode;
using layers::KeyframeAnimation;
using layers::Layer;

// Checks which value a key-frame animation shows at a given moment and when that value will next
// change. The first tests set values, key times and a calculation mode, then sample at a fraction
// of the cycle from 0 to 1, with no clock involved. Later ones apply the animation to a cloned
// layer, or add it to a layer and read the presentation after moving the manual clock. The last
// ones ask for the next change, which is the present moment while a value is moving and a later
// key time or cycle boundary while it rests.
double numberAt(const KeyframeAnimation& a, double u) {
    const auto s = a.sample(u);
    // NaN stands for a missing sample, or for a value that is not a number. It compares false with
    // everything, so the expectation fails instead of passing on a default such as 0.
    return s ? layers::asNumber(s->value, NAN) : NAN;
}

gfx::Point pointAt(const KeyframeAnimation& a, double u) {
    const auto s = a.sample(u);
    // A sample of another type than a point makes std::get throw, which fails the test.
    return s ? std::get<gfx::Point>(s->value) : gfx::Point{NAN, NAN};
}

struct FractionCase {
    double u;
    double expected;
};

TEST(Keyframes, DiscreteWithOneMoreKeyTimeShowsValueIOnItsSpan) {
    KeyframeAnimation a("opacity");
    a.calculationMode = CalculationMode::Discrete;
    a.values = {10.0, 20.0, 30.0};
    // Three values have four key times, so value i shows from key time i up to, but not including,
    // key time i + 1. At 0.7 the third value is already there, and it stays past the closing 0.9.
    a.keyTimes = {0, 0.2, 0.7, 0.9};
    const FractionCase cases[] = {{0, 10},    {0.1, 10}, {0.2, 20},  {0.6999, 20}, {0.7, 30},
                                  {0.85, 30}, {0.9, 30}, {0.95, 30}, {1.0, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_EQ(numberAt(a, c.u), c.expected);
    }
}

TEST(Keyframes, DiscreteWithoutKeyTimesSplitsTheCycleEvenly) {
    KeyframeAnimation a("opacity");
    a.calculationMode = CalculationMode::Discrete;
    a.values = {0.0, 1.0, 2.0, 3.0};
    // Four values get a quarter each. A fraction of exactly 1 would lead to a fifth value, so the
    // last one has to hold there.
    const FractionCase cases[] = {{0, 0}, {0.2499, 0}, {0.25, 1}, {0.5, 2}, {0.99, 3}, {1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_EQ(numberAt(a, c.u), c.expected);
    }
}

TEST(Keyframes, LinearHoldsTheLastValueAfterTheLastKeyTime) {
    KeyframeAnimation a("opacity");
    a.values = {0.0, 1.0, 4.0};
    a.keyTimes = {0.1, 0.3, 0.6};
    // Before the first key time the first value holds. 0.45 lies halfway between 0.3 and 0.6,
    // which gives 1 + 0.5 * 3 = 2.5.
    const FractionCase cases[] = {{0, 0}, {0.1, 0}, {0.2, 0.5}, {0.45, 2.5}, {0.6, 4}, {0.9, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_NEAR(numberAt(a, c.u), c.expected, 1e-9);
    }
}

TEST(Keyframes, EqualConsecutiveKeyTimesJump) {
    KeyframeAnimation a("opacity");
    a.values = {0.0, 10.0, 20.0, 30.0};
    a.keyTimes = {0, 0.5, 0.5, 1};
    // At 0.5 the later of the two keys wins: the value nears 10 (9.998 at 0.4999), then is 20 at
    // once, and 0.75 is halfway from 20 to 30.
    const FractionCase cases[] = {{0.25, 5}, {0.4999, 9.998}, {0.5, 20}, {0.75, 25}, {1, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_NEAR(numberAt(a, c.u), c.expected, 1e-6);
    }
}

TEST(Keyframes, PerSegmentTimingFunctionsEaseTheirOwnSegment) {
    KeyframeAnimation a("opacity");
    a.values = {0.0, 1.0, 2.0};
    a.timingFunctions = {layers::TimingFunction::easeIn(), layers::TimingFunction::linear()};
    // Without key times each of the two segments takes half the cycle, so 0.25 is the middle of
    // the first, where a linear run would show 0.5.
    EXPECT_LT(numberAt(a, 0.25), 0.5 - 0.1);  // eased in: slow start
    EXPECT_NEAR(numberAt(a, 0.75), 1.5, 1e-9);
}

TEST(Keyframes, PacedValuesMoveAtConstantSpeed) {
    KeyframeAnimation a("position.x");
    a.calculationMode = CalculationMode::Paced;
    a.values = {0.0, 10.0, 40.0};
    a.keyTimes = {0, 0.9, 1};  // ignored when paced
    // The values cover a distance of 10 + 30 = 40, so a quarter of the time reaches 10. Had the
    // key times counted, 0.25 would show only about 2.8.
    EXPECT_NEAR(numberAt(a, 0.25), 10, 1e-9);
    EXPECT_NEAR(numberAt(a, 0.5), 20, 1e-9);
}

TEST(Keyframes, PacedPathKeepsEqualArcLengthPerTime) {
    gfx::Path path;
    path.moveTo({0, 0});
    path.lineTo({100, 0});
    path.curveTo({150, 0}, {200, 50}, {200, 100});
    path.lineTo({200, 300});
    KeyframeAnimation a("position");
    a.path = path;
    a.calculationMode = CalculationMode::Paced;
    constexpr int steps = 40;
    std::vector<double> stepLengths;
    gfx::Point prev = pointAt(a, 0);
    EXPECT_NEAR(prev.x, 0, 1e-9);
    for (int i = 1; i <= steps; ++i) {
        const gfx::Point p = pointAt(a, static_cast<double>(i) / steps);
        stepLengths.push_back(std::hypot(p.x - prev.x, p.y - prev.y));
        prev = p;
    }
    EXPECT_NEAR(prev.x, 200, 1e-9);
    EXPECT_NEAR(prev.y, 300, 1e-9);
    const double mean = std::accumulate(stepLengths.begin(), stepLengths.end(), 0.0) / steps;
    // The steps are measured as straight chords, which cut the curve a little short, hence a
    // tolerance of 2% of the mean and not an exact match.
    for (double len : stepLengths) EXPECT_NEAR(len, mean, mean * 0.02);

    // Linear mode times by elements instead: each of the three elements takes a third.
    a.calculationMode = CalculationMode::Linear;
    const gfx::Point third = pointAt(a, 1.0 / 3);
    EXPECT_NEAR(third.x, 100, 1e-6);
    EXPECT_NEAR(third.y, 0, 1e-6);
}

TEST(Keyframes, RotationAutoTurnsWithThePath) {
    Layer layer;
    gfx::Path path;
    path.moveTo({0, 0});
    path.lineTo({100, 0});
    path.lineTo({100, 100});
    KeyframeAnimation a("position");
    a.path = path;
    a.calculationMode = CalculationMode::Paced;
    a.rotationMode = layers::RotationMode::Auto;
    a.duration = 2;
    a.beginTime = 10;
    // The path is 200 long and takes 2 s from time 10. At 10.5 the point is 50 along the first
    // line, heading along x; at 11.5 it is 150 along, halfway up the second line and turned by a
    // quarter circle.
    const struct {
        double t;
        gfx::Point at;
        double angle;
    } cases[] = {{10.5, {50, 0}, 0}, {11.5, {100, 50}, std::numbers::pi / 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        // Each case starts from a fresh clone, so that the position and rotation applied for one
        // time cannot leak into the next.
        auto shown = layer.clone();
        a.apply(*shown, c.t);
        EXPECT_NEAR(shown->position().x, c.at.x, 1e-6);
        EXPECT_NEAR(shown->position().y, c.at.y, 1e-6);
        EXPECT_NEAR(layers::asNumber(*shown->value("transform.rotation.z")), c.angle, 1e-9);
    }
}

class KeyframesOnLayers : public testing_support::ManualTimeTest {};

TEST_F(KeyframesOnLayers, AdditiveRotationSumsWithTheModelRotation) {
    auto layer = std::make_shared<Layer>();
    layer->setTransform(layers::Transform3D::rotationZ(0.3));
    KeyframeAnimation sway("transform.rotation.z");
    sway.values = {0.0, 0.4, 0.0};
    sway.duration = 2;
    sway.additive = true;
    sway.repeatCount = layers::kForever;
    layer->add(sway, "sway");
    // The copy keeps the duration, the repeat and the additive flag, so after 1 s of 2 both
    // animations are at their middle value.
    KeyframeAnimation gust = sway;
    gust.values = {0.0, 0.1, 0.0};
    layer->add(gust, "gust");
    clock().advance(1);
    auto shown = layer->presentation();
    EXPECT_NEAR(layers::asNumber(*shown->value("transform.rotation.z")), 0.3 + 0.4 + 0.1, 1e-9);
    // The model keeps its own rotation.
    EXPECT_NEAR(layers::asNumber(*layer->value("transform.rotation.z")), 0.3, 1e-12);

    // A non-additive rotation replaces the model's, and later additive ones add to it.
    KeyframeAnimation swing("transform.rotation.z");
    swing.values = {1.0, 1.0};
    swing.duration = 2;
    swing.repeatCount = layers::kForever;
    layer->removeAllAnimations();
    // The order matters: the replacing rotation goes in first and the additive one on top, giving
    // 1.0 + 0.1 without the model's 0.3.
    layer->add(swing, "swing");
    layer->add(gust, "gust");
    clock().advance(1);
    EXPECT_NEAR(layers::asNumber(*layer->presentation()->value("transform.rotation.z")), 1.1, 1e-9);
}

TEST_F(KeyframesOnLayers, AdditiveRotationKeepsAMirroredScale) {
    auto layer = std::make_shared<Layer>();
    layer->setTransform(layers::Transform3D::scale(-0.8, 0.8));
    KeyframeAnimation tilt("transform.rotation.z");
    tilt.values = {0.2, 0.2};
    tilt.additive = true;
    tilt.duration = 1;
    layer->add(tilt, "tilt");
    // Whole matrices are compared because an angle alone would mislead: with x mirrored, atan2(b,
    // a) reads pi even before any tilt. Turning and mirroring do not commute either, so the order
    // of the two factors counts.
    const gfx::AffineTransform shown = layer->presentation()->transform().affine();
    const gfx::AffineTransform expected =
        gfx::AffineTransform::scaling(-0.8, 0.8).concat(gfx::AffineTransform::rotation(0.2));
    EXPECT_NEAR(shown.a, expected.a, 1e-9);
    EXPECT_NEAR(shown.b, expected.b, 1e-9);
    EXPECT_NEAR(shown.c, expected.c, 1e-9);
    EXPECT_NEAR(shown.d, expected.d, 1e-9);
}

TEST_F(KeyframesOnLayers, DiscreteStripAsksForFramesAtItsOwnRate) {
    auto layer = std::make_shared<Layer>();
    KeyframeAnimation strip("contentsRect");
    strip.calculationMode = CalculationMode::Discrete;
    for (int i = 0; i < 8; ++i) strip.values.push_back(gfx::Rect{i / 8.0, 0, 1 / 8.0, 1});
    strip.duration = 0.8;
    strip.repeatCount = layers::kForever;
    layer->add(strip, "strip");
    clock().advance(0.55);
    const double now = layer->currentTime();
    // Eight pictures in 0.8 s last 0.1 s each. At 0.55 s the sixth is showing, and it gives way at
    // 0.6 s.
    EXPECT_NEAR(layer->nextChange(now) - now, 0.05, 1e-9);
}

TEST(KeyframeChanges, FlatSegmentsAndDiscreteStepsWaitForTheirKeyTimes) {
    KeyframeAnimation twinkle("opacity");
    twinkle.values = {1.0, 1.0, 0.3, 0.3, 1.0};
    twinkle.keyTimes = {0, 0.42, 0.55, 0.62, 0.78};
    twinkle.duration = 10;
    twinkle.beginTime = 100;
    twinkle.repeatCount = layers::kForever;
    // Key times become seconds after 100. At 101 the value rests at 1 until 0.42, so 104.2; at 105
    // it is fading, so the answer is the moment asked about; at 105.8 it rests at 0.3 until 106.2.
    // At 109 the last key is past and the cycle's end at 110 comes next, 111 waits for the second
    // cycle's 0.42, and 99 waits for the start.
    const struct {
        double t, next;
    } cases[] = {{101, 104.2}, {105, 105}, {105.8, 106.2}, {109, 110}, {111, 114.2}, {99, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(twinkle.nextChange(c.t), c.next, 1e-9);
    }
    // Easing makes the mapping to time non-linear: then every moment counts.
    twinkle.timingFunction = layers::TimingFunction::easeIn();
    EXPECT_EQ(twinkle.nextChange(101), 101);
}

TEST(KeyframeChanges, AStepTrackWithRepeatedKeyTimesWaitsForTheNextLargerOne) {
    // A stepped track whose points were raised to the key time before them: the equal key
    // times are one step, and the wait runs to the next key time beyond the present moment.
    KeyframeAnimation fall("position.y");
    fall.calculationMode = CalculationMode::Discrete;
    fall.values = {0.0, -3.0, -6.0, -9.0, 0.0};
    fall.keyTimes = {0, 0.2, 0.2, 0.2, 0.5, 1};
    fall.duration = 10;
    fall.repeatCount = layers::kForever;
    // The values -3 and -6 have spans of no length and are never shown. At 2 s the track is
    // already at -9, and the next change is at 5 s, not at 2 s again, which would ask for frames
    // without end. At 12.5 s it is 2.5 s into the second cycle, so the change comes at 15 s.
    const struct {
        double t, next, y;
    } cases[] = {{1, 2, 0.0}, {2, 5, -9.0}, {3, 5, -9.0}, {5, 10, 0.0}, {12.5, 15, -9.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(fall.nextChange(c.t), c.next, 1e-9);
        // Sampling takes a fraction of one cycle, so the time is first wrapped into the 10 s
        // cycle.
        const auto shown = fall.sample(std::fmod(c.t, 10) / 10);
        ASSERT_TRUE(shown);
        EXPECT_EQ(layers::asNumber(shown->value), c.y);
    }
}

TEST(KeyframeChanges, GroupsWaitForTheirChildren) {
    layers::AnimationGroup once;
    once.duration = 10;
    once.beginTime = 0;
    once.repeatCount = layers::kForever;
    KeyframeAnimation strip("contentsRect");
    strip.calculationMode = CalculationMode::Discrete;
    strip.values = {gfx::Rect{0, 0, 0.5, 1}, gfx::Rect{0.5, 0, 0.5, 1}, gfx::Rect{0, 0, 0.5, 1}};
    strip.keyTimes = {0, 0.3, 0.4, 1};
    // The strip sets no duration of its own and is spread over the group's 10 s, so its steps fall
    // at 3 and 4 s. From 4 s on nothing changes before the cycle ends, which makes 5 wait for 10,
    // and 25, in the third cycle, for 30.
    once.add(strip);
    EXPECT_NEAR(once.nextChange(1), 3, 1e-9);
    EXPECT_NEAR(once.nextChange(3.5), 4, 1e-9);
    EXPECT_NEAR(once.nextChange(5), 10, 1e-9);
    EXPECT_NEAR(once.nextChange(25), 30, 1e-9);
}

}  // namespace
