// How the extra characters' toy games begin and are watched over: Santa's gift drops out of
// the sky beside him, the other toys roll in from a zone end that is neither too near nor too
// far (or drop too); each character greets its toy its own way and plays three to five rounds;
// a second request nudges the toy already out, an opened gift refuses; without toy art nothing
// starts. The watch ends a game whose chain broke or that ran a minute, draws a free fox after
// its running mouse, and sends a toy left alone for ten minutes off the nearer end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/infra/Log.h"
#include "main/pet/PetNumbers.h"
#include "platform/base/Bundle.h"
#include "tests/main/pet/TrioGameFixture.h"

namespace tessaline::testing {
namespace {

using Kind = PetToy::Kind;
using Range = BarGeometry::Range;

// Adds nothing to TrioGameTest. It only gives the tests of a game's start and of the watch their
// own group name.
class TrioGameStartTest : public TrioGameTest {};

// The draw sets the distance from Santa as 30 + 10 * draw: from 150, draw 0 gives 180 and draw
// 0.999 gives 189.99. The place is then held r + 2 = 6.2 inside the zone. From 130 with draw 0 the
// gift would land at 100 and is moved to 106.2; from 129 with draw 0.5 it would land at 164 and is
// moved to 153.8.
TEST_F(TrioGameStartTest, SantasGiftAlwaysFallsFromTheSkyBesideHimOnTheRoomierSide) {
    struct Case {
        const char* sentence;
        Range zone;
        double santaX, draw;
        // Here side is the sign of the gift's first sideways speed, 1 for right and -1 for left.
        // It points away from Santa, the same way the gift lies from him.
        double giftX, side;
    };
    // The last two rows differ by one point of santaX. At 130 both sides have 30 pt and the tie
    // goes left; at 129 the right has 31 against 29 and wins.
    const Case cases[] = {
        {"with the left end in reach the gift still falls, 30 tk away on the roomier right",
         {0, 1000}, 150, 0, 180, 1},
        {"at most 40 tk away", {0, 1000}, 150, 0.999, 189.99, 1},
        {"on the left when the left is roomier", {0, 1000}, 850, 0.5, 815, -1},
        {"with equal room on the left, never nearer than r + 2 to that end", {100, 160}, 130, 0,
         106.2, -1},
        {"nor nearer than r + 2 to the right end", {100, 160}, 129, 0.5, 153.8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        // The mark is taken before the pet is made, so the count below sees only this case's line
        // and not those of the cases before it.
        const std::size_t mark = logMark();
        auto santa = pet(PetKind::santa, c.santaX, {c.draw}, {c.zone});
        ASSERT_TRUE(santa->startToy(true));
        ASSERT_TRUE(santa->toy);
        const PetToy& gift = *santa->toy;
        EXPECT_EQ(gift.kind, Kind::gift);
        EXPECT_DOUBLE_EQ(gift.r(), 4.2);
        EXPECT_NEAR(gift.x, c.giftX, 1e-9);
        EXPECT_DOUBLE_EQ(gift.y, 26) << "from the sky";
        // A gift that falls is not entering; that flag belongs to toys that roll in from beyond a
        // zone end.
        EXPECT_FALSE(gift.entering);
        // The push is 0.3 * 37 = 11.1, signed by the side the gift fell on.
        EXPECT_NEAR(gift.vx, 0.3 * c.side * 37, 1e-9);
        // Both places go through petWhole, so fractions such as 189.99 are written here just as
        // the log line must have them.
        EXPECT_EQ(logCount("pet: toy gift at " + petWhole(c.giftX) + " → santa " +
                               petWhole(c.santaX),
                           mark),
                  1);
    }
}

// An end suits when it lies more than about 69.3 pt (2 halfW + 40) and at most 260 pt from the
// pet. The toy then starts r + 2 outside that end and rolls inward. If neither end suits, it drops
// beside the pet by the same 30 + 10 * draw rule as the gift.
TEST_F(TrioGameStartTest, OtherToysRollInFromTheNearerEndThatSuitsElseFallFromTheSky) {
    struct Case {
        const char* sentence;
        Range zone;
        double dragonX;
        double gemX, vx;
        // True when the toy comes in from a zone end along the ground, false when it drops from
        // height 26.
        bool rolls;
    };
    const double r = 3.4;
    // Several rows are mirror images. The dragon at 250 in 0…400 has the right end 150 pt away, so
    // the gem gets the first row's speed with the sign turned. The dropped rows use draw 0.5, a
    // distance of 35: 739.9 - 35 = 704.9 on the roomier left, and 69.3 + 35 = 104.3 on the roomier
    // right.
    const Case cases[] = {
        {"the left end 150 pt away: rolled in, to stop about 0.55 of the way", {0, 1000}, 150,
         -(r + 2), 86.2363, true},
        {"a near end gives the push for 30 tk", {0, 400}, 80, -(r + 2), 60.5594, true},
        {"a far end's push stops within 3 U", {0, 1000}, 250, -(r + 2), 109.8137, true},
        {"of two ends that suit, the nearer", {0, 400}, 250, 400 + r + 2, -86.2363, true},
        {"an end exactly 260 pt away suits", {0, 1000}, 740, 1000 + r + 2, -109.8137, true},
        {"one just beyond 260 pt does not: from the sky", {0, 1000}, 739.9, 704.9, -11.1,
         false},
        {"an end just beyond 2 halfW + 40 suits", {0, 1000}, 69.31, -(r + 2), 60.5594, true},
        {"one nearer does not, and the other is too far: from the sky", {0, 1000}, 69.3, 104.3,
         11.1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto dragon = pet(PetKind::dragon, c.dragonX, {0.5}, {c.zone});
        ASSERT_TRUE(dragon->startToy(true));
        const PetToy& gem = *dragon->toy;
        EXPECT_DOUBLE_EQ(gem.r(), r);
        EXPECT_NEAR(gem.x, c.gemX, 1e-6);
        EXPECT_NEAR(gem.vx, c.vx, 1e-4);
        // A gem rolling in starts outside the zone, so entering must be set for it and must stay
        // clear for one that drops inside.
        EXPECT_EQ(gem.entering, c.rolls);
        EXPECT_DOUBLE_EQ(gem.y, c.rolls ? 0 : 26);
    }

    // The mouse drives itself: wound toward the inside, 3 to 4.5 s, or toward the side it falls.
    auto fox = pet(PetKind::fox, 150, {0.5});
    // The left end is 150 pt away and suits, so the mouse starts at -(4.4 + 2) = -6.4. Its motor
    // time is 3 + 1.5 * 0.5 = 3.75 s, and its direction 1 drives it into the zone.
    ASSERT_TRUE(fox->startToy(true));
    EXPECT_NEAR(fox->toy->x, -(4.4 + 2), 1e-9);
    EXPECT_TRUE(fox->toy->entering);
    EXPECT_DOUBLE_EQ(fox->toy->motor, 3.75);
    EXPECT_EQ(fox->toy->motorDir(), 1);
    // From 600 the ends are 600 and 400 pt away, both too far. The mouse drops 35 pt to the left,
    // at 565, and the motor gets a plain 3 s although the draw is still 0.5.
    auto dropped = pet(PetKind::fox, 600, {0.5});
    ASSERT_TRUE(dropped->startToy(true));
    EXPECT_NEAR(dropped->toy->x, 565, 1e-9);
    EXPECT_DOUBLE_EQ(dropped->toy->motor, 3);
    EXPECT_EQ(dropped->toy->motorDir(), -1);
}

TEST_F(TrioGameStartTest, EachCharacterGreetsItsToyAndPlaysThreeToFiveRounds) {
    struct Case {
        const char* sentence;
        PetKind kind;
        Steps reaction;
    };
    // The characters with an act among their reaction do something when the chain runs, which the
    // step list alone cannot show. Santa's is run on its own at the end of this test.
    const Case cases[] = {
        {"Santa laughs at his gift in a flurry of snow", PetKind::santa,
         {"act", "emote(gift)", "play(laugh)"}},
        {"the fox listens to its mouse", PetKind::fox, {"emote(bang)", "loop(listen, 1.0)"}},
        {"the dragon sniffs its gem", PetKind::dragon, {"emote(sparkle)", "loop(sniff, 0.8)"}},
        {"Rumpelstiltskin without a scheme looks up at the wheel", PetKind::rumpel,
         {"emote(sparkle)", "loop(look_up, 1.0)"}},
        {"Krampus without a ring looks up once at the bell", PetKind::krampus,
         {"emote(bell)", "play(look_up)"}},
        {"the robot without a scan looks up at its nut", PetKind::robot,
         {"emote(bang)", "loop(look_up, 1.0)"}},
        {"the alien looks up at its orb", PetKind::alien,
         {"emote(sparkle)", "loop(look_up, 0.9)"}},
    };
    for (const auto& c : cases) {
        for (const auto& [draw, rounds] : {std::pair{0.0, 3}, std::pair{0.999, 5}}) {
            SCOPED_TRACE(std::string(c.sentence) + ", " + std::to_string(rounds) + " rounds");
            // Both ends too far: the toy drops on the roomier left.
            auto brain = pet(c.kind, 600, {draw});
            ASSERT_TRUE(brain->startToy(true));
            ASSERT_TRUE(brain->toyPlay);
            EXPECT_EQ(brain->toyPlay->round, rounds);
            // The toy lies to the left of a pet at 600, so the turn is the same for each kind and
            // only the reaction in the middle differs.
            Steps expected{"wait(0.35)", "face(left)"};
            expected.insert(expected.end(), c.reaction.begin(), c.reaction.end());
            expected.push_back("act");
            EXPECT_EQ(plan(*brain), expected);
            // A start that brings out a new toy is entered once in toyTimes with the current time,
            // and toyGap is drawn anew, between 720 and 1500.
            EXPECT_EQ(brain->toyTimes, std::vector<double>{brain->now()});
            EXPECT_GE(brain->toyGap, 720);
            EXPECT_LE(brain->toyGap, 1500);
        }
    }
    auto santa = pet(PetKind::santa, 600);
    ASSERT_TRUE(santa->startToy(true));
    // The first act in Santa's plan is the one in his greeting, and running it alone must give the
    // snow effect and nothing else.
    runAct(*santa, find(*santa, "act"));
    EXPECT_EQ(said, Steps{"effect snow"});
}

// The ends are 380 and 620 pt away, both beyond 260, so the gem drops. Draw 0.2 gives 30 + 2 = 32
// pt, hence 380 + 32 = 412. The request is not forced here, so the log line does not depend on
// that flag.
TEST_F(TrioGameStartTest, TheLogNamesTheToyThePetAndBothPlaces) {
    const std::size_t mark = logMark();
    // 32 pt to the roomier right of the dragon.
    auto dragon = pet(PetKind::dragon, 380, {0.2});
    ASSERT_TRUE(dragon->startToy(false));
    EXPECT_EQ(logCount("pet: toy gem at 412 → dragon 380", mark), 1);
}

// A toy already out is kept: the request starts a game of 2, 3 or 4 rounds with it, for draws 0,
// 0.5 and 0.999. A forced request also moves the toy toward the pet, while an unforced one leaves
// it at rest.
TEST_F(TrioGameStartTest, ASecondRequestNudgesTheToyOutAndAnOpenedGiftRefuses) {
    struct Case {
        const char* sentence;
        PetKind kind;
        Kind toyKind;
        double toyX;
        bool forced, opened;
        double draw;
        bool started;
        double vx;      // the nudge of a toy that is kicked
        int motorDir;   // the mouse's, 0: not wound
        Steps opening;  // with 2 + one of 3 rounds
        int rounds;
    };
    const double U = 37;
    // The pet stands at 300 in each row, so a toy at 400 needs a negative speed to come nearer and
    // one at 200 a positive one. The kick is 1.4 * 37 = 51.8 sideways.
    const Case cases[] = {
        {"an unopened gift right of Santa is kicked toward him", PetKind::santa, Kind::gift,
         400, true, false, 0, true, -1.4 * U, 0, {"face(right)", "emote(bang)", "act"}, 2},
        {"a gem left of the dragon is kicked toward it", PetKind::dragon, Kind::gem, 200, true,
         false, 0.999, true, 1.4 * U, 0, {"face(left)", "emote(bang)", "act"}, 4},
        {"a mouse left of the fox is wound toward it", PetKind::fox, Kind::mouse, 200, true,
         false, 0.5, true, 0, 1, {"face(left)", "emote(bang)", "act"}, 3},
        {"the pet's own start leaves the toy where it is", PetKind::santa, Kind::gift, 400,
         false, false, 0, true, 0, 0, {"face(right)", "emote(bang)", "act"}, 2},
        {"an opened gift refuses", PetKind::santa, Kind::gift, 400, true, true, 0, false, 0, 0,
         {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(c.kind, 300, {c.draw});
        PetToy& toy = give(*brain, c.toyKind, c.toyX);
        if (c.opened) toy.pop();
        // The address is kept to show that startToy reuses the same object; a replacement of the
        // same kind at the same place would otherwise go unnoticed.
        const PetToy* before = brain->toy.get();
        EXPECT_EQ(brain->startToy(c.forced), c.started);
        EXPECT_EQ(brain->toy.get(), before) << "no new toy";
        // Only bringing out a new toy is recorded in toyTimes, so a game with the old one leaves
        // the list empty.
        EXPECT_TRUE(brain->toyTimes.empty());
        EXPECT_NEAR(toy.vx, c.vx, 1e-9);
        // A kick also lifts the toy, with 0.5 * 37 = 18.5 upward. The wound mouse and the
        // untouched gift have no expected sideways kick and skip this check.
        if (c.vx != 0) {
            EXPECT_NEAR(toy.vy, 0.5 * U, 1e-9);
        }
        // The direction is read only while the motor is wound; otherwise 0 stands for a mouse or
        // other toy that is not being driven.
        EXPECT_EQ(toy.winding() ? static_cast<int>(toy.motorDir()) : 0, c.motorDir);
        EXPECT_EQ(plan(*brain), c.opening);
        EXPECT_EQ(brain->toyPlay ? brain->toyPlay->round : 0, c.rounds);
    }
}

TEST_F(TrioGameStartTest, WithoutToyArtNothingStartsAndTheLogSaysWhich) {
    // With the resource path cleared the toy art cannot be found. A failed start must then leave
    // no trace: no toy, no game and no entry in toyTimes, only the log line naming the toy.
    base::Bundle::main().resourcePath.clear();
    for (const auto& [kind, line] :
         {std::pair{PetKind::robot, "pet: toy art missing (nut)"},
          std::pair{PetKind::santa, "pet: toy art missing (gift)"}}) {
        SCOPED_TRACE(line);
        const std::size_t mark = logMark();
        auto brain = pet(kind, 300);
        EXPECT_FALSE(brain->startToy(true));
        EXPECT_FALSE(brain->toy);
        EXPECT_FALSE(brain->toyPlay);
        EXPECT_TRUE(brain->toyTimes.empty());
        EXPECT_EQ(logCount(line, mark), 1);
    }
}

// ---- the watch ----

TEST_F(TrioGameStartTest, TheWatchEndsAGameWhoseChainBrokeOrThatRanAMinute) {
    // The age is how long the game has run when the single frame is played. The first row is only
    // 5 s old, so the empty chain alone must end it; the other two are busy, so the age alone
    // decides.
    struct Case {
        const char* sentence;
        bool busy;
        double age;
        bool ends;
    };
    const Case cases[] = {
        {"an idle pet with an empty chain ends it", false, 5, true},
        {"a busy pet's game goes on before 60 s", true, 59.9, false},
        {"and ends after 60 s", true, 60.1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto dragon = pet(PetKind::dragon, 300);
        give(*dragon, Kind::gem, 400);
        dragon->clock = 100;
        // A loop of 100 s keeps the chain from running out within the tested frame, so a busy pet
        // cannot be taken for one whose chain broke.
        if (c.busy) dragon->interrupt([&] { dragon->add(PetStep::loop("idle", 100)); });
        dragon->toyPlay = PetBrain::ToyPlay{.start = 100 - c.age, .round = 2};
        frames(*dragon, 1);
        EXPECT_EQ(!dragon->toyPlay, c.ends);
        if (c.ends) {
            EXPECT_NEAR(dragon->lastToyEnd, dragon->now(), 0.05);
        }
    }
}

// The fox must be free, visible and not in the air, more than 8 s past its last game, and less
// than 260 pt from a mouse that is running and not leaving. Each refusing row breaks one of these
// conditions and keeps the others.
TEST_F(TrioGameStartTest, ARunningMouseDrawsAFreeFoxIntoAChaseOfOneOrTwoRounds) {
    struct Case {
        const char* sentence;
        double draw;
        std::function<void(PetBrain&, PetToy&)> setUp;
        int rounds;  // 0: no chase
    };
    const auto none = [](PetBrain&, PetToy&) {};
    const Case cases[] = {
        {"a free fox 150 pt away chases it for one round", 0, none, 1},
        {"or two", 0.999, none, 2},
        {"not 8 s or less after the last game", 0.5,
         [](PetBrain& b, PetToy&) { b.lastToyEnd = b.now() - 7.9; }, 0},
        {"not 260 pt or more away", 0.5, [](PetBrain&, PetToy& m) { m.x = 560.5; }, 0},
        {"not while the pet is hidden", 0.5, [](PetBrain& b, PetToy&) { b.hidden = true; }, 0},
        {"not while it is in the air", 0.5,
         [](PetBrain& b, PetToy&) { b.posture = PetPosture::air; }, 0},
        {"not after a mouse sent off the bar", 0.5, [](PetBrain&, PetToy& m) { m.exiting = true; },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto fox = pet(PetKind::fox, 300, {c.draw});
        PetToy& mouse = give(*fox, Kind::mouse, 450);
        fox->clock = 100;
        // The mouse is wound before setUp runs, so a row can still move it or mark it as leaving
        // before the frame is played.
        mouse.wind(1, fox->now(), 5);
        c.setUp(*fox, mouse);
        frames(*fox, 1);
        if (c.rounds == 0) {
            EXPECT_FALSE(fox->toyPlay);
            continue;
        }
        // The greeting (a turn, a start) ran at once: the first round is under way.
        ASSERT_TRUE(fox->toyPlay);
        EXPECT_EQ(fox->toyPlay->start, fox->now());
        // One round has already been taken off for the chase now running, so two rounds leave 1 in
        // the counter and one round leaves 0.
        EXPECT_EQ(fox->toyPlay->round, c.rounds - 1);
        EXPECT_EQ(steps(*fox), (Steps{"chase(6, 8.0)", "act"})) << "after the running mouse";
    }
}

// The toy's own place decides the end: 600 is 400 pt from the right and 600 from the left, so the
// mouse goes right although the fox stands to its left.
TEST_F(TrioGameStartTest, AToyLeftAloneTenMinutesIsSentOffTheNearerEnd) {
    struct Case {
        const char* sentence;
        PetKind kind;
        Kind toyKind;
        double toyX, petX;
        const char* line;
        double vx;  // the kick's speed; 0 for the mouse, which is wound for 6 s instead
    };
    const Case cases[] = {
        {"a gem 50 pt from the right end is nudged off it", PetKind::dragon, Kind::gem, 950, 900,
         "pet: toy farewell → right edge", 98.2188},
        {"a gem in the left half goes left, at most at the speed cap", PetKind::dragon, Kind::gem,
         300, 340, "pet: toy farewell → left edge", -185},
        {"the mouse is wound toward the nearer end", PetKind::fox, Kind::mouse, 600, 560,
         "pet: toy farewell → right edge", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const std::size_t mark = logMark();
        auto brain = pet(c.kind, c.petX);
        // The test holds a shared pointer of its own, so the toy can still be read after the loop
        // whatever the brain does with it.
        const std::shared_ptr<PetToy> toy = brain->toy =
            PetToy::make(c.toyKind, brain->tk(), c.toyX, 2);
        ASSERT_TRUE(toy);
        brain->clock = 1000;
        toy->lastTouch = 1000 - 600.1;
        bool pushed = false;
        // The pet may need several frames before it gives the push. The loop stops at the first
        // frame with exiting set, so the speed is read before friction has slowed the toy much.
        for (int i = 0; i < 30 * 12 && !pushed; ++i) {
            frames(*brain, 1);
            pushed = toy->exiting;
        }
        ASSERT_TRUE(pushed) << brain->debugState();
        EXPECT_EQ(logCount(c.line, mark), 1);
        if (c.vx != 0) {
            EXPECT_NEAR(toy->vx, c.vx, 3);
        } else {
            EXPECT_TRUE(toy->winding());
            EXPECT_GT(toy->motor, 5.9);
            EXPECT_EQ(toy->motorDir(), 1);
        }
    }
}

// Three brains show the other ends of a neglected toy: Santa opens his gift, a toy no zone
// contains fades, and a toy too far from the pet is left until 780 s and then fades.
TEST_F(TrioGameStartTest, AGiftLeftAloneIsOpenedInsteadAndAToyOffTheZonesFades) {
    const std::size_t mark = logMark();
    auto santa = pet(PetKind::santa, 560);
    PetToy& gift = give(*santa, Kind::gift, 600);
    santa->clock = 1000;
    // Just past ten minutes, the same age that makes other toys leave, so the different ending
    // comes from the toy being a gift.
    gift.lastTouch = 1000 - 600.1;
    for (int i = 0; i < 30 * 12 && !gift.opened(); ++i) frames(*santa, 1);
    EXPECT_TRUE(gift.opened());
    EXPECT_FALSE(gift.exiting) << "not pushed away";
    EXPECT_EQ(logCount("pet: gift opened", mark), 1);
    EXPECT_EQ(said, (Steps{"effect confetti", "effect snow", "emote heart"}));

    // 65 pt from the dragon but beyond the end of every zone.
    auto dragon = pet(PetKind::dragon, 985);
    PetToy& away = give(*dragon, Kind::gem, 1050);
    dragon->clock = 1000;
    away.lastTouch = 1000 - 600.1;
    frames(*dragon, 1);
    // A fading value of 1 is a toy in full view; anything below it shows that the fade has begun.
    // One frame is enough, since no pet has to act first.
    EXPECT_LT(away.fading(), 1);
    EXPECT_FALSE(away.exiting);

    // Beyond 150 pt of the pet: left alone until 780 s, then it fades.
    auto far = pet(PetKind::dragon, 100);
    PetToy& gem = give(*far, Kind::gem, 400);
    far->clock = 1000;
    // The two ages lie 0.1 s either side of 780. The first frame must leave the gem untouched, and
    // the same gem must start to fade in the frame after lastTouch is moved back.
    gem.lastTouch = 1000 - 779.9;
    frames(*far, 1);
    EXPECT_EQ(gem.fading(), 1);
    EXPECT_FALSE(gem.exiting);
    gem.lastTouch = 1000 - 780.1;
    frames(*far, 1);
    EXPECT_LT(gem.fading(), 1);
}

}  // namespace
}  // namespace tessaline::testing
