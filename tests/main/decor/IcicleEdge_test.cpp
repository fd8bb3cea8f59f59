// The icicle edge built from a small fixture pack: cluster sizes from their weights with the long
// icicles in the middle, the star glint only at deep tips, the light cycle's key frames kept
// inside 24 seconds, and gaps or tiles that would stall the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "main/decor/HangingDecor.h"
#include "platform/layers/KeyframeAnimation.h"
#include "tests/main/decor/IcicleFixture.h"

namespace tessaline::testing {
namespace {

TEST_F(IcicleEdgeTest, TwoIcicleClustersAreBothLongAndThreeHaveALongOneInTheMiddle) {
    struct Case {
        std::string placement;
        std::vector<std::string> cluster;  // "long" or "outer" (short or stub)
    };
    const std::vector<Case> cases{
        {R"(, "cluster_size": {"n": [2]}, "hero_every_pt": [5000, 5000])", {"long", "long"}},
        {R"(, "cluster_size": {"n": [3]}, "hero_every_pt": [5000, 5000])",
         {"outer", "long", "outer"}},
        {R"(, "cluster_size": {"n": [1, 3], "weight": [0, 0, 5]}, "hero_every_pt": [5000, 5000])",
         {"outer", "long", "outer"}},
    };
    for (const Case& c : cases) {
        const auto p = pack({.placement = c.placement});
        const auto box = edge(*p, 600);
        const auto found = icicles(*box, *p);
        ASSERT_GE(found.size(), 3 * c.cluster.size()) << c.placement;
        // Clusters are told apart by the gaps between them: 11 pt or more.
        std::vector<std::vector<std::string>> clusters;
        double last = -100;
        for (const Found& f : found) {
            if (f.layer->opacity() == 0) continue;  // shine
            if (f.at.x - last > 10.5) clusters.emplace_back();
            last = f.at.x;
            clusters.back().push_back(f.sprite == "long" || f.sprite == "hero" ? "long" : "outer");
        }
        for (std::size_t i = 0; i + 1 < clusters.size(); ++i)  // the last may run past the edge
            EXPECT_EQ(clusters[i], c.cluster) << c.placement << " cluster " << i;
    }
}

TEST_F(IcicleEdgeTest, OnlyATipOfTwelvePointsOrDeeperGetsTheStarGlint) {
    for (const double tip : {11.9, 12.0}) {
        const auto p = pack({.placement = R"(, "cluster_size": {"n": [1]}, "hero_every_pt": [5000, 5000])",
                             .tip = tip});
        const auto box = edge(*p, 300);
        const auto shine = animated(box, "shine");
        const auto glint = animated(box, "glintOp");
        EXPECT_FALSE(shine.empty()) << tip;
        EXPECT_EQ(glint.empty(), tip < 12) << tip;
        EXPECT_EQ(animated(box, "glintSc").size(), glint.size()) << tip;
        if (glint.empty()) continue;
        // The star sits at the deepest tip (x 2 of a 4-pt icicle anchored at its middle).
        const auto icicle = animated(box, "wave").front();
        EXPECT_NEAR(glint.front()->position().y, kIcicleT - tip, tip * 0.08);
        EXPECT_NEAR(glint.front()->position().x, icicle->position().x, 0.2);
    }
}

TEST_F(IcicleEdgeTest, TheLightCycleKeepsItsKeysInsideTwentyFourSeconds) {
    const auto p = pack({.placement = R"(, "hero_every_pt": [40, 40])", .tip = 13});
    const auto box = edge(*p, 1440);
    const auto waves = animated(box, "wave");
    ASSERT_GT(waves.size(), 50u);
    for (const std::string key : {"wave", "shine", "glintOp", "glintSc"})
        for (const auto& layer : animated(box, key)) {
            const auto a = std::dynamic_pointer_cast<const layers::KeyframeAnimation>(
                layer->animation(key));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->duration, 24) << key;
            EXPECT_EQ(a->keyTimes.back(), 1) << key;
            EXPECT_EQ(a->keyTimes.size(), a->values.size()) << key;
            for (std::size_t i = 1; i + 1 < a->keyTimes.size(); ++i) {
                EXPECT_GE(a->keyTimes[i] - a->keyTimes[i - 1], 0.005 / 24 - 1e-12) << key;
                EXPECT_LT(a->keyTimes[i], 23.995 / 24) << key;
            }
        }
}

TEST_F(IcicleEdgeTest, GapsAndTilesThatWouldStallTheRowEndItWithOneLogLine) {
    const auto stalled =
        pack({.placement = R"(, "cluster_size": {"n": [0]}, "gap_between_clusters_pt": [-5, 0])"});
    edge(*stalled, 400);
    int lines = 0;
    for (const std::string& l : logLines()) lines += l.find("moving on 1 pt") != std::string::npos;
    EXPECT_EQ(lines, 1);
    const auto narrow = fixture("icicles2", R"({"px_per_pt": 3, "layout": "edge",
        "cap": {"tiles": ["snow"], "tile_pt": 0.4},
        "sprites": {"snow": {"file": "snow.png", "anchor": [0, 0.5]}}})",
                                {{"snow.png", blob(6, 4, 0xffffff)}});
    const auto box = edge(*narrow, 400);
    EXPECT_TRUE(sprites(*box, *narrow, [](const std::string&) { return true; }).empty());
    lines = 0;
    for (const std::string& l : logLines()) lines += l.find("too narrow") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace tessaline::testing
