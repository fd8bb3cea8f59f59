// Light programmes: the plan of modes, each mode's brightness, the accents, the sampled curve of
// a lamp across the whole programme, and installing it on a string of lamps.
#include <gtest/gtest.h>

#include <cmath>

#include "main/decor/LightShow.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline {
namespace {

using LightShow::Mode;

TEST(LightShow, APlanDrawsOnlyForModesOtherThanBlackout) {
    // The twin has the same seed and repeats by hand the draws the plan should make. Had blackout
    // drawn as well, both the wave's duration and the final generator state would differ.
    SeededRandom rng(77), twin(77);
    const auto plan = LightShow::plan({Mode::blackout, Mode::wave}, rng);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0], (LightShow::Entry{Mode::blackout, 4.5}));
    EXPECT_EQ(plan[1].mode, Mode::wave);
    EXPECT_DOUBLE_EQ(plan[1].duration, twin.d(10, 14));
    EXPECT_EQ(rng.s, twin.s);  // exactly one draw
    EXPECT_GE(plan[1].duration, 10);
    EXPECT_LT(plan[1].duration, 14);
}

TEST(LightShow, EachModeLightsTheLampsItsOwnWay) {
    struct Case {
        const char* what;
        Mode mode;
        double t, x;
        int idx;
        double level;
    };
    // The width matters to the modes that cross the bar: blackout relights from left to right, so
    // at 1.75 s the lamp at 0 is lit and the one at 1000 still dark, and burst starts from the
    // middle at 500.
    const double W = 1000;
    const Case cases[] = {
        {"a wave's crest", Mode::wave, 0, 0, 0, 1},
        {"half a wave along", Mode::wave, 0, 130, 0, 0},
        {"chase on its step", Mode::chase, 0.2, 0, 3, 1},
        {"chase off its step", Mode::chase, 0.2, 0, 4, 0.1},
        {"alternate, even lamp", Mode::alternate, 0, 0, 0, 0},
        {"alternate, odd lamp", Mode::alternate, 0, 0, 1, 1},
        {"half way through a swap", Mode::alternate, 0.9 * 1.08, 0, 1, 0.5},
        {"blackout's dark start, left", Mode::blackout, 0.35, 0, 0, 0},
        {"blackout's dark start, right", Mode::blackout, 0.35, W, 0, 0},
        {"blackout relit on the left", Mode::blackout, 1.75, 0, 0, 1},
        {"still dark on the right", Mode::blackout, 1.75, W, 0, 0},
        {"blackout relit on the right", Mode::blackout, 2.85, W, 0, 1},
        {"breathe at the left end", Mode::breathe, 3.4 / 4, 0, 0, 1},
        {"burst in the middle at once", Mode::burst, 0, W / 2, 0, 1},
        {"burst far from the ring", Mode::burst, 0, 0, 0, 0.12},
        {"runner before its head", Mode::runner, 0, 0, 0, 0.1},
        {"runner under its head", Mode::runner, 200 / 520.0, 0, 0, 1},
    };
    // The lamp seed stays at 0.5 for the whole table. Several times are chosen to hit a peak:
    // breathe is sampled at 3.4 / 4 = 0.85 s, a quarter of a 3.4 s cycle, and the runner at 200 /
    // 520 ≈ 0.385 s, when its head is over x = 0.
    for (const Case& c : cases)
        EXPECT_NEAR(LightShow::level(c.mode, c.t, c.x, c.idx, 0.5, W), c.level, 1e-9) << c.what;
}

TEST(LightShow, ATwinkleFlashesOnceEveryCycleAtTheLampsOwnMoment) {
    // seed 0.05: 0.4655 into the cycle at t = 0, so the flash comes at t = (1 − 0.4655) / 0.75.
    const double flash = (1 - 0.4655) / 0.75;
    // At the start the lamp is in the later part of its cycle and has sunk to the resting level of
    // 0.3.
    EXPECT_DOUBLE_EQ(LightShow::level(Mode::twinkle, 0, 0, 0, 0.05, 100), 0.3);
    // The flash is due at 0.5345 / 0.75 ≈ 0.713 s. The extra nanosecond puts the sample just
    // behind the jump, and the tolerance allows for the little the flash has faded by then.
    EXPECT_NEAR(LightShow::level(Mode::twinkle, flash + 1e-9, 0, 0, 0.05, 100), 1, 1e-6);
    EXPECT_NEAR(LightShow::level(Mode::twinkle, flash + 1 / 0.75, 0, 0, 0.05, 100), 1, 1e-6);
}

TEST(LightShow, AccentsDipFlashOrSweepByTheEntrysPlace) {
    struct Case {
        const char* what;
        int entry;
        double t, x, level;
    };
    const Case cases[] = {
        {"a dip", 1, 0.2, 0, 0.12},
        {"after the dip", 4, 0.5, 0, 0.8},
        {"a flash", 0, 0.1, 0, 1},
        {"after the flash", 0, 0.31, 0, 0.8},
        {"before the flash", 3, -0.01, 0, 0.8},
        {"the sweep's spot", 2, 0.4, (1000 + 120) * 0.5 - 60, 1},
        {"far from the sweep", 5, 0.1, 900, 0.8},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LightShow::accent(c.entry, c.t, c.x, 1000, 0.8), c.level, 1e-9) << c.what;
}

TEST(LightShow, ACurveHasASampleForEveryFrameAndWrapsOntoItself) {
    const LightShow::Plan plan{{Mode::breathe, 10}};
    const auto samples = LightShow::values(plan, 300, 0, 0.5, 1000, 0, 8);
    // Ten seconds at 8 frames a second are 80 steps, and one more sample closes the curve.
    ASSERT_EQ(samples.size(), 81u);
    // At t = 0 the cross-fade starts from the entry's own level at its end time.
    const double end = LightShow::level(Mode::breathe, 10, 300, 0, 0.5, 1000);
    // With a single entry the programme loops straight back into itself, so the entry that fades
    // out at the start is the same breathe at its tenth second.
    EXPECT_NEAR(samples[0], end, 1e-12);
    // In the middle the flash accent lights the lamp fully.
    EXPECT_DOUBLE_EQ(samples[40], 1);
}

TEST(LightShow, AFloorKeepsEveryLampLitAndAMultiplierScalesIt) {
    SeededRandom rng(3);
    const auto plan = LightShow::plan({Mode::chase, Mode::blackout, Mode::runner}, rng);
    // Blackout takes lamps down to 0 and chase and runner down to 0.1, all below the floor of
    // 0.18, so the floor really has to lift them.
    const auto samples = LightShow::values(plan, 50, 2, 0.35, 800, 0.18, 8);
    ASSERT_FALSE(samples.empty());
    for (double v : samples) {
        EXPECT_GE(v, 0.18);
        EXPECT_LE(v, 1);
    }
    const auto halved =
        LightShow::values(plan, 50, 2, 0.35, 800, 0.18, 8, [](double) { return 0.5; });
    ASSERT_EQ(halved.size(), samples.size());
    // The multiplier acts after the floor: a sample held at 0.18 becomes 0.09. Applied the other
    // way round, the floor would raise it again and the exact half would fail.
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_DOUBLE_EQ(halved[i], samples[i] / 2);
}

TEST(LightShow, NoPlanOrNoFramesGiveAnEmptyCurve) {
    struct Case {
        const char* what;
        LightShow::Plan plan;
        double fps;
    };
    // NaN needs a case of its own because it compares false with everything, so a plain test for
    // fps <= 0 would let it through.
    const Case cases[] = {
        {"no entries", {}, 8},
        {"fps 0", {{Mode::wave, 10}}, 0},
        {"negative fps", {{Mode::wave, 10}}, -8},
        {"fps not a number", {{Mode::wave, 10}}, std::nan("")},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(LightShow::values(c.plan, 0, 0, 0.5, 100, 0, c.fps).empty()) << c.what;
}

// Each lamp gets a fresh layer without animations, so whatever a test finds on it later was put
// there by that test.
std::vector<LightShow::Lamp> lampsAt(const std::vector<double>& xs) {
    std::vector<LightShow::Lamp> lamps;
    for (double x : xs) lamps.push_back({.layer = std::make_shared<layers::Layer>(), .x = x});
    return lamps;
}

TEST(LightShow, RunningWithoutLampsModesOrFramesTouchesNothing) {
    struct Case {
        const char* what;
        std::vector<LightShow::Lamp> lamps;
        std::vector<Mode> modes;
        double fps;
    };
    const std::vector<Case> cases = {
        {"no lamps", {}, {Mode::wave}, 8},
        {"no modes", lampsAt({10, 20}), {}, 8},
        {"fps 0", lampsAt({10, 20}), {Mode::wave}, 0},
    };
    for (const Case& c : cases) {
        SeededRandom rng(5);
        // The state is kept to show that a run with nothing to do makes no draw, which would shift
        // the results of whatever uses the generator next.
        const auto before = rng.s;
        LightShow::run(c.lamps, c.modes, 0.1, 500, c.fps, rng, 10, "old");
        EXPECT_EQ(rng.s, before) << c.what;
        for (const auto& lamp : c.lamps) EXPECT_FALSE(lamp.layer->hasAnimations()) << c.what;
    }
}

TEST(LightShow, EveryLampGetsTheWholeProgrammeReplacingItsOldAnimation) {
    // The lamps are deliberately out of order, so that the order of the draws can be told from the
    // order of the list.
    auto lamps = lampsAt({300, 10, 100});
    for (auto& lamp : lamps) {
        layers::KeyframeAnimation old("opacity");
        lamp.layer->add(old, "blink");
    }
    SeededRandom rng(8), twin(8);
    LightShow::run(lamps, {Mode::wave, Mode::chase}, 0.1, 500, 8, rng, 10, "blink");
    // The twin first repeats the plan's draws, which leaves it at the point where run begins to
    // draw for the lamps.
    const auto plan = LightShow::plan({Mode::wave, Mode::chase}, twin);
    const double length = plan[0].duration + plan[1].duration;
    for (const auto& lamp : lamps) {
        // The old animation sits under another key than "show", so adding the new one would not
        // replace it by itself; run has to remove it by the name it was given.
        EXPECT_FALSE(lamp.layer->animation("blink"));
        const auto* show =
            dynamic_cast<const layers::KeyframeAnimation*>(lamp.layer->animation("show").get());
        ASSERT_NE(show, nullptr);
        EXPECT_DOUBLE_EQ(show->duration, length);
        EXPECT_DOUBLE_EQ(show->beginTime, 10);
        // The cast drops a partial frame: a length of 22.3 s gives 178.4 steps, hence 178 and the
        // closing sample, 179 in all.
        EXPECT_EQ(show->values.size(), static_cast<std::size_t>(8 * length) + 1);
    }
    // The lamps are drawn left to right: the one at x = 10 takes the first variation.
    const double r = twin.d(0, 1);
    // The draw is rounded down to one of ten seeds from 0.05 to 0.95: 0.37 becomes 3 / 10 + 0.05 =
    // 0.35. Having so few seeds is what lets lamps share a curve.
    const double seed = std::trunc(10 * r) / 10 + 0.05;
    const auto expected = LightShow::values(plan, 10, 0, seed, 500, 0.1, 8);
    const auto* first =
        dynamic_cast<const layers::KeyframeAnimation*>(lamps[1].layer->animation("show").get());
    ASSERT_EQ(first->values.size(), expected.size());
    // Every 37th sample is enough to tell one variation from another.
    for (std::size_t i = 0; i < expected.size(); i += 37)
        EXPECT_DOUBLE_EQ(layers::asNumber(first->values[i]), expected[i]) << i;
}

TEST(LightShow, ALampWithItsOwnMultiplierNeverSharesACurve) {
    // Two lamps at the same place with the same draws would share; the multiplier sets one apart.
    auto lamps = lampsAt({30, 30.5});
    SeededRandom rng(1);
    // The callback is asked for a multiplier by lamp index, and a null one leaves the curve as it
    // is. The lamps are already in order from left to right, so index 1 means the lamp at 30.5
    // both in the list and along the bar.
    LightShow::run(lamps, {Mode::wave}, 0, 500, 4, rng, 0, "x", [](std::size_t i) {
        return i == 1 ? LightShow::Multiplier([](double) { return 0.25; }) : nullptr;
    });
    const auto* a = dynamic_cast<const layers::KeyframeAnimation*>(lamps[0].layer->animation("show").get());
    const auto* b = dynamic_cast<const layers::KeyframeAnimation*>(lamps[1].layer->animation("show").get());
    ASSERT_TRUE(a && b);
    double sumA = 0, sumB = 0;
    for (const auto& v : a->values) sumA += layers::asNumber(v);
    for (const auto& v : b->values) sumB += layers::asNumber(v);
    // A shared curve would give equal sums. The multiplier makes the second about a quarter of the
    // first, and the limit of 0.3 leaves room for the lamps' slightly different places and seeds.
    EXPECT_LT(sumB, sumA * 0.3);
}

}  // namespace
}  // namespace tessaline
