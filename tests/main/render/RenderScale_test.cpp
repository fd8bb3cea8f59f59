#include "main/render/RenderScale.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tessaline {
namespace {

// A bar view's scale state driven at explicit times: native 2, base 1, mains power unless a
// case says otherwise.
class RenderScaleTest : public ::testing::Test {
  protected:
    static constexpr int kStyle = 12;

    // First frame of the style: the scale starts from the base (or the remembered scale).
    void start(int style = kStyle) { adapter.adapt(style, now, renderScale, env, gpu); }

    // Brings the dynamic scale to `scale` through real decisions at a cheap frame cost.
    void climbTo(double scale) {
        while (adapter.dynScale() < scale) decideWith(0.01, 8);
    }

    // Times `frames` frames at `ms` each, then lets the decision interval pass and decides.
    RenderScaleAdapter::Decision decideWith(double ms, int frames, int style = kStyle) {
        for (int i = 0; i < frames; ++i) gpu.add(ms);
        now += 1.6;
        return adapter.adapt(style, now, renderScale, env, gpu);
    }

    RenderScaleAdapter adapter;
    GpuTimeTotals gpu;
    ScaleEnvironment env{.nativeScale = 2, .holdScale = false, .onBattery = false};
    double renderScale = 1;
    double now = 1000;
};

TEST_F(RenderScaleTest, FirstFrameStartsFromTheBaseScale) {
    start();
    EXPECT_EQ(adapter.dynScale(), 1);
    EXPECT_EQ(adapter.lastStyle(), kStyle);
}

TEST_F(RenderScaleTest, BaseIsCappedByTheNativeScale) {
    renderScale = 3;
    start();
    EXPECT_EQ(adapter.dynScale(), 2);
}

struct DecisionCase {
    const char* name;
    bool onBattery;
    double from;
    double avgMs;
    double expected;
};

class RenderScaleDecision : public RenderScaleTest,
                            public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(RenderScaleDecision, MovesByTheMeasuredCost) {
    const DecisionCase& c = GetParam();
    start();
    climbTo(c.from);
    ASSERT_EQ(adapter.dynScale(), c.from);
    env.onBattery = c.onBattery;
    const auto decision = decideWith(c.avgMs, 8);
    EXPECT_EQ(adapter.dynScale(), c.expected);
    EXPECT_EQ(decision.applySize, c.expected != c.from);
    EXPECT_EQ(decision.logLine.has_value(), c.expected != c.from);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderScaleDecision,
                         ::testing::Values(
                             // 1 ms at 1.0 predicts 1.5625 ms at 1.25, under 0.85 × 3 = 2.55 ms.
                             DecisionCase{"CheapFrameRaises", false, 1.0, 1.0, 1.25},
                             // 2.25 ms at 1.5 predicts 3.0625 ms at 1.75: refused.
                             DecisionCase{"PredictionOverBudgetStays", false, 1.5, 2.25, 1.5},
                             DecisionCase{"OverBudgetFalls", false, 1.5, 4.0, 1.25},
                             DecisionCase{"OverBudgetAtBaseStays", false, 1.0, 4.0, 1.0},
                             DecisionCase{"AtNativeStays", false, 2.0, 0.1, 2.0},
                             // On battery the upper limit is the base.
                             DecisionCase{"BatteryCheapDropsToBase", true, 1.5, 0.5, 1.0},
                             DecisionCase{"BatteryOverBudgetStepsDown", true, 1.5, 2.0, 1.25}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RenderScaleTest, LogLineNamesStyleScalesAndCost) {
    start();
    const auto decision = decideWith(1.0, 8);
    ASSERT_TRUE(decision.logLine);
    EXPECT_EQ(*decision.logLine, "render scale style 12: 1.00 -> 1.25 (gpu 1.00 ms/frame)");
}

TEST_F(RenderScaleTest, NoDecisionWithinTheIntervalOrWithFewFrames) {
    start();
    for (int i = 0; i < 8; ++i) gpu.add(1.0);
    now += 1.5;  // not more than 1.5 s
    EXPECT_FALSE(adapter.adapt(kStyle, now, renderScale, env, gpu).applySize);
    EXPECT_EQ(adapter.dynScale(), 1);
    EXPECT_EQ(gpu.take().count, 8);  // kept for the next decision

    // Seven frames: no decision, but the totals are emptied.
    decideWith(1.0, 7);
    EXPECT_EQ(adapter.dynScale(), 1);
    EXPECT_EQ(gpu.take().count, 0);
}

TEST_F(RenderScaleTest, EachStyleRemembersItsScale) {
    start(12);
    climbTo(1.75);
    start(30);
    EXPECT_EQ(adapter.dynScale(), 1);
    start(12);
    EXPECT_EQ(adapter.dynScale(), 1.75);
}

TEST_F(RenderScaleTest, HeldScaleOnlyFallsToTheBase) {
    start();
    climbTo(1.5);
    env.holdScale = true;
    for (int i = 0; i < 8; ++i) gpu.add(0.01);
    const auto decision = adapter.adapt(kStyle, now + 5, renderScale, env, gpu);
    EXPECT_TRUE(decision.applySize);
    EXPECT_EQ(adapter.dynScale(), 1);
    EXPECT_EQ(gpu.take().count, 0);
    decideWith(0.01, 8);
    EXPECT_EQ(adapter.dynScale(), 1);
}

TEST_F(RenderScaleTest, ZeroRenderScaleTurnsAdaptationOff) {
    start();
    renderScale = 0;
    EXPECT_TRUE(adapter.adapt(kStyle, now, renderScale, env, gpu).applySize);
    EXPECT_EQ(adapter.dynScale(), 0);
    EXPECT_FALSE(adapter.adapt(kStyle, now, renderScale, env, gpu).applySize);
}

// A base scale that drops to 0 and comes back on the same style used to leave the dynamic
// scale at 0, where no decision could ever raise it again.
TEST_F(RenderScaleTest, PositiveRenderScaleAfterZeroRestartsFromTheBase) {
    start();
    climbTo(1.5);
    renderScale = 0;
    adapter.adapt(kStyle, now, renderScale, env, gpu);
    renderScale = 1;
    EXPECT_TRUE(adapter.adapt(kStyle, now, renderScale, env, gpu).applySize);
    EXPECT_EQ(adapter.dynScale(), 1);
    decideWith(1.0, 8);
    EXPECT_EQ(adapter.dynScale(), 1.25);
}

TEST(GpuTimeTotals, CollectsFromManyThreads) {
    GpuTimeTotals totals;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&totals] {
            for (int i = 0; i < 1000; ++i) totals.add(0.5);
        });
    }
    for (auto& thread : threads) thread.join();
    const auto taken = totals.take();
    EXPECT_EQ(taken.count, 4000);
    EXPECT_DOUBLE_EQ(taken.sumMs, 2000);
    EXPECT_EQ(totals.take().count, 0);
}

struct SizeCase {
    double width, height;
    std::optional<double> backing;
    double dynScale, renderScale;
    PixelSize expected;
};

TEST(DrawableSize, FollowsTheCappedScale) {
    const SizeCase cases[] = {
        {1000.25, 24, 2.0, 0, 0, {2001, 48}},      // halves round away from zero
        {0, 24, 2.0, 0, 0, {1, 48}},               // never below one pixel
        {100, 24, std::nullopt, 0, 0, {200, 48}},  // no window or screen: 2
        {100, 24, 2.0, 1.25, 1, {125, 30}},        // the dynamic scale caps
        {100, 24, 2.0, 0, 1.5, {150, 36}},         // else the base scale
        {100, 24, 1.0, 1.75, 1, {100, 24}},        // never above the backing scale
        {100, 24, 2.0, 0, -1, {200, 48}},          // negative base: native
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(drawableSize(c.width, c.height, c.backing, c.dynScale, c.renderScale), c.expected)
            << c.width << " x " << c.height << " dyn " << c.dynScale << " base " << c.renderScale;
    }
}

}  // namespace
}  // namespace tessaline
