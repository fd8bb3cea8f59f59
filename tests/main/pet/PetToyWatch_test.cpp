// The brain's watch over its toy: a toy lost under the notch comes back (the cat looks for its
// yarn when it can), a toy put on the bar beside the notch rolls in from under its edge, a click
// on the toy pushes it by kind and the pet joins in, and the clamp and the developer's kick
// toward the notch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/main/pet/ToyPlayFixture.h"

namespace tessaline::testing {
namespace {

using Kind = PetToy::Kind;
using Mode = PetBrain::Mode;
constexpr double kWatchFrame = 1.0 / 30;
// Both roll-back tests read the brain's decision from the log, so this must match the brain's
// wording; otherwise the first test waits in vain and the fade case passes without proving
// anything.
const char* const kRollBack = "pet: toy rolls back out from under the notch";

class PetToyWatchTest : public ToyPlayTest {};

// Each case puts a toy over the middle of the notch, which spans 420 to 580, and steps the brain
// until the expected log line appears. The wait is measured on the toy's own age, from lostAt to
// that frame, so the frames run before the toy was given do not count.
TEST_F(PetToyWatchTest, ALostToyComesBackAfterItsTime) {
    struct Case {
        const char* sentence;
        Kind kind;
        std::function<void(PetBrain&)> setUp;
        double after;      // lost for more than this many seconds
        std::string line;  // the line that tells it
        double dir;        // the way the toy comes out (0: it is not rolled back yet)
    };
    const auto sleeps = [](PetBrain& b) {
        // The sleep has to outlast the watch loop below, 900 frames or 30 s, so that the cat
        // cannot wake and go looking for its yarn before the 25 s are over.
        b.interrupt([&b] { b.add(PetStep::loop("sleep", 60)); });
    };
    // A game is running, so the cat may look for its yarn whatever its ambient life does.
    const auto playing = [](PetBrain& b) {
        b.toyPlay = PetBrain::ToyPlay{.start = b.now(), .round = 1};
    };
    const auto dragged = [](PetBrain& b) {
        b.beginDrag();
        ASSERT_EQ(b.mode, Mode::drag);
    };
    const Case cases[] = {
        {"a yarn lost while the cat sleeps waits 25 s and rolls back out to the left", Kind::yarn,
         sleeps, 25, kRollBack, -1},
        {"a yarn lost while the cat is carried waits 25 s as well", Kind::yarn, dragged, 25,
         kRollBack, -1},
        {"any other toy rolls back after 1.2 s, even with the cat free", Kind::gem,
         [](PetBrain&) {}, 1.2, kRollBack, -1},
        {"a yarn lost with the cat free by a zone ending at the notch: it goes to wait for it",
         Kind::yarn, playing, 0.4, "pet: yarn lost under the notch — cat waits", 0},
        {"a yarn lost with the cat in a zone away from the notch rolls back at once, to the only "
         "side with a zone",
         Kind::yarn,
         [playing](PetBrain& b) {
             // The left zone ends 120 pt before the notch and the right one starts 20 pt behind
             // it. The cat at 200 is in the left zone, so it has no place to wait beside the
             // notch, and only the right side can take the toy.
             b.env.zones = {{0, 300}, {600, 1000}};
             b.body->place(200);
             playing(b);
         },
         0.4, kRollBack, +1},
    };
    for (const auto& c : cases) {
        const std::size_t mark = logMark();
        auto brain = cat(300);
        brain->env.prefs.events = 0;
        c.setUp(*brain);
        frames(*brain, 20);
        // The game is started anew after the settling frames, so that a round is left at the
        // moment the yarn is lost. The condition picks the two cases with a wait of 0.4 s; the
        // others need no game.
        if (c.kind == Kind::yarn && c.after < 1) playing(*brain);
        PetToy& toy = give(*brain, c.kind, 500);  // exactly over the notch's middle
        toy.notch = brain->env.notch;
        double told = -1;
        double lostAt = 0;
        for (int i = 0; i < 30 * 30 && told < 0; ++i) {
            frames(*brain, 1);
            // Kept while the toy is lost, because the roll-back may clear the lost state in the
            // same frame that writes the log line.
            if (toy.lost) lostAt = toy.lostAt;
            if (logCount(c.line, mark) > 0) told = toy.age - lostAt;
        }
        ASSERT_GT(told, 0) << c.sentence;
        EXPECT_GT(told, c.after) << c.sentence;
        EXPECT_LE(told, c.after + kWatchFrame + 1e-9) << c.sentence;
        EXPECT_TRUE(toy.lostHandled || !toy.lost) << c.sentence;
        if (c.dir != 0) {
            EXPECT_TRUE(toy.entering) << c.sentence;
            EXPECT_GT(toy.vx * c.dir, 0) << c.sentence;
            // Going left the toy starts at 420 + r + 2, going right at 580 - r - 2, just inside
            // the edge it leaves by. A fifth of U is allowed because it may already have rolled a
            // little by the end of the frame.
            EXPECT_NEAR(toy.x, (c.dir > 0 ? 580 : 420) - (toy.r() + 2) * c.dir, toy.U() * 0.2)
                << c.sentence << ": from the notch's edge";
        }
    }
}

TEST_F(PetToyWatchTest, TheRollBackTakesTheSideWithAZoneAndRollsOutFarEnough) {
    struct Case {
        const char* sentence;
        Kind kind;
        std::vector<BarGeometry::Range> zones;
        double x;
        double dir;  // 0: no zone near the notch, the toy fades
        double gap;
    };
    // A zone counts when it comes within 40 pt of the notch: 400 is 20 pt from the left edge and
    // 615 is 35 pt from the right one, while 300 and 700 are 120 pt away. Where both sides count,
    // the toy's centre decides, with 500 itself going left.
    const Case cases[] = {
        {"a yarn exactly over the middle goes left", Kind::yarn, {{0, 400}, {600, 1000}}, 500, -1,
         20},
        {"a yarn right of the middle goes right", Kind::yarn, {{0, 400}, {600, 1000}}, 501, +1, 20},
        {"with only a zone on the left it goes left from anywhere", Kind::yarn,
         {{0, 400}, {700, 1000}}, 560, -1, 20},
        {"a gem slows harder and is sent faster across a wider gap", Kind::gem,
         {{0, 300}, {615, 1000}}, 540, +1, 35},
        {"with no zone within 40 pt of the notch it fades", Kind::yarn, {{0, 300}, {700, 1000}},
         500, 0, 0},
    };
    for (const auto& c : cases) {
        const std::size_t mark = logMark();
        auto brain = cat(200);
        brain->env.zones = c.zones;
        PetToy& toy = give(*brain, c.kind, c.x);
        brain->toyRollBack(toy, {420, 580});
        if (c.dir == 0) {
            EXPECT_LT(toy.fading(), 1) << c.sentence;
            EXPECT_EQ(logCount(kRollBack, mark), 0) << c.sentence;
            continue;
        }
        const double a = toy.U() * (c.kind == Kind::yarn ? 1.25 : 1.6);
        // A toy slowed by a steady a needs the speed sqrt(2 * a * d) to cover d, here the gap plus
        // 14 tk into the zone, and it gets at least 0.9 U. With U at 37 and tk at 1, a yarn facing
        // a gap of 20 would get sqrt(34 * 92.5), about 56, well above the floor of 33.3.
        const double speed = std::max(0.9 * toy.U(), std::sqrt((14 * brain->tk() + c.gap) * 2 * a));
        EXPECT_NEAR(toy.vx, c.dir * speed, 1e-9) << c.sentence;
        EXPECT_NEAR(toy.x, (c.dir > 0 ? 580 : 420) - (toy.r() + 2) * c.dir, 1e-9) << c.sentence;
        EXPECT_GE(logCount(kRollBack, mark), 1) << c.sentence;
    }
}

// An update with a step of 0 runs the brain's check without letting time move the toy, so places
// can be compared exactly. The limit of 45 pt is exclusive: 376 lies 44 pt before the left edge
// and is moved, 375 lies 45 pt before it and is not.
TEST_F(PetToyWatchTest, AToyRollingInBesideTheNotchStartsUnderItsEdge) {
    struct Case {
        const char* sentence;
        double x, vx;
        std::optional<double> start;  // none: it keeps its place
    };
    const double r = 4;  // the start point is checked against the toy's own radius below
    const Case cases[] = {
        {"leftward from exactly lo − 45 it keeps its start", 375, -60, std::nullopt},
        {"leftward from lo − 44 it starts under the notch", 376, -60, 420 + r + 2},
        {"rightward from hi + 44 it starts under the notch", 624, 60, 580 - r - 2},
        {"rightward from exactly hi + 45 it keeps its start", 625, 60, std::nullopt},
        {"rolling away from the notch it keeps its start", 400, 60, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::size_t mark = logMark();
        auto brain = cat(200);
        PetToy& toy = give(*brain, Kind::yarn, c.x);
        toy.entering = true;
        toy.vx = c.vx;
        brain->update(0, brain->env);
        EXPECT_TRUE(toy.spawnChecked) << c.sentence;
        if (!c.start) {
            EXPECT_EQ(toy.x, c.x) << c.sentence;
            EXPECT_EQ(toy.vx, c.vx) << c.sentence;
            EXPECT_EQ(logCount("pet: toy rolls in from under the notch", mark), 0) << c.sentence;
            continue;
        }
        const double start = *c.start > 500 ? 580 - toy.r() - 2 : 420 + toy.r() + 2;
        EXPECT_EQ(toy.x, start) << c.sentence;
        // The longer way is paid for with speed, by v² = v0² + 2 * a * d, so the toy passes its
        // old place as fast as it was going there. From 426 to 376 with U at 37 that would be
        // sqrt(50 * 92.5 + 3600), about 91 instead of 60.
        const double v = std::sqrt(std::fabs(start - c.x) * 2 * 1.25 * toy.U() + c.vx * c.vx);
        EXPECT_NEAR(toy.vx, std::copysign(v, c.vx), 1e-9) << c.sentence << ": sped up";
        EXPECT_EQ(logCount("pet: toy rolls in from under the notch", mark), 1) << c.sentence;
        toy.x = c.x;
        toy.vx = c.vx;
        brain->update(0, brain->env);
        EXPECT_EQ(toy.x, c.x) << c.sentence << ": checked once per toy";
    }
}

TEST_F(PetToyWatchTest, EveryFrameTheToyLearnsTheNotchTheBarHeightAndItsPet) {
    auto brain = cat(200);
    PetToy& toy = give(*brain, Kind::yarn, 300);
    // With the floor of 0.5, barH comes to about 39.07; 0.2 taken as it is would give 97.68.
    brain->env.prefs.size = 0.2;
    frames(*brain, 1);
    EXPECT_EQ(toy.notch, (BarGeometry::Range{420, 580}));
    EXPECT_NEAR(toy.barH, 0.4884 * 40 / 0.5, 1e-9) << "a size below 0.5 counts as 0.5";
    EXPECT_EQ(toy.pet.lock(), brain->body);
    EXPECT_EQ(brain->toyDebug(), " | toy " + toy.debug());
    EXPECT_TRUE(brain->debugState().ends_with(brain->toyDebug()));
    brain->toy.reset();
    EXPECT_EQ(brain->toyDebug(), "");
}

// The push is away from the click: 295 is left of the toy at 300 and sends it right. Half a point
// off still counts as the centre, where the toy flies away from the pet instead, to the right from
// a cat at 200 and to the left from one at 360.
TEST_F(PetToyWatchTest, AClickPushesTheToyByKindAwayFromTheCursorAndThePetJoinsIn) {
    struct Case {
        const char* sentence;
        Kind kind;
        double clickX, catX;
        double vx, vy;  // in U; the mouse's motor direction in vx instead
        std::string effect;
    };
    const Case cases[] = {
        {"a yarn clicked on its left flies right", Kind::yarn, 295, 200, 2.4, 1.1, ""},
        {"a click on the centre pushes it away from the pet on its left", Kind::yarn, 300.5, 200,
         2.4, 1.1, ""},
        {"a click on the centre pushes it away from the pet on its right", Kind::yarn, 300, 360,
         -2.4, 1.1, ""},
        {"a gift hops high", Kind::gift, 310, 200, -1.6, 1.8, ""},
        {"a bell rings and jingles", Kind::bell, 290, 200, 2.2, 1.6, "jingle"},
        {"a wheel spins, creeps and glitters", Kind::wheel, 290, 200, 0.6, 0, "gold"},
        {"a mouse is wound up to run away", Kind::mouse, 310, 200, -1, 0, ""},
    };
    for (const auto& c : cases) {
        const std::size_t mark = logMark();
        auto brain = cat(c.catX);
        std::vector<std::string> effects;
        brain->onEffect = [&effects](const std::string& name) { effects.push_back(name); };
        PetToy& toy = give(*brain, c.kind, 300);
        brain->toyPoked(c.clickX);
        if (c.kind == Kind::mouse) {
            EXPECT_GT(toy.motor, 0) << c.sentence;
            EXPECT_EQ(toy.motorDir(), c.vx) << c.sentence;
        } else {
            EXPECT_NEAR(toy.vx, c.vx * toy.U(), 1e-9) << c.sentence;
            EXPECT_NEAR(toy.vy, c.vy * toy.U(), 1e-9) << c.sentence;
        }
        if (c.kind == Kind::wheel) {
            EXPECT_GT(toy.whirl, 0) << c.sentence;
        }
        EXPECT_EQ(effects, c.effect.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.effect})
            << c.sentence;
        EXPECT_EQ(logCount("pet: toy poked — cat joins", mark), 1) << c.sentence;
        ASSERT_TRUE(brain->toyPlay) << c.sentence;
    }
}

TEST_F(PetToyWatchTest, AClickKnocksTheYuzuOffTheHeadAndLeavesGoneAndEatenToysAlone) {
    auto brain = cat(300);
    PetToy& yuzu = give(*brain, Kind::yuzu, 300);
    yuzu.onHead = true;
    brain->toyPoked(290);
    EXPECT_FALSE(yuzu.onHead);
    EXPECT_NEAR(yuzu.vx, 0.5 * yuzu.U(), 1e-9);
    EXPECT_EQ(logCount("pet: yuzu flicked off the head"), 1);
    EXPECT_EQ(logCount("pet: toy poked — cat joins"), 0) << "no game: the capybara looks up";
    const auto queued = plan(*brain);
    ASSERT_GE(queued.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(queued.begin(), queued.begin() + 3)),
              (std::vector<std::string>{"loop(look_up, 0.5)", "emote(question)",
                                        "loop(look_up, 0.6)"}));

    for (const bool eaten : {false, true}) {
        auto other = cat(300);
        PetToy& toy = give(*other, Kind::yuzu, 320);
        if (eaten) {
            toy.eat();
        } else {
            toy.gone = true;
        }
        other->toyPoked(310);
        EXPECT_EQ(toy.vx, 0) << (eaten ? "an eaten yuzu" : "a gone toy");
        EXPECT_FALSE(other->toyPlay);
    }
}

TEST_F(PetToyWatchTest, TheToyReactionCoolsDownAndLetsASleepingPetSleep) {
    auto brain = cat(300);
    give(*brain, Kind::yarn, 360);
    brain->toyReact();
    // Without this it could be the running game, and not the cooldown, that holds back the second
    // reaction.
    brain->toyPlay.reset();
    brain->clock += 0.9;
    brain->toyReact();
    EXPECT_EQ(logCount("pet: toy poked — cat joins"), 1) << "two releases within 1 s: one reaction";
    // Now 1.1 s have passed since the first reaction but only 0.2 s since the ignored one, so this
    // also shows that an ignored release does not start the cooldown again.
    brain->clock += 0.2;
    brain->toyReact();
    EXPECT_EQ(logCount("pet: toy poked — cat joins"), 2);

    auto sleeper = cat(300);
    give(*sleeper, Kind::yarn, 360);
    sleeper->body->play("sleep");
    sleeper->toyReact();
    EXPECT_EQ(logCount("pet: toy poked — cat joins"), 2) << "a sleeping pet does not react";
    EXPECT_FALSE(sleeper->toyPlay);
}

TEST_F(PetToyWatchTest, TheClampKeepsToyTargetsInsideTheZones) {
    struct Case {
        const char* sentence;
        std::vector<BarGeometry::Range> zones;
        double x, expected;
    };
    // The margin is about 6.59 pt, so a zone narrower than 13.19 pt, such as the one from 500 to
    // 510, cannot hold a target. A target at 500 is equally far from 393.41 and 606.59, and the
    // tie goes to the zone listed first.
    const double m = 0.45 * 14.652;  // 0.45 half widths
    const Case cases[] = {
        {"inside a zone a target stays", {{0, 400}}, 200, 200},
        {"beyond a zone's end it comes back by the margin", {{0, 400}}, 450, 400 - m},
        {"between two zones the nearer wins", {{0, 400}, {600, 1000}}, 590, 600 + m},
        {"at equal distance the first zone is kept", {{0, 400}, {600, 1000}}, 500, 400 - m},
        {"a zone narrower than two margins is skipped", {{0, 400}, {500, 510}}, 505, 400 - m},
        {"with no zone wide enough the target is kept", {{500, 510}}, 505, 505},
        {"without zones the target is kept", {}, 1200, 1200},
    };
    for (const auto& c : cases) {
        auto brain = cat(200);
        brain->env.zones = c.zones;
        EXPECT_NEAR(brain->toyClamp(c.x), c.expected, 1e-3) << c.sentence;
    }
}

// The kick is sized by the distance the toy should roll before it stops. From 300 to a stop under
// the notch this is 120 pt to the edge plus 80, half the notch, which ends at its middle. To pass
// through from 700 it is 120 plus the full 160, 30 more and three radii.
TEST_F(PetToyWatchTest, TheDevelopersKickSendsTheToyUnderTheNotchOrSaysWhyNot) {
    struct Case {
        const char* sentence;
        std::optional<double> toyX;
        bool notch, through;
        double dist;  // kick distance beyond the toy's way to the notch edge; 0: refused
        std::string line;
    };
    const Case cases[] = {
        {"to stop under the notch from the left", 300, true, false, 80,
         "pet dev toynotch: kick toward the notch (stop under)"},
        {"through the notch from the right", 700, true, true, 160 + 30,
         "pet dev toynotch: kick toward the notch (through)"},
        {"without a toy", std::nullopt, true, false, 0,
         "pet dev toynotch: no toy or no notch (simNotch)"},
        {"without a notch", 300, false, false, 0,
         "pet dev toynotch: no toy or no notch (simNotch)"},
    };
    for (const auto& c : cases) {
        const std::size_t mark = logMark();
        auto brain = cat(200);
        if (!c.notch) brain->env.notch.reset();
        if (c.toyX) give(*brain, Kind::yarn, *c.toyX);
        brain->toyToNotch(c.through);
        EXPECT_EQ(logCount(c.line, mark), 1) << c.sentence;
        if (c.dist == 0) continue;
        PetToy& toy = *brain->toy;
        const double edge = *c.toyX < 500 ? 420 : 580;
        double d = std::fabs(edge - *c.toyX) + c.dist;
        if (c.through) d += 3 * toy.r();
        const double speed = std::min(std::sqrt(d * 2 * 1.25 * toy.U()), toy.vmax());
        EXPECT_NEAR(toy.vx, *c.toyX < 500 ? speed : -speed, 1e-9) << c.sentence;
    }
    // Both zones end 120 pt from the notch, so no bar beside it can carry the toy there: the brain
    // logs the reason and leaves the toy still.
    auto away = cat(100);
    away->env.zones = {{0, 300}, {700, 1000}};
    give(*away, Kind::yarn, 200);
    away->toyToNotch(false);
    EXPECT_EQ(logCount("pet dev toynotch: this place does not touch the notch"), 1);
    EXPECT_EQ(away->toy->vx, 0);
}

}  // namespace
}  // namespace tessaline::testing
