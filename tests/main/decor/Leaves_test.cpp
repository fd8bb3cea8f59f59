// The autumn leaves, built from a small pack of their own through DecorBuild::build (so a narrow
// bar is a preview): the twine and its hanging leaves with accents between runs of main leaves,
// and what falls: leaves letting go, drifting leaves, resting leaves, fronts and a flurry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "main/decor/HangingDecor.h"
#include "platform/layers/KeyframeAnimation.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline::testing {
namespace {

// The two constants are bare entries for the manifest's motion list, so a test can pass one alone
// or join both with a comma.
const char* kGust = R"({"what": "gust", "every_s": [35, 80]})";
const char* kLetsGo = R"({"what": "leaf lets go", "every_s": [25, 60]})";

// Both arguments are spliced in without their outer brackets: motion lands inside [ ] and
// placement inside { }, so the default empty placement still gives a valid empty object. The ten
// sprites share three picture files, whose names must match the keys of leafSprites.
std::string leavesManifest(const std::string& motion, const std::string& placement = "") {
    return R"({"px_per_pt": 3,
      "wire": {"end_y_pt": 1.2, "span_pt": [125, 175], "sag_pt": [4, 6.5],
               "strokes": [{"color": "#6b5232", "width_pt": 0.9}]},
      "placement": {)" + placement + R"(},
      "motion": [)" + motion + R"(],
      "sprites": {
        "maple_red": {"file": "leaf.png", "class": "main"},
        "oak_rust": {"file": "leaf.png", "class": "main"},
        "birch_gold": {"file": "leaf.png", "class": "main"},
        "birch_yellow": {"file": "accent.png"},
        "acorns": {"file": "accent.png"},
        "berries": {"file": "accent.png"},
        "maple_hero": {"file": "leaf.png", "frames": 1},
        "tack": {"file": "accent.png", "anchor": [0.5, 0.5]},
        "fall_maple_gold": {"file": "fall.png", "frames": 2, "centre_pt": [3, 3]},
        "fall_oak_ochre": {"file": "fall.png", "frames": 2, "centre_pt": [3]}
      }})";
}

std::map<std::string, gfx::ImageRef> leafSprites() {
    const auto fill = [](gfx::BitmapContext& c, int) {
        c.setFillColor(gfx::Color::hex(0xc2470f));
        c.fillRect({0, 0, 40, 40});
    };
    return {{"leaf.png", DecorTest::strip(1, 24, 30, fill)},
            {"accent.png", DecorTest::strip(1, 12, 12, fill)},
            {"fall.png", DecorTest::strip(2, 18, 18, fill)}};
}

// The fields stand in the order of the box's sublayers, because build fills them by position; a
// change in the builder's layer order has to be repeated here.
struct Built {
    layers::LayerRef twine, accents, leaves, heroes, tacks, falling;

    // The falling layer's leaves by role: those under "rest", and the others grouped by the
    // period they fall in.
    int resting() const {
        return static_cast<int>(std::count_if(falling->sublayers().begin(), falling->sublayers().end(),
                                              [](const auto& l) { return l->animation("rest") != nullptr; }));
    }
    // Grouping compares the durations as exact doubles, so leaves count as one group only when
    // they were given the very same period. A leaf without a "fall" animation is left out.
    std::map<double, int> fallPeriods() const {
        std::map<double, int> out;
        for (const auto& l : falling->sublayers())
            if (const auto a = l->animation("fall")) ++out[a->duration];
        return out;
    }
};

class LeavesTest : public DecorTest {
  protected:
    // The builder is registered under the name that build writes the pack under, which is how
    // DecorBuild::build finds it.
    void SetUp() override {
        DecorTest::SetUp();
        registerPackBuilder("leaves", DecorBuild::leaves);
    }
    // The pack is written first, then the loaded packs are reset, then it is loaded by name, so
    // that each test gets its own manifest. The fixed seed 11 repeats the same draws on every run.
    // The checks are EXPECT because a gtest ASSERT cannot be used in a function that returns a
    // value, and the size test before the return keeps the six indexes in range.
    Built build(const std::string& man, double W) {
        writePack("leaves", man, leafSprites());
        DecorPack::resetForTesting();
        const auto pack = DecorPack::named("leaves");
        EXPECT_TRUE(pack && pack->complete);
        auto box = std::make_shared<layers::Layer>();
        SeededRandom rng(11);
        EXPECT_TRUE(DecorBuild::build(*pack, *box, W, 40, 31.5, 2, rng, 100));
        const auto& s = box->sublayers();
        EXPECT_EQ(s.size(), 6u);
        return s.size() == 6 ? Built{s[0], s[1], s[2], s[3], s[4], s[5]} : Built{};
    }
};

TEST_F(LeavesTest, AThreeHundredPointBarGetsFourDriftingLeavesAndAFlurryOfTen) {
    const Built b = build(leavesManifest(kGust), 300);
    // Without a "lets go" entry the falling layer holds the drifting leaves, the gust cycle's
    // fronts (2 × 12) and flurry, and the resting leaves that found a span.
    const auto periods = b.fallPeriods();
    // The gust cycle's period is drawn, so it is recognised by its crowd: 24 front leaves and 10
    // of the flurry share it, while the drifting leaves are four in all and cannot outnumber them.
    const auto loop = std::max_element(periods.begin(), periods.end(),
                                       [](auto& x, auto& y) { return x.second < y.second; });
    EXPECT_EQ(loop->second, 24 + 10);
    EXPECT_GE(loop->first, 24);
    EXPECT_LE(loop->first, 36);
    int others = 0;
    for (const auto& [period, count] : periods)
        if (period != loop->first) others += count;
    EXPECT_EQ(others, 4);
    EXPECT_LE(b.resting(), 2);
    // The layers' own opacity is zero, so a falling leaf shows only while an animation raises it.
    for (const auto& l : b.falling->sublayers()) EXPECT_DOUBLE_EQ(l->opacity(), 0);
}

// The manifest asks for both motions, yet the single falling layer belongs to the leaf that lets
// go. Its hung original carries "gone" and may be a main leaf or an accent, so both groups are
// counted.
TEST_F(LeavesTest, APreviewDropsNothingLooseButHungLeavesStillLetGo) {
    const Built b = build(leavesManifest(std::string(kGust) + "," + kLetsGo), 150);
    EXPECT_EQ(b.resting(), 0);
    ASSERT_EQ(b.falling->sublayers().size(), 1u);  // one slot on a short bar, and its copy
    int gone = 0;
    for (const auto& l : b.leaves->sublayers()) gone += l->animation("gone") ? 1 : 0;
    for (const auto& l : b.accents->sublayers()) gone += l->animation("gone") ? 1 : 0;
    EXPECT_EQ(gone, 1);
}

TEST_F(LeavesTest, AHungLeafStaysAwayTwentyToFortySecondsAndComesBackLater) {
    const Built b = build(leavesManifest(std::string(kGust) + "," + kLetsGo), 1440);
    int seen = 0;
    for (const auto& group : {b.leaves, b.accents})
        for (const auto& l : group->sublayers()) {
            // The cast also gives null for a leaf without the animation, which skips the leaves
            // that no slot drew.
            const auto* gone = dynamic_cast<const layers::KeyframeAnimation*>(l->animation("gone").get());
            if (gone == nullptr) continue;
            ++seen;
            ASSERT_EQ(gone->values.size(), 6u);
            EXPECT_TRUE(gone->additive);
            const double period = gone->duration;
            // Key times are fractions of the period, so their gap is scaled back to seconds: with
            // a period of 60 s, keys at 0.3 and 0.7 give 24 s, and 24.15 s with the added 0.15.
            const double away = (gone->keyTimes[3] - gone->keyTimes[2]) * period + 0.15;
            EXPECT_GE(away, 20 - 1e-6);
            EXPECT_LE(away, 40 + 1e-6);
            // The period has to leave time on the wire as well: an absence of 20 s needs at least
            // 1.4 × 23.2 = 32.48 s, and one of 40 s at least 60.48 s.
            EXPECT_GE(period, 1.4 * (away + 3.2) - 1e-6);
        }
    EXPECT_GE(seen, 1);
    EXPECT_LE(seen, 2);  // two slots, which may draw the same leaf
}

TEST_F(LeavesTest, AnAccentFollowsEveryTwoToFourMainLeavesOnEverySpan) {
    const Built b = build(leavesManifest(kGust), 2000);
    // Neighbouring tacks bound a span, so n tacks make n − 1 spans. The positions are not sorted
    // here, so the test relies on the tacks being added from left to right.
    std::vector<double> joints;
    for (const auto& t : b.tacks->sublayers()) joints.push_back(t->position().x);
    ASSERT_GE(joints.size(), 10u);
    int accents = 0;
    for (std::size_t s = 0; s + 1 < joints.size(); ++s) {
        // Main leaves and accents live in separate layers, so their order along the span is
        // rebuilt by sorting on x, with the flag telling them apart.
        std::vector<std::pair<double, bool>> items;
        for (const auto& l : b.leaves->sublayers())
            if (l->position().x > joints[s] && l->position().x < joints[s + 1])
                items.push_back({l->position().x, false});
        for (const auto& l : b.accents->sublayers())
            if (l->position().x > joints[s] && l->position().x < joints[s + 1])
                items.push_back({l->position().x, true});
        std::sort(items.begin(), items.end());
        // The count starts afresh on each span and after each accent. Leaves behind a span's last
        // accent are not checked, as the span may end in the middle of a run.
        int run = 0;
        for (const auto& [x, accent] : items) {
            if (!accent) {
                ++run;
                continue;
            }
            EXPECT_GE(run, 2) << x;
            EXPECT_LE(run, 4) << x;
            run = 0;
            ++accents;
        }
    }
    EXPECT_GT(accents, 10);
    EXPECT_EQ(b.heroes->sublayers().size(), joints.size() - 1);  // one hero maple per span
}

TEST_F(LeavesTest, HangingLeavesSwayAndTipOneAfterTheOtherInTheGust) {
    const Built b = build(leavesManifest(kGust), 900);
    const auto& leaves = b.leaves->sublayers();
    ASSERT_GT(leaves.size(), 20u);
    // Each leaf is compared with the one before it in the layer, so the check starts at the
    // second.
    for (std::size_t i = 1; i < leaves.size(); ++i) {
        const auto& a = *leaves[i - 1];
        const auto& c = *leaves[i];
        EXPECT_EQ(c.animationKeys(), (std::vector<std::string>{"sway", "gust"}));
        const double period = c.animation("gust")->duration;
        // Adding a period before fmod keeps the dividend from going negative when the later leaf's
        // begin time has wrapped, since fmod keeps the sign of its dividend. The gust travels 240
        // pt a second, so leaves 18 pt apart should differ by 0.075 s.
        const double lag = std::fmod(c.animation("gust")->beginTime - a.animation("gust")->beginTime + period, period);
        EXPECT_NEAR(lag, std::fmod((c.position().x - a.position().x) / 240, period), 1e-9);
    }
}

TEST_F(LeavesTest, APitchThatCannotAdvanceFallsBackToItsDefaultWithOneLogLine) {
    const Built b = build(leavesManifest(kGust, R"("pitch_pt": [0, 0])"), 600);
    EXPECT_EQ(logCount("decor leaves: placement.pitch_pt 0 ... 0 pt is below 1 pt, using 15 ... 20"), 1);
    // The bounds are loose because the pitch is drawn: 600 pt at the narrowest default pitch of 15
    // pt makes 40 places, and accents come between the main leaves.
    EXPECT_GT(b.leaves->sublayers().size(), 10u);
    EXPECT_LT(b.leaves->sublayers().size(), 40u);
}

}  // namespace
}  // namespace tessaline::testing
