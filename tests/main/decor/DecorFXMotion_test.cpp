// The animation helpers of the drawing toolkit: what a one-shot, a loop, a running light, the
// sparks, the flash and the crackling strip show at given moments.
#include <gtest/gtest.h>

#include <cmath>

#include "main/decor/DecorFX.h"
#include "platform/layers/AnimationGroup.h"

namespace tessaline {
namespace {

// Attaches each toolkit animation to a layer and samples the layer's presentation at fixed times,
// so the tests check what is visible more than how it is stored. Times are absolute seconds passed
// in by the test, except inside an event's group, where they count from the group's start. The
// shared event runs from 0.2 to 0.4 of a 10 s period that begins at 100, so it first starts at
// 102.
const DecorKit::RareTiming kEvent{.period = 10, .start = 0.2, .end = 0.4, .begin = 100};

TEST(DecorFXMotion, AOneShotPlaysOnceAndOnlyWhenItLastsAtAll) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        bool added;
    };
    // The time of the last point is the length of the animation; with no points, or a last point
    // at 0, nothing is added.
    const std::vector<Case> cases = {
        {"no points", {}, false},
        {"ends at 0", {{0, 1}}, false},
        {"half a second", {{0, 1}, {0.5, 0}}, true},
    };
    for (const Case& c : cases) {
        layers::Layer layer;
        // A resting opacity that differs from the sampled values tells the animation's effect from
        // the layer's own.
        layer.setOpacity(0.7);
        DecorFX::once(layer, "o", "opacity", c.points, 10, false);
        EXPECT_EQ(layer.hasAnimations(), c.added) << c.what;
        if (!c.added) continue;
        EXPECT_DOUBLE_EQ(layer.presentationAt(9)->opacity(), 1);  // held before the start
        EXPECT_DOUBLE_EQ(layer.presentationAt(10.25)->opacity(), 0.5);
        EXPECT_DOUBLE_EQ(layer.presentationAt(10.6)->opacity(), 0.7);  // no forward fill
    }
}

TEST(DecorFXMotion, ALoopRepeatsItsValuesFromItsPhase) {
    layers::Layer layer;
    DecorFX::loop(layer, "l", "opacity", {0, 1, 0}, 2, 0.5, 10, false, false);
    EXPECT_DOUBLE_EQ(layer.presentationAt(10)->opacity(), 0.5);  // half a second in
    // With the phase of 0.5 this is 3 s in, one second into the second round and so on the middle
    // value.
    EXPECT_DOUBLE_EQ(layer.presentationAt(12.5)->opacity(), 1);
    layers::Layer stepped;
    // The last argument makes the values step without blending: each of the two holds for half of
    // the 2 s, so the change falls at 11.
    DecorFX::loop(stepped, "l", "opacity", {0.2, 0.8}, 2, 0, 10, false, true);
    EXPECT_DOUBLE_EQ(stepped.presentationAt(10.9)->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(stepped.presentationAt(11.1)->opacity(), 0.8);
}

TEST(DecorFXMotion, ARunningLightShowsForItsTravelAndRestsUnseenForItsWait) {
    layers::Layer layer;
    DecorFX::run(layer, DecorFX::polyPath({{0, 0}, {100, 0}}, false), 2, 3, 0, 10);
    // The layer's own opacity is 0, so the light is dark whenever its animation does not show it.
    EXPECT_DOUBLE_EQ(layer.opacity(), 0);
    struct Case {
        double t, opacity, x;
    };
    // Two seconds of travel and three of waiting make a 5 s cycle, so 16 is one second into the
    // second run, at x 50 again. At 10.06 the light has gone 3 % of the way and is still fading
    // in; at 11.9 it is fading out. An x of -1 means the position is not checked while it waits.
    for (const Case c : {Case{10.06, 0.5, 3}, Case{11, 1, 50}, Case{11.9, 0.5, 95},
                         Case{13, 0, -1}, Case{16, 1, 50}}) {
        const auto shown = layer.presentationAt(c.t);
        EXPECT_NEAR(shown->opacity(), c.opacity, 1e-9) << c.t;
        if (c.x >= 0) {
            EXPECT_NEAR(shown->position().x, c.x, 1e-6) << c.t;
        }
    }
}

TEST(DecorFXMotion, AMovementInsideAnEventStartsItsDelayAfterTheEvent) {
    const auto move = DecorFX::pathOnce(DecorFX::polyPath({{0, 0}, {10, 0}}, false), 1.5, 0.3,
                                        kEvent, true);
    // 0.2 of the 10 s period plus the 0.3 s delay. The event's begin of 100 is left out, because
    // the movement is timed within a group that starts there itself.
    EXPECT_DOUBLE_EQ(move.beginTime, 2.3);
    EXPECT_DOUBLE_EQ(move.duration, 1.5);
    EXPECT_EQ(move.rotationMode, layers::RotationMode::Auto);
}

TEST(DecorFXMotion, SparksBurstTogetherAndLandOnTheFloor) {
    layers::Layer into;
    SeededRandom rng(11);
    // With a count of 0 the generator must stay where it was, or later decorations would come out
    // differently.
    const auto before = rng.s;
    DecorFX::sparks(into, {.at = {50, 5}, .count = 0, .tm = kEvent, .floorY = 5}, rng);
    EXPECT_TRUE(into.sublayers().empty());
    EXPECT_EQ(rng.s, before);  // no draws
    DecorFX::sparks(into, {.at = {50, 5}, .count = 6, .size = 4, .tm = kEvent, .delay = 0.1,
                           .floorY = 5}, rng);
    ASSERT_EQ(into.sublayers().size(), 6u);
    for (const auto& spark : into.sublayers()) {
        EXPECT_DOUBLE_EQ(spark->opacity(), 0);
        const auto* group = dynamic_cast<const layers::AnimationGroup*>(spark->animation("spark").get());
        ASSERT_NE(group, nullptr);
        // The group starts with the event's cycle; the burst's delay lies inside it.
        EXPECT_DOUBLE_EQ(group->beginTime, 100);
        // Walks through the whole period in steps of 0.05 s. The sparks start on the floor line
        // itself, so any dip would show, apart from the tiny rounding allowance.
        for (double t = 0; t < 10; t += 0.05)  // on the floor line: never below it
            EXPECT_GE(spark->presentationAt(100 + t)->position().y, 5 - 1e-9) << t;
        // At 102.15, 0.05 s after the delayed start, each spark must be more than half lit, so
        // their starts cannot be scattered.
        EXPECT_GT(spark->presentationAt(100 + 2 + 0.1 + 0.05)->opacity(), 0.5);  // burst on time
    }
}

TEST(DecorFXMotion, AFlashPeaksQuicklyAndIsGoneAfterItsLength) {
    layers::Layer into;
    DecorFX::flash(into, {.at = {10, 10}, .size = 8, .tm = kEvent});
    ASSERT_EQ(into.sublayers().size(), 1u);
    const auto& layer = *into.sublayers()[0];
    const double start = 100 + 2;  // 0.2 of a 10 s period
    EXPECT_NEAR(layer.presentationAt(start + 0.05)->opacity(), 1, 1e-9);
    // No length is given above, so 0.32 s is the default.
    EXPECT_NEAR(layer.presentationAt(start + 0.32)->opacity(), 0, 1e-9);
    // The first matrix entry is the horizontal scale: the flash grows from 0.4 to 1.3 of its size
    // while it fades.
    EXPECT_NEAR(layer.presentationAt(start)->transform().m[0][0], 0.4, 1e-9);
    EXPECT_NEAR(layer.presentationAt(start + 0.32)->transform().m[0][0], 1.3, 1e-9);
}

TEST(DecorFXMotion, ACrackleCyclesItsFramesAtItsRate) {
    layers::Layer layer;
    DecorFX::crackle(layer, 3, 12, 0, 10);
    const auto* strip = dynamic_cast<const layers::KeyframeAnimation*>(layer.animation("crackle").get());
    ASSERT_NE(strip, nullptr);
    // Three frames at 12 per second take 0.25 s, so each shows for about 0.083 s: 0.1 s in is
    // frame 1, and 0.26 s in is frame 0 of the next round.
    EXPECT_DOUBLE_EQ(strip->duration, 0.25);
    EXPECT_EQ(strip->preferredFrameRateRange, (layers::FrameRateRange{8, 24, 12}));
    EXPECT_EQ(layer.presentationAt(10.1)->contentsRect(), DecorKit::frameRect(1, 3));
    EXPECT_EQ(layer.presentationAt(10.26)->contentsRect(), DecorKit::frameRect(0, 3));
    layers::Layer still;
    // A rate of 0 has no finite duration (3 / 0), so no animation is added.
    DecorFX::crackle(still, 3, 0, 0, 10);
    EXPECT_FALSE(still.hasAnimations());
}

}  // namespace
}  // namespace tessaline
