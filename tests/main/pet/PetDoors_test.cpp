// Arrivals and doors: where a door may stand, the steps of a door arrival and how the door
// opens, the door art's easing, vanishing doors and their puffs, the notch's edges, waking up
// and stepping off the banner's letters.
#include <gtest/gtest.h>

#include "main/banner/BannerLayer.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;
using Range = BarGeometry::Range;

// Every kind gets the cat's clips, one free zone from 0 to 600 and a scale of 1, so the tests
// differ in pet kind and not in art. The extra text is pasted behind the cat clips inside the
// atlas JSON and must therefore begin with a comma.
class PetDoorsTest : public BrainTest {
  protected:
    std::unique_ptr<PetBrain> pet(PetKind kind, const std::string& extra = "") {
        return make(kind, atlas(catClips() + extra), bar({{0, 600}}), 1.0);
    }
};

TEST_F(PetDoorsTest, ADoorNeedsTwoHalfWidthsTwoMarginsAndTwelvePoints) {
    for (const PetKind kind : {PetKind::ducks, PetKind::capybara, PetKind::alien}) {
        auto brain = pet(kind);
        const PetDoorStyle style = brain->doorStyle();
        const double h = brain->halfW() * (style == PetDoorStyle::garage ? 1.12 : 1.0);
        // The margin takes the wider of pet and door, the pet counting 12 % wider in a garage.
        // With a half width of 15 and a door 20 wide that is not a garage, m is 15 + 4 = 19 and
        // the zone needs 30 + 38 + 12 = 80 points: the spots are then 61 for side 1 and 19 for
        // side -1.
        const double m = std::max(h, brain->doorSize(style).width / 2) + 4;
        const double need = 2 * brain->halfW() + 2 * m + 12;
        const std::string name(kind.rawValue());
        EXPECT_EQ(brain->doorSpot(style, Range{0, need}, 1), need - m) << name;
        EXPECT_EQ(brain->doorSpot(style, Range{0, need}, -1), m) << name;
        EXPECT_FALSE(brain->doorSpot(style, Range{0, need - 1}, 1)) << name << ": 1 pt less";
        // The banner's ink may come up to 4 pt beyond the door's margin, not further.
        const double x = need - m;
        brain->bannerInk = Range{x - 300, x - m - 4};
        EXPECT_EQ(brain->doorSpot(style, Range{0, need}, 1), x) << name;
        brain->bannerInk = Range{x - 300, x - m - 3.99};
        EXPECT_FALSE(brain->doorSpot(style, Range{0, need}, 1)) << name << ": ink too close";
        // Ink on the other side obeys the same 4 point limit, even though it starts beyond the end
        // of the zone here.
        brain->bannerInk = Range{x + m + 4, x + 300};
        EXPECT_EQ(brain->doorSpot(style, Range{0, need}, 1), x) << name;
    }
}

TEST_F(PetDoorsTest, AnArrivalByDoorAppearsOpensStepsOutClosesAndVanishes) {
    auto brain = pet(PetKind::ducks);
    brain->enterByDoor(500, 1, false);
    // The door is at the right end, so the pet leaves towards smaller x: first 29 points to 471,
    // then 20 more to 451. The steps are compared before a frame runs, while the queue is still
    // whole.
    EXPECT_EQ(queued(*brain),
              (Steps{"act", "wait(0.45)", "act", "wait(0.40)", "act", "fade(1.00, 0.50, walk)",
                     "walk(471, walk)", "act", "walk(451, walk)", "act", "wait(0.25)", "act"}));
    brain->mode = PetBrain::Mode::busy;
    // One frame is enough for the opening act, which puts the hidden pet in the door and makes the
    // door appear; the fade to 1 comes only after both waits.
    frames(*brain, 1);
    EXPECT_TRUE(brain->inDoor);
    EXPECT_TRUE(brain->hidden);
    EXPECT_EQ(brain->body->fade, 0);
    EXPECT_EQ(brain->door.x, 500);
    EXPECT_EQ(brain->door.shownTo, 1);
    EXPECT_TRUE(brain->door.hingeRight) << "the pet comes out towards the left";
    EXPECT_FALSE(brain->body->facingRight());
    const int puffs = brain->puff.seq;
    EXPECT_EQ(puffs, 1) << "a door that was not there appears in a puff";
    // Eight seconds leave ample time for the 1.1 s of waits, the 0.5 s fade and the 49 points of
    // walking.
    frames(*brain, 30 * 8);
    EXPECT_FALSE(brain->inDoor);
    EXPECT_FALSE(brain->hidden);
    EXPECT_EQ(brain->body->fade, 1);
    EXPECT_EQ(brain->door.shownTo, 0);
    EXPECT_EQ(brain->puff.seq, 2) << "the door vanishes in a puff";
}

TEST_F(PetDoorsTest, TheDoorOpensAsTheArrivalSaysAndThePortalNeverPeeks) {
    struct Case {
        const char* sentence;
        PetKind kind;
        // Passed as the last argument of enterByDoor. For the capybara it decides on the peek:
        // true opens the garage to 0.22, back to 0.04 and then to 0.62, false goes straight to
        // 0.62.
        bool same;
        std::vector<double> opens;
    };
    const Case cases[] = {
        {"the capybara's garage peeks, then opens to 0.62",
         PetKind::capybara,
         true,
         {0.22, 0.04, 0.62, 0}},
        {"the cat's portal does not peek", PetKind::cat, true, {1, 0}},
        {"a new garage opens at once", PetKind::capybara, false, {0.62, 0}},
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind);
        brain->enterByDoor(500, 1, c.same);
        brain->mode = PetBrain::Mode::busy;
        std::vector<double> opens;
        // The target already set by enterByDoor is the starting point, so only later changes are
        // recorded, one at most per frame. These are targets and not the eased opening, which is
        // why the lists can be compared exactly.
        double last = brain->door.openTo;
        for (int i = 0; i < 30 * 8; ++i) {
            frames(*brain, 1);
            if (brain->door.openTo != last) opens.push_back(last = brain->door.openTo);
        }
        EXPECT_EQ(opens, c.opens) << c.sentence;
    }
}

TEST_F(PetDoorsTest, TheAlienComesOutOfItsSaucerInAFlash) {
    // The clip does not loop, so playing it as a step comes to an end. Having it changes the
    // arrival: the fade shows edge_in and lasts 0.05 s where the ducks' takes 0.50 s, and the clip
    // is played where they would start walking.
    auto alien = pet(PetKind::alien, R"(, "edge_in": {"n": 3, "fps": 10, "loop": false})");
    alien->enterByDoor(100, -1, false);
    const Steps steps = queued(*alien);
    EXPECT_EQ(steps.at(5), "fade(1.00, 0.05, edge_in)");
    EXPECT_EQ(steps.at(6), "play(edge_in)");
    EXPECT_EQ(steps.at(3), "wait(0.05)") << "the saucer's pause";
}

// A hatch or saucer whose own clip is missing comes out walking; the walk loops, so it is not
// played as a one-off step, which would never end and keep the pet in its door.
TEST_F(PetDoorsTest, WithoutItsOwnClipTheRobotStillLeavesItsHatch) {
    // No extra clips are given, so the atlas has no edge_in for this arrival.
    auto robot = pet(PetKind::robot);
    robot->enterByDoor(100, -1, false);
    robot->mode = PetBrain::Mode::busy;
    frames(*robot, 30 * 8);
    EXPECT_FALSE(robot->inDoor);
    EXPECT_TRUE(robot->idleChain() || robot->mode == PetBrain::Mode::ambient);
}

TEST_F(PetDoorsTest, TheDoorArtEasesAtItsStylesPace) {
    struct Case {
        PetDoorStyle style;
        double openTo;
        double after;
        double open;
    };
    // The pace is measured over the whole way from 0 to 1 and the opening stops at its target. A
    // portal takes 0.6 s, so 0.3 s gives 0.5. A garage takes 0.55 s, so 0.275 s gives 0.5, not
    // half of 0.62, and it then halts at 0.62.
    const Case cases[] = {
        {PetDoorStyle::portal, 1, 0.3, 0.5},      {PetDoorStyle::portal, 1, 0.7, 1},
        {PetDoorStyle::garage, 0.62, 0.55, 0.62}, {PetDoorStyle::garage, 0.62, 0.275, 0.5},
        {PetDoorStyle::saucer, 1, 0.05, 1},
    };
    for (const auto& c : cases) {
        PetDoorState door{.style = c.style, .shownTo = 1, .openTo = c.openTo};
        // Ten small steps must add up to the same result as the whole time. The door's appearing
        // runs beside its opening at its own pace of 0.24 s: after 0.05 s the saucer is fully open
        // but only about 0.21 shown.
        for (int i = 0; i < 10; ++i) door.step(c.after / 10);
        EXPECT_NEAR(door.open, c.open, 1e-9);
        EXPECT_NEAR(door.shown, std::min(1.0, c.after / 0.24), 1e-9);
    }
}

TEST_F(PetDoorsTest, AVanishingDoorPuffsOnceExceptThePortalAndTheSaucer) {
    for (const auto style :
         {PetDoorStyle::portal, PetDoorStyle::saucer, PetDoorStyle::door, PetDoorStyle::egg}) {
        auto brain = pet(PetKind::cat);
        // The door is set up by hand, fully shown and open, so no arrival has puffed before and
        // the count starts at 0. The brain stays a cat throughout: the door's style decides on the
        // puff, not the pet's kind.
        brain->door = PetDoorState{
            .style = style, .x = 120, .size = {20, 30}, .shown = 1, .shownTo = 1, .open = 1, .openTo = 1};
        brain->doorVanish();
        // The second call finds the door already vanishing and must not add another puff.
        brain->doorVanish();
        const bool puffs = style != PetDoorStyle::portal && style != PetDoorStyle::saucer;
        EXPECT_EQ(brain->puff.seq, puffs ? 1 : 0);
        EXPECT_EQ(brain->door.shownTo, 0);
        EXPECT_EQ(brain->door.openTo, 0);
        if (puffs) {
            EXPECT_EQ(brain->puff.x, 120);
            EXPECT_EQ(brain->puff.width, 20);
        }
    }
}

TEST_F(PetDoorsTest, FromUnderTheNotchThePetWalksOutWithItsDucklingsBehind) {
    auto ducks = pet(PetKind::ducks);
    ducks->squadSize = 3;
    ducks->enterFromNotch(Range{0, 400}, 1, Range{400, 450});
    EXPECT_EQ(queued(*ducks),
              (Steps{"act", "wait(0.15)", "act", "walk(346, walk)", "loop(idle, 1.2)", "act"}));
    ducks->mode = PetBrain::Mode::busy;
    const int gates = ducks->gateID;
    // Six frames outlast the 0.15 s wait, so the act that sets the gate has run. The clock may
    // have moved on by up to a frame since then, hence the tolerance of one frame on the gate's
    // time.
    frames(*ducks, 6);
    ASSERT_EQ(ducks->gate.kind, PetBrain::Gate::Kind::outlet);
    // This is 431.5, inside the notch's 400 to 450, while the pet's walk ends at 346, 54 points
    // outside it.
    EXPECT_EQ(ducks->gate.x, 400 + 1.05 * 30) << "out under the notch's left part";
    EXPECT_NEAR(ducks->gate.t, ducks->clock + 0.3, 1.0 / 30 + 1e-9) << "0.3 s after it shows";
    EXPECT_EQ(ducks->gateID, gates + 1);
    frames(*ducks, 30 * 10);
    EXPECT_EQ(ducks->gate, PetBrain::Gate{});
    EXPECT_FALSE(ducks->inDoor);
}

TEST_F(PetDoorsTest, TheNotchsEdgesAreWithinFortyPoints) {
    auto brain = pet(PetKind::cat);
    EXPECT_FALSE(brain->isNotchEdge(Range{0, 399}, 1)) << "no notch known";
    brain->env.notch = Range{400, 450};
    // The gap runs from the zone's end on the given side to the notch and must be under 40: 400 -
    // 380 = 20 counts, 400 - 360 = 40 does not. On the other side 489 - 450 = 39 counts and 490 -
    // 450 = 40 does not.
    EXPECT_TRUE(brain->isNotchEdge(Range{0, 380}, 1));
    EXPECT_FALSE(brain->isNotchEdge(Range{0, 360}, 1));
    EXPECT_TRUE(brain->isNotchEdge(Range{489, 900}, -1));
    EXPECT_FALSE(brain->isNotchEdge(Range{490, 900}, -1));
    EXPECT_FALSE(brain->isNotchEdge(Range{0, 380}, -1)) << "the wrong end";
}

TEST_F(PetDoorsTest, WakingUpByKind) {
    struct Case {
        PetKind kind;
        Steps steps;
        int hops;
    };
    const Case cases[] = {
        {PetKind::cat, {"play(stretch_yawn)", "play(wave)", "emote(heart)"}, 0},
        {PetKind::capybara, {"play(yawn)", "play(shake)"}, 0},
        {PetKind::dragon, {"play(stretch_yawn)", "play(flap)", "emote(sparkle)"}, 0},
        {PetKind::ducks, {"play(flap)", "play(quack)"}, 1},
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind);
        int hops = 0;
        // Counts the calls made inside wakeUp itself, since no frame runs before the check.
        brain->squadHop = [&] { ++hops; };
        brain->wakeUp();
        EXPECT_EQ(plan(*brain), c.steps) << c.kind.rawValue();
        EXPECT_EQ(hops, c.hops) << c.kind.rawValue() << ": the ducklings hop at once";
    }
}

TEST_F(PetDoorsTest, ASleepingPetOnTheLettersIsLeftAloneUntilTheUserComesBack) {
    auto brain = pet(PetKind::cat);
    auto banner = std::make_shared<BannerLayer>();
    banner->update("Hello", BannerStyle::neon, Range{200, 400}, 0, 24, 2, false, false);
    ASSERT_TRUE(banner->inkRange());
    brain->letters.banner = banner;
    // The ink is read back from the banner because the letters need not fill the 200 to 400 they
    // were given.
    const Range ink = *banner->inkRange();
    brain->body->place((ink.lower + ink.upper) / 2);
    brain->body->play("sleep");
    brain->env.idle = true;
    EXPECT_FALSE(brain->lettersStepAside());
    brain->env.idle = false;
    ASSERT_TRUE(brain->lettersStepAside());
    const double left = ink.lower - 0.6 * 30 - 1 - 7;
    const double right = ink.upper + 0.6 * 30 + 1 + 7;
    const double x = brain->body->x();
    // The pet goes to the nearer side, and a tie goes left. With ink from 210 to 390 it would
    // stand at 300, 116 points from both 184 and 416, and walk to 184. The cast drops the
    // fraction, as the step's text shows whole points.
    const double to = x - left <= right - x ? left : right;
    EXPECT_EQ(queued(*brain).back(), "walk(" + std::to_string(static_cast<int>(to)) + ", walk)");
}

}  // namespace
}  // namespace tessaline::testing
