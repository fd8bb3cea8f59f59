// The pixel rain and its kit: stepped tracks, the stepped fall path, the compact layout, the
// stored notification and a build whose pixel images cannot be made.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/layers/AnimationGroup.h"
#include "tests/main/decor/ProceduralFixture.h"

namespace tessaline::testing {
namespace {

using Track = std::vector<std::pair<double, layers::AnimatedValue>>;

class PixelsTest : public ProceduralTest {};

// Each case drives stepKeys with a shape that could break its key list. A point at t seconds has
// the raw key time start + t / period, so the second case reaches 0.9 + 2 / 4 = 1.4 and has to be
// held below the end, while the third gives 0.3 before 0.14 and still may not run backwards.
TEST(PixelStepKeys, KeyTimesOutnumberValuesByOneNeverDecreaseAndStayUnderTheEnd) {
    struct Case {
        const char* what;
        DecorKit::RareTiming tm;
        Track points;
        double end;
    };
    const std::vector<Case> cases{
        {"inside the window", {.period = 10, .start = 0.2}, {{0, 1.0}, {0.5, 2.0}, {1, 3.0}}, 1.2},
        {"running past the cycle", {.period = 4, .start = 0.9}, {{0, 1.0}, {0.3, 2.0}, {2, 3.0}}, 3},
        {"out of order", {.period = 5, .start = 0.1}, {{1, 1.0}, {0.2, 2.0}}, 1.5},
        {"ending before its last point", {.period = 5, .start = 0.1}, {{0, 1.0}, {1, 2.0}}, 0.5},
        {"no points", {.period = 5, .start = 0.5}, {}, 0.5},
    };
    for (const auto& c : cases) {
        const auto a = DecorFX::stepKeys("opacity", 0.0, c.points, c.end, c.tm, false);
        // One key time more than there are values, because a discrete animation holds each value
        // from its own key until the next one. An ASSERT, since the checks below index from the
        // end of the list.
        ASSERT_EQ(a.keyTimes.size(), a.values.size() + 1) << c.what;
        EXPECT_EQ(a.calculationMode, layers::CalculationMode::Discrete) << c.what;
        EXPECT_EQ(a.keyTimes.front(), 0) << c.what;
        EXPECT_EQ(a.keyTimes.back(), 1) << c.what;
        EXPECT_EQ(layers::asNumber(a.values.front()), 0) << c.what;
        EXPECT_EQ(layers::asNumber(a.values.back()), 0) << "the return to the base, " << c.what;
        for (std::size_t i = 1; i < a.keyTimes.size(); ++i) EXPECT_GE(a.keyTimes[i], a.keyTimes[i - 1]) << c.what;
        // The points stop at 0.998 and the key that returns to the base at 0.999. With six key
        // times this loop covers indices 1 to 3, and the line after it covers index 4.
        for (std::size_t i = 1; i + 2 < a.keyTimes.size(); ++i) EXPECT_LE(a.keyTimes[i], 0.998) << c.what;
        EXPECT_LE(a.keyTimes[a.keyTimes.size() - 2], 0.999) << c.what;
    }
    const auto inside = DecorFX::stepKeys("position.y", 0.0, cases[0].points, 1.2, cases[0].tm, true);
    // With period 10 and start 0.2, the points at 0, 0.5 and 1 s land on 0.2, 0.25 and 0.3, and
    // the end at 1.2 s on 0.32. The leading 0 and the closing 1 frame the cycle.
    const std::vector<double> expected{0, 0.2, 0.25, 0.3, 0.32, 1};
    ASSERT_EQ(inside.keyTimes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(inside.keyTimes[i], expected[i], 1e-12) << i;
    EXPECT_TRUE(inside.additive);
}

// A life of -0.5 must not pull the end back to 1.25: nothing falls, and the end stays at the delay
// of 1.75.
TEST(PixelPathTest, ANegativeLifeGivesAnEmptyPathEndingAtTheDelay) {
    SeededRandom rng(5);
    const auto path = DecorFX::pixelPath({.u = 3, .fall = [](double t) { return 10 * t; },
                                          .x = [](double) { return 0.0; }, .maxDepth = 22, .delay = 1.75,
                                          .maxLife = -0.5},
                                         rng);
    EXPECT_TRUE(path.xs.empty());
    EXPECT_TRUE(path.ys.empty());
    EXPECT_TRUE(path.ops.empty());
    EXPECT_DOUBLE_EQ(path.end, 1.75);
}

// The fall runs at 12 points a second from depth 3, and y is the negated depth. Since the drop
// needs less than two seconds, the bottom at 22 ends the path and not the life of 4.
TEST(PixelPathTest, AFallStepsDownInWholePixelsAndFadesNearTheBottom) {
    SeededRandom rng(5);
    const auto path = DecorFX::pixelPath({.u = 3, .fall = [](double t) { return 12 * t; },
                                          .x = [](double t) { return 2 * t; }, .depth0 = 3, .maxDepth = 22,
                                          .delay = 0.5, .maxLife = 4},
                                         rng);
    ASSERT_GE(path.ys.size(), 5u);
    // Starts above zero so that a first step at y = 0 would still count as a descent.
    double last = 1;
    for (const auto& [t, v] : path.ys) {
        const double y = layers::asNumber(v);
        EXPECT_NEAR(std::fmod(-y, 3), 0, 1e-9) << "whole pixels";
        // Strictly lower: a key that repeats the previous height would fail here.
        EXPECT_LT(y, last);
        last = y;
    }
    // The remaining 19 points take 19 / 12 s, which is 76 steps of 1/48 s, so the path ends at 0.5
    // + 76 / 48, about 2.083 s.
    EXPECT_NEAR(path.end, 0.5 + std::ceil((22 - 3) / 12.0 * 48) / 48, 1e-9) << "stops where it reaches the bottom";
    EXPECT_DOUBLE_EQ(layers::asNumber(path.ops.back().second), 0.22);
    EXPECT_DOUBLE_EQ(DecorFX::pixelFade(0.72, false), 0.8) << "0.72 still flickers";
    EXPECT_DOUBLE_EQ(DecorFX::pixelFade(0.82, true), 0.45);
    EXPECT_DOUBLE_EQ(DecorFX::pixelFade(0.91, true), 0.22);
}

TEST_F(PixelsTest, TheCompactLayoutFollowsItsFixedCyclesWithoutSparksWavesOrNotification) {
    const double W = 150, hang = 31.5, scale = 2;  // k = 1
    // A decor pixel covers a whole number of device pixels, three at the least. At scale 2 that is
    // round(6) / 2 = 3 points.
    const double u = std::max(3.0, std::round(3 * scale)) / scale;
    SeededRandom rng(1);
    const auto strands = DecorFX::pixelStrands({.W = W, .Ty = 32, .k = 1, .u = u, .scale = scale, .compact = true}, rng);
    ASSERT_GE(strands.size(), 7u);
    // Lengths repeat after seven strands and colours after five, so strand 7 has length 3 again
    // but the third rainbow entry.
    const int lengths[] = {3, 2, 4, 1, 3, 2, 4};
    for (std::size_t i = 0; i < strands.size(); ++i) {
        EXPECT_EQ(strands[i].n, lengths[i % 7]) << i;
        EXPECT_EQ(strands[i].ci, DecorFX::pixelRainbow()[i % 5]) << i;
    }

    const auto host = build(BarDecor::pixels, W, hang, scale);
    // The six children are addressed by position below: 2 holds the sources, 3 the drips, 4 the
    // sparks and waves, 5 the notification. A change of their order in the builder breaks these
    // tests.
    ASSERT_EQ(host->sublayers().size(), 6u);
    EXPECT_LE(host->sublayers()[2]->sublayers().size(), 6u) << "at most six sources";
    EXPECT_LE(host->sublayers()[3]->sublayers().size(), 6u) << "at most six drips";
    EXPECT_FALSE(host->sublayers()[3]->sublayers().empty());
    for (const auto& drip : host->sublayers()[3]->sublayers()) EXPECT_GT(drip->opacity(), 0) << "every drip rests";
    EXPECT_TRUE(host->sublayers()[4]->sublayers().empty()) << "no sparks or waves";
    EXPECT_TRUE(host->sublayers()[5]->sublayers().empty()) << "no notification";
    EXPECT_TRUE(withKey(*host, "breathe").empty());
}

// The clearance is 3 + 3 * 3 = 12 points on either side of an edge, so no strand may hang strictly
// between 388 and 412 or between 588 and 612.
TEST_F(PixelsTest, NeighbouringStrandsNeverShareAColourAndNoneHangsBesideTheNotchEdges) {
    const double u = 3;
    const NotchHug hug{.x0 = 400, .x1 = 600, .bottom = 31.5, .top = 69, .radius = 8};
    SeededRandom rng(12);
    const auto strands =
        DecorFX::pixelStrands({.W = 1000, .Ty = 32, .k = 1, .u = u, .scale = 2, .hug = hug}, rng);
    ASSERT_GT(strands.size(), 20u);
    bool under = false;
    for (std::size_t i = 0; i < strands.size(); ++i) {
        EXPECT_GE(std::abs(strands[i].x - hug.x0), 3 + 3 * u);
        EXPECT_GE(std::abs(strands[i].x - hug.x1), 3 + 3 * u);
        // Without this flag the edge checks would also pass if the whole span under the notch were
        // left empty.
        under = under || (strands[i].x > hug.x0 && strands[i].x < hug.x1);
        if (i > 0) {
            EXPECT_NE(strands[i].ci, strands[i - 1].ci) << i;
        }
    }
    EXPECT_TRUE(under) << "strands do hang under the notch";
}

TEST_F(PixelsTest, TheNotificationHoldsEighteenPixelsWithTheirStoredAnimation) {
    const auto host = build(BarDecor::pixels, 900, 31.5);
    const auto& notify = host->sublayers()[5];
    EXPECT_EQ(notify->name(), "decorNotify");
    ASSERT_EQ(notify->sublayers().size(), 18u);
    for (const auto& pixel : notify->sublayers()) {
        // get_if yields null when the value is absent or of another type, and the shared pointer
        // inside can be null as well, so the next line tests both before anything is dereferenced.
        const auto* stored = std::get_if<std::shared_ptr<const layers::Animation>>(pixel->keyedValue("notifyAnim"));
        ASSERT_TRUE(stored && *stored);
        EXPECT_EQ(dynamic_cast<const layers::AnimationGroup&>(**stored).animations.size(), 4u);
        EXPECT_FALSE(pixel->animation("notify")) << "no flash was pending";
        // Invisible at rest: the pixels wait at opacity 0, with their animation stored under a key
        // but not yet running.
        EXPECT_EQ(pixel->opacity(), 0);
    }
    // The flash is started through the host, and afterwards each of the pixels has to run an
    // animation under "notify".
    Decor::notchFlash(host);
    for (const auto& pixel : notify->sublayers()) EXPECT_TRUE(pixel->animation("notify"));
}

// Neither scale can give a usable image size: NaN has no size at all, and at 1e6 a pixel of 3
// points would be three million device pixels wide. A failed build has to leave the box without
// any sublayers.
TEST_F(PixelsTest, APixelImageThatCannotBeMadeGivesFalseAndAddsNothing) {
    layers::Layer box;
    SeededRandom rng(1);
    EXPECT_FALSE(DecorFX::pixels(nullptr, box, 600, 32, 31.5, std::numeric_limits<double>::quiet_NaN(), rng, 0));
    EXPECT_TRUE(box.sublayers().empty());
    EXPECT_FALSE(DecorFX::pixels(nullptr, box, 600, 32, 31.5, 1e6, rng, 0));
    EXPECT_TRUE(box.sublayers().empty());
}

}  // namespace
}  // namespace tessaline::testing
