// The scanner: its slats on narrow and wide bars, their colours, and the event cycle's first
// laser show.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/layers/AnimationGroup.h"
#include "tests/main/decor/ProceduralFixture.h"

namespace tessaline::testing {
namespace {

using DecorFX::RGB;

class ScannerTest : public ProceduralTest {};

// The slat runs from 5k to W - 8k, so 13 units of the bar are margin. A width of 53 leaves exactly
// 40 units and still gets its slat; 52.5 leaves 39.5 and gets none.
TEST(ScannerSlats, ANarrowBarHasOneSlatFromFiveToWMinusEightWhenThereIsRoom) {
    struct Case {
        // Bar width in units of k, multiplied by k for the call, so the same cases must hold at
        // all three scales.
        double Wk;
        bool slat;
    };
    for (const double k : {0.45, 1.0, 1.2})
        for (const Case c : {Case{199, true}, Case{120, true}, Case{53, true}, Case{52.5, false}, Case{44, false}}) {
            SeededRandom rng(4);
            const auto slats = DecorFX::scannerSlats(c.Wk * k, k, rng);
            ASSERT_EQ(slats.size(), c.slat ? 1u : 0u) << c.Wk << " at k " << k;
            if (!c.slat) continue;
            EXPECT_NEAR(slats[0].first, 5 * k, 1e-9);
            EXPECT_NEAR(slats[0].second, c.Wk * k - 8 * k, 1e-9);
        }
}

TEST(ScannerSlats, WideSlatsAreFortyTo270UnitsAndEndEightUnitsShortOfTheEdge) {
    for (const double W : {300.0, 777.0, 1440.0, 2600.0}) {
        // Seeding with the width gives each bar its own layout, and the same one on every run.
        SeededRandom rng(static_cast<std::uint64_t>(W));
        const auto slats = DecorFX::scannerSlats(W, 1, rng);
        ASSERT_FALSE(slats.empty()) << W;
        for (const auto& [x0, x1] : slats) {
            EXPECT_GE(x1 - x0, 40) << W;
            EXPECT_LE(x1 - x0, 270) << W;
        }
        EXPECT_LE(slats.back().second, W - 8 + 1e-9) << W;
        // Neighbouring slats keep a gap of at least 28 units, which also proves that they come in
        // ascending order and never overlap.
        for (std::size_t i = 1; i < slats.size(); ++i) EXPECT_GE(slats[i].first - slats[i - 1].second, 28);
    }
}

TEST(ScannerSlats, LightsAreRedRedRedAmber) {
    const RGB red = RGB::hex(0xFF2A1A), amber = RGB::hex(0xFF9A1F);
    const std::vector<RGB> expected{red, red, red, amber, red, red, red, amber};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(DecorFX::scannerColor(i), expected[static_cast<std::size_t>(i)]) << i;
}

// At k = 1 a width of 40 leaves 27 units between the margins, too few for a slat. The build still
// reports success and adds its three layers.
TEST_F(ScannerTest, TooNarrowABarLeavesThreeEmptyLayers) {
    layers::Layer box;
    SeededRandom rng(2);
    EXPECT_TRUE(DecorFX::scanner(nullptr, box, 40, 32, 31.5, 2, rng, 0));
    ASSERT_EQ(box.sublayers().size(), 3u);
    for (const auto& layer : box.sublayers()) EXPECT_TRUE(layer->sublayers().empty());
}

TEST_F(ScannerTest, TheFirstLaserShowComesFourSecondsAfterTheBuild) {
    const auto host = build(BarDecor::scanner, 700, 31.5);
    ASSERT_EQ(host->sublayers().size(), 3u);
    const auto flashes = withKey(*host->sublayers()[2], "flash");
    ASSERT_EQ(flashes.size(), 4u) << "two shows of two slats";
    const auto& group = dynamic_cast<const layers::AnimationGroup&>(*flashes.front()->animation("flash"));
    const double P = group.duration;
    // The period is the sum of four gaps of 10 to 15 s each, hence 40 to 60 s.
    EXPECT_GE(P, 40);
    EXPECT_LE(P, 60);
    const auto& opacity = dynamic_cast<const layers::KeyframeAnimation&>(*group.animations[0]);
    // Key times are fractions of the period, so multiplying by P turns them back into seconds.
    EXPECT_NEAR(opacity.keyTimes[1] * P, 4, 1e-9);
    const auto beams = withKey(*host->sublayers()[2], "laser");
    // Eight beams for each of the four flashed slats, 32 in all.
    EXPECT_EQ(beams.size(), 4u * 8u);
    // Each slat's light swings with a trail of nine sprites.
    EXPECT_EQ(withKey(*host->sublayers()[1], "scan").size() % 9, 0u);
}

}  // namespace
}  // namespace tessaline::testing
