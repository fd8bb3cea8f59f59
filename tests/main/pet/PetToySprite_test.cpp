// Building a toy from its folder and drawing it: the record a manifest leads to, the values
// that fall back to their defaults, file names that would leave the folder, the frame shown
// for a rolling angle, the settle rock, the air strip and the shadow.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/pet/PetToy.h"
#include "main/pet/PetToyArt.h"
#include "main/pet/TangleOverlay.h"
#include "tests/main/pet/ToyFixture.h"

namespace tessaline::testing {
namespace {

using Kind = PetToyKind;
constexpr double kTau = 2 * std::numbers::pi;

// Both strips exist, so berry is chosen as the default and not for want of another. The draw of
// 0.99 also keeps the tip on, since a tip is lost only below 0.6.
TEST_F(ToyTest, AYarnManifestWithoutColourwaysUsesBerry) {
    writeToy("yarn",
             R"({"sprites": {"roll_berry": {"file": "b.png"}, "roll_teal": {"file": "t.png"}}})",
             {{"b.png", strip(16, 30, 30)}, {"t.png", strip(16, 30, 30)}});
    auto toy = PetToy::make(Kind::yarn, 1, 50, 2, [] { return 0.99; });
    ASSERT_TRUE(toy);
    EXPECT_EQ(toy->colorway, "berry");
    EXPECT_FALSE(toy->tipLost());
}

// Four ways to fail: a yarn without the default berry record, a record whose file does not exist,
// a record that is a number, and a manifest without sprites. In each case make returns no toy.
TEST_F(ToyTest, AMissingRecordOrStripMeansNoToy) {
    writeToy("yarn", R"({"sprites": {"roll_teal": {"file": "t.png"}}})",
             {{"t.png", strip(16, 30, 30)}});
    EXPECT_FALSE(PetToy::make(Kind::yarn, 1, 50, 2));
    writeToy("yuzu", R"({"sprites": {"roll": {"file": "gone.png"}}})");
    EXPECT_FALSE(PetToy::make(Kind::yuzu, 1, 50, 2));
    writeToy("orb", R"({"sprites": {"roll": 3}})");
    EXPECT_FALSE(PetToy::make(Kind::orb, 1, 50, 2));
    writeToy("nut", R"({})");
    EXPECT_FALSE(PetToy::make(Kind::nut, 1, 50, 2));
}

TEST_F(ToyTest, TheThreadSwitchMakesTheNextYarnLoseItsTipAndIsCleared) {
    writeToy("yarn", R"({"sprites": {"roll_berry": {"file": "b.png"}}})",
             {{"b.png", strip(16, 30, 30)}});
    // A static one-shot switch. The draw of 0.99 would keep the tip, so losing it here comes from
    // the switch, and make must clear it or the 0.6 case below would lose its tip too.
    PetToy::forceThread = true;
    auto toy = PetToy::make(Kind::yarn, 1, 50, 2, [] { return 0.99; });
    ASSERT_TRUE(toy);
    EXPECT_TRUE(toy->tipLost());
    EXPECT_FALSE(PetToy::forceThread);
    EXPECT_TRUE(PetToy::make(Kind::yarn, 1, 50, 2, [] { return 0.59; })->tipLost());
    EXPECT_FALSE(PetToy::make(Kind::yarn, 1, 50, 2, [] { return 0.6; })->tipLost());
}

// A frame count below 1 refuses the toy like any other broken record; anchor and centre lists
// too short to hold a point take their defaults.
TEST_F(ToyTest, UnusableNumbersFailOrFallBack) {
    writeToy("gem", R"({"sprites": {"roll": {"file": "g.png", "frames": 0}}})",
             {{"g.png", strip(4, 30, 30)}});
    // load is used here because it hands back the reason, where make would just return nothing.
    auto refused = PetToy::load(Kind::gem, 1, 50, 2);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("frames"), std::string::npos);
    writeToy("gem", R"({"radius_pt": "big", "sprites": {"roll": {"file": "g.png", "frames": 4,
                     "anchor": [0.3], "anchor_px": [15], "center_px": [1],
                     "center_px_per_frame": [[15, 12]]}}})",
             {{"g.png", strip(4, 30, 30)}});
    auto toy = PetToy::make(Kind::gem, 1, 50, 2);
    ASSERT_TRUE(toy);
    // The one-number anchor gives way to the default of 0.5 across and 0.84 down. The layer
    // measures y from the bottom, hence 1 - 0.84 = 0.16.
    EXPECT_EQ(toy->layer->anchorPoint(), (gfx::Point{0.5, 1 - 0.84}));
    EXPECT_EQ(toy->r(), 4);
    // anchor_px falls back to [0, 0]; the centre comes from the per-frame list: 0 − 12 px.
    EXPECT_DOUBLE_EQ(toy->centerLift, -12.0 / 3);
    EXPECT_EQ(toy->frames(), 4);
    // The strip has 3 px to the point, so a frame of 30 px is 10 pt wide and high.
    EXPECT_EQ(toy->layer->bounds(), (gfx::Rect{0, 0, 10, 10}));
    // A list that is too short does not fail decoding: the manifest stays usable, and the problem
    // is recorded with the path of the value.
    const auto manifest = PetToyManifest::decode(R"({"sprites": {"roll": {"anchor": [1]}}})");
    ASSERT_TRUE(manifest.ok());
    ASSERT_EQ(manifest->problems.size(), 1u);
    EXPECT_EQ(manifest->problems[0], "manifest.sprites.roll.anchor: expected at least 2 numbers");
}

// File names and colourways come from the manifest and become parts of paths: only a plain
// name inside the toy folder is taken, anything else counts as missing art.
TEST_F(ToyTest, NamesThatWouldLeaveTheToyFolderAreMissingArt) {
    writeToy("gift", R"({"sprites": {"roll": {"file": "../mouse/m.png"}}})");
    // The file the gift points at really exists in the mouse's folder, so the gift's failure comes
    // from its name and not from an absent file.
    writeToy("mouse", R"({"sprites": {"roll": {"file": "m.png"}}})",
             {{"m.png", strip(16, 30, 30)}});
    auto gift = PetToy::load(Kind::gift, 1, 50, 2);
    ASSERT_FALSE(gift.ok());
    EXPECT_NE(gift.error().find("missing"), std::string::npos);
    // A colourway ".." would make the tangle folder the toy folder itself.
    writeToy("yarn", R"({"colorways": [".."], "sprites": {"roll_..": {"file": "b.png"}}})",
             {{"b.png", strip(16, 30, 30)},
              {"plain/pile.png", strip(1, 20, 20)},
              {"tangle/plain/pile.png", strip(1, 20, 20)}});
    // The toy itself loads, because the colourway is only part of a record's key there and the
    // record's file name is plain. It becomes part of a path only with the tangle.
    auto yarn = PetToy::make(Kind::yarn, 1, 50, 2, [] { return 0.9; });
    ASSERT_TRUE(yarn);
    EXPECT_EQ(yarn->colorway, "..");
    yarn->beginTangle();
    ASSERT_TRUE(yarn->tangle);
    // The pile.png under the toy folder's own plain folder would be found if the colourway were
    // followed as a path, so getting no image shows that it was refused.
    EXPECT_FALSE(yarn->tangle->image("pile", false));
    for (const char* bad : {"", ".", "..", "a/b", "a\\b"})
        EXPECT_FALSE(plainPathComponent(bad)) << bad;
    EXPECT_TRUE(plainPathComponent("yarn_berry_roll.png"));
}

// No folder is written in this test. The gem is still made, with 16 frames and a tint, while nut,
// orb and yarn have nothing to fall back on and give no toy.
TEST_F(ToyTest, AnExtraCharactersToyWithoutItsFolderIsDrawnInCode) {
    auto gem = PetToy::load(Kind::gem, 1, 50, 2, [] { return 0.1; });
    ASSERT_TRUE(gem.ok()) << gem.error();
    EXPECT_EQ((*gem)->tint, gfx::Color::hex(0xE0245E));
    EXPECT_EQ((*gem)->frames(), 16);
    EXPECT_FALSE(PetToy::make(Kind::nut, 1, 50, 2));
    EXPECT_FALSE(PetToy::make(Kind::orb, 1, 50, 2));
    EXPECT_FALSE(PetToy::make(Kind::yarn, 1, 50, 2));
}

// With two colourways a draw of 0.1 picks the first and 0.9 the second.
TEST_F(ToyTest, AColourwayWithItsOwnRecordTintsTheToy) {
    writeToy("gem", R"({"colorways": ["emerald", "plain"], "sprites": {
                 "roll_emerald": {"file": "e.png"}, "roll": {"file": "r.png"}}})",
             {{"e.png", strip(16, 30, 30)}, {"r.png", strip(16, 30, 30)}});
    EXPECT_EQ(PetToy::make(Kind::gem, 1, 50, 2, [] { return 0.1; })->tint,
              gfx::Color::hex(0x21C07A));
    // "plain" has no record of its own: the toy shows "roll" with the default glow.
    EXPECT_EQ(PetToy::make(Kind::gem, 1, 50, 2, [] { return 0.9; })->tint,
              gfx::Color::rgba(1, 0.8, 0.4, 1));
    EXPECT_EQ(plainToy(Kind::orb)->tint, gfx::Color::rgba(0.55, 1.0, 0.85, 1));
}

struct FrameCase {
    const char* what;
    double theta;
    int frame;
};

class ToyFrame : public ::testing::TestWithParam<FrameCase> {};

// The angle is divided by a sixteenth of a turn, about 0.393, rounded down and wrapped into 0 to
// 15. So -0.01 gives -1 and wraps to 15, and 0.4 past three turns back gives 1. The 1e-9 added to
// half a turn keeps rounding from dropping it into frame 7.
TEST_P(ToyFrame, TheRollingAnglePicksTheFrame) {
    EXPECT_EQ(PetToy::frameIndex(GetParam().theta, 0, 16), GetParam().frame) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Angles, ToyFrame,
                         ::testing::Values(FrameCase{"just below zero: the last frame", -0.01, 15},
                                           FrameCase{"a full turn: frame 0", kTau, 0},
                                           FrameCase{"half a turn", kTau / 2 + 1e-9, 8},
                                           FrameCase{"three turns back and a bit", -3 * kTau + 0.4,
                                                     1},
                                           FrameCase{"not a number", NAN, 0}));

TEST_F(ToyTest, TheHeldToyShowsTheFrameOfItsAngle) {
    auto toy = plainToy(Kind::gem, 100);
    auto host = std::make_shared<layers::Layer>();
    host->addSublayer(toy->layer);
    // Dragged 0.04 pt left with radius 4: θ = −0.01, the last frame.
    toy->hold(100 - 0.04, 0, 24, {{0, 300}}, 0);
    // Frame 15 of 16 starts at 15/16 of the strip's width, which is where the contents rectangle
    // must begin. Drawing also puts the ground layer beside the toy's in the same host, so the toy
    // needs a host first.
    toy->render(10);
    EXPECT_NEAR(toy->layer->contentsRect().origin.x, 15.0 / 16, 1e-9);
    EXPECT_EQ(toy->ground->superlayer(), host);
}

struct RockCase {
    Kind kind;
    double t;
    double rock;
};

class ToyRock : public ::testing::TestWithParam<RockCase> {};

// The rock swings one way until 0.12 s, is on the other side at 0.25 s and is back to 0 at 0.35 s.
// The yarn swings less than the gem and the gift. A negative time means that no rock is running
// and gives 0.
TEST_P(ToyRock, TheSettleRockSwingsThroughAToCAndBack) {
    EXPECT_NEAR(PetToy::settleRock(GetParam().t, GetParam().kind), GetParam().rock, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Times, ToyRock,
    ::testing::Values(RockCase{Kind::yarn, 0, 0}, RockCase{Kind::yarn, 0.12, 0.18},
                      RockCase{Kind::gem, 0.12, 0.25}, RockCase{Kind::yarn, 0.25, -0.07},
                      RockCase{Kind::gift, 0.25, -0.1}, RockCase{Kind::yarn, 0.35, 0},
                      RockCase{Kind::yarn, -1, 0}));

// The cut lies at row round(20 + 1.6) = 22 of the frame: row 21 keeps its pixels and row 22 is
// cleared. The shadow below weakens with height, by half at U / 2 (opacity 0.13, width 4.8), and
// is hidden at a full U. On the bar it is hidden as well, since the strip carries its own.
TEST_F(ToyTest, InTheAirTheStripLosesItsFloorShadowAndAShadowShowsBelow) {
    writeToy("nut", R"({"sprites": {"roll": {"file": "n.png", "anchor_px": [15, 20]}}})",
             {{"n.png", strip(16, 30, 30)}});
    auto toy = PetToy::make(Kind::nut, 1, 100, 2);
    ASSERT_TRUE(toy);
    auto host = std::make_shared<layers::Layer>();
    host->setBounds({0, 0, 400, 40});
    host->addSublayer(toy->layer);
    toy->render(5);
    EXPECT_TRUE(toy->shadowLayer()->isHidden());
    toy->y = toy->U() / 2;
    toy->render(5);
    ASSERT_TRUE(toy->showingAir());
    const gfx::ImageRef air = toy->layer->contents();
    EXPECT_EQ(air->pixel(3, 21).a, 255);  // above round(20 + 1.6)
    EXPECT_EQ(air->pixel(3, 22).a, 0);
    EXPECT_FALSE(toy->shadowLayer()->isHidden());
    EXPECT_NEAR(toy->shadowLayer()->opacity(), 0.26 * 0.5, 1e-9);
    EXPECT_NEAR(toy->shadowLayer()->bounds().size.width, 2 * 4 * 0.5 * 1.2, 1e-9);
    toy->y = toy->U();
    toy->render(5);
    EXPECT_TRUE(toy->shadowLayer()->isHidden());
}

}  // namespace
}  // namespace tessaline::testing
