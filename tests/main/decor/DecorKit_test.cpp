// The layer and animation toolkit of the decorations: sprite layers and strips, rare events
// inside one repeating animation, swinging, and the derived sprites and hanging spans. Random
// draws come from a script, so every timing is known.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>

#include "main/decor/DecorKit.h"
#include "platform/layers/AnimationGroup.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline {
namespace {

using testing::DecorTest;

// Hands out the given values in order (ignoring the range asked for) and notes each range.
struct Script {
    // Taken from the front. Once it is empty each draw gives the low end of the range asked for,
    // so a test without scripted values still runs.
    std::deque<double> values;
    std::vector<std::pair<double, double>> asked;
    // The returned function keeps a pointer to this Script, so the Script must outlive it and stay
    // where it is.
    DecorKit::Uniform uniform() {
        return [this](double lo, double hi) {
            asked.emplace_back(lo, hi);
            const double v = values.empty() ? lo : values.front();
            if (!values.empty()) values.pop_front();
            return v;
        };
    }
};

// The point size is half the pixel size, so the default 4 × 6 frame measures 2 × 3 points. A strip
// rests on frame 1, not 0, so a test can tell the rest frame from a plain first frame.
DecorSprite stripSprite(int frames, int w = 4, int h = 6) {
    return DecorSprite{.image = gfx::Image::filled(frames * w, h, gfx::Color::white()),
                       .frames = frames,
                       .fps = 12,
                       .anchor = {0.5, 0},
                       .sizePt = {w / 2.0, h / 2.0},
                       .restFrame = frames > 1 ? 1 : 0};
}

// Null both when nothing runs under the key and when the animation there is of another kind. The
// pointer owns nothing and is good only while the layer keeps the animation.
const layers::KeyframeAnimation* findKeyframes(const layers::Layer& layer, const std::string& key) {
    return dynamic_cast<const layers::KeyframeAnimation*>(layer.animation(key).get());
}

class DecorKitTest : public DecorTest {
  protected:
    void SetUp() override {
        DecorTest::SetUp();
        // The cache is shared by the whole process, so entries left by one test would otherwise
        // reach the next.
        DecorKit::rimCache().clear();
    }
};

TEST_F(DecorKitTest, ASpriteLayerHangsFromItsAnchorAndShowsItsRestFrame) {
    // The 2 enlarges the sprite's 2 × 3 points to bounds of 4 × 6; the 3 goes to the contents
    // scale alone.
    const auto layer = DecorKit::layer(stripSprite(4), {10, 20}, 2, 3);
    EXPECT_EQ(layer->bounds(), (gfx::Rect{0, 0, 4, 6}));
    // A sprite's anchor counts down from the top and the layer's counts up from the bottom, so y 0
    // turns into 1.
    EXPECT_EQ(layer->anchorPoint(), (gfx::Point{0.5, 1}));  // anchor at the top of the frame
    EXPECT_EQ(layer->position(), (gfx::Point{10, 20}));
    EXPECT_DOUBLE_EQ(layer->contentsScale(), 3);
    EXPECT_EQ(layer->contentsRect(), DecorKit::frameRect(1, 4));
    EXPECT_EQ(DecorKit::frameRect(1, 4), (gfx::Rect{0.25, 0, 0.25, 1}));
    EXPECT_EQ(DecorKit::layer(stripSprite(1), {0, 0}, 1, 1)->contentsRect(),
              (gfx::Rect{0, 0, 1, 1}));
}

TEST_F(DecorKitTest, AStripPlaysAtItsRateAndAOneFrameSpriteIsLeftAlone) {
    struct Case {
        int frames;
        std::optional<double> fps;
        double duration;
        layers::FrameRateRange range;
    };
    // The duration is frames over rate, but the rate counts as at least 1 here: 2 frames at 0.5
    // take 2 s, not 4. The cap of 24 touches only the requested refresh range, so 3 frames at 30
    // still last 0.1 s.
    const Case cases[] = {
        {4, std::nullopt, 4 / 12.0, {8, 12, 12}},  // the sprite's own 12 fps
        {3, 30, 0.1, {8, 24, 24}},                 // capped at 24 frames a second
        {2, 0.5, 2, {0.5, 0.5, 0.5}},              // one frame a second, asks for 0.5
    };
    for (const Case& c : cases) {
        layers::Layer layer;
        DecorKit::playStrip(layer, stripSprite(c.frames), c.fps, 0.5, 100);
        const auto* strip = findKeyframes(layer, "strip");
        ASSERT_NE(strip, nullptr) << c.frames;
        EXPECT_EQ(strip->values.size(), static_cast<std::size_t>(c.frames));
        // Discrete steps hold each frame still; interpolated values would slide the contents
        // rectangle across two neighbouring frames.
        EXPECT_EQ(strip->calculationMode, layers::CalculationMode::Discrete);
        EXPECT_DOUBLE_EQ(strip->duration, c.duration);
        // The 0.5 is a share of one loop, not seconds: the 4-frame strip lasts 1/3 s and begins
        // 1/6 s before 100, so it is already half way through.
        EXPECT_DOUBLE_EQ(strip->beginTime, 100 - 0.5 * c.duration);
        EXPECT_EQ(strip->repeatCount, layers::kForever);
        EXPECT_EQ(strip->preferredFrameRateRange, c.range) << c.frames;
    }
    layers::Layer single;
    DecorKit::playStrip(single, stripSprite(1), 12, 0, 0);
    EXPECT_FALSE(single.hasAnimations());
}

TEST_F(DecorKitTest, ARareEventNeverRunsPastTheEndOfItsCycle) {
    struct Case {
        double every, length, start, beginPart;
        double period, end;
    };
    // The end is start plus length over period. In the first row 2 s is under 1.5 × 3, so the
    // period becomes 4.5 and the end about 0.967. In the last, 0.85 + 3 / 4.5 would be about
    // 1.517.
    const Case cases[] = {
        {2, 3, 0.3, 1, 4.5, 0.3 + 3 / 4.5},  // the period stretches to 1.5 × length
        {10, 1, 0.85, 4, 10, 0.95},
        {2, 3, 0.85, 0, 4.5, 0.999},  // cut at 0.999
    };
    for (const Case& c : cases) {
        // The order matters: the period is drawn first, then the start, then how long ago the
        // cycle began.
        Script script{.values = {c.every, c.start, c.beginPart}};
        const auto tm = DecorKit::rareTiming({c.every, c.every}, c.length, 50, script.uniform());
        EXPECT_DOUBLE_EQ(tm.period, c.period);
        EXPECT_DOUBLE_EQ(tm.start, c.start);
        EXPECT_DOUBLE_EQ(tm.end, c.end);
        EXPECT_DOUBLE_EQ(tm.begin, 50 - c.beginPart);
        ASSERT_EQ(script.asked.size(), 3u);
        EXPECT_EQ(script.asked[1], (std::pair{0.05, 0.85}));
        // The range uses the stretched period, not the drawn one, so the begin time can fall
        // anywhere in the cycle before now.
        EXPECT_EQ(script.asked[2], (std::pair{0.0, c.period}));
    }
}

TEST_F(DecorKitTest, EventKeyFramesRestAtTheBaseAndNeverRunBackwards) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        std::vector<double> keyTimes;
    };
    // Points are seconds after the start and a value. With start 0.5 and period 10, second 1 lands
    // at 0.5 + 1 / 10 = 0.6. In the second row 0.6 would follow 0.7, so it is raised to 0.7; in
    // the third 5.5 is held at 0.999, leaving room for the closing key at 1.
    const std::vector<Case> cases = {
        {"in order", {{0, 5}, {1, 7}}, {0, 0.5, 0.6, 1}},
        {"backwards", {{2, 5}, {1, 7}}, {0, 0.7, 0.7, 1}},
        {"beyond the period", {{0, 5}, {50, 7}}, {0, 0.5, 0.999, 1}},
        {"no points", {}, {0, 1}},
    };
    for (const Case& c : cases) {
        const auto anim = DecorKit::keyed("opacity", 2, c.points, 0.5, 10, true);
        ASSERT_EQ(anim.keyTimes.size(), c.keyTimes.size()) << c.what;
        for (std::size_t i = 0; i < c.keyTimes.size(); ++i)
            EXPECT_NEAR(anim.keyTimes[i], c.keyTimes[i], 1e-12) << c.what << " " << i;
        // The base value 2 frames the event on both sides, so the repeat joins without a jump,
        // even when there are no points.
        EXPECT_DOUBLE_EQ(layers::asNumber(anim.values.front()), 2) << c.what;
        EXPECT_DOUBLE_EQ(layers::asNumber(anim.values.back()), 2) << c.what;
        EXPECT_TRUE(anim.additive);
    }
}

TEST_F(DecorKitTest, AnEventGroupRunsEachAnimationForTheWholePeriod) {
    layers::AnimationGroup group;
    group.add(layers::KeyframeAnimation("opacity"));
    layers::Layer layer;
    DecorKit::apply(group, layer, "evt", {.period = 6, .start = 0.2, .end = 0.4, .begin = 3});
    const auto* added = dynamic_cast<const layers::AnimationGroup*>(layer.animation("evt").get());
    ASSERT_NE(added, nullptr);
    EXPECT_DOUBLE_EQ(added->duration, 6);
    // Key times are fractions of an animation's own duration, so the child needs the group's 6 s
    // for start and end to mean the same moments in both.
    EXPECT_DOUBLE_EQ(added->animations[0]->duration, 6);
    EXPECT_DOUBLE_EQ(added->beginTime, 3);
    EXPECT_EQ(added->preferredFrameRateRange, (layers::FrameRateRange{8, 24, 24}));
}

TEST_F(DecorKitTest, AStripPlayedOncePerEventShowsEachFrameInItsShareOfTheWindow) {
    // 3 frames at 3 fps last 1 s; a period of 5 s puts start 0.2 and end 0.4.
    Script script{.values = {5, 0.2, 0}};
    layers::Layer layer;
    DecorKit::rareStrip(layer, stripSprite(3), {5, 5}, 3, false, 100, script.uniform());
    struct Case {
        double fraction;
        int frame;
    };
    // Outside the window frame 0 shows, not the sprite's rest frame 1. Inside, 0.25 is 101.25 s
    // and already shows frame 1, and 0.35 shows frame 2; an even split into thirds would keep
    // frame 0 until about 0.267.
    for (const Case c : {Case{0.1, 0}, Case{0.25, 1}, Case{0.35, 2}, Case{0.5, 0}}) {
        const auto shown = layer.presentationAt(100 + c.fraction * 5);
        EXPECT_EQ(shown->contentsRect(), DecorKit::frameRect(c.frame, 3)) << c.fraction;
    }
    layers::Layer single;
    DecorKit::rareStrip(single, stripSprite(1), {5, 5}, 3, true, 100, script.uniform());
    EXPECT_FALSE(single.hasAnimations());
}

TEST_F(DecorKitTest, AStripHiddenBetweenEventsShowsOnlyWhileItPlays) {
    Script script{.values = {5, 0.2, 0}};
    layers::Layer layer;
    DecorKit::rareStrip(layer, stripSprite(3), {5, 5}, 3, true, 100, script.uniform());
    // This is the layer's own value, which holds whenever no animation overrides it, so the strip
    // starts out hidden.
    EXPECT_DOUBLE_EQ(layer.opacity(), 0);
    for (const auto& [fraction, opacity] : {std::pair{0.1, 0.0}, {0.3, 1.0}, {0.5, 0.0}})
        EXPECT_DOUBLE_EQ(layer.presentationAt(100 + fraction * 5)->opacity(), opacity) << fraction;
}

TEST_F(DecorKitTest, ASwaySamplesTwelveTimesASecondAndAtLeastTwentyFourSteps) {
    struct Case {
        double loop;
        std::size_t values;
    };
    // There is one value more than there are steps, for the closing end. 1.5 s gives 18 steps,
    // raised to 24; 10 s gives 120. 2.05 s gives 24.6 and still 25 values, so the step count is
    // cut down, not rounded.
    for (const Case c : {Case{1.5, 25}, Case{10, 121}, Case{2.05, 25}, Case{3, 37}}) {
        layers::Layer layer;
        DecorKit::sway(layer, {{.deg = 10, .period = c.loop, .phase = 0}}, c.loop, nullptr, "sway",
                       7);
        const auto* turn = findKeyframes(layer, "sway");
        ASSERT_NE(turn, nullptr);
        EXPECT_EQ(turn->values.size(), c.values) << c.loop;
        EXPECT_TRUE(turn->additive);
        EXPECT_DOUBLE_EQ(turn->duration, c.loop);
        EXPECT_DOUBLE_EQ(turn->beginTime, 7);
    }
}

TEST_F(DecorKitTest, ASwaysEnvelopeScalesEveryAngle) {
    layers::Layer plain, halved;
    // The phase is in radians and the angle in degrees: the first sample is 20 × sin 0.3, about
    // 5.91 degrees or 0.103 radians.
    const std::vector<DecorKit::SwayTerm> terms{{.deg = 20, .period = 4, .phase = 0.3}};
    DecorKit::sway(plain, terms, 4, nullptr, "s", 0);
    DecorKit::sway(halved, terms, 4, [](double) { return 0.5; }, "s", 0);
    const auto* a = findKeyframes(plain, "s");
    const auto* b = findKeyframes(halved, "s");
    EXPECT_NEAR(layers::asNumber(a->values[0]), 20 * std::sin(0.3) * std::numbers::pi / 180, 1e-12);
    // Both sways share the 4 s loop, so they have equally many values and can be compared index by
    // index.
    for (std::size_t i = 0; i < a->values.size(); ++i)
        EXPECT_NEAR(layers::asNumber(b->values[i]), 0.5 * layers::asNumber(a->values[i]), 1e-12);
}

TEST_F(DecorKitTest, APendulumSwingsSlowerOnALongerThreadWithinItsBounds) {
    struct Case {
        double thread, period;
    };
    // The period grows with the square root of the length, 2.7 s at 4, and is held between 2.2 and
    // 6. Length 2 would give about 1.91 and is raised; 100 would give 13.5 and is cut.
    for (const Case c : {Case{0, 2.2}, Case{2, 2.2}, Case{4, 2.7}, Case{10, 2.7 * std::sqrt(2.5)},
                         Case{100, 6}})
        EXPECT_NEAR(DecorKit::pendulumPeriod(c.thread), c.period, 1e-12) << c.thread;
}

TEST_F(DecorKitTest, APendulumFurtherAlongTheBarMeetsTheBreezeLater) {
    Script script{.values = {25, 25}};
    layers::Layer near, far;
    DecorKit::pendulum(near, 0, 12, 0, 70, 100, script.uniform());
    DecorKit::pendulum(far, 0, 12, 140, 70, 100, script.uniform());
    const auto* a = findKeyframes(near, "sway");
    const auto* b = findKeyframes(far, "sway");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->values.size(), 301u);  // 6 × 50 s + 1
    EXPECT_DOUBLE_EQ(a->duration, 50);
    EXPECT_DOUBLE_EQ(a->beginTime, 100);
    // Position 140 over 70 is 2 s, taken off the begin time of 100; position 0 shifts nothing.
    EXPECT_DOUBLE_EQ(b->beginTime, 98);
    // Unlike a sway, the swing replaces the layer's rotation instead of adding to it.
    EXPECT_FALSE(a->additive);
    // A quarter of a 2.2 s swing in, the envelope at t ≈ 0.55 s.
    double peak = 0;
    for (const auto& v : a->values) peak = std::max(peak, std::abs(layers::asNumber(v)));
    // The amplitude of 12 degrees bounds the whole motion, about 0.209 radians, whatever the
    // envelope does.
    EXPECT_LE(peak, 12 * std::numbers::pi / 180 + 1e-12);
}

TEST_F(DecorKitTest, ATwinkleLastsAtLeastTwoAndAHalfSeconds) {
    struct Case {
        double period;
        bool sparkle;
        std::deque<double> draws;
        double duration, begin;
    };
    // Without sparkle the begin time comes from position 30 over 60, half a second early. With
    // sparkle the first draw scales the period, 4 × 1.25 = 5, and the second is the share already
    // played, 0.5 × 5 = 2.5 s. In the last row 1 × 0.8 is raised to 2.5.
    const std::vector<Case> cases = {
        {1, false, {}, 2.5, 100 - 30 / 60.0},
        {4, false, {}, 4, 100 - 30 / 60.0},
        {4, true, {1.25, 0.5}, 5, 97.5},
        {1, true, {0.8, 0}, 2.5, 100},
    };
    for (const Case& c : cases) {
        Script script{.values = c.draws};
        layers::Layer layer;
        DecorKit::twinkle(layer, 30, c.period, 60, 0.2, c.sparkle, 100, script.uniform());
        const auto* dip = findKeyframes(layer, "twinkle");
        ASSERT_NE(dip, nullptr);
        EXPECT_DOUBLE_EQ(dip->duration, c.duration) << c.period << c.sparkle;
        EXPECT_DOUBLE_EQ(dip->beginTime, c.begin) << c.period << c.sparkle;
        EXPECT_DOUBLE_EQ(layers::asNumber(dip->values[2]), 0.2);
    }
}

}  // namespace
}  // namespace tessaline
