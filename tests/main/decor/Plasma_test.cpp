// The plasma electrodes: how many discharges and strikes a bar gets, arcs without big
// discharges on two electrodes, arcs under Reduce Motion, and the arcs' bursts.
#include <gtest/gtest.h>

#include "main/sensing/DevSim.h"
#include "tests/main/decor/ProceduralFixture.h"

namespace tessaline::testing {
namespace {

class PlasmaTest : public ProceduralTest {};

// The number of layers carrying "big" or "strike" stands for the number of discharges and strikes.
// The widths come to 126, 135 and 648 points.
TEST_F(PlasmaTest, ShortBarsGetOneDischargeAndOneStrikeLongOnesTwo) {
    struct Case {
        double W;
        std::size_t each;
    };
    // k = 0.45: W is given in k units.
    for (const Case c : {Case{280, 1}, Case{300, 1}, Case{1440, 2}}) {
        // The hang is scaled along with the width: 31.5 * 0.45 = 14.175.
        const auto host = build(BarDecor::plasma, c.W * 0.45, 14.175);
        EXPECT_EQ(withKey(*host, "big").size(), c.each) << c.W;
        EXPECT_EQ(withKey(*host, "strike").size(), c.each) << c.W;
    }
}

TEST_F(PlasmaTest, TwoElectrodesArcAndStrikeButMakeNoBigDischarge) {
    const auto host = build(BarDecor::plasma, 70, 31.5);  // narrow: electrodes at 12 and 48 … 54
    ASSERT_EQ(host->sublayers().size(), 4u);
    // Child 2 holds the electrodes. Two of them leave a single gap, hence the one arc expected in
    // child 0.
    EXPECT_EQ(host->sublayers()[2]->sublayers().size(), 2u);
    EXPECT_TRUE(withKey(*host, "big").empty());
    EXPECT_EQ(withKey(*host, "strike").size(), 1u);
    const auto& arcs = host->sublayers()[0]->sublayers();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0]->opacity(), 1) << "the first arc of a narrow bar shows between its bursts";
    EXPECT_TRUE(arcs[0]->animation("crackle"));
}

// The setting is switched before each build, because the builder decides then whether the arcs get
// animations.
TEST_F(PlasmaTest, UnderReduceMotionEveryArcStaysAtOpacity062OnItsFirstFrame) {
    DevSim::setReduceMotion(true);
    const auto host = build(BarDecor::plasma, 400, 14.175);
    const auto& arcs = host->sublayers()[0]->sublayers();
    ASSERT_GE(arcs.size(), 3u);
    for (const auto& arc : arcs) {
        EXPECT_DOUBLE_EQ(arc->opacity(), 0.62);
        EXPECT_FALSE(arc->hasAnimations());
        // The arc's image holds six frames side by side, and a width of 1/6 from the left edge
        // shows the first.
        EXPECT_DOUBLE_EQ(arc->contentsRect().width(), 1.0 / 6);
        EXPECT_DOUBLE_EQ(arc->contentsRect().minX(), 0);
    }
    for (const auto& layer : host->sublayers()[3]->sublayers()) EXPECT_EQ(layer->opacity(), 0);
    DevSim::setReduceMotion(false);
    const auto moving = build(BarDecor::plasma, 400, 14.175);
    // On this wider bar even the first arc rests at 0, unlike on the 70 point bar, where it rests
    // at 1.
    for (const auto& arc : moving->sublayers()[0]->sublayers()) EXPECT_EQ(arc->opacity(), 0);
}

// A burst that ends before 0.97 leaves a dark rest before the cycle repeats, and with 0 at both
// ends the repeat shows no jump. The 400 seeds are there to reach arcs with no, one or two bursts.
TEST(PlasmaBurst, BurstsEndBefore097OfTheirPeriod) {
    int seconds = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        SeededRandom rng(seed * 7919);
        const auto burst = DecorFX::plasmaBurst(rng);
        ASSERT_EQ(burst.values.size(), burst.keyTimes.size());
        EXPECT_EQ(burst.keyTimes.front(), 0);
        EXPECT_EQ(burst.keyTimes.back(), 1);
        EXPECT_EQ(burst.values.front(), 0);
        EXPECT_EQ(burst.values.back(), 0);
        for (std::size_t i = 1; i < burst.keyTimes.size(); ++i)
            EXPECT_GE(burst.keyTimes[i], burst.keyTimes[i - 1]) << seed;
        // Each burst is five keys: its end is the last of them.
        const std::size_t bursts = (burst.keyTimes.size() - 2) / 5;
        // The last key of burst b is at index 5 * b + 5, so 5 for the first and 10 for the second.
        for (std::size_t b = 0; b < bursts; ++b) EXPECT_LT(burst.keyTimes[1 + 5 * b + 4], 0.97) << seed;
        if (bursts == 2) ++seconds;
        if (bursts == 0) {
            // The division also gives 0 for three to six keys, so the exact size is checked here.
            EXPECT_EQ(burst.keyTimes.size(), 2u) << "an arc that never shows stays at 0";
        }
    }
    EXPECT_GT(seconds, 0) << "some arcs burst twice";
}

}  // namespace
}  // namespace tessaline::testing
