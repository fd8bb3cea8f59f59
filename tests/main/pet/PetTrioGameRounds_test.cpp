// The rounds of Santa's, the fox's and the dragon's toy games and their end: which strike each
// round chooses (Reduce Motion takes the calm one) and where the pet stops for it, how far each
// strike forgives and what it does to the toy, the cheer or the puzzled look after it, the
// finale after the last round or 45 s (the gift opened with confetti and snow, a rest or a nap
// beside the mouse and the gem), and a toy gone in the middle of a round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "main/sensing/DevSim.h"
#include "tests/main/pet/TrioGameFixture.h"

namespace tessaline::testing {
namespace {

using Kind = PetToy::Kind;

// Strike reaches at tk 1 (see the fixture's clips).
constexpr double kStaff = 9.768;
constexpr double kKick = 7.814;
constexpr double kSwat = 8.791;
constexpr double kPounce = 13.6752;
constexpr double kNudge = 14.652;
// The fire lands 8 tk beyond its clip's own reach, 27.536 in all, so the dragon stops much farther
// from the gem than for a nudge.
constexpr double kFire = 8 + 19.536;
constexpr double U = 37;

class TrioGameRoundsTest : public TrioGameTest {
  protected:
    // A pet at 300 facing right with its toy at `toyX`, its first round queued.
    std::unique_ptr<PetBrain> inRound(PetKind kind, Kind toyKind, double draw, double toyX = 340,
                                      bool winding = false, const Without& without = {}) {
        // The tests rely on this one draw for the strike, the number of rounds and the cheer
        // alike. The single zone from 0 to 1000 keeps the chase targets from being cut short at a
        // zone's end.
        auto brain = pet(kind, 300, {draw}, {{0, 1000}}, without);
        PetToy& toy = give(*brain, toyKind, toyX);
        // The mouse has to run before the round is queued, because the chase aims ahead of a
        // running mouse and the fox pounces on it instead of swatting.
        if (winding) toy.wind(1, brain->now(), 5);
        firstRound(*brain);
        return brain;
    }
    // The queued steps from the first one whose description starts with `from`.
    static Steps planFrom(const PetBrain& brain, const std::string& from) {
        Steps all = plan(brain);
        const auto at = std::find_if(all.begin(), all.end(),
                                     [&](const std::string& s) { return s.starts_with(from); });
        return Steps(at, all.end());
    }
};

// Each case follows one round through its acts. The first queued steps bring the pet to the chase
// target; the act at the end of the queue then plans the strike, and the act before the clip arms
// the cue that lets it land. The pet stands left of the toy at 400, so every offset is subtracted:
// Santa's staff gives 400 - (3.78 + 9.768), or 386.452.
TEST_F(TrioGameRoundsTest, EachRoundChoosesItsStrikeAndStopsWhereItReaches) {
    struct Case {
        const char* sentence;
        PetKind kind;
        Kind toyKind;
        double draw;
        bool reduced, winding;
        std::string clip;
        double offset;  // from the toy, on the pet's side
        Steps strike;   // from the turn to the end of the strike
    };
    const double gift = 4.2, mouse = 4.4;
    const Case cases[] = {
        {"Santa taps with his staff below a draw of 0.6", PetKind::santa, Kind::gift, 0.59,
         false, false, "staff_tap", 0.9 * gift + kStaff,
         {"face(right)", "act", "play(staff_tap)", "act"}},
        {"and kicks from 0.6 on", PetKind::santa, Kind::gift, 0.6, false, false, "kick",
         0.9 * gift + kKick, {"face(right)", "act", "play(kick)", "act"}},
        {"under Reduce Motion he always kicks", PetKind::santa, Kind::gift, 0, true, false, "kick",
         0.9 * gift + kKick, {"face(right)", "act", "play(kick)", "act"}},
        {"the fox sits and swats a resting mouse", PetKind::fox, Kind::mouse, 0.6, false, false,
         "swat", kSwat + 0.7 * mouse,
         {"face(right)", "loop(sit, 0.5)", "act", "play(swat)", "loop(listen, 0.5)", "act"}},
        {"and listens and pounces on a running one", PetKind::fox, Kind::mouse, 0.6, false, true,
         "pounce", kPounce, {"face(right)", "loop(listen, 0.5)", "act", "play(pounce)", "act"}},
        {"the dragon sniffs and noses its gem from a draw of 0.3 on", PetKind::dragon, Kind::gem,
         0.3, false, false, "nudge", kNudge,
         {"face(right)", "loop(sniff, 0.6)", "act", "play(nudge)", "act"}},
        {"and breathes fire on it below", PetKind::dragon, Kind::gem, 0.29, false, false,
         "fire_puff", kFire, {"face(right)", "act", "play(fire_puff)", "emote(sparkle)", "act"}},
        {"under Reduce Motion it always noses", PetKind::dragon, Kind::gem, 0, true, false,
         "nudge", kNudge, {"face(right)", "loop(sniff, 0.6)", "act", "play(nudge)", "act"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        DevSim::setReduceMotion(c.reduced);
        auto brain = inRound(c.kind, c.toyKind, c.draw, 400, c.winding);
        const double lead = c.winding ? brain->toy->vx : 0;
        ASSERT_TRUE(chaseTarget(*brain));
        EXPECT_NEAR(*chaseTarget(*brain), 400 + lead - c.offset, 1e-3);
        runAct(*brain, brain->queue.size() - 1);  // the strike act
        Steps strike = planFrom(*brain, "chase(");
        strike.erase(strike.begin());
        EXPECT_EQ(strike, c.strike);
        // The clip's play step is found first and the search goes back from it, because a strike
        // can have several acts: for the swat, the first arms the cue and the one after the
        // listening closes the round.
        std::size_t cueAct = find(*brain, "play(" + c.clip + ")");
        while (cueAct > 0 && brain->queue[cueAct].description() != "act") --cueAct;
        runAct(*brain, cueAct);
        ASSERT_FALSE(brain->cues.empty());
        EXPECT_EQ(brain->cues.back().clip, c.clip);
    }
}

// The strike is armed with the toy at its usual place, and only then is the toy moved to a chosen
// distance from where the strike lands. Pairs of cases 0.01 pt to either side of a limit pin down
// the reach, which is measured from the landing point and not from the pet.
TEST_F(TrioGameRoundsTest, AStrikeLandsOnlyWithinItsReachAndOnTheFloor) {
    struct Case {
        const char* sentence;
        PetKind kind;
        Kind toyKind;
        double draw;
        bool winding;
        std::string clip;
        double aim;  // where the strike lands
        double off, y;
        bool hit;
    };
    // In points at tk 1 these are 12.98 for the staff and the kick, 11.48 for the swat, 11.4 for
    // the pounce, 7.4 for the nose and 17.4 for the fire. The radii in them are 4.2 for the gift,
    // 4.4 for the mouse and 3.4 for the gem.
    const double gift = 5 + 1.9 * 4.2, swat = 4 + 1.7 * 4.4, pounce = 7 + 4.4;
    const double nudge = 3.4 + 4, fire = 3.4 + 14;
    const Case cases[] = {
        {"the staff reaches 5 tk + 1.9 r beside its point", PetKind::santa, Kind::gift, 0, false,
         "staff_tap", 300 + kStaff, gift - 0.01, 0, true},
        {"not beyond", PetKind::santa, Kind::gift, 0, false, "staff_tap", 300 + kStaff,
         gift + 0.01, 0, false},
        {"a gift in the air cannot be hit", PetKind::santa, Kind::gift, 0, false, "staff_tap",
         300 + kStaff, 0, 1, false},
        {"the kick forgives as much, behind its point too", PetKind::santa, Kind::gift, 0.9,
         false, "kick", 300 + kKick, -(gift - 0.01), 0, true},
        {"the swat reaches 4 tk + 1.7 r", PetKind::fox, Kind::mouse, 0.5, false, "swat",
         300 + kSwat, swat - 0.01, 0, true},
        {"not beyond", PetKind::fox, Kind::mouse, 0.5, false, "swat", 300 + kSwat, swat + 0.01, 0,
         false},
        {"the pounce lands 7 tk + r beside the mouse", PetKind::fox, Kind::mouse, 0.5, true,
         "pounce", 300 + kPounce, pounce - 0.01, 0, true},
        {"not beyond", PetKind::fox, Kind::mouse, 0.5, true, "pounce", 300 + kPounce,
         pounce + 0.01, 0, false},
        {"on a mouse up to just under 4 tk", PetKind::fox, Kind::mouse, 0.5, true, "pounce",
         300 + kPounce, 0, 3.99, true},
        {"not on one 4 tk up", PetKind::fox, Kind::mouse, 0.5, true, "pounce", 300 + kPounce, 0, 4,
         false},
        {"the nose reaches r + 4 tk", PetKind::dragon, Kind::gem, 0.5, false, "nudge",
         300 + kNudge, nudge - 0.01, 0, true},
        {"not beyond", PetKind::dragon, Kind::gem, 0.5, false, "nudge", 300 + kNudge,
         nudge + 0.01, 0, false},
        {"nor a gem in the air", PetKind::dragon, Kind::gem, 0.5, false, "nudge", 300 + kNudge, 0,
         1, false},
        {"fire reaches 8 tk farther and forgives r + 14 tk", PetKind::dragon, Kind::gem, 0.1,
         false, "fire_puff", 300 + kFire, fire - 0.01, 0, true},
        {"not beyond", PetKind::dragon, Kind::gem, 0.1, false, "fire_puff", 300 + kFire,
         fire + 0.01, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = inRound(c.kind, c.toyKind, c.draw, 340, c.winding);
        ASSERT_TRUE(armStrike(*brain, c.clip));
        brain->toy->x = c.aim + c.off;
        brain->toy->y = c.y;
        // A winding mouse brings speed of its own; from a standstill, upward speed after the
        // strike can only come from the hit.
        brain->toy->vx = brain->toy->vy = 0;
        strike(*brain);
        EXPECT_EQ(brain->strikeHit, c.hit);
        EXPECT_EQ(brain->toy->vy > 0, c.hit) << "only a hit moves the toy";
    }
}

TEST_F(TrioGameRoundsTest, EachHitDoesItsOwnThingToTheToy) {
    struct Case {
        const char* sentence;
        PetKind kind;
        Kind toyKind;
        double draw;
        bool winding;
        std::string clip;
        double aim;
        double vx, vy;
        Steps said;
        bool wound;
    };
    // The toy lies exactly where the strike lands, so these cases compare what a hit does and not
    // how far it reaches. The staff's 1.1 and 2.6 U are 40.7 and 96.2, and the kick's 2 * 1.08 and
    // 0.4 U are 79.92 and 14.8. The swat gives no forward speed, since the motor it winds up
    // drives the mouse.
    const Case cases[] = {
        {"the staff bounces the gift high with a sparkle", PetKind::santa, Kind::gift, 0, false,
         "staff_tap", 300 + kStaff, 1.1 * U, 2.6 * U, {"emote sparkle"}, false},
        {"the kick sends it low and far", PetKind::santa, Kind::gift, 0.9, false, "kick",
         300 + kKick, 2 * U * 1.08, 0.4 * U, {}, false},
        {"the swat sets the mouse running away", PetKind::fox, Kind::mouse, 0.5, false, "swat",
         300 + kSwat, 0, 0.5 * U, {}, true},
        {"the pounce catches it and stops its motor", PetKind::fox, Kind::mouse, 0.5, true,
         "pounce", 300 + kPounce, 0.5 * U, 2.2 * U, {}, false},
        {"the nose rolls the gem along", PetKind::dragon, Kind::gem, 0.5, false, "nudge",
         300 + kNudge, 1.2 * U, 0.2 * U, {}, false},
        {"fire makes it hop up glowing, with embers", PetKind::dragon, Kind::gem, 0.1, false,
         "fire_puff", 300 + kFire, 0.5 * U, 1.8 * U, {"effect ember"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const std::size_t mark = logMark();
        auto brain = inRound(c.kind, c.toyKind, c.draw, 340, c.winding);
        ASSERT_TRUE(armStrike(*brain, c.clip));
        PetToy& toy = *brain->toy;
        toy.x = c.aim;
        toy.y = toy.vx = toy.vy = 0;
        // Effects of the approach are dropped, so the exact comparison sees only what the strike
        // itself set off.
        said.clear();
        strike(*brain);
        EXPECT_TRUE(brain->strikeHit);
        EXPECT_NEAR(toy.vx, c.vx, 1e-9);
        EXPECT_NEAR(toy.vy, c.vy, 1e-9);
        EXPECT_EQ(said, c.said);
        // Both outcomes matter here: the swat winds up a resting mouse, while the pounce has to
        // stop one that was wound up before the round began.
        EXPECT_EQ(toy.winding(), c.wound);
        if (c.wound) {
            EXPECT_EQ(toy.motorDir(), 1) << "toward the way the fox faces";
        }
        if (!c.said.empty() && c.said[0] == "emote sparkle") {
            EXPECT_DOUBLE_EQ(emotedAt.x, toy.x);
            // The sparkle sits 2 above the top of the gift, which is two radii high: 10.4 in all.
            EXPECT_DOUBLE_EQ(emotedAt.y, 2 * 4.2 + 2);
        }
        EXPECT_EQ(logCount("pet: fox caught the mouse", mark), c.clip == "pounce" ? 1 : 0);
    }
    // The fire's embers come even when it misses.
    auto dragon = inRound(PetKind::dragon, Kind::gem, 0.1);
    ASSERT_TRUE(armStrike(*dragon, "fire_puff"));
    dragon->toy->x = 900;
    said.clear();
    strike(*dragon);
    EXPECT_FALSE(dragon->strikeHit);
    EXPECT_EQ(said, Steps{"effect ember"});
}

TEST_F(TrioGameRoundsTest, TheSwatWindsTheMouseUpAndTheNextRoundPouncesWhereItWillBe) {
    // Two rounds (a draw of 0.7), no cheer after the hit.
    auto fox = inRound(PetKind::fox, Kind::mouse, 0.7);
    // The field round holds the rounds still to come after the current one: 1 here in the first of
    // two, 0 in the second.
    ASSERT_EQ(fox->toyPlay->round, 1);
    ASSERT_TRUE(armStrike(*fox, "swat"));
    PetToy& mouse = *fox->toy;
    mouse.x = 300 + kSwat;
    strike(*fox);
    ASSERT_TRUE(mouse.winding());
    // A known speed replaces whatever the mouse has, so the next aim can be worked out: 308.791
    // plus 20 minus the pounce's 13.6752 is about 315.116.
    mouse.vx = 20;
    runAct(*fox, fox->queue.size() - 1);  // after the strike
    EXPECT_EQ(plan(*fox).back(), "act") << "no cheer, straight on";
    // Only the closing act is kept, so that index 0 below starts the next round and not a leftover
    // step of this one.
    fox->queue.erase(fox->queue.begin(), fox->queue.end() - 1);
    runAct(*fox, 0);  // the next round
    EXPECT_EQ(fox->toyPlay->round, 0);
    ASSERT_TRUE(chaseTarget(*fox));
    EXPECT_NEAR(*chaseTarget(*fox), mouse.x + 20 - kPounce, 1e-3)
        << "a second ahead of the running mouse";
    EXPECT_TRUE(armStrike(*fox, "pounce"));
}

// The act after the strike reads strikeHit and picks what follows, so the strike itself is skipped
// and the flag set by hand. The miss is tried with a draw of 0.1, at which Santa would laugh about
// a hit, so it shows that a miss is puzzled over whatever the draw allows.
TEST_F(TrioGameRoundsTest, AMissLooksUpAndAsksAndAHitIsCheeredNowAndThen) {
    struct Case {
        const char* sentence;
        PetKind kind;
        Kind toyKind;
        double draw;
        bool hit;
        Steps after;
    };
    const Case cases[] = {
        {"a miss always looks up and asks", PetKind::santa, Kind::gift, 0.1, false,
         {"loop(look_up, 0.8)", "emote(question)", "act"}},
        {"Santa laughs after a hit below a draw of 0.35", PetKind::santa, Kind::gift, 0.34, true,
         {"play(laugh)", "act"}},
        {"but not from 0.35 on", PetKind::santa, Kind::gift, 0.35, true, {"act"}},
        {"the fox listens", PetKind::fox, Kind::mouse, 0.1, true, {"loop(listen, 0.7)", "act"}},
        {"the dragon idles", PetKind::dragon, Kind::gem, 0.1, true, {"loop(idle, 0.7)", "act"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = inRound(c.kind, c.toyKind, c.draw);
        runAct(*brain, brain->queue.size() - 1);  // the strike act
        brain->queue.erase(brain->queue.begin(), brain->queue.end() - 1);
        // Set once the arming act is out of the queue, because arming a strike clears the flag.
        brain->strikeHit = c.hit;
        runAct(*brain, 0);
        EXPECT_EQ(plan(*brain), c.after);
    }
}

// The time limit is exclusive: at exactly 45 s a dragon with a round left still plays it, while at
// 45.01 s even three rounds left do not help. The two outcomes stop close together, at 385.348 for
// a round and at 385 for the finale, so the tolerance has to stay well below 0.348.
TEST_F(TrioGameRoundsTest, AfterTheLastRoundOr45SecondsComesTheFinale) {
    struct Case {
        const char* sentence;
        double age;
        int rounds;
        bool finale;
    };
    const Case cases[] = {
        {"a round with rounds left at 45 s", 45, 1, false},
        {"the finale after 45 s even with rounds left", 45.01, 3, true},
        {"the finale when no round is left", 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto dragon = pet(PetKind::dragon, 300);
        give(*dragon, Kind::gem, 400);
        dragon->toyReact();
        dragon->clock += c.age;
        dragon->toyPlay->round = c.rounds;
        runAct(*dragon, dragon->queue.size() - 1);
        EXPECT_EQ(!dragon->toyPlay, c.finale);
        ASSERT_TRUE(chaseTarget(*dragon));
        EXPECT_NEAR(*chaseTarget(*dragon), 400 - (c.finale ? 15 : kNudge), 1e-3)
            << "15 tk beside the toy for the finale, in reach of the nose for a round";
        if (c.finale) {
            EXPECT_EQ(dragon->lastToyEnd, dragon->now());
        }
    }
}

// The finale takes two acts: the first ends the game and sends the pet to its place, the second
// plans the settling once it is there. With no draws given, the naps come out at the middle of
// their ranges, 15 s for 12 to 18 and 18 s for 14 to 22.
TEST_F(TrioGameRoundsTest, TheFinaleOpensTheGiftAndRestsBesideTheMouseAndTheGem) {
    struct Case {
        const char* sentence;
        PetKind kind;
        Kind toyKind;
        bool sleep;
        double beside;
        Steps settle;
    };
    const Case cases[] = {
        {"Santa opens his gift and naps 12 to 18 s", PetKind::santa, Kind::gift, true, kStaff,
         {"face(right)", "loop(beard_stroke, 1.2)", "act", "play(staff_tap)", "play(laugh)",
          "emote(heart)", "loop(sit, 1.5)", "loop(sleep, 15.0)"}},
        {"without sleep he ends sitting", PetKind::santa, Kind::gift, false, kStaff,
         {"face(right)", "loop(beard_stroke, 1.2)", "act", "play(staff_tap)", "play(laugh)",
          "emote(heart)", "loop(sit, 1.5)"}},
        {"the fox loafs by the mouse and naps 14 to 22 s", PetKind::fox, Kind::mouse, true, 15,
         {"face(right)", "loop(loaf, 3.0)", "loop(sleep, 18.0)"}},
        {"or loafs 4 s more", PetKind::fox, Kind::mouse, false, 15,
         {"face(right)", "loop(loaf, 3.0)", "loop(loaf, 4.0)"}},
        {"the dragon sniffs its glowing gem and naps", PetKind::dragon, Kind::gem, true, 15,
         {"face(right)", "loop(sniff, 0.8)", "act", "emote(sparkle)", "loop(loaf, 3.0)",
          "loop(sleep, 18.0)"}},
        {"or loafs", PetKind::dragon, Kind::gem, false, 15,
         {"face(right)", "loop(sniff, 0.8)", "act", "emote(sparkle)", "loop(loaf, 3.0)",
          "loop(loaf, 4.0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(c.kind, 300);
        brain->env.prefs.sleep = c.sleep;
        PetToy& toy = give(*brain, c.toyKind, 400);
        toy.wind(1, brain->now(), 5);  // only the mouse runs
        brain->toyReact();
        brain->toyPlay->round = 0;
        runAct(*brain, brain->queue.size() - 1);
        EXPECT_FALSE(brain->toyPlay);
        // Santa stops at 390.232, where the staff reaches the gift's centre; the fox and the
        // dragon stop 15 tk away, at 385.
        EXPECT_NEAR(*chaseTarget(*brain), 400 - c.beside, 1e-3);
        brain->queue.erase(brain->queue.begin(), brain->queue.end() - 1);
        runAct(*brain, 0);
        EXPECT_EQ(plan(*brain), c.settle);
        EXPECT_FALSE(toy.winding()) << "the mouse's motor stops";
    }
}

TEST_F(TrioGameRoundsTest, TheStaffOpensTheGiftOnceWithConfettiSnowAndAHeart) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "a hidden Santa shows no heart" : "Santa shows a heart");
        const std::size_t mark = logMark();
        auto santa = pet(PetKind::santa, 300);
        PetToy& gift = give(*santa, Kind::gift, 400);
        santa->toyReact();
        santa->toyPlay->round = 0;
        runAct(*santa, santa->queue.size() - 1);
        santa->queue.erase(santa->queue.begin(), santa->queue.end() - 1);
        runAct(*santa, 0);
        runAct(*santa, find(*santa, "act"));
        // Hidden only now, so that the chase and the arming run alike in both cases and only the
        // strike's own effects can differ.
        santa->hidden = hidden;
        said.clear();
        strike(*santa);
        // The second strike must find the gift open and do nothing more: one log line and one set
        // of effects are expected for both together.
        strike(*santa);
        EXPECT_TRUE(gift.opened());
        EXPECT_EQ(logCount("pet: gift opened", mark), 1);
        Steps expected{"effect confetti", "effect snow"};
        if (!hidden) expected.push_back("emote heart");
        EXPECT_EQ(said, expected);
        if (!hidden) {
            EXPECT_DOUBLE_EQ(emotedAt.x, 400);
            // The heart floats 3 above the top of the gift, at 11.4, a little higher than the
            // sparkle of a staff hit during a round.
            EXPECT_DOUBLE_EQ(emotedAt.y, 2 * 4.2 + 3);
        }
    }
}

TEST_F(TrioGameRoundsTest, AToyGoneOrAStrikeClipMissingEndsInNoHit) {
    // The gem vanished during the chase: the strike act ends the game.
    auto dragon = inRound(PetKind::dragon, Kind::gem, 0.5);
    dragon->toy->gone = true;
    EXPECT_FALSE(chaseTarget(*dragon)) << "the chase ends at once";
    const std::size_t queued = dragon->queue.size();
    // The strike act is run although the chase gave up, so it is this act that has to see that the
    // toy is gone; it leaves the queue and adds no step.
    runAct(*dragon, queued - 1);
    EXPECT_FALSE(dragon->toyPlay);
    EXPECT_EQ(dragon->queue.size(), queued - 1) << "nothing more";

    // Without its nudge the dragon's strike never lands, even after a hit: the round is a miss.
    auto bare = inRound(PetKind::dragon, Kind::gem, 0.5, 340, false, {"nudge"});
    // A hit left from an earlier strike must not count for this round. Arming clears it even when
    // the clip is missing; otherwise the act after the strike would take the round for a hit.
    bare->strikeHit = true;
    EXPECT_FALSE(armStrike(*bare, "nudge")) << "no cue without the clip";
    EXPECT_FALSE(bare->strikeHit);
    runAct(*bare, bare->queue.size() - 1);  // after the strike
    EXPECT_EQ(planFrom(*bare, "loop(look_up"),
              (Steps{"loop(look_up, 0.8)", "emote(question)", "act"}));
}

}  // namespace
}  // namespace tessaline::testing
