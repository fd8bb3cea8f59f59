// The letter motions the pet's games call: a letter knocked over lies on the bar inside the
// zone and flies home; a nudge pushes it further; a swing rocks it in place; a bump hops it
// under the bar's top and bobs its neighbours; with reduced motion every motion blinks. The
// queries about the letters (free, moved, top) follow.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/layers/KeyframeAnimation.h"
#include "tests/main/banner/BannerLetterFixture.h"

namespace tessaline::testing {
namespace {

using layers::Transform3D;

// Drives the letter motions of a banner layer call by call and reads back what each call left on
// the letter's layers. A test builds a banner, starts a motion, then checks the values the layers
// hold at once (position, transform, opacity) and the animations under fixed keys: letter.move and
// letter.blink on the outer layer, letter.tilt on the inner one. The order of calls matters,
// because offHome and busyUntil, set by one motion, decide whether a later one is taken. Expected
// end times are computed from the clock's media time, which the tests move on with advance().
class BannerMotionsTest : public BannerLetterTest {};

TEST_F(BannerMotionsTest, AReadyLetterFallsOnceAndWithReducedMotionOnlyBlinks) {
    auto layer = banner("Hello");
    ASSERT_EQ(layer->actors().size(), 5u);
    const auto& letter = *layer->actors()[2];
    EXPECT_TRUE(layer->isFree(2));
    EXPECT_TRUE(layer->knockFall(2, 1, 1));
    EXPECT_TRUE(letter.offHome);
    EXPECT_DOUBLE_EQ(letter.offSince, clock().mediaTime());
    // No time has passed since the call, so the position already holds the end place while
    // letter.move still plays the way there.
    EXPECT_NE(letter.outer->position(), letter.home) << "off home";
    EXPECT_NEAR(angleOf(letter), 0.35, 1e-9) << "the lowest draw turns it 0.35 rad";
    EXPECT_TRUE(letter.outer->animation("letter.move"));
    EXPECT_TRUE(letter.inner->animation("letter.tilt"));
    EXPECT_DOUBLE_EQ(letter.outer->zPosition(), 1);
    EXPECT_FALSE(layer->isFree(2));
    // A copy is needed: letter is a reference into the live layer, so a second fall would change
    // both sides of the comparison below.
    const gfx::Point lying = letter.outer->position();
    EXPECT_FALSE(layer->knockFall(2, 1, 1)) << "already knocked";
    EXPECT_EQ(letter.outer->position(), lying) << "nothing changes";

    BannerLayer::devReduceMotion() = true;
    // The result tells whether the letter went off home, not whether anything was shown: a blink
    // also returns false.
    EXPECT_FALSE(layer->knockFall(3, 1, 1));
    EXPECT_FALSE(layer->actors()[3]->offHome);
    EXPECT_TRUE(layer->actors()[3]->outer->animation("letter.blink")) << "it blinks instead";
    EXPECT_FALSE(layer->knockFall(7, 1, 1)) << "no such letter";
}

TEST_F(BannerMotionsTest, AFallenLetterLiesOnTheBarHalfAPointUpAndTwoPointsInsideTheZone) {
    struct Row {
        const char* sentence;
        int letter;
        // Sign of the turn. The letter slides the opposite way, so 1 sends it left and -1 right.
        double dir;
        double draw;
    };
    const Row rows[] = {
        {"the first letter towards the zone's start, which lies just left of it", 0, 1, 1},
        {"the last letter towards the zone's end", 4, -1, 1},
        {"a middle letter to the left, least turn and move", 2, 1, 0},
        {"a middle letter to the right, most turn and move", 2, -1, 1},
    };
    for (const Row& row : rows) {
        // A zone that ends 3 points beyond the text's ink on both sides.
        auto probe = banner("Hello");
        // The ink range is known only once a banner is laid out, so a first one is built just to
        // measure it. With 3 points of room and a margin of 2, a letter at the edge can go only 1
        // point past the text's old ink, which makes the limit matter.
        const BannerLayer::Range tight{probe->inkRange()->lower - 3, probe->inkRange()->upper + 3};
        auto layer = banner("Hello", BannerStyle::retro, row.draw, tight);
        ASSERT_EQ(layer->actors().size(), 5u);
        const auto& letter = *layer->actors()[static_cast<std::size_t>(row.letter)];
        // Measured before the fall, because inkNow follows the letter's current place.
        const gfx::Rect before = inkNow(letter);
        ASSERT_TRUE(layer->knockFall(row.letter, row.dir, 1)) << row.sentence;
        const gfx::Rect lying = inkNow(letter);
        EXPECT_NEAR(lying.minY(), 0.5, 1e-6) << row.sentence;
        EXPECT_GE(lying.minX(), tight.lower + 2 - 1e-6) << row.sentence;
        EXPECT_LE(lying.maxX(), tight.upper - 2 + 1e-6) << row.sentence;
        // The draw adds up to 0.25 rad to the least turn: draw 0 with dir 1 gives 0.35, draw 1
        // with dir -1 gives -0.6.
        EXPECT_NEAR(angleOf(letter), (0.35 + 0.25 * row.draw) * row.dir, 1e-9) << row.sentence;
        // Only the middle letter has room on both sides. For the outer ones the zone's margin may
        // decide where they end up, so their direction is not checked.
        if (row.letter == 2) {
            const double moved = lying.midX() - before.midX();
            EXPECT_LT(moved * row.dir, 0) << row.sentence << ": it moves against dir";
        }
    }
}

TEST_F(BannerMotionsTest, AFallenLetterComesHomeFastOrWithABounceAndItsShadowFades) {
    for (const bool fast : {true, false}) {
        auto layer = banner("Hey");
        const auto& letter = *layer->actors()[1];
        ASSERT_TRUE(layer->knockFall(1, 1, 1));
        ASSERT_TRUE(letter.shadow);
        EXPECT_EQ(letter.shadow->superlayer(), letter.outer) << "under the letter";
        EXPECT_EQ(letter.outer->sublayers().front(), letter.shadow);
        // Keeps the layer itself, so that the last step can tell a reused shadow from a new one
        // that looks the same.
        const auto shadow = letter.shadow;
        advance(1);
        layer->knockHome(1, 1, fast);
        // The letter counts as home as soon as the flight starts; only busyUntil and the
        // animations tell that it is still on its way.
        EXPECT_FALSE(letter.offHome);
        EXPECT_EQ(letter.outer->position(), letter.home);
        EXPECT_TRUE(letter.inner->transform().isIdentity());
        EXPECT_DOUBLE_EQ(letter.busyUntil, clock().mediaTime() + (fast ? 0.25 : 0.8));
        EXPECT_DOUBLE_EQ(letter.shadow->opacity(), 0);
        const auto fade = letter.shadow->animation("letter.shadow");
        ASSERT_TRUE(fade);
        EXPECT_DOUBLE_EQ(fade->duration, 0.15);
        const auto* turn =
            dynamic_cast<const layers::KeyframeAnimation*>(letter.inner->animation("letter.tilt").get());
        ASSERT_TRUE(turn);
        EXPECT_DOUBLE_EQ(turn->duration, fast ? 0.25 : 0.8);
        // Two values make one straight turn back to upright; the slow return needs six to fit its
        // bounce.
        EXPECT_EQ(turn->values.size(), fast ? 2u : 6u);
        // One second outlasts even the slow return of 0.8 s, so the letter is no longer busy when
        // it is knocked again.
        advance(1);
        ASSERT_TRUE(layer->knockFall(1, 1, 1));
        EXPECT_EQ(letter.shadow, shadow) << "a second fall reuses the shadow";
        EXPECT_DOUBLE_EQ(letter.shadow->opacity(), 1);
    }
}

TEST_F(BannerMotionsTest, ANudgeTurnsAFallenLetterFurtherAndPushesItAlongInsideTheZone) {
    auto layer = banner("Hello");
    auto& letter = *layer->actors()[2];
    layer->knockNudge(2, 1, 1);
    EXPECT_EQ(letter.outer->position(), letter.home) << "a letter at home is not nudged";
    ASSERT_TRUE(layer->knockFall(2, 1, 1));
    const double angle = angleOf(letter);
    const double x = letter.outer->position().x;
    const double since = letter.offSince;
    layer->knockNudge(2, 1, 1);
    EXPECT_NEAR(angleOf(letter), angle + 0.2, 1e-9);
    // Turning a letter shifts its lowest point, so its height has to be worked out anew for each
    // nudge.
    EXPECT_NEAR(inkNow(letter).minY(), 0.5, 1e-6) << "still lying on the bar";
    EXPECT_NEAR(letter.outer->position().x, x - 3, 1e-9) << "3k against dir";
    EXPECT_TRUE(letter.offHome);
    EXPECT_DOUBLE_EQ(letter.offSince, since) << "the watchdog still counts from the fall";
    // Sixty nudges ask for 180 points of travel and 12 rad of turn, so the margin must hold at
    // whatever angle the letter reaches.
    for (int k = 0; k < 60; ++k) layer->knockNudge(2, 1, 1);
    EXPECT_GE(inkNow(letter).minX(), layer->zone()->lower + 2 - 1e-6) << "never past the zone";
}

TEST_F(BannerMotionsTest, ASwingRocksTheLetterInPlaceForNineTenthsOfASecond) {
    auto layer = banner("Hey");
    const auto& letter = *layer->actors()[0];
    layer->swing(0, 1, 1);
    EXPECT_DOUBLE_EQ(letter.busyUntil, clock().mediaTime() + 0.9);
    // Place and transform stay at rest: the swing lives in the animation alone, and nothing has to
    // be undone when it ends.
    EXPECT_EQ(letter.outer->position(), letter.home);
    EXPECT_TRUE(letter.inner->transform().isIdentity());
    const auto rock = letter.inner->animation("letter.tilt");
    ASSERT_TRUE(rock);
    EXPECT_DOUBLE_EQ(rock->duration, 0.9);
    // Half way through the first swing back the letter leans the other way.
    advance(0.12 * 0.9);
    // The presentation layer gives the value in flight. The first row of a rotation about z holds
    // its cosine and sine, so atan2 gives the angle back with its sign.
    const double tilt = std::atan2(letter.inner->presentation()->transform().m[0][1],
                                   letter.inner->presentation()->transform().m[0][0]);
    EXPECT_NEAR(tilt, -0.3, 1e-4);
    const auto before = letter.inner->animation("letter.tilt");
    // Only 0.108 s of the 0.9 s have passed, so the letter is still busy and the opposite swing
    // must be dropped.
    layer->swing(0, -1, 1);
    EXPECT_EQ(letter.inner->animation("letter.tilt"), before) << "busy: no new swing";
    BannerLayer::devReduceMotion() = true;
    // Another letter is used because letter 0 still carries its tilt from the first swing.
    layer->swing(1, 1, 1);
    EXPECT_TRUE(layer->actors()[1]->outer->animation("letter.blink"));
    EXPECT_FALSE(layer->actors()[1]->inner->animation("letter.tilt"));
}

TEST_F(BannerMotionsTest, ABumpHopsAtMostSixKAndNeverTooCloseToTheBarsTop) {
    auto layer = banner("Hello");
    const auto& letter = *layer->actors()[2];
    const gfx::Rect ink = layer->glyphs()[2].ink;
    // Asks for a hop of 100, far above either limit, so that the caps decide the height.
    layer->bump(2, 100, 1);
    const auto* hop =
        dynamic_cast<const layers::KeyframeAnimation*>(letter.outer->animation("letter.move").get());
    ASSERT_TRUE(hop);
    const double height = std::get<double>(hop->values[1]);
    // The bar is 24 points high; half a point and 6 percent of the ink's height stay clear at the
    // top. Ink 12 points tall that ends at 17 would leave 24 - 0.5 - 17 - 0.72 = 5.78, less than
    // the cap of 6.
    const double room = 24 - 0.5 - ink.maxY() - 0.06 * ink.height();
    EXPECT_NEAR(height, std::min(6.0, room), 1e-9);
    EXPECT_DOUBLE_EQ(letter.busyUntil, clock().mediaTime() + 0.6);
    EXPECT_TRUE(letter.inner->animation("letter.tilt")) << "squash and stretch";
    EXPECT_TRUE(letter.own.empty()) << "a bump does not detach";
    for (const int n : {1, 3}) {
        const auto& neighbour = *layer->actors()[static_cast<std::size_t>(n)];
        const auto bob = neighbour.outer->animation("letter.move");
        ASSERT_TRUE(bob) << "neighbour " << n << " bobs";
        EXPECT_NEAR(bob->beginTime, clock().mediaTime() + 0.06, 1e-9);
        // The bob starts 0.06 s late and the neighbour is busy until 0.51 s, which leaves 0.45 s
        // for the bob.
        EXPECT_DOUBLE_EQ(neighbour.busyUntil, clock().mediaTime() + 0.51);
    }
    // The wave reaches direct neighbours only; letter 0 is two places away.
    EXPECT_FALSE(layer->actors()[0]->outer->animation("letter.move"));
}

TEST_F(BannerMotionsTest, TheFirstLettersBumpBobsOnlyAReadyRightNeighbour) {
    auto layer = banner("Hello");
    layer->bump(0, 5, 1);
    EXPECT_TRUE(layer->actors()[1]->outer->animation("letter.move"));
    auto other = banner("Hello");
    ASSERT_TRUE(other->knockFall(1, 1, 1));
    // Fall and bob share the key letter.move, so a bob here would replace the fall. Comparing the
    // pointer shows that it did not.
    const auto fall = other->actors()[1]->outer->animation("letter.move");
    other->bump(0, 5, 1);
    EXPECT_EQ(other->actors()[1]->outer->animation("letter.move"), fall) << "a knocked one not";
}

TEST_F(BannerMotionsTest, AHeadJustUnderTheLetterStillHopsItTwoAndAHalfKAndReducedMotionBlinks) {
    auto layer = banner("Hey");
    const auto& letter = *layer->actors()[0];
    // A negative height would push the letter down; the least hop of 2.5 for k = 1 takes its
    // place.
    layer->bump(0, -20, 1);
    const auto* hop =
        dynamic_cast<const layers::KeyframeAnimation*>(letter.outer->animation("letter.move").get());
    ASSERT_TRUE(hop);
    EXPECT_NEAR(std::get<double>(hop->values[1]), 2.5, 1e-9);
    // The values are offsets added to the letter's rest position, so 2.5 means 2.5 points above
    // it.
    EXPECT_TRUE(hop->additive);
    auto still = banner("Hey");
    BannerLayer::devReduceMotion() = true;
    still->bump(1, 0, 1);
    EXPECT_TRUE(still->actors()[1]->outer->animation("letter.blink"));
    EXPECT_FALSE(still->actors()[1]->outer->animation("letter.move"));
    EXPECT_FALSE(still->actors()[0]->outer->animation("letter.move")) << "no wave either";
}

TEST_F(BannerMotionsTest, TopIsTheRestPlaceAndMovedCountsLettersStillMoving) {
    auto layer = banner("Hey");
    EXPECT_EQ(layer->movedCount(), 0) << "right after a build";
    const auto& letter = *layer->actors()[1];
    const gfx::Point top = *layer->top(1);
    EXPECT_DOUBLE_EQ(top.x, letter.base.x + letter.ink.midX());
    EXPECT_DOUBLE_EQ(top.y, letter.base.y + letter.ink.maxY());
    ASSERT_TRUE(layer->knockFall(1, 1, 1));
    EXPECT_EQ(*layer->top(1), top) << "a knocked letter's top is still its rest place";
    // "Hey" has letters 0 to 2, so index 3 yields an empty result instead of a point.
    EXPECT_FALSE(layer->top(3));
    EXPECT_EQ(layer->movedCount(), 1);
    layer->blink(0);
    EXPECT_EQ(layer->movedCount(), 2) << "a blinking letter counts while it blinks";
    advance(0.25);
    EXPECT_EQ(layer->movedCount(), 1);
    layer->blink(0);
    layer->blink(0);
    // Two blinks at the same moment still end after 0.25 s; their times do not add up.
    EXPECT_DOUBLE_EQ(layer->actors()[0]->busyUntil, clock().mediaTime() + 0.25);
}

}  // namespace
}  // namespace tessaline::testing
