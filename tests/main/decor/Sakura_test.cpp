// The sakura branch, built from a small pack of its own through DecorBuild::build (so a narrow
// bar is a preview): tiles and twigs, the ambient petals, the breeze cycle with its flurry, and
// the shakes of single twigs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "main/decor/HangingDecor.h"
#include "platform/layers/AnimationGroup.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline::testing {
namespace {

// Puts a manifest together from JSON fragments. The twigs text lands inside an object and the
// motion text inside an array, so both are passed without their outer brackets, and an empty
// motion gives an empty list. The attachment points at 10, 40 and 70 are what the twig positions
// in the tests rest on.
std::string sakuraManifest(const std::string& twigs, const std::string& motion,
                           const std::string& tile = "100") {
    return R"({"px_per_pt": 3,
      "tiles": {"sprites": ["branch_a"], "tile_pt": )" + tile + R"(},
      "twigs": {)" + twigs + R"(},
      "motion": [)" + motion + R"(],
      "sprites": {
        "branch_a": {"file": "branch.png", "anchor": [0, 0.3],
                     "attach_pt": [{"x": 10, "y": 3}, {"x": 40, "y": 4}, {"x": 70, "y": 3}]},
        "twig_hero": {"file": "twig.png", "len_pt": 9, "below_pt": 15},
        "twig_a": {"file": "twig.png", "len_pt": 7, "below_pt": 11},
        "petal_a": {"file": "petal.png", "frames": 2, "centre_pt": [0, 0]},
        "petal_b": {"file": "petal.png", "frames": 2}
      }})";
}

const char* kTwigs = R"("fill_probability": 0.5, "weights": {"twig_a": 1})";
const char* kShake = R"({"type": "event", "what": "shake", "every_s": [30, 80]})";

// The keys must match the file names in the manifest, where both twigs share one image and both
// petals another. At 3 pixels per point the branch strip is 100 points long, the default tile
// length. The filled rectangle covers even the largest strip.
std::map<std::string, gfx::ImageRef> sakuraSprites() {
    const auto fill = [](gfx::BitmapContext& c, int) {
        c.setFillColor(gfx::Color::hex(0xf4a7b9));
        c.fillRect({0, 0, 300, 40});
    };
    return {{"branch.png", DecorTest::strip(1, 300, 18, fill)},
            {"twig.png", DecorTest::strip(1, 15, 36, fill)},
            {"petal.png", DecorTest::strip(2, 6, 6, fill)}};
}

// The fields stand in the order of the box's children, because build fills them by position.
struct SakuraBuilt {
    layers::LayerRef twigs, branch, petals;

    // Petals falling in the breeze loop (the twigs' gusts share its period) and the others.
    int loopPetals() const {
        // Needs at least one twig with a "gust0" animation, so it is not for previews, which have
        // no breezes. The durations are compared exactly: a petal belongs to the loop only if it
        // has the very same period.
        const double loop = twigs->sublayers().front()->animation("gust0")->duration;
        return static_cast<int>(std::count_if(petals->sublayers().begin(), petals->sublayers().end(),
            [loop](const auto& p) { return p->animation("fall")->duration == loop; }));
    }
};

class SakuraTest : public DecorTest {
  protected:
    void SetUp() override {
        DecorTest::SetUp();
        registerPackBuilder("sakura", DecorBuild::sakura);
    }
    // The pack is written first, then the registry is reset and the pack loaded, since one test
    // may build several manifests under the same id. The generator starts from the same seed each
    // time, so builds differ only by their arguments.
    SakuraBuilt build(const std::string& man, double W, double hang = 31.5) {
        writePack("sakura", man, sakuraSprites());
        DecorPack::resetForTesting();
        const auto pack = DecorPack::named("sakura");
        EXPECT_TRUE(pack && pack->complete);
        auto box = std::make_shared<layers::Layer>();
        SeededRandom rng(7);
        EXPECT_TRUE(DecorBuild::build(*pack, *box, W, 40, hang, 2, rng, 100));
        const auto& s = box->sublayers();
        EXPECT_EQ(s.size(), 3u);
        // With any other number of children an empty result is returned, so that nothing is read
        // past the end of the list.
        return s.size() == 3 ? SakuraBuilt{s[0], s[1], s[2]} : SakuraBuilt{};
    }
};

// The loop holds 3 * 5 * 8 + 12 = 132 petals. What is left over is ambient: four of them, although
// one per hundred points would make only three here.
TEST_F(SakuraTest, AThreeHundredPointBarGetsFourAmbientPetalsAndAFlurryOfTwelve) {
    const SakuraBuilt b = build(sakuraManifest(kTwigs, ""), 300);
    ASSERT_FALSE(b.twigs->sublayers().empty());
    const int loop = b.loopPetals();
    EXPECT_EQ(loop, 3 * 5 * 8 + 12);  // three breezes shake 5 twigs of 8 petals, then the flurry
    EXPECT_EQ(static_cast<int>(b.petals->sublayers().size()) - loop, 4);
    // The keys are compared as a whole list, so a missing gust, an extra animation or another
    // order fails.
    for (const auto& twig : b.twigs->sublayers())
        EXPECT_EQ(twig->animationKeys(), (std::vector<std::string>{"sway", "gust0", "gust1", "gust2"}));
}

TEST_F(SakuraTest, AWideBarGetsAPetalPerHundredPointsAndALargerFlurry) {
    const SakuraBuilt b = build(sakuraManifest(kTwigs, ""), 1440);
    const int loop = b.loopPetals();
    // The breezes shed the same 120 petals as on the short bar; only the flurry grows with the
    // width, from 12 to 36.
    EXPECT_EQ(loop, 120 + 36);
    EXPECT_EQ(static_cast<int>(b.petals->sublayers().size()) - loop, 15);
}

// loopPetals cannot be used here, as there is no gust to take the period from, so the petals are
// counted in total.
TEST_F(SakuraTest, APreviewHasNoBreezesButKeepsItsAmbientPetalsAndShakes) {
    const SakuraBuilt b = build(sakuraManifest(kTwigs, kShake), 150);  // 150 pt at k = 1: a preview
    ASSERT_FALSE(b.twigs->sublayers().empty());
    int shaking = 0;
    for (const auto& twig : b.twigs->sublayers()) {
        EXPECT_EQ(twig->animation("gust0"), nullptr);
        if (twig->animation("shake")) ++shaking;
    }
    EXPECT_EQ(shaking, 1);                               // one slot on a short bar
    EXPECT_EQ(b.petals->sublayers().size(), 4u + 4u);   // 4 ambient, 4 from the shake
    // The first hero twig grows at the first attachment point at or past 14 pt.
    const auto& first = b.twigs->sublayers().front();
    // The attachment point at 10 comes too early, so the one at 40 is taken, which lies inside the
    // range up to 44.
    EXPECT_GE(first->position().x, 14);
    EXPECT_LT(first->position().x, 14 + 30 + 1e-9);
}

// Even with every gap at the accepted maximum of 280 points, seven twigs fit on 2000 points, so
// six is a modest floor that makes the loop below compare real gaps.
TEST_F(SakuraTest, WithoutWeightsOnlyHeroTwigsGrowEveryOneHundredTwentyToTwoHundredFiftyPoints) {
    const SakuraBuilt b = build(sakuraManifest(R"("fill_probability": 1)", ""), 2000);
    const auto& twigs = b.twigs->sublayers();
    ASSERT_GE(twigs.size(), 6u);
    for (std::size_t i = 1; i < twigs.size(); ++i) {
        const double gap = twigs[i]->position().x - twigs[i - 1]->position().x;
        EXPECT_GE(gap, 120);
        EXPECT_LE(gap, 250 + 30);  // the next attachment point lies up to 30 pt past the position
    }
}

// The first manifest has an interval but the type "sway", which shows that the type decides and
// not the presence of "every_s".
TEST_F(SakuraTest, OnlyAnEventEntryShakesAndNeverMoreSlotsThanTwigs) {
    const SakuraBuilt quiet =
        build(sakuraManifest(kTwigs, R"({"type": "sway", "every_s": [1, 2]})"), 600);
    for (const auto& twig : quiet.twigs->sublayers()) EXPECT_EQ(twig->animation("shake"), nullptr);

    // Only heroes on a 300 pt bar, and a wide one: two slots each.
    for (const double W : {300.0, 1440.0}) {
        const SakuraBuilt b = build(sakuraManifest(R"("weights": {})", kShake), W);
        int shaking = 0;
        for (const auto& twig : b.twigs->sublayers()) shaking += twig->animation("shake") ? 1 : 0;
        EXPECT_GE(shaking, 1) << W;
        // The upper bound is the smaller of two slots and the number of twigs, so a bar with a
        // single twig may have only one shaking.
        EXPECT_LE(shaking, std::min<int>(2, static_cast<int>(b.twigs->sublayers().size()))) << W;
    }
}

TEST_F(SakuraTest, ATileTooShortToAdvanceFallsBackToItsDefaultWithOneLogLine) {
    const SakuraBuilt b = build(sakuraManifest(kTwigs, "", "0.2"), 1440);
    EXPECT_EQ(logCount("decor sakura: tiles.tile_pt 0.200000 pt is below 10 pt, using 480"), 1);
    const auto& tiles = b.branch->sublayers();
    ASSERT_GE(tiles.size(), 3u);
    // Neighbouring tiles overlap by half a point, so 480 gives a step of 479.5. With the same
    // overlap a tile of 0.2 points would step by -0.3 and never reach the end of the bar.
    for (std::size_t i = 1; i < tiles.size(); ++i)
        EXPECT_NEAR(tiles[i]->position().x - tiles[i - 1]->position().x, 479.5, 1e-9);
}

// Twig positions are listed before branch positions in both builds, so the vectors match only if
// the counts and every place agree. Petals are left out of the comparison.
TEST_F(SakuraTest, TheBranchAndTwigsAreTheSameOnEveryBuild) {
    const auto places = [](const SakuraBuilt& b) {
        std::vector<gfx::Point> out;
        for (const auto& l : b.twigs->sublayers()) out.push_back(l->position());
        for (const auto& l : b.branch->sublayers()) out.push_back(l->position());
        return out;
    };
    EXPECT_EQ(places(build(sakuraManifest(kTwigs, kShake), 900)),
              places(build(sakuraManifest(kTwigs, kShake), 900)));
}

}  // namespace
}  // namespace tessaline::testing
