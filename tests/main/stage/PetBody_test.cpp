// A pet body on a synthetic atlas: the clip clock, the two positions, turning, grab and strike
// points, malformed clips, and what render puts on the layer.
#include "main/stage/PetBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/main/stage/StageFixture.h"

namespace tessaline::testing {
namespace {

// The clips cover the cases a body must tell apart: looping and holding, with and without frame
// offsets, a strike point or a grab point, two that cannot run (no frames, no rate) and one that
// can run but has no strip file. Tests start with a fresh body on the cat atlas.
class PetBodyTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        writeManifest("cat", manifest(R"(
            "walk": {"n": 8, "fps": 10, "loop": true, "speed": 40},
            "pounce": {"n": 8, "fps": 10, "loop": false, "mx": [0, 4, 8]},
            "swat": {"n": 6, "fps": 10, "loop": false, "hit": [2, 40, 10]},
            "meow": {"n": 5, "fps": 10, "loop": false},
            "scruff": {"n": 1, "fps": 1, "loop": true, "grab": [60, 20]},
            "empty": {"n": 0, "fps": 10, "loop": true},
            "frozen": {"n": 4, "fps": 0, "loop": true},
            "nostrip": {"n": 2, "fps": 10, "loop": true})"));
        writeStrip("cat", "plain", "walk", *strip(8, 10, 8, {{0, 5, 4}}));
        writeStrip("cat", "hat", "walk", *strip(8, 10, 8, {{0, 5, 5}}));
        writeStrip("cat", "plain", "pounce", *strip(8, 10, 8));
        // The manifest has to be on disk by now, since named() gives null without one.
        atlas = PetAtlas::named("cat");
        ASSERT_NE(atlas, nullptr);
        body = std::make_unique<PetBody>(atlas);
    }
    PetAtlas::Ref atlas;
    std::unique_ptr<PetBody> body;
};

// The frame is the clock times the rate, cut to a whole number. At 1.35 seconds and 10 frames a
// second that is 13; walk wraps it to 13 - 8 = 5, while pounce stops at its last frame, 7.
// Reversed clips count down from 7, so they show 2 and hold 0.
TEST_F(PetBodyTest, FramesFollowTheClockLoopingOrHolding) {
    struct Case {
        const char* clip;
        bool reversed;
        double t;
        int frame;
    };
    const Case cases[] = {
        {"walk", false, 1.35, 5},   // 13 mod 8
        {"walk", true, 1.35, 2},    // 7 − 5
        {"pounce", false, 0.69, 6},
        {"pounce", false, 0.75, 7},  // held from here on
        {"pounce", false, 5.0, 7},
        {"pounce", true, 5.0, 0},
    };
    for (const auto& c : cases) {
        // play() sets the clock back to 0 even when the same clip is already running. The second
        // walk case needs this: with the first 1.35 seconds kept it would not show frame 2.
        ASSERT_TRUE(body->play(c.clip, c.reversed));
        body->advance(c.t);
        EXPECT_EQ(body->frame(), c.frame) << c.clip << " at " << c.t;
    }
}

// Pounce lasts 8 / 10 = 0.8 seconds, so 0.4 is half of it, and the second 0.4 reaches the end
// exactly.
TEST_F(PetBodyTest, AClipThatDoesNotLoopFinishesAndReportsItsProgress) {
    ASSERT_TRUE(body->play("pounce"));
    body->advance(0.4);
    EXPECT_FALSE(body->finished());
    EXPECT_DOUBLE_EQ(body->progress(), 0.5);
    body->advance(0.4);
    EXPECT_TRUE(body->finished());
    EXPECT_DOUBLE_EQ(body->progress(), 1);
    ASSERT_TRUE(body->play("walk"));
    body->advance(100);
    EXPECT_FALSE(body->finished()) << "a looping clip never finishes";
}

// A refused play must leave clip, clock and rate alone, or a pet would freeze or jump on a bad
// request. The clock stands at 0.3 seconds times a rate of 2, which is 0.6, and has to stay there
// through the three refusals.
TEST_F(PetBodyTest, UnknownOrMalformedClipsAreNotPlayedAndChangeNothing) {
    ASSERT_TRUE(body->play("walk"));
    body->rate = 2;
    body->advance(0.3);
    for (const char* clip : {"missing", "empty", "frozen"}) {
        EXPECT_FALSE(body->play(clip)) << clip;
        EXPECT_EQ(body->clip(), "walk") << clip;
        EXPECT_DOUBLE_EQ(body->t(), 0.6) << clip;
        EXPECT_DOUBLE_EQ(body->rate, 2) << clip;
    }
    // Converting an infinite or NaN value to an integer is undefined in C++, so the body has to
    // catch such a clock before it works out a frame.
    body->advance(std::numeric_limits<double>::infinity());
    EXPECT_EQ(body->frame(), 0) << "a clock that is no finite number shows frame 0";
    body->advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(body->frame(), 0);
}

// The true position x() is the anchor plus the frame's offset times the scale, with the sign of
// the facing. Frame 2 has offset 8, so at scale 0.5 it adds 4: 100 + 4 = 104. Turning left keeps
// 104 by moving the anchor to 108, since 108 - 4 = 104.
TEST_F(PetBodyTest, FrameOffsetsMoveTheTruePositionAndTurningKeepsIt) {
    body->s = 0.5;
    ASSERT_TRUE(body->play("pounce"));
    body->place(100);
    body->advance(0.2);  // frame 2, no travel
    EXPECT_EQ(body->frame(), 2);
    EXPECT_DOUBLE_EQ(body->anchorX(), 100);
    EXPECT_DOUBLE_EQ(body->x(), 104);
    body->setFacing(false);
    EXPECT_DOUBLE_EQ(body->x(), 104) << "the pet turns on the spot";
    EXPECT_DOUBLE_EQ(body->anchorX(), 108);
    body->setFacing(false);
    EXPECT_DOUBLE_EQ(body->anchorX(), 108) << "facing the same way changes nothing";
    // Played backwards, the clip begins at frame 7, which lies past the three listed offsets and
    // so counts as 0. Anchor and true position therefore meet at 104.
    ASSERT_TRUE(body->play("pounce", true));
    EXPECT_DOUBLE_EQ(body->x(), 104) << "a new clip keeps the true position";
    EXPECT_DOUBLE_EQ(body->anchorX(), 104) << "its first shown frame, 7, has no offset";
}

// Manifest points count from the frame's top left corner, these results from the anchor at (50,
// 60) with y upwards. The strike at (40, 10) becomes (40 - 50) * 0.5 = -5 and (60 - 10) * 0.5 =
// 25; the grab at (60, 20) becomes 5 and 20. Facing left flips only the x of the grab point.
TEST_F(PetBodyTest, StrikeAndGrabPointsAreMeasuredFromTheStandingPoint) {
    body->s = 0.5;
    EXPECT_EQ(body->hit("swat"), (PetBody::Hit{.frame = 2, .dx = -5, .dy = 25}));
    const auto fallback = body->hit("meow");
    ASSERT_TRUE(fallback.has_value());
    // Meow has 5 frames, and 5 / 2 in whole numbers is 2.
    EXPECT_EQ(fallback->frame, 2) << "without a strike point: the middle frame";
    EXPECT_DOUBLE_EQ(fallback->dx, 0.75 * body->halfWidth());
    EXPECT_DOUBLE_EQ(fallback->dy, 0.2 * body->height());
    EXPECT_FALSE(body->hit("missing").has_value());
    EXPECT_EQ(body->grab(), (gfx::Point{5, 20}));
    body->setFacing(false);
    EXPECT_EQ(body->grab(), (gfx::Point{-5, 20}));
}

TEST_F(PetBodyTest, MeasuresFollowTheScale) {
    body->s = 0.5;
    ASSERT_TRUE(body->play("walk"));
    body->rate = 2;
    // Speed follows both scale and rate: 40 * 0.5 * 2 = 40, so a faster clip also covers ground
    // faster and the feet keep pace with the travel.
    EXPECT_DOUBLE_EQ(body->speed(), 40);
    EXPECT_DOUBLE_EQ(body->width(), 50);
    EXPECT_DOUBLE_EQ(body->halfWidth(), 15);
    body->place(200);
    EXPECT_DOUBLE_EQ(body->headPoint().x, 200 + 15 * 0.55);
    // The two candidates are 11 and 24.8, so the cap decides here.
    EXPECT_DOUBLE_EQ(body->headPoint().y, std::min(40 * 0.5 * 0.55, 80 * 0.5 * 0.62))
        << "the head is capped at 0.55 of the bar";
}

TEST_F(PetBodyTest, RenderShowsTheFrameSnappingOnlyAPetAtRest) {
    // Rounds to half points, the pixel grid of a screen at scale 2: 100.3 becomes 100.5 and 10.2
    // becomes 10.
    auto snap = [](double v) { return std::round(v * 2) / 2; };
    body->s = 0.5;
    ASSERT_TRUE(body->play("walk"));
    body->place(100.3);
    body->advance(0.35);
    body->render(10.2, snap);
    const auto& layer = *body->layer;
    ASSERT_NE(layer.contents(), nullptr);
    // After 0.35 seconds walk shows frame 3, so the layer displays the fourth eighth of the strip
    // instead of a separate image for each frame.
    EXPECT_EQ(layer.contentsRect(), (gfx::Rect{3.0 / 8, 0, 1.0 / 8, 1}));
    EXPECT_EQ(layer.bounds(), (gfx::Rect{0, 0, 50, 40}));
    EXPECT_EQ(layer.position(), (gfx::Point{100.3, 10.2})) << "it moved since the last render";
    // The manifest's anchor is measured from the top and the layer's from the bottom: 50 / 100 =
    // 0.5 and (80 - 60) / 80 = 0.25.
    EXPECT_EQ(layer.anchorPoint(), (gfx::Point{0.5, 0.25}));
    // The same place rendered a second time counts as rest. Snapping while the pet moves would
    // make it advance in visible half point jerks.
    body->render(10.2, snap);
    EXPECT_EQ(layer.position(), (gfx::Point{100.5, 10})) << "at rest: on device pixels";

    const gfx::ImageRef plain = layer.contents();
    body->hat = true;
    body->fade = 0.5;
    body->setFacing(false);
    body->render(10, snap);
    EXPECT_NE(layer.contents(), plain) << "the festive strip";
    EXPECT_DOUBLE_EQ(layer.opacity(), 0.5);
    // At fade 0.5 the size factor is 0.62 + 0.19 = 0.81, and facing left makes it negative. The
    // rise checked next is 1 point, so y is 11.
    EXPECT_DOUBLE_EQ(layer.transform().m[0][0], -(0.62 + 0.38 * 0.5)) << "mirrored and shrunk";
    EXPECT_DOUBLE_EQ(layer.position().y, 10 + 40 * 0.5 * 0.05) << "a fading pet rises";

    // The clip is well formed, so it plays although it has no picture. Render must then clear the
    // layer, or the last walk frame would stay on screen.
    ASSERT_TRUE(body->play("nostrip"));
    body->render(10, snap);
    EXPECT_EQ(layer.contents(), nullptr) << "no strip: nothing shown";
}

}  // namespace
}  // namespace tessaline::testing
