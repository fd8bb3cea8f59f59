// The robot's nut: odd counts of rounds left give magnet rounds (with the clip, without Reduce
// Motion), the developer's switch forces one; the magnet round plans against where a sliding nut
// will stop, backs off, walks closer or pulls at once; the pull brings the nut to rest at the
// standoff and logs it, or does nothing for a gap of 2 tk or less; the kick round's reach; the
// finale; and the "toymagnet" command.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/main/pet/ToyRoundFixture.h"

namespace tessaline::testing {
namespace {

using Kind = PetToy::Kind;
using PetRobotToyTest = ToyRoundTest;
using Steps = ToyRoundTest::Steps;
using Without = ToyRoundTest::Without;

// 0.9 half widths plus the nut's radius: where the pull leaves the nut.
double standoff(const PetBrain& brain) {
    // The nut must already be on the bar: the radius is read through brain.toy, so this may be
    // called only after give and before the toy is reset.
    return 0.9 * brain.halfW() + brain.toy->r();
}

TEST_F(PetRobotToyTest, OddCountsOfRoundsLeftGiveMagnetRoundsWithTheClipAndWithoutReduceMotion) {
    struct Case {
        const char* sentence;
        int rounds;
        bool reduced;
        Without without;
        bool forced;
        bool magnet;
    };
    const Case cases[] = {
        {"0 left: a kick", 0, false, {}, false, false},
        {"1 left: the magnet", 1, false, {}, false, true},
        {"2 left: a kick", 2, false, {}, false, false},
        {"3 left: the magnet", 3, false, {}, false, true},
        {"4 left: a kick", 4, false, {}, false, false},
        {"outside a game: a kick", -1, false, {}, false, false},
        {"outside a game, forced: the magnet", -1, false, {}, true, true},
        {"3 left under Reduce Motion: a kick", 3, true, {}, false, false},
        {"3 left without the magnet clip: a kick", 3, false, {"magnet"}, false, false},
        {"forced with 2 left: the magnet, and the switch is used up", 2, false, {}, true, true},
        {"forced under Reduce Motion: a kick, and the switch stays for the next round",
         2, true, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        // Reduce Motion and the developer's switch are global, so each row sets both, also to
        // false; otherwise a row would inherit what the one before left behind.
        DevSim::setReduceMotion(c.reduced);
        RobotDev::forceMagnet = c.forced;
        auto brain = pet(PetKind::robot, 300, {0.5}, c.without);
        give(*brain, Kind::nut, 360);  // 60 pt off: neither too close nor too far for the magnet
        // A negative count stands for no game: robotRound is called directly, with no count of
        // rounds left to be odd, so only the switch can ask for the magnet.
        if (c.rounds < 0) {
            ToyRoundProbe::robotRound(*brain);
        } else {
            ToyRoundProbe::round(*brain, c.rounds);
        }
        // With the nut 60 pt off the magnet needs no move first, while a kick has to walk up to
        // the nut. The first plan therefore already tells the two rounds apart.
        const Steps walk = c.magnet ? Steps{"act"} : Steps{"chase(3, 12.0)", "act"};
        EXPECT_EQ(plan(*brain), walk);
        // The strike steps do not exist until the act runs: it queues the turn, the clip and the
        // follow-up, which is why the plan is compared twice.
        actNow(*brain);
        EXPECT_EQ(plan(*brain), (Steps{"face(right)", "act", c.magnet ? "play(magnet)" : "play(kick)",
                                       "act"}));
        // Only a magnet round uses up the switch. A forced round that had to be a kick leaves it
        // set, and an unforced one never sets it.
        EXPECT_EQ(RobotDev::forceMagnet, c.forced && !c.magnet);
    }
}

TEST_F(PetRobotToyTest, AGameAlternatesMagnetAndKickRoundsUntilItsRoundsAreSpent) {
    auto brain = pet(PetKind::robot, 300);
    give(*brain, Kind::nut, 360);
    // Starting with 3 left, the rounds run at 3, 2, 1 and 0, which makes four strikes: odd, even,
    // odd, even.
    ToyRoundProbe::round(*brain, 3);
    // The strike clips in the order they began.
    std::vector<std::string> strikes;
    std::string was;
    // The limit is 45 s at 30 frames a second, so a game that never ends fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 45 * 30 && brain->toyPlay; ++i) {
        frames(*brain, 1);
        const std::string& clip = brain->body->clip();
        // A strike is recorded when the clip changes, so one that plays for many frames counts
        // once. The same strike twice with no other clip between would also count once.
        if (clip != was && (clip == "kick" || clip == "magnet")) strikes.push_back(clip);
        was = clip;
    }
    EXPECT_FALSE(brain->toyPlay) << "the game ended";
    EXPECT_EQ(strikes, (Steps{"magnet", "kick", "magnet", "kick"}));
}

TEST_F(PetRobotToyTest, TheMagnetRoundPlansAgainstWhereTheNutWillStop) {
    struct Case {
        const char* sentence;
        double robotX;
        double nutX;
        double restX;  // where the nut comes to rest (0: where it lies)
        double lift;
        // The move before the pull: "" none, "walk:" + the back-off's clip, or "chase".
        std::string move;
    };
    const Case cases[] = {
        {"60 pt off: it pulls at once", 300, 360, 0, 0, ""},
        {"110 pt off is not too far", 300, 410, 0, 0, ""},
        {"20 pt off: it runs back 46 tk + standoff from the nut", 300, 320, 0, 0, "walk:run"},
        {"the nut lies 60 pt off but slides to 15 pt off: it backs off", 300, 360, 315, 0,
         "walk:run"},
        {"the nut lies 20 pt off but slides on to 80 pt off: it pulls at once", 300, 320, 380, 0,
         ""},
        {"a nut in the air is planned where it is", 300, 320, 380, 5, "walk:run"},
        {"200 pt off: it walks up to 0.7 × 110 tk from the nut", 300, 500, 0, 0, "chase"},
        {"at the low end of the zone the back-off is short, so it walks", 30, 40, 0, 0,
         "walk:walk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        RobotDev::forceMagnet = true;
        auto brain = pet(PetKind::robot, c.robotX);
        PetToy& nut = give(*brain, Kind::nut, c.nutX);
        nut.y = c.lift;
        if (c.restX != 0) {
            const double travel = c.restX - c.nutX;
            // Under constant friction f a nut starting at speed v slides v² / (2f), so v = √(2f ×
            // distance) makes it stop at restX. For 320 to 380 that is √(120f), and copysign
            // points it the right way.
            nut.vx = std::copysign(std::sqrt(2 * nut.slideFriction() * std::fabs(travel)), travel);
        }
        // The slide counts only for a nut on the bar. One in the air, or one lying still, is
        // planned at its present position, even if it has speed.
        const double rest = c.restX != 0 && c.lift == 0 ? c.restX : c.nutX;
        ToyRoundProbe::robotRound(*brain);
        const Steps steps = plan(*brain);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), "act");
        if (c.move.empty()) {
            EXPECT_EQ(steps, Steps{"act"});
        } else if (c.move == "chase") {
            EXPECT_EQ(steps, (Steps{"chase(6, 8.0)", "act"}));
            // 0.7 × 110 = 77, taken on the robot's side of the nut: for a nut at 500 it walks to
            // 423, well within the pull's reach.
            EXPECT_NEAR(*chaseTarget(*brain), c.nutX - 77, 1e-9);
        } else {
            const double side = c.robotX <= rest ? 1 : -1;
            // The back-off is measured from where the nut will rest, away from it on the robot's
            // side. For a robot at 30 and a nut at 40 the sum falls below 0, so the clamp shortens
            // the way, and the short way is walked instead of run.
            const double back = brain->clampToZones(rest - side * (46 + standoff(*brain)));
            ASSERT_EQ(steps.size(), 2u);
            ASSERT_NE(brain->queue.front().as<PetStep::Walk>(), nullptr);
            EXPECT_NEAR(brain->queue.front().as<PetStep::Walk>()->x, back, 1e-9);
            EXPECT_EQ("walk:" + brain->queue.front().as<PetStep::Walk>()->clip, c.move);
        }
    }
}

TEST_F(PetRobotToyTest, ThePullBringsTheNutToRestAtTheStandoffAndLogsTheGap) {
    auto brain = pet(PetKind::robot, 300);
    std::vector<std::pair<std::string, gfx::Point>> emotes;
    brain->onEmote = [&](const std::string& name, gfx::Point at) { emotes.emplace_back(name, at); };
    PetToy& nut = give(*brain, Kind::nut, 380);
    // The mark is taken before the round, so the count below covers only lines this pull writes.
    const auto mark = logMark();
    // With 0 rounds left the count is even and would give a kick, so the magnet has to be forced.
    RobotDev::forceMagnet = true;
    ToyRoundProbe::round(*brain, 0);  // the last round: nothing comes after the pull
    ASSERT_TRUE(toStrike(*brain));
    const double gap = 80 - standoff(*brain);
    // toStrike stops once the strike is under way, but the pull itself waits for the clip's strike
    // frame; the frames run on until it comes, for at most 4 s.
    for (int i = 0; i < 30 * 4 && !brain->strikeHit; ++i) frames(*brain, 1);
    ASSERT_TRUE(brain->strikeHit) << "the magnet's frame came";
    EXPECT_EQ(logCount("pet: robot magnet pulls the nut " + PetToy::logX(gap) + " pt", mark), 1);
    // The nut lies to the right of the robot, so a pull gives it speed to the left, and none
    // upward: it slides along the bar.
    EXPECT_LT(nut.vx, 0);
    EXPECT_EQ(nut.vy, 0);
    ASSERT_FALSE(emotes.empty());
    EXPECT_EQ(emotes.back().first, "sparkle");
    EXPECT_DOUBLE_EQ(emotes.back().second.y, 2 * nut.r() + 2);
    // The pull sets a speed once and friction does the rest. The nut moves frame by frame, so its
    // stop is checked within 1.5 pt and not exactly.
    for (int i = 0; i < 30 * 4 && nut.moving(); ++i) frames(*brain, 1);
    EXPECT_FALSE(nut.moving());
    EXPECT_NEAR(nut.x, 300 + standoff(*brain), 1.5) << "the nut stops at the robot's feet";
}

TEST_F(PetRobotToyTest, APullOverAGapOfTwoTkOrLessDoesNothing) {
    struct Case {
        const char* sentence;
        double gap;
        bool pulls;
    };
    const Case cases[] = {
        {"a gap of 1.9 pt: nothing", 1.9, false},
        {"2.1 pt: the pull", 2.1, true},
        {"on the other side, 1.5 pt: nothing", -1.5, false},
        {"on the other side, 30.5 pt: the pull toward the right", -30.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        RobotDev::forceMagnet = true;
        auto brain = pet(PetKind::robot, 300);
        PetToy& nut = give(*brain, Kind::nut, 360);
        const auto mark = logMark();
        ToyRoundProbe::robotRound(*brain);
        ASSERT_TRUE(toStrike(*brain));
        const double side = c.gap < 0 ? -1 : 1;
        // The round is planned with the nut at 360 and the gap is set only now, just before the
        // strike, so the pull must measure the nut's place at that moment and not the planned one.
        nut.x = brain->body->x() + side * (standoff(*brain) + std::fabs(c.gap));
        // The strike's action is called by hand rather than awaited, so no frame can move the nut
        // and change the gap, which is only 0.1 pt from the limit in two rows.
        brain->cues.back().action();
        EXPECT_EQ(brain->strikeHit, c.pulls);
        EXPECT_EQ(nut.vx == 0, !c.pulls);
        if (c.pulls) {
            // A nut on the left must move right and one on the right must move left; the log gives
            // the gap without a sign in both cases.
            EXPECT_EQ(nut.vx > 0, side < 0) << "toward the robot";
        }
        EXPECT_EQ(logCount("pet: robot magnet pulls the nut " + PetToy::logX(std::fabs(c.gap)) +
                               " pt",
                           mark),
                  c.pulls ? 1 : 0);
    }
}

TEST_F(PetRobotToyTest, TheKickLandsWithinTheSlackOfTheFoot) {
    struct Case {
        const char* sentence;
        double offset;  // beyond the foot, in units of the slack 5 tk + 1.9 r
        bool hidden;
        bool hit;
    };
    const Case cases[] = {
        {"at the foot", 0, false, true},
        {"just inside the slack", 0.999, false, true},
        {"just beyond it", 1.001, false, false},
        {"a hidden robot kicks without the sparkle", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(PetKind::robot, 300, {0.25});
        int sparkles = 0;
        brain->onEmote = [&](const std::string& name, gfx::Point) { sparkles += name == "sparkle"; };
        PetToy& nut = give(*brain, Kind::nut, 500);
        ToyRoundProbe::round(*brain, 0);
        // The robot stops short of the nut by the foot's reach plus 0.8 of the nut's radius, which
        // leaves the nut inside the slack when the kick lands.
        EXPECT_NEAR(*chaseTarget(*brain), 500 - 0.8 * nut.r() - kStrikeReach, 1e-9);
        ASSERT_TRUE(toStrike(*brain));
        EXPECT_EQ(brain->cues.back().clip, "kick");
        // The nut is placed relative to where the robot really ended its walk, so the offsets
        // 0.999 and 1.001 fall on either side of the limit whatever the walk's exact end.
        nut.x = brain->body->anchorX() + kStrikeReach + c.offset * (5 + 1.9 * nut.r());
        // Hiding the robot only now lets it reach the strike as usual; what is tested is that the
        // kick still moves the nut and just the sparkle is left out.
        brain->hidden = c.hidden;
        brain->cues.back().action();
        EXPECT_EQ(brain->strikeHit, c.hit);
        // f = 0.9 + 0.2 × 0.25
        EXPECT_NEAR(nut.vx, c.hit ? 2.4 * nut.U() * 0.95 : 0, 1e-9);
        EXPECT_NEAR(nut.vy, c.hit ? 0.5 * nut.U() : 0, 1e-9);
        // A miss shows no sparkle either, and the nut, at rest until then, keeps a speed of 0 in
        // both directions.
        EXPECT_EQ(sparkles, c.hit && !c.hidden ? 1 : 0);
    }
}

TEST_F(PetRobotToyTest, TheFinaleBeepsChargesAndNapsOnlyWhenSleepIsAllowed) {
    struct Case {
        const char* sentence;
        bool sleep;
        Without without;
        Steps steps;
    };
    const Case cases[] = {
        {"beep, heart, charge and a nap of 14 + 8 × 0.5 s", true, {},
         {"face(left)", "play(beep)", "emote(heart)", "loop(charge, 3.0)", "loop(sleep, 18.0)"}},
        {"with sleep off, a loaf of 4 s", false, {},
         {"face(left)", "play(beep)", "emote(heart)", "loop(charge, 3.0)", "loop(loaf, 4.0)"}},
        {"without beep and charge it waves and sits", true, {"beep", "charge"},
         {"face(left)", "play(wave)", "emote(heart)", "loop(sit, 3.0)", "loop(sleep, 18.0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(PetKind::robot, 600, {0.5}, c.without);
        brain->env.prefs.sleep = c.sleep;
        give(*brain, Kind::nut, 400);
        ToyRoundProbe::finale(*brain);
        ASSERT_EQ(plan(*brain), (Steps{"chase(3, 6.0)", "act"}));
        // The robot stands at 600, to the right of the nut at 400, so it stops at 400 + 15 = 415
        // and then faces left.
        EXPECT_NEAR(*chaseTarget(*brain), 415, 1e-9) << "15 tk on the robot's side";
        actNow(*brain);
        EXPECT_EQ(plan(*brain), c.steps);

        // A nut that is gone may still exist as an object, so the finale has to look at this flag
        // as well as at the pointer; otherwise the robot would walk to a nut nobody sees.
        brain->toy->gone = true;
        ToyRoundProbe::finale(*brain);
        EXPECT_FALSE(chaseTarget(*brain));
        brain->queue.clear();
        ToyRoundProbe::finale(*brain);
        brain->toy->gone = true;
        actNow(*brain);
        EXPECT_TRUE(brain->queue.empty()) << "a finale without the nut adds nothing";
    }
}

TEST_F(PetRobotToyTest, ARoundFindingTheNutGoneEndsTheGame) {
    for (const bool magnet : {false, true}) {
        SCOPED_TRACE(magnet ? "the magnet" : "the kick");
        auto brain = pet(PetKind::robot, 300);
        give(*brain, Kind::nut, 360);
        // One round left gives the magnet and two give the kick, so both kinds of round are
        // covered.
        ToyRoundProbe::round(*brain, magnet ? 1 : 2);
        // The nut vanishes after the round is planned and before its act runs. The act must check
        // for it again, since using the toy planned with would be reading a destroyed object.
        brain->toy.reset();
        actNow(*brain);
        EXPECT_TRUE(brain->queue.empty());
        EXPECT_FALSE(brain->toyPlay);
    }
}

TEST_F(PetRobotToyTest, ToyMagnetPullsTheNutOnTheBarOrSaysNotNow) {
    auto brain = pet(PetKind::robot, 300);
    brain->mode = PetBrain::Mode::ambient;
    // The pet is given something to do first, to show that the command replaces the queue instead
    // of adding to it.
    brain->add(PetStep::loop("sit", 5));
    give(*brain, Kind::nut, 360);
    brain->dev("toymagnet");
    EXPECT_FALSE(RobotDev::forceMagnet) << "the round used the switch";
    ASSERT_TRUE(brain->toyPlay) << "the game is recorded before its round";
    EXPECT_EQ(brain->toyPlay->round, 1);
    EXPECT_EQ(brain->toyPlay->start, brain->now());
    EXPECT_EQ(plan(*brain), (Steps{"act"})) << "the sit is dropped; the nut is in reach";
    actNow(*brain);
    EXPECT_EQ(plan(*brain), (Steps{"face(right)", "act", "play(magnet)", "act"}));

    // Under Reduce Motion the command's round is a kick and the switch waits.
    DevSim::setReduceMotion(true);
    brain->dev("toymagnet");
    EXPECT_TRUE(RobotDev::forceMagnet);
    // The new round replaces the strike steps still queued from the pull before it.
    EXPECT_EQ(plan(*brain), (Steps{"chase(3, 12.0)", "act"}));
    DevSim::setReduceMotion(false);

    brain->toy.reset();
    // With the nut taken away the command would have to start a game, and a hidden robot cannot,
    // so it logs the refusal and leaves the switch set.
    brain->hidden = true;  // no game can start now
    brain->dev("toymagnet");
    EXPECT_TRUE(RobotDev::forceMagnet) << "kept for the next game";
    EXPECT_EQ(logCount("pet dev toymagnet: not now"), 1);

    brain->hidden = false;
    brain->dev("toymagnet");
    EXPECT_TRUE(brain->toy && brain->toyPlay) << "without a nut the command starts the game";
    // The count is still 1, so the command that succeeded logged no second refusal.
    EXPECT_EQ(logCount("pet dev toymagnet: not now"), 1);
}

TEST_F(PetRobotToyTest, ToyMagnetsPullIsFollowedByAKickRoundAndTheFinale) {
    auto brain = pet(PetKind::robot, 300);
    brain->mode = PetBrain::Mode::ambient;
    give(*brain, Kind::nut, 360);
    brain->dev("toymagnet");
    // The strike and finale clips in the order they began.
    Steps clips;
    std::string was;
    // The loop ends at the beep, which opens the finale after the walk to the nut, or after 45 s
    // if it never comes.
    for (int i = 0; i < 45 * 30 && (clips.empty() || clips.back() != "beep"); ++i) {
        frames(*brain, 1);
        const std::string& clip = brain->body->clip();
        if (clip != was && (clip == "kick" || clip == "magnet" || clip == "beep"))
            clips.push_back(clip);
        was = clip;
    }
    // The command's game is short: the pull, one kick and then the finale, all without further
    // commands.
    EXPECT_EQ(clips, (Steps{"magnet", "kick", "beep"}));
}

}  // namespace
}  // namespace tessaline::testing
