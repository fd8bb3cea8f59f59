// The bunting, built from a small pack of its own: the rope's spans, the pennants and pom-poms
// along them, the rosettes at the joints, and the wind (sway, gust, squall) on each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "main/decor/HangingDecor.h"
#include "main/infra/Log.h"
#include "platform/layers/KeyframeAnimation.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline::testing {
namespace {

// Builds the bunting into a bare layer from a pack written for the test, then reads the outcome
// back from the layer tree. The manifest and sprite helpers supply the pack, build() loads it and
// splits the result into its four layers, and the other helpers turn layers into degrees, seconds,
// runs of pennants or plain text. Expected joint counts follow from the width: 8 k is kept free at
// each end, and the rest is divided by the mean span of 142.5 and rounded. Angles in key frames
// are radians, and y grows upwards.
constexpr double kDeg = std::numbers::pi / 180;

// Both arguments are pasted in as raw JSON: `placement` is the inside of an object, key-value
// pairs without braces, and `motion` the inside of an array, so its empty default means a manifest
// with no motions.
std::string buntingManifest(const std::string& placement, const std::string& motion = "") {
    return R"({"px_per_pt": 3,
      "wire": {"end_y_pt": 1.8, "span_pt": [115, 170],
               "strokes": [{"color": "#7d6b52", "width_pt": 0.9}, {"color": "#eadfc8", "width_pt": 0.4}]},
      "placement": {)" + placement + R"(},
      "motion": [)" + motion + R"(],
      "sprites": {
        "pennant_a": {"file": "pennant.png", "frames": 2, "class": "main"},
        "pennant_b": {"file": "pennant.png", "frames": 2, "class": "main"},
        "pennant_c": {"file": "pennant.png", "frames": 2, "class": "main"},
        "pom_red": {"file": "pom.png"},
        "pom_teal": {"file": "pom.png"},
        "rosette": {"file": "rosette.png", "frames": 2, "anchor": [0.5, 0.5]}
      }})";
}

// The keys must match the manifest's "file" entries, and the first number of each strip its
// "frames" (one where the manifest gives none). The fill ignores the frame index, and its 30 by 36
// rectangle also covers the smaller sprites.
std::map<std::string, gfx::ImageRef> buntingSprites() {
    const auto fill = [](gfx::BitmapContext& c, int) {
        c.setFillColor(gfx::Color::hex(0xd8343a));
        c.fillRect({0, 0, 30, 36});
    };
    return {{"pennant.png", DecorTest::strip(2, 30, 36, fill)},
            {"pom.png", DecorTest::strip(1, 12, 12, fill)},
            {"rosette.png", DecorTest::strip(2, 18, 18, fill)}};
}

struct Groups {
    layers::LayerRef rope, poms, pennants, rosettes;
};

class BuntingTest : public DecorTest {
  protected:
    // The pack is written first and the loaded ones are reset before named() asks for it, so that
    // a second build in the same test gets its own manifest. The 40 is the height at which the
    // rosettes hang, and the 100 is the time gustPeak() counts from. pack_ and box_ are replaced
    // on each call.
    Groups build(const std::string& man, double W, double k = 1, std::uint64_t seed = 99) {
        writePack("bunting", man, buntingSprites());
        DecorPack::resetForTesting();
        pack_ = DecorPack::named("bunting");
        EXPECT_TRUE(pack_ && pack_->complete);
        box_ = std::make_shared<layers::Layer>();
        SeededRandom rng(seed);
        DecorBuild::bunting(*pack_, *box_, W, 40, k, 2, rng, 100);
        // The order of the sublayers is what gives each group its meaning here; with any number
        // but four the test fails and the groups stay empty.
        const auto& s = box_->sublayers();
        EXPECT_EQ(s.size(), 4u);
        return s.size() == 4 ? Groups{s[0], s[1], s[2], s[3]} : Groups{};
    }

    std::shared_ptr<DecorPack> pack_;
    layers::LayerRef box_;
};

// A missing or differently typed animation is recorded as a failure, and the static empty one
// gives the caller a valid reference; peakDeg() then returns 0.
const layers::KeyframeAnimation& anim(const layers::Layer& layer, const std::string& key) {
    const auto* a = dynamic_cast<const layers::KeyframeAnimation*>(layer.animation(key).get());
    static const layers::KeyframeAnimation none;
    EXPECT_NE(a, nullptr) << key;
    return a ? *a : none;
}

// The largest swing to either side, in degrees: a key frame of -0.096 radians counts as about 5.5.
double peakDeg(const layers::KeyframeAnimation& a) {
    double most = 0;
    for (const auto& v : a.values) most = std::max(most, std::fabs(layers::asNumber(v)) / kDeg);
    return most;
}

// Everything a build laid out, as text: places, sizes, turns and the animations' timing.
std::string describe(const layers::Layer& layer) {
    // Numbers are printed with the stream's default six significant digits, so finer differences
    // do not show in the text.
    std::ostringstream out;
    out << layer.position().x << "," << layer.position().y << " " << layer.bounds().width() << "x"
        << layer.bounds().height() << " t" << layer.transform().affine().b;
    for (const auto& [key, a] : layer.animations()) {
        out << " " << key << "@" << a->beginTime << "/" << a->duration;
        if (const auto* k = dynamic_cast<const layers::KeyframeAnimation*>(a.get()))
            for (const auto& v : k->values)
                if (const double* d = std::get_if<double>(&v)) out << ";" << *d;
    }
    out << "\n";
    // Children follow their parent in sublayer order, so a changed stacking order changes the text
    // too.
    for (const auto& sub : layer.sublayers()) out << describe(*sub);
    return out.str();
}

// Seconds after 100 (modulo the cycle) at which the gust's bump peaks on the layer: the time of
// its largest key frame.
double gustPeak(const layers::Layer& layer) {
    const auto& gust = anim(layer, "gust");
    std::size_t best = 0;
    for (std::size_t i = 0; i < gust.values.size(); ++i)
        if (layers::asNumber(gust.values[i]) > layers::asNumber(gust.values[best])) best = i;
    // Key times are fractions of the duration, hence the product. Among equal peaks the first one
    // counts.
    const double at = gust.beginTime + gust.keyTimes[best] * gust.duration;
    // fmod keeps the sign of its first argument, so ten cycles are added for animations that began
    // before 100. With a cycle of 8 and a peak at 95, 95 - 100 + 80 = 75 leaves 3.
    return std::fmod(at - 100 + 10 * gust.duration, gust.duration);
}

// The placement most tests share. Its pitch range is the same as the fallback range named in the
// log lines further down.
const char* kDefaults = R"("pitch_pt": [12.8, 14.6], "pom_every_n_pennants": [3, 6],
    "pom_extra_gap_pt": 6, "first_last_margin_pt": 9, "scale_jitter": [0.96, 1.04])";

TEST_F(BuntingTest, TheSamePackWidthAndSeedHangTheSameBuntingEveryTime) {
    const std::string first = describe(*[&] {
        build(buntingManifest(kDefaults), 900);
        return box_;
    }());
    const std::string again = describe(*[&] {
        build(buntingManifest(kDefaults), 900);
        return box_;
    }());
    EXPECT_EQ(first, again);
    // Only the seed differs, 100 instead of 99. That the text changes shows that describe() does
    // catch the drawn values, so the equality above means something.
    build(buntingManifest(kDefaults), 900, 1, 100);
    EXPECT_NE(describe(*box_), first);
}

TEST_F(BuntingTest, RopeRosettesPennantsAndPomPomsHangInTheirOwnLayers) {
    const Groups g = build(buntingManifest(kDefaults), 900);
    EXPECT_EQ(g.rope->sublayers().size(), 2u);  // one shape per stroke
    // (900 − 16) / 142.5 ≈ 6.2: six spans, seven joints.
    EXPECT_EQ(g.rosettes->sublayers().size(), 7u);
    EXPECT_GT(g.pennants->sublayers().size(), 50u);
    EXPECT_GT(g.poms->sublayers().size(), 6u);
    double lastX = 0;
    for (const auto& r : g.rosettes->sublayers()) {
        EXPECT_DOUBLE_EQ(r->position().y, 40);
        // Strictly left to right; after the loop lastX holds the last joint, which is checked
        // against 900 - 8 = 892.
        EXPECT_GT(r->position().x, lastX);
        lastX = r->position().x;
    }
    EXPECT_NEAR(g.rosettes->sublayers().front()->position().x, 8, 1e-9);
    EXPECT_NEAR(lastX, 892, 1e-9);
    for (const auto& p : g.pennants->sublayers()) {
        // The 1.8 is the manifest's wire.end_y_pt: pennants hang at or below 40 - 1.8 = 38.2.
        EXPECT_LT(p->position().y, 40 - 1.8 + 1e-9);
        // The whole list is compared, so an extra key or another order fails as well. Pom-poms
        // have no "strip", their sprites having a single frame, and rosettes have no "squall".
        EXPECT_EQ(p->animationKeys(), (std::vector<std::string>{"strip", "sway", "gust", "squall"}));
    }
    for (const auto& p : g.poms->sublayers())
        EXPECT_EQ(p->animationKeys(), (std::vector<std::string>{"sway", "gust", "squall"}));
    for (const auto& r : g.rosettes->sublayers())
        EXPECT_EQ(r->animationKeys(), (std::vector<std::string>{"strip", "sway", "gust"}));
}

TEST_F(BuntingTest, TheGustReachesAPennantAtXByFiveHundredTwentyKTwoSecondsAfterXZero) {
    for (const double k : {1.0, 0.6}) {
        const Groups g = build(buntingManifest(kDefaults), 900, k);
        const auto& pennants = g.pennants->sublayers();
        const double cycle = anim(*pennants.front(), "gust").duration;
        EXPECT_GE(cycle, 7);
        EXPECT_LE(cycle, 9.5);
        // Seconds after x = 0 at which the gust reaches the first pennant.
        const double x0 = pennants.front()->position().x;
        // The gust travels 260 k points a second. Taking the first pennant's own delay off its
        // peak gives the moment at x = 0, from which the other pennants are then predicted.
        const double zero = gustPeak(*pennants.front()) - x0 / (260 * k);
        for (const auto& p : pennants) {
            const double x = p->position().x;
            // Two cycles are added to keep the argument of fmod positive when the gust's peak
            // wraps round. At 900 wide and k 0.6 the delay stays under 900 / 156 ≈ 5.8 s, less
            // than the shortest cycle of 7 s.
            const double lag = std::fmod(gustPeak(*p) - zero + 2 * cycle, cycle);
            EXPECT_NEAR(lag, std::fmod(x / (260 * k), cycle), 1e-9) << x;
        }
        // At x = 520 k that is 2 s: the pennant nearest there tips 2 s (give or take its
        // distance from 520 k) after x = 0.
        const auto near = *std::min_element(pennants.begin(), pennants.end(), [&](auto& a, auto& b) {
            return std::fabs(a->position().x - 520 * k) < std::fabs(b->position().x - 520 * k);
        });
        const double lag = std::fmod(gustPeak(*near) - zero + 2 * cycle, cycle);
        // No pennant need stand exactly at 520 k, so the offset is worked in: one at 526 with k =
        // 1 is expected after 2 + 6 / 260 ≈ 2.02 s.
        EXPECT_NEAR(lag, 2 + (near->position().x - 520 * k) / (260 * k), 1e-9);
    }
}

TEST_F(BuntingTest, TheSwayIsAtLeastFivePointFiveDegreesAndAManifestMayRaiseIt) {
    struct Case {
        const char* motion;
        double pennant, pom;
    };
    // A manifest's 2.2 degrees is lifted to 5.5, no sway at all gives the same, and 8 is kept
    // although the entry is second in the list. Pom-poms swing 0.6 times as far: 3.3 and 4.8.
    const Case cases[] = {
        {R"({"type": "sway", "deg": 2.2, "period_s": 2.5})", 5.5, 3.3},
        {"", 5.5, 3.3},
        {R"({"type": "flutter"}, {"type": "sway", "deg": 8, "period_s": 2})", 8, 4.8},
    };
    for (const Case& c : cases) {
        const Groups g = build(buntingManifest(kDefaults, c.motion), 900);
        for (const auto& p : g.pennants->sublayers()) {
            EXPECT_LE(peakDeg(anim(*p, "sway")), c.pennant + 1e-9) << c.motion;
            // Each peak may fall short of the full swing by a tenth, so 4.95 to 5.5 degrees passes
            // in the first case.
            EXPECT_GE(peakDeg(anim(*p, "sway")), 0.9 * c.pennant) << c.motion;
        }
        for (const auto& p : g.poms->sublayers()) {
            EXPECT_LE(peakDeg(anim(*p, "sway")), c.pom + 1e-9) << c.motion;
            EXPECT_GE(peakDeg(anim(*p, "sway")), 0.9 * c.pom) << c.motion;
        }
    }
}

// Pennants hung before each pom-pom, span by span (a span starts at a rosette).
std::vector<std::vector<int>> runs(const Groups& g) {
    std::vector<double> joints, poms, pennants;
    for (const auto& l : g.rosettes->sublayers()) joints.push_back(l->position().x);
    for (const auto& l : g.poms->sublayers()) poms.push_back(l->position().x);
    for (const auto& l : g.pennants->sublayers()) pennants.push_back(l->position().x);
    std::vector<std::vector<int>> out;
    for (std::size_t s = 0; s + 1 < joints.size(); ++s) {
        std::vector<int> span;
        int count = 0;
        std::vector<std::pair<double, bool>> items;
        // Spans are half open, so a piece exactly at a joint belongs to the span on its right and
        // is counted once.
        for (double x : pennants) if (x >= joints[s] && x < joints[s + 1]) items.push_back({x, false});
        for (double x : poms) if (x >= joints[s] && x < joints[s + 1]) items.push_back({x, true});
        // Pairs sort by x and then false before true, so a pennant level with a pom-pom is counted
        // before it.
        std::sort(items.begin(), items.end());
        for (const auto& [x, pom] : items) {
            if (!pom) { ++count; continue; }
            // A run is noted only when a pom-pom ends it. Four pennants, a pom-pom, three, a
            // pom-pom and two more give {4, 3}; the last two are dropped, and the count starts
            // afresh on the next span.
            span.push_back(count);
            count = 0;
        }
        out.push_back(span);
    }
    return out;
}

TEST_F(BuntingTest, APomPomFollowsTheDrawnNumberOfPennantsOnEverySpan) {
    const Groups drawn = build(buntingManifest(kDefaults), 1400);
    int poms = 0;
    for (const auto& span : runs(drawn))
        for (int n : span) {
            EXPECT_GE(n, 3);
            EXPECT_LE(n, 6);
            ++poms;
        }
    EXPECT_GT(poms, 10);
    // A list of one number leaves nothing to draw, and an empty list falls back to 4 as well.
    for (const char* every : {R"("pom_every_n_pennants": [4])", R"("pom_every_n_pennants": [])"}) {
        const Groups fixed = build(buntingManifest(every), 1400);
        for (const auto& span : runs(fixed))
            for (int n : span) EXPECT_EQ(n, 4) << every;
    }
}

TEST_F(BuntingTest, ASpanShorterThanItsMarginsGetsNoPennantsButKeepsItsRosettes) {
    // Each span is 284 / 2 = 142 long, less than the two margins of 100 together, so no room is
    // left for pennants.
    const Groups g = build(buntingManifest(R"("first_last_margin_pt": 100)"), 300);
    EXPECT_TRUE(g.pennants->sublayers().empty());
    EXPECT_TRUE(g.poms->sublayers().empty());
    EXPECT_EQ(g.rosettes->sublayers().size(), 3u);  // (300 − 16) / 142.5 ≈ 2 spans
}

TEST_F(BuntingTest, ANarrowBoxStillGetsOneSpanOfThirtyKFromEightK) {
    for (const double k : {1.0, 0.5}) {
        // A box 20 k wide has only 4 k left between its ends, so the span is held at 30 k: joints
        // at 8 and 38 for k = 1, at 4 and 19 for k = 0.5.
        const Groups g = build(buntingManifest(kDefaults), 20 * k, k);
        ASSERT_EQ(g.rosettes->sublayers().size(), 2u);
        EXPECT_NEAR(g.rosettes->sublayers()[0]->position().x, 8 * k, 1e-9);
        EXPECT_NEAR(g.rosettes->sublayers()[1]->position().x, 38 * k, 1e-9);  // past the box
    }
}

TEST_F(BuntingTest, LengthsThatCannotAdvanceFallBackToTheDefaultsWithOneLogLine) {
    struct Case {
        const char* placement;
        const char* log;
    };
    // The range is replaced as a whole once its low end is under 1 pt: in -3 ... 5 the usable 5 is
    // not kept either.
    const Case cases[] = {
        {R"("pitch_pt": 0)", "decor bunting: placement.pitch_pt 0 ... 0 pt is below 1 pt, using 12.8 ... 14.6"},
        {R"("pitch_pt": [-3, 5])", "decor bunting: placement.pitch_pt -3 ... 5 pt is below 1 pt, using 12.8 ... 14.6"},
    };
    for (const Case& c : cases) {
        Log::reloadForTesting();
        const Groups g = build(buntingManifest(c.placement), 600);
        EXPECT_EQ(logCount(c.log), 1) << c.placement;
        const auto& p = g.pennants->sublayers();
        ASSERT_GT(p.size(), 10u);
        for (std::size_t i = 1; i < p.size(); ++i) {
            const double gap = p[i]->position().x - p[i - 1]->position().x;
            // Only neighbours less than 20 apart are held to the low end of the range, as wider
            // gaps, such as those across a joint, say nothing about the pitch. Had the 5 of the
            // second case been used, its steps would fail here.
            if (gap > 0 && gap < 20) {
                EXPECT_GE(gap, 12.8 - 1e-9) << c.placement;
            }
        }
    }
    Log::reloadForTesting();
    const std::string zeroSpan = buntingManifest(kDefaults);
    std::string bad = zeroSpan;
    // The text replaced is exactly ten characters long and must match the span written in
    // buntingManifest(), so the two have to change together.
    bad.replace(bad.find("[115, 170]"), 10, "[0, 0]");
    const Groups g = build(bad, 600);
    EXPECT_EQ(logCount("decor bunting: wire.span_pt 0 ... 0 pt is below 1 pt, using 115 ... 170"), 1);
    EXPECT_EQ(g.rosettes->sublayers().size(), 5u);  // (600 − 16) / 142.5 ≈ 4 spans
}

}  // namespace
}  // namespace tessaline::testing
