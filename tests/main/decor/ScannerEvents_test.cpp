// The scanner's event cycle read back from its animations: the four event times drawn in their
// order from the seeded generator (laser shows at 4 s and 4 + g1 + g2 s, warp sweeps at
// 4 + g1 s and 4 + g1 + g2 + g3 s), the beams' and the warp's own timings, and which slats the
// second laser show picks.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/layers/AnimationGroup.h"
#include "tests/main/decor/ProceduralFixture.h"

namespace tessaline::testing {
namespace {

// What the generator gives the event cycle, drawn in the builder's order: the slats, each
// light's speed and phase, then the four gaps.
struct CycleDraws {
    std::vector<std::pair<double, double>> slats;
    double g[4] = {};
    double period() const { return g[0] + g[1] + g[2] + g[3]; }
};

CycleDraws replayCycle(std::uint64_t seed, double W, double k) {
    SeededRandom rng(seed);
    CycleDraws out;
    out.slats = DecorFX::scannerSlats(W, k, rng);
    for (const auto& [x0, x1] : out.slats) {
        const double dur = std::sqrt(std::max((x1 - x0) / k / 200, 1.0)) * rng.next(0.95, 1.35);
        (void)rng.d(0, 2 * dur);
    }
    for (double& g : out.g) g = rng.d(10, 15);
    return out;
}

const layers::KeyframeAnimation& member(const layers::Layer& layer, const std::string& key, int i) {
    const auto& group = dynamic_cast<const layers::AnimationGroup&>(*layer.animation(key));
    return dynamic_cast<const layers::KeyframeAnimation&>(*group.animations.at(static_cast<std::size_t>(i)));
}

// Seconds into the cycle of a track's i-th key point (0 is the base value at the cycle's start).
double pointAt(const layers::KeyframeAnimation& a, std::size_t i, double period) {
    return a.keyTimes.at(i) * period;
}

class ScannerEventsTest : public ProceduralTest {
  protected:
    layers::LayerRef box;
    layers::LayerRef events;

    // A fresh box with the scanner built into it at k = 1, 100 s into the box's time.
    void scan(std::uint64_t seed, double W) {
        box = std::make_shared<layers::Layer>();
        SeededRandom rng(seed);
        ASSERT_TRUE(DecorFX::scanner(nullptr, *box, W, 32, 31.5, 2, rng, 100));
        ASSERT_EQ(box->sublayers().size(), 3u);
        events = box->sublayers()[2];
    }
    // The slat index under each flash, in the order the shows flashed them.
    std::vector<int> flashedSlats(const CycleDraws& draws) const {
        std::vector<int> out;
        for (const auto& flash : withKey(*events, "flash")) {
            const double x = flash->position().x;
            for (std::size_t i = 0; i < draws.slats.size(); ++i) {
                const auto [x0, x1] = draws.slats[i];
                const double mid = (x0 + x1) / 2, w = x1 - x0;
                if (std::abs(x - mid) <= 0.15 * w + 0.5) out.push_back(static_cast<int>(i));
            }
        }
        return out;
    }
};

TEST_F(ScannerEventsTest, LaserShowsComeAtFourAndFourPlusTheFirstTwoGapsAndWarpsBetweenThem) {
    const std::uint64_t seed = 21;
    const double W = 900, k = 1;
    scan(seed, W);
    const CycleDraws draws = replayCycle(seed, W, k);
    ASSERT_GE(draws.slats.size(), 3u);
    const double P = draws.period();
    const double e1 = 4 + draws.g[0], e2 = e1 + draws.g[1], e3 = e2 + draws.g[2];

    const auto flashes = withKey(*events, "flash");
    ASSERT_EQ(flashes.size(), 4u) << "two shows of two slats";
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& group = *flashes[i]->animation("flash");
        EXPECT_NEAR(group.duration, P, 1e-9);
        EXPECT_DOUBLE_EQ(group.beginTime, 100) << "the cycle starts with the build";
        EXPECT_NEAR(pointAt(member(*flashes[i], "flash", 0), 1, P), i < 2 ? 4 : e2, 1e-9) << i;
    }
    // The second show's beams: they light 0.08 s in, are full at 0.22 s, hold to 2.9 s and are
    // out at 3.2 s; their fan starts swinging at 0.1 s.
    const auto beams = withKey(*events, "laser");
    ASSERT_EQ(beams.size(), 32u);
    for (std::size_t b = 16; b < 32; ++b) {
        const auto& turn = member(*beams[b], "laser", 0);
        const auto& glow = member(*beams[b], "laser", 1);
        EXPECT_EQ(turn.keyPath, "transform.rotation.z");
        EXPECT_NEAR(pointAt(turn, 1, P), e2 + 0.1, 1e-9);
        EXPECT_NEAR(pointAt(turn, 31, P), e2 + 3.1, 1e-9);
        const std::vector<double> expected{e2 + 0.08, e2 + 0.22, e2 + 2.9, e2 + 3.2};
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(pointAt(glow, i + 1, P), expected[i], 1e-9);
    }
    // Strobes: five pulses 0.55 s apart from 0.05 s into each show.
    const auto strobes = withKey(*events, "strobe");
    ASSERT_EQ(strobes.size(), 4u);
    const auto& pulses = dynamic_cast<const layers::KeyframeAnimation&>(*strobes[3]->animation("strobe"));
    for (int p = 0; p < 5; ++p)
        EXPECT_NEAR(pointAt(pulses, static_cast<std::size_t>(1 + 3 * p), P), e2 + 0.05 + 0.55 * p, 1e-9) << p;

    // Warp sweeps: a head per slat for each of the two sweeps, the first at e1, the second at e3.
    const auto heads = withKey(*events, "warp");
    const auto glows = withKey(*events, "warpGlow");
    const std::size_t n = draws.slats.size();
    ASSERT_EQ(heads.size(), 2 * n);
    ASSERT_EQ(glows.size(), 2 * n);
    for (std::size_t sweep = 0; sweep < 2; ++sweep)
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE("sweep " + std::to_string(sweep) + ", slat " + std::to_string(i));
            const auto [x0, x1] = draws.slats[i];
            const double t = sweep == 0 ? e1 : e3;
            const double t0 = t + x0 / (900 * k), t1 = t0 + (x1 - x0) / (900 * k);
            const auto& head = *heads[sweep * n + i];
            const auto& slide = member(head, "warp", 0);
            EXPECT_EQ(slide.keyPath, "position.x");
            EXPECT_NEAR(pointAt(slide, 1, P), t0, 1e-9) << "reaches the slat's left end";
            EXPECT_NEAR(pointAt(slide, 2, P), t1, 1e-9) << "leaves at its right end";
            EXPECT_DOUBLE_EQ(layers::asNumber(slide.values[1]), x0);
            EXPECT_DOUBLE_EQ(layers::asNumber(slide.values[2]), x1);
            const auto& shown = member(head, "warp", 1);
            EXPECT_NEAR(pointAt(shown, 2, P), t0 + 0.03, 1e-9);
            EXPECT_NEAR(pointAt(shown, 4, P), t1 + 0.06, 1e-9);
            EXPECT_DOUBLE_EQ(head.opacity(), 0);
            const auto& glow = dynamic_cast<const layers::KeyframeAnimation&>(
                *glows[sweep * n + i]->animation("warpGlow"));
            const std::vector<double> at{t0, t0 + 0.05, t1, t1 + 0.45};
            const std::vector<double> value{0, 0.9, 0.7, 0};
            for (std::size_t j = 0; j < 4; ++j) {
                EXPECT_NEAR(pointAt(glow, j + 1, P), at[j], 1e-9) << j;
                EXPECT_DOUBLE_EQ(layers::asNumber(glow.values[j + 1]), value[j]) << j;
            }
        }
    // The warp sweeps at 900 points a second: the last slat's head comes latest.
    EXPECT_GT(pointAt(member(*heads[n - 1], "warp", 0), 1, P), pointAt(member(*heads[0], "warp", 0), 1, P));
}

TEST_F(ScannerEventsTest, WithThreeSlatsOrMoreTheSecondShowAvoidsTheSlatThatStartedTheFirst) {
    int checked = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const double W = 600 + 25.0 * static_cast<double>(seed);
        scan(seed, W);
        const CycleDraws draws = replayCycle(seed, W, 1);
        if (draws.slats.size() < 3) continue;
        const auto picks = flashedSlats(draws);
        ASSERT_EQ(picks.size(), 4u);
        EXPECT_NE(picks[0], picks[1]) << "a show never flashes one slat twice";
        EXPECT_NE(picks[2], picks[3]);
        EXPECT_NE(picks[2], picks[0]) << "the second show avoids the slat that started the first";
        EXPECT_NE(picks[3], picks[0]);
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

TEST_F(ScannerEventsTest, WithTwoSlatsTheSecondShowStartsOnTheOtherSlatAndOneSlatServesBothShows) {
    int two = 0;
    for (std::uint64_t seed = 1; seed <= 60 && two < 8; ++seed) {
        const double W = 380 + 3.0 * static_cast<double>(seed);
        const CycleDraws draws = replayCycle(seed, W, 1);
        if (draws.slats.size() != 2) continue;
        SCOPED_TRACE("seed " + std::to_string(seed));
        scan(seed, W);
        const auto picks = flashedSlats(draws);
        ASSERT_EQ(picks.size(), 4u);
        EXPECT_NE(picks[0], picks[1]);
        EXPECT_NE(picks[2], picks[0]) << "its first pick steps off the remembered slat";
        ++two;
    }
    EXPECT_GE(two, 3) << "the widths give two slats often enough";

    // A narrow bar has one slat, flashed by both shows.
    scan(5, 150);
    const CycleDraws one = replayCycle(5, 150, 1);
    ASSERT_EQ(one.slats.size(), 1u);
    EXPECT_EQ(flashedSlats(one), (std::vector<int>{0, 0}));
    const auto flashes = withKey(*events, "flash");
    ASSERT_EQ(flashes.size(), 2u);
    const double P = one.period();
    EXPECT_NEAR(pointAt(member(*flashes[1], "flash", 0), 1, P), 4 + one.g[0] + one.g[1], 1e-9);
}

}  // namespace
}  // namespace tessaline::testing
