// The Edison bulbs built from a small fixture pack: cords that stay within their normal range
// unless deep cords are allowed, cluster sizes read from their keys (a key that is no number
// means two, a large one is capped), the globe in the first cluster of a preview, the
// animations under their keys sampled at set times, and gaps that would stop the layout.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/decor/DecorBuild.h"
#include "main/decor/LightStrings.h"
#include "platform/layers/KeyframeAnimation.h"
#include "tests/main/decor/LightStringsFixture.h"

namespace tessaline::testing {
namespace {

constexpr double kT = 31;

// Both fragments are pasted behind an existing value and so must begin with a comma: top goes into
// the outer object, items into item_rules. A key repeated in items stands after the default one,
// and the gaps test needs the later one to win. g95 has no weight here, so it is not among the
// kinds drawn by weight.
std::string bulbsManifest(const std::string& top, const std::string& items) {
    return R"({"px_per_pt": 3,
      "cord": {"strokes": [{"color": "#1b1410", "width_pt": 0.95}]},
      "thread_pt_by_kind": {"st64": {"normal": [1.5, 4], "deep": [1.5, 11]},
                            "t45": {"normal": [1.5, 4], "deep": [1.5, 11]},
                            "g40": [2, 4], "g95": [1, 3]})" + top + R"(,
      "item_rules": {"weights": {"st64": 0.45, "t45": 0.3, "g40": 0.25},
                     "in_gap_pt": [3, 3], "cluster_gap_pt": [60, 60])" + items + R"(},
      "motion": [{"type": "struggles"}, {"type": "nudge", "every_s": [40, 100]}],
      "sprites": {
        "st64": {"file": "st64.png", "anchor": [0.5, 0], "solid_depth_pt": 8},
        "st64_off": {"file": "st64.png", "anchor": [0.5, 0]},
        "st64_low": {"file": "st64.png", "anchor": [0.5, 0]},
        "t45": {"file": "t45.png", "anchor": [0.5, 0]},
        "g40": {"file": "g40.png", "anchor": [0.5, 0]},
        "g95": {"file": "g95.png", "anchor": [0.5, 0], "solid_depth_pt": 9},
        "canopy": {"file": "canopy.png", "anchor": [0.5, 0.9], "bar_edge_y": 0.5}
      }})";
}

// One hanging lamp as read back from the layer tree: the holder swings, the glow inside it carries
// the struggle, and the lit sprite carries the flicker.
struct Lamp {
    layers::LayerRef holder;
    layers::LayerRef glow;
    layers::LayerRef lit;
    std::string kind;
    // Taken from the lit sprite's position below its holder. Below is negative y, so the sign is
    // turned.
    double cord = 0;  // pt
};

class EdisonBulbsTest : public LightStringsTest {
  protected:
    // Also leaves the pack on disk under the name "edison", which the preview test uses to load it
    // by name.
    std::shared_ptr<DecorPack> pack(const std::string& top = "", const std::string& items = "") {
        return fixture("edison", bulbsManifest(top, items),
                       {{"st64.png", blob(4, 8, 0xffb040)},
                        {"t45.png", blob(3, 9, 0xffc060)},
                        {"g40.png", blob(4, 4, 0xffa030)},
                        {"g95.png", blob(8, 9, 0xffd080)},
                        {"canopy.png", blob(3, 2, 0x222222)}});
    }
    static std::vector<Lamp> lamps(const layers::Layer& box, const DecorPack& p, double k) {
        std::vector<Lamp> out;
        for (const auto& holder : child(box, "lamps")->sublayers()) {
            const auto glow = child(*holder, "glow");
            // Relies on the lit sprite being the last child of the glow. A layer added on top of
            // it would be taken for the bulb.
            const auto lit = glow->sublayers().back();
            out.push_back({holder, glow, lit, spriteOf(*lit, p), -lit->position().y / k});
        }
        return out;
    }
    // The lamps grouped into clusters: neighbours closer than 30 pt share one.
    static std::vector<std::vector<Lamp>> clusters(const std::vector<Lamp>& list) {
        std::vector<std::vector<Lamp>> out;
        for (const Lamp& l : list) {
            // 30 lies between the manifest's gaps of 3 within a cluster and 60 between clusters.
            // Each lamp is compared with the one before, so the list must run from left to right.
            // The empty test comes first because back() needs an element.
            if (out.empty() || l.holder->position().x - out.back().back().holder->position().x > 30)
                out.emplace_back();
            out.back().push_back(l);
        }
        return out;
    }
};

TEST_F(EdisonBulbsTest, CordsStayInTheirNormalRangeUnlessDeepCordsAreAllowed) {
    struct Case {
        std::string share;
        bool deep;
    };
    for (const Case& c : {Case{"", false}, Case{R"(, "deep_share_max": 0.5)", true}}) {
        SCOPED_TRACE(c.share);
        const auto p = pack("", c.share);
        const auto box = build(DecorBuild::edison, *p, 700, kT, 1);
        const auto list = lamps(*box, *p, 1);
        ASSERT_GT(list.size(), 10u);
        int deep = 0, atTop = 0;
        for (const Lamp& l : list) {
            // The top of each kind's normal range: 3 for the globe and 4 for the other three. A
            // cord of 7 on an st64 thus counts as deep, though it lies inside that kind's deep
            // range.
            const double top = l.kind == "g95" ? 3 : 4;
            deep += l.cord > top + 1e-9;
            atTop += std::fabs(l.cord - top) < 1e-9;
            EXPECT_GE(l.cord, l.kind == "g95" ? 1 : 1.5 - 1e-9);
        }
        // Works both ways: without the share no cord may pass the range, and with it at least one
        // must.
        EXPECT_EQ(deep > 0, c.deep);
        if (!c.deep) {
            EXPECT_GT(atTop, 0) << "stagger values above the range are cut to its top";
        }
    }
}

TEST_F(EdisonBulbsTest, AClusterSizeKeyThatIsNoNumberMeansTwoAndALargeOneIsCapped) {
    struct Case {
        std::string key;
        std::size_t size;
        std::string logged;
    };
    for (const Case& c : {Case{"x", 2, ""}, Case{"1.5", 2, ""}, Case{"-3", 2, ""}, Case{"1", 1, ""},
                          Case{"12", 6, "decor edison item_rules.cluster_n_p key 12 is capped at 6 lamps"}}) {
        SCOPED_TRACE(c.key);
        // The key is the only entry, so every cluster draws it and all of them must have the same
        // size.
        const auto p = pack("", R"(, "cluster_n_p": {")" + c.key + R"(": 1})");
        const auto box = build(DecorBuild::edison, *p, 500, kT, 1);
        const auto groups = clusters(lamps(*box, *p, 1));
        // Guards the loop below, which would pass on an empty list.
        ASSERT_GT(groups.size(), 3u);
        for (const auto& g : groups) EXPECT_EQ(g.size(), c.size);
        if (!c.logged.empty()) {
            EXPECT_GE(logCount(c.logged), 1);
        }
        // Neighbours differ in kind unless a globe took the middle.
        for (const auto& g : groups)
            for (std::size_t i = 1; i < g.size(); ++i)
                if (g[i].kind != "g95" && g[i - 1].kind != "g95") {
                    EXPECT_NE(g[i].kind, g[i - 1].kind);
                }
    }
    // A key "0" gives empty clusters that still move on: nothing hangs, and the build ends.
    const auto p = pack("", R"(, "cluster_n_p": {"0": 1})");
    EXPECT_TRUE(lamps(*build(DecorBuild::edison, *p, 800, kT, 1), *p, 1).empty());
}

TEST_F(EdisonBulbsTest, APreviewStartsWithAGlobe) {
    pack();
    const auto p = DecorPack::named("edison");
    ASSERT_TRUE(p);
    layers::Layer box;
    SeededRandom rng(3);
    ASSERT_TRUE(DecorBuild::build(*p, box, 150, kT, 31.5, 2, rng, 0));
    const auto groups = clusters(lamps(box, *p, 1));
    ASSERT_FALSE(groups.empty());
    const auto& first = groups.front();
    // size() / 2 is the middle lamp, or the right one of the middle pair: index 1 for two or three
    // lamps.
    EXPECT_EQ(first[first.size() / 2].kind, "g95");
}

TEST_F(EdisonBulbsTest, FilamentsBreatheLampsSwingStruggleAndGetNudgedAtTheirTimes) {
    const auto p = pack("", R"(, "cluster_n_p": {"3": 1})");
    // Built at time 100, which is where the sampling below starts. Clusters of three make sure
    // that a nudged lamp has neighbours.
    const auto box = build(DecorBuild::edison, *p, 700, kT, 1, 7, 100, fixedUniform(0.5));
    const auto list = lamps(*box, *p, 1);
    ASSERT_GT(list.size(), 10u);
    for (const Lamp& l : list) {
        double lo = 1, hi = 0;
        for (double t = 100; t < 111; t += 0.25) {
            // The flicker is added to the layer's own opacity of 1, so a contribution of -0.5
            // means half brightness.
            const double v = contribution(*l.lit, "flicker", "opacity", t) + 1;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_GE(lo, 0.5 - 1e-9);  // the breath stays within 0.5 … 1
        EXPECT_LE(hi, 1 + 1e-9);
        EXPECT_GT(hi - lo, 0.05);
        // The swing stays within 6.5° and moves.
        double swing = 0;
        for (double t = 100; t < 110.4; t += 0.2)
            swing = std::max(swing, std::fabs(contribution(*l.holder, "sway", "transform.rotation.z", t)));
        EXPECT_GT(swing, 0.02);
        // Rotations are in radians: 6.5° is about 0.113, and the lower bound of 0.02 is a little
        // over 1°.
        EXPECT_LE(swing, 6.5 * std::numbers::pi / 180 + 1e-9);
        EXPECT_TRUE(l.glow->animation("show"));
    }
    // A struggle: dark 0.25 s in, back at 0.5 s, dark again from 1.05 s to 1.35 s.
    const auto struggles = animated(box, "struggle");
    ASSERT_FALSE(struggles.empty());
    for (const auto& glow : struggles) {
        const auto* a = dynamic_cast<const layers::KeyframeAnimation*>(glow->animation("struggle").get());
        // keyTimes[1] is the fraction of a cycle at which the event begins, and the added 1 picks
        // the second cycle. With a begin of 100, a duration of 60 and a key time of 0.5 that is
        // 100 + 60 * 1.5 = 190.
        const double at = a->beginTime + a->duration * (1 + a->keyTimes[1]);
        // A contribution of -1 cancels the full opacity, so the lamp is dark; 0 leaves it as it
        // was.
        EXPECT_NEAR(contribution(*glow, "struggle", "opacity", at + 0.25), -1, 0.01);
        EXPECT_NEAR(contribution(*glow, "struggle", "opacity", at + 0.5), 0, 0.01);
        EXPECT_NEAR(contribution(*glow, "struggle", "opacity", at + 1.2), -1, 0.01);
        EXPECT_NEAR(contribution(*glow, "struggle", "opacity", at + 2.1), 0, 0.01);
    }
    // A nudge: the knocked lamp swings first, its neighbours 0.35 s later and half as far.
    const auto nudged = animated(box, "nudge");
    ASSERT_GE(nudged.size(), 2u);
    std::vector<std::pair<double, layers::LayerRef>> byStart;
    for (const auto& holder : nudged) {
        const auto* a = dynamic_cast<const layers::KeyframeAnimation*>(holder->animation("nudge").get());
        byStart.emplace_back(a->beginTime + a->duration * (1 + a->keyTimes[1]), holder);
    }
    std::sort(byStart.begin(), byStart.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The earliest start belongs to the lamp that was knocked, and the other times are measured
    // from it.
    const double knock = byStart.front().first;
    double peakKnocked = 0, peakOther = 0;
    for (const auto& [start, holder] : byStart) {
        if (std::fabs(start - knock) > 1) continue;  // another cluster's nudge
        // Checked for the neighbours too: nothing in the cluster moves before the knock.
        EXPECT_NEAR(contribution(*holder, "nudge", "transform.rotation.z", knock - 0.05), 0, 1e-9);
        double peak = 0;
        for (double u = 0; u < 2; u += 0.05)
            peak = std::max(peak, std::fabs(contribution(*holder, "nudge", "transform.rotation.z", knock + u)));
        // An exact comparison works here, as knock is a copy of one of these same values.
        if (start == knock) peakKnocked = std::max(peakKnocked, peak);
        else {
            EXPECT_NEAR(start - knock, 0.35, 1e-6);
            peakOther = std::max(peakOther, peak);
        }
    }
    EXPECT_GT(peakKnocked, 0.05);
    // 0.1047 radians is 6°.
    EXPECT_LT(peakKnocked, 0.1047);
    EXPECT_GT(peakOther, 0) << "a cluster of more than one lamp was nudged";
    // Half as far would be 0.5; the margin up to 0.6 allows for peaks that fall between two
    // samples.
    EXPECT_LT(peakOther, peakKnocked * 0.6);
}

// Gaps this negative would pull the next lamp back to or behind the last one, and the layout would
// never reach the end of the bar. A minimum step of 1 pt keeps it going.
TEST_F(EdisonBulbsTest, GapsThatWouldStopTheLayoutStillMoveOnAPointAtATime) {
    const auto p = pack("", R"(, "in_gap_pt": [-50, -50], "cluster_gap_pt": [-200, -100])");
    const auto box = build(DecorBuild::edison, *p, 100, kT, 1);
    const auto list = lamps(*box, *p, 1);
    ASSERT_FALSE(list.empty());
    // At 1 pt or more per lamp, a bar of 100 pt has room for about 100 of them.
    EXPECT_LE(list.size(), 100u);
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_GE(list[i].holder->position().x - list[i - 1].holder->position().x, 1 - 1e-9);
}

}  // namespace
}  // namespace tessaline::testing
