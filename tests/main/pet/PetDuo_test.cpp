// Rumpelstiltskin and Krampus: their menus and events (the tiptoe's room, the goat's leap), the
// hush, bell and stomp with their strike-frame actions, the idle gestures, the cursor, hover,
// waking, lunch, the ways under the notch, and every kind's door clips.
#include <gtest/gtest.h>

#include "tests/main/pet/BrainFixture.h"
#include "tests/main/pet/DuoClips.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;

// Checks what Rumpelstiltskin and Krampus queue and do by calling the brain's duo functions
// directly, without going through an event draw. Several tests compare plan(), the queue written
// out as text, with a table of expected steps, so nothing is played and timing plays no part. In
// that text an action shows only as "act", so other tests play the queue frame by frame to see
// what the actions do: the badge, the jingle, the dust and the soot. Pets are made with and
// without the two characters' clips, because the sequences change when a clip is lacking.
class PetDuoTest : public BrainTest {
  protected:
    // A pet of body scale 1 (halfW 30) facing right at x in one zone, busy so that the brain
    // leaves it where it is; `full` gives it the two characters' clips, else only the cat's.
    std::unique_ptr<PetBrain> pet(PetKind kind, double x, bool full = true,
                                  BarGeometry::Range zone = {0, 600}, double draw = 0.5) {
        // The random source is a script of one number, so a test that depends on a choice names
        // its draw; the others run with 0.5. The characters' clips are joined straight onto the
        // text of the cat's.
        auto brain = make(kind, atlas(catClips() + (full ? duoClips() : "")), bar({zone}), 1.0,
                          script({draw}));
        brain->body->place(x);
        // The leap is measured in the direction the pet faces, so the tables count on a known one.
        // A test that needs the other direction sets it again afterwards.
        brain->body->setFacing(true);
        brain->mode = PetBrain::Mode::busy;
        return brain;
    }
    // Runs frames until the queue is empty, at most `seconds`.
    static void drain(PetBrain& brain, double seconds = 30) {
        // The time limit keeps a queue that does not empty from hanging the run. Reaching it is
        // not reported here, so the caller's own expectations have to show that the steps were
        // played. At 1/30 s a frame, the default of 30 s is about 900 frames.
        for (double t = 0; t < seconds && !brain.idleChain(); t += 1.0 / 30) frames(brain, 1);
    }
};

// Each row builds one event on a fresh pet at 300, the middle of the zone, where the leap has
// room. The rows without clips show two ways to fall back: the hush drops its action and shows the
// badge as a plain step, while the ring keeps both actions and plays shake in place of ring.
TEST_F(PetDuoTest, EachEventQueuesItsSequenceWithTheFallbacksOfABareAtlas) {
    struct Case {
        const char* event;
        PetKind kind;
        bool full;
        Steps steps;
    };
    const Case cases[] = {
        {"shh",
         PetKind::rumpel,
         true,
         {"loop(look_up, 0.5)", "face(left)", "loop(idle, 0.5)", "face(right)", "act", "play(shh)",
          "play(giggle)"}},
        {"shh",
         PetKind::rumpel,
         false,
         {"loop(look_up, 0.5)", "face(left)", "loop(idle, 0.5)", "face(right)", "emote(shh)",
          "loop(idle, 0.5)"}},
        {"stomp",
         PetKind::rumpel,
         true,
         {"act", "play(stomp)", "emote(angry)", "act", "play(stomp)", "loop(idle, 0.6)",
          "play(shake)"}},
        {"stomp",
         PetKind::rumpel,
         false,
         {"act", "play(startle)", "emote(angry)", "act", "play(startle)", "loop(idle, 0.6)",
          "play(shake)"}},
        {"scheme", PetKind::rumpel, true, {"loop(scheme, 3.0)", "emote(sparkle)", "play(giggle)"}},
        {"scheme", PetKind::rumpel, false, {"loop(idle, 3.0)", "emote(sparkle)", "loop(idle, 0.5)"}},
        {"giggle", PetKind::rumpel, true, {"play(giggle)", "emote(heart)"}},
        {"tongue",
         PetKind::krampus,
         true,
         {"play(tongue)", "emote(tongue)", "loop(idle, 0.4)", "play(tongue)"}},
        {"ring",
         PetKind::krampus,
         true,
         {"act", "play(ring)", "emote(bell)", "loop(idle, 0.4)", "act", "play(ring)",
          "emote(bell)"}},
        {"ring",
         PetKind::krampus,
         false,
         {"act", "play(shake)", "emote(bell)", "loop(idle, 0.4)", "act", "play(shake)",
          "emote(bell)"}},
        {"switch",
         PetKind::krampus,
         false,
         {"play(startle)", "loop(idle, 0.4)", "play(startle)", "emote(bang)"}},
        {"scratch", PetKind::krampus, true, {"loop(scratch, 3.0)"}},
        {"leap", PetKind::krampus, true, {"play(goat_leap)", "emote(sparkle)", "play(shake)"}},
        {"leap", PetKind::krampus, false, {"play(jump)", "emote(sparkle)", "play(shake)"}},
        // The builder does not ask the kind: Krampus may giggle when told to.
        {"giggle", PetKind::krampus, false, {"loop(idle, 0.5)", "emote(heart)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.full ? " with" : " without") + " the clips");
        auto brain = pet(c.kind, 300, c.full);
        // True means that the event was recognised and its steps were queued. The tiptoe can
        // return false although its name is known; that has its own test below.
        EXPECT_TRUE(brain->duoBuild(c.event));
        EXPECT_EQ(plan(*brain), c.steps);
    }
}

// The names "jump" and "hide" stand in both characters' menus, yet duoBuild must refuse them, so
// its caller has to build them another way. "Shh" and "tiptoes" show that a name must match
// exactly, in case and in length. A refusal must leave the queue empty, or stray steps would play
// before whatever is built instead.
TEST_F(PetDuoTest, TheCommonEventsAndUnknownNamesAreNotTheDuos) {
    for (const char* event : {"jump", "hide", "wave", "Shh", "tiptoes", ""}) {
        for (const PetKind kind : {PetKind::rumpel, PetKind::krampus}) {
            auto brain = pet(kind, 300);
            EXPECT_FALSE(brain->duoBuild(event)) << event;
            EXPECT_TRUE(brain->queue.empty()) << event;
        }
    }
}

TEST_F(PetDuoTest, TheMenusAreFixedPerCharacterAndEmptyForEveryOtherKind) {
    // The numbers are weights, and both menus add up to 17. With nothing left out of the draw, the
    // hide would come 5 times in 17 and the giggle once.
    const PetBrain::Menu rumpel{{"shh", 3},    {"tiptoe", 3}, {"stomp", 2}, {"scheme", 2},
                                {"giggle", 1}, {"jump", 1},   {"hide", 5}};
    const PetBrain::Menu krampus{{"tongue", 3},  {"ring", 3}, {"leap", 2}, {"switch", 2},
                                 {"scratch", 1}, {"jump", 1}, {"hide", 5}};
    // The two calls pass very different numbers, 600 and 40, and still get whole menus. A zone too
    // small for the tiptoe is therefore dealt with when the event is built, not by taking it off
    // the menu.
    EXPECT_EQ(pet(PetKind::rumpel, 300)->duoMenu(600), rumpel);
    EXPECT_EQ(pet(PetKind::krampus, 300)->duoMenu(40), krampus);
    for (const PetKind kind :
         {PetKind::off, PetKind::cat, PetKind::capybara, PetKind::ducks, PetKind::santa,
          PetKind::fox, PetKind::dragon, PetKind::robot, PetKind::alien})
        EXPECT_TRUE(pet(kind, 300)->duoMenu(600).empty()) << static_cast<int>(kind);
}

// The zone's usable part is 34 points in from each end (halfW 30 + 4).
TEST_F(PetDuoTest, TheTiptoeGoesMostOfTheLargerRoomAndNeverLessThanHalfAWidth) {
    // The distance is k times the larger room, with that room capped at 9 half widths (270 points)
    // and k = 0.55 + 0.35 × draw. At x 250 the room on the right is 566 − 250 = 316, capped to
    // 270; a draw of 0.5 gives k 0.725 and a walk of 195.75 to 445.75, which the plan shows as
    // 445. A walk shorter than one half width is refused: a room of 33 gives at most 29.7, below
    // 30, while a room of 55 gives at least 30.25.
    struct Case {
        const char* why;
        BarGeometry::Range zone;
        double x;
        double draw;  // the uniform draw behind k = 0.55 … 0.9
        Steps steps;  // empty: false and nothing queued
    };
    const Case cases[] = {
        {"exactly mid-zone: a tie goes left, 266 × 0.725",
         {0, 600},
         300,
         0.5,
         {"act", "play(shh)", "walk(107, tiptoe)", "play(giggle)"}},
        {"more room on the right: 270 × 0.725",
         {0, 600},
         250,
         0.5,
         {"act", "play(shh)", "walk(445, tiptoe)", "play(giggle)"}},
        {"a wide zone: at most 9 half widths × 0.9",
         {0, 2000},
         100,
         1.0,
         {"act", "play(shh)", "walk(343, tiptoe)", "play(giggle)"}},
        {"larger room 33 ≤ 10/9 halfW, the longest draw", {100, 210}, 143, 1.0, {}},
        {"larger room 33 ≤ 10/9 halfW, the shortest draw", {100, 210}, 143, 0.0, {}},
        {"larger room 55 > 20/11 halfW, the shortest draw",
         {100, 223},
         134,
         0.0,
         {"act", "play(shh)", "walk(164, tiptoe)", "play(giggle)"}},
        {"a zone too narrow to stand in", {100, 160}, 130, 0.5, {}},
        {"no free zone on the bar", {0, 0}, 200, 0.5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto brain = pet(PetKind::rumpel, c.x, true, c.zone, c.draw);
        // The row with the zone {0, 0} stands for a bar without zones. The pet is made with that
        // zone first, and the list is emptied before the event is built.
        if (c.zone.upper == 0) brain->env.zones.clear();
        // An empty list in the table means a refusal, so the return value and the queue are
        // checked against the same column and cannot disagree unnoticed.
        EXPECT_EQ(brain->duoBuild("tiptoe"), !c.steps.empty());
        EXPECT_EQ(plan(*brain), c.steps);
    }
}

// The limits are exact and the end itself still counts as room: from 522 the leap lands on 522 +
// 44 = 566 and goes ahead, from 523 it would land on 567 and the pet turns first. Facing left from
// 77 it would land on 33, one point below the low end of 34. The leap is not refused for want of
// room ahead, only turned about.
TEST_F(PetDuoTest, TheGoatLeapTurnsAboutWhenItWouldLandOutsideTheRoom) {
    struct Case {
        const char* why;
        double x;
        bool right;
        std::vector<BarGeometry::Range> zones;
        Steps steps;
    };
    const Steps leap{"play(goat_leap)", "emote(sparkle)", "play(shake)"};
    // Turning about puts one step in front and leaves the leap's own steps as they are, so the
    // expected lists are made from the same three steps.
    Steps turn{"face(left)"};
    turn.insert(turn.end(), leap.begin(), leap.end());
    Steps turnRight{"face(right)"};
    turnRight.insert(turnRight.end(), leap.begin(), leap.end());
    // Usable 34 … 566; the leap lands 44 points ahead.
    const Case cases[] = {
        {"room ahead", 300, true, {{0, 600}}, leap},
        {"landing on the high end", 522, true, {{0, 600}}, leap},
        {"landing beyond the high end", 523, true, {{0, 600}}, turn},
        {"landing beyond the low end", 77, false, {{0, 600}}, turnRight},
        {"no free zone: no check", 800, true, {}, leap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto brain = pet(PetKind::krampus, c.x);
        // The pet is made in the usual zone and the zones are replaced afterwards, so only the
        // builder sees the row's zones. That is how a pet can stand at 800 with no zone at all.
        brain->env.zones = c.zones;
        brain->body->setFacing(c.right);
        EXPECT_TRUE(brain->duoBuild("leap"));
        EXPECT_EQ(plan(*brain), c.steps);
    }
}

// The badge can come from two places: from a cue that waits for the strike frame of the gesture,
// or from a plain step when the clip is lacking. The count must be one in both cases, so a change
// that used both ways at once would show up here as two badges.
TEST_F(PetDuoTest, TheHushShowsItsBadgeAtTheStrikeUnlessThePetIsHidden) {
    struct Case {
        const char* why;
        bool full;
        bool hidden;
        int badges;
        std::size_t cues;
    };
    const Case cases[] = {
        {"the gesture's strike", true, false, 1, 1},
        {"hidden: no badge", true, true, 0, 1},
        {"no gesture: the badge as a step", false, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto brain = pet(PetKind::rumpel, 300, c.full);
        int badges = 0;
        int frameAtBadge = -1;
        // The callback notes the frame the body shows at the moment of the badge, which could not
        // be read after the queue has run out. Other badges are ignored.
        brain->onEmote = [&](const std::string& name, gfx::Point) {
            if (name != "shh") return;
            ++badges;
            frameAtBadge = brain->body->frame();
        };
        brain->duoShh();
        // The pet is hidden only after the hush has been queued, so the test asks for a check made
        // while the steps run and not while they are built.
        brain->hidden = c.hidden;
        // Two frames are enough for the action to run and leave its cue waiting, but too few to
        // reach the strike. The hidden pet has its cue as well, so it is the firing of the cue
        // that must hold the badge back.
        frames(*brain, 2);
        EXPECT_EQ(brain->cues.size(), c.cues);
        drain(*brain);
        EXPECT_EQ(badges, c.badges);
        // Only a visible pet with the clip has a strike to measure. In the other rows the frame is
        // still -1 or belongs to the plain step.
        if (c.full && !c.hidden) {
            EXPECT_EQ(frameAtBadge, 3);
        }
    }
}

// Each event strikes twice, so a cue that was lost, or one that fired on more than one frame,
// would change the counts. The effects are read from a callback, the dust from a counter that goes
// up by one with each puff.
TEST_F(PetDuoTest, TheBellJinglesAndTheStompRaisesDustAtTheirStrikes) {
    auto krampus = pet(PetKind::krampus, 300);
    std::vector<std::string> effects;
    krampus->onEffect = [&](const std::string& name) { effects.push_back(name); };
    ASSERT_TRUE(krampus->duoBuild("ring"));
    drain(*krampus);
    EXPECT_EQ(effects, (Steps{"jingle", "jingle"}));

    auto rumpel = pet(PetKind::rumpel, 300);
    const int before = rumpel->puff.seq;
    ASSERT_TRUE(rumpel->duoBuild("stomp"));
    drain(*rumpel);
    EXPECT_EQ(rumpel->puff.seq, before + 2);

    // Without the clips they shake and startle, and nothing jingles or puffs.
    auto bare = pet(PetKind::krampus, 300, false);
    // This pet is Krampus, who is told to stomp as well; the builder does not ask the kind, so one
    // bare pet can serve for both events.
    const int bareBefore = bare->puff.seq;
    bare->onEffect = [&](const std::string& name) { effects.push_back(name); };
    ASSERT_TRUE(bare->duoBuild("ring"));
    ASSERT_TRUE(bare->duoBuild("stomp"));
    drain(*bare);
    // The callback of the bare pet appends to the same list as the first one, so the two entries
    // are the earlier jingles and a third would be a jingle too many.
    EXPECT_EQ(effects.size(), 2U);
    EXPECT_EQ(bare->puff.seq, bareBefore);
}

// The draw picks the gesture and the atlas then picks the clip, so the same draw gives the same
// gesture with or without clips: Krampus at 0.4 sniffs, or looks up when there is no sniff clip.
// The draw of exactly 1.0 must still give the last gesture and not run past the three.
TEST_F(PetDuoTest, TheIdleGesturesAreOneOfThreeByDraw) {
    struct Case {
        PetKind kind;
        double draw;
        bool full;
        Steps steps;
    };
    const Case cases[] = {
        {PetKind::rumpel, 0.0, true, {"loop(scheme, 2.5)", "emote(sparkle)"}},
        {PetKind::rumpel, 0.5, false, {"loop(idle, 0.5)"}},
        {PetKind::rumpel, 0.5, true, {"play(blink)"}},
        {PetKind::rumpel, 0.99, true, {"act", "play(shh)"}},
        {PetKind::krampus, 0.2, false, {"loop(idle, 3.0)"}},
        {PetKind::krampus, 0.4, false, {"loop(look_up, 2.0)"}},
        {PetKind::krampus, 0.4, true, {"loop(sniff, 2.0)"}},
        {PetKind::krampus, 1.0, true, {"act", "play(ring)", "emote(bell)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " draw " << c.draw);
        auto brain = pet(c.kind, 300, c.full, {0, 600}, c.draw);
        brain->duoFidget();
        EXPECT_EQ(plan(*brain), c.steps);
    }
}

// The rows sit on both sides of each limit: 354 is 54 points away and only turns Rumpelstiltskin,
// 355 makes him walk. He stops 42 points short of the cursor (355 − 42 = 313, and 245 + 42 = 287
// from the other side), Krampus 39 points short. For the cursor at 500 that is a walk from 300 to
// 461, longer than 50, so Krampus runs. A cursor exactly at the pet's own place counts as left.
TEST_F(PetDuoTest, TheCursorNearByOnlyTurnsThePetFartherAwayItComesUp) {
    struct Case {
        PetKind kind;
        double cursor;
        bool full;
        const char* first;  // the first step; the rest is the character's own
    };
    // From x 300, halfW 30: Rumpelstiltskin walks beyond 54 points, Krampus beyond 48, and
    // runs when his walk is longer than 50.
    const Case cases[] = {
        {PetKind::rumpel, 354, true, "face(right)"},
        {PetKind::rumpel, 355, true, "walk(313, tiptoe)"},
        {PetKind::rumpel, 245, false, "walk(287, walk)"},
        {PetKind::rumpel, 300, true, "face(left)"},
        {PetKind::krampus, 348, true, "face(right)"},
        {PetKind::krampus, 251, true, "walk(290, walk)"},
        {PetKind::krampus, 500, true, "walk(461, run)"},
    };
    const Steps rumpel{"act", "play(shh)", "play(giggle)", "loop(idle, 0.5)"};
    const Steps rumpelBare{"emote(shh)", "loop(idle, 0.5)", "loop(idle, 0.5)"};
    const Steps krampus{"play(switch_swat)", "emote(bang)", "play(tongue)", "emote(tongue)",
                        "loop(idle, 0.5)"};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cursor at " << c.cursor);
        auto brain = pet(c.kind, 300, c.full);
        brain->duoCursor(c.cursor);
        Steps expected{c.first};
        // Krampus needs no bare list because his rows all have the clips. Rumpelstiltskin's list
        // depends on the atlas, as the hush and the giggle both fall back.
        const Steps& own = c.kind == PetKind::krampus ? krampus : c.full ? rumpel : rumpelBare;
        expected.insert(expected.end(), own.begin(), own.end());
        EXPECT_EQ(plan(*brain), expected);
    }
}

// Five different calls share one table, so each row carries the call as a function. The number 480
// given to the notch entry comes back as the target of the walk, tiptoed by one character and run
// by the other. The actions around that walk show only as "act"; the next test plays them.
TEST_F(PetDuoTest, HoverWakeLunchAndTheNotchAreEachCharactersOwn) {
    struct Case {
        const char* what;
        PetKind kind;
        bool full;
        std::function<void(PetBrain&)> call;
        Steps steps;
    };
    const auto hover = [](PetBrain& b) { b.duoHover(false); };
    const auto wake = [](PetBrain& b) { b.duoWake(); };
    const auto lunch = [](PetBrain& b) { b.duoLunch(); };
    const auto in = [](PetBrain& b) { b.duoNotchEntry(480); };
    const auto out = [](PetBrain& b) { b.duoNotchExit(); };
    const Case cases[] = {
        {"hover", PetKind::rumpel, true, hover, {"face(left)", "act", "play(shh)"}},
        {"hover",
         PetKind::krampus,
         false,
         hover,
         {"face(left)", "act", "play(shake)", "emote(bell)"}},
        {"wake",
         PetKind::rumpel,
         false,
         wake,
         {"play(stretch_yawn)", "play(shake)", "emote(heart)"}},
        {"wake",
         PetKind::rumpel,
         true,
         wake,
         {"play(stretch_yawn)", "play(giggle)", "emote(heart)"}},
        {"wake",
         PetKind::krampus,
         true,
         wake,
         {"play(stretch_yawn)", "play(shake)", "act", "play(ring)", "emote(bell)"}},
        {"lunch",
         PetKind::krampus,
         true,
         lunch,
         {"emote(food)", "loop(munch, 5.0)", "emote(heart)"}},
        {"lunch", PetKind::rumpel, false, lunch, {"emote(food)", "loop(sit, 5.0)", "emote(heart)"}},
        {"notch",
         PetKind::rumpel,
         true,
         in,
         {"act", "play(shh)", "act", "walk(480, tiptoe)", "act"}},
        {"notch",
         PetKind::krampus,
         true,
         in,
         {"act", "play(ring)", "emote(bell)", "act", "walk(480, run)"}},
        {"notch out", PetKind::rumpel, false, out, {"play(shake)", "loop(idle, 0.5)"}},
        {"notch out", PetKind::krampus, true, out, {"play(shake)", "act"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << " " << static_cast<int>(c.kind));
        auto brain = pet(c.kind, 300, c.full);
        c.call(*brain);
        EXPECT_EQ(plan(*brain), c.steps);
    }
}

TEST_F(PetDuoTest, RumpelstiltskinTiptoesUnderTheNotchAtDoublePaceAndKrampusLeavesSoot) {
    auto rumpel = pet(PetKind::rumpel, 300);
    rumpel->duoNotchEntry(420);
    double walkRate = 0;
    bool passage = false;
    // The queue is played by hand, for at most 20 s, because the rate and the passage flag matter
    // only during the walk and have to be read between frames. The check of cur comes first, as
    // there may be no current step.
    for (int i = 0; i < 30 * 20 && !rumpel->idleChain(); ++i) {
        frames(*rumpel, 1);
        if (rumpel->cur && rumpel->cur->as<PetStep::Walk>()) {
            walkRate = rumpel->body->rate;
            passage = rumpel->inDoor;
        }
    }
    EXPECT_TRUE(passage) << "in the passage under the notch while he walks";
    EXPECT_DOUBLE_EQ(walkRate, 2.0);
    // The pace is kept in the letters state and not in the walk step, so it outlasts the queue. If
    // it were not put back, a later tiptoe that reads it would also go at double pace.
    EXPECT_DOUBLE_EQ(rumpel->letters.tiptoeRate, 1.0) << "back to the usual pace after the walk";
    EXPECT_NEAR(rumpel->body->x(), 420, 1);

    auto krampus = pet(PetKind::krampus, 300);
    std::vector<std::string> effects;
    krampus->onEffect = [&](const std::string& name) { effects.push_back(name); };
    // The plan of the exit is a shake and one action; playing it shows that this action is the
    // soot, and that it comes once.
    krampus->duoNotchExit();
    drain(*krampus);
    EXPECT_EQ(effects, (Steps{"soot"}));
}

TEST_F(PetDuoTest, EachDoorStyleHasItsClipsWithWalkingAsTheFallback) {
    struct Case {
        PetDoorStyle style;
        const char* in;
        const char* out;
    };
    // The text begins with a comma because it is joined onto the cat's clips within one JSON
    // object. Without it the atlas text would not be valid.
    const std::string doorClips = R"(,
        "dive": {"n": 4, "fps": 10, "loop": false},
        "burrow_out": {"n": 4, "fps": 10, "loop": false},
        "stomp": {"n": 4, "fps": 10, "loop": false},
        "jump": {"n": 4, "fps": 10, "loop": false},
        "teleport_out": {"n": 4, "fps": 10, "loop": false},
        "teleport_in": {"n": 4, "fps": 10, "loop": false},
        "edge_out": {"n": 4, "fps": 10, "loop": false},
        "edge_in": {"n": 4, "fps": 10, "loop": false})";
    const Case cases[] = {
        {PetDoorStyle::burrow, "dive", "burrow_out"},
        {PetDoorStyle::crack, "stomp", "jump"},
        {PetDoorStyle::chimney, "jump", "jump"},
        {PetDoorStyle::hatch, "teleport_out", "teleport_in"},
        {PetDoorStyle::saucer, "edge_out", "edge_in"},
        {PetDoorStyle::portal, "walk", "walk"},
        {PetDoorStyle::door, "walk", "walk"},
        {PetDoorStyle::garage, "walk", "walk"},
        {PetDoorStyle::sack, "walk", "walk"},
        {PetDoorStyle::egg, "walk", "walk"},
    };
    // Neither pet is placed or given steps: the two functions only choose a clip name from the
    // style and the atlas, so one brain of each sort serves for all the styles.
    auto full = make(PetKind::cat, atlas(catClips() + doorClips), bar({{0, 600}}));
    auto bare = make(PetKind::cat, atlas(catClips()), bar({{0, 600}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        EXPECT_EQ(full->doorDiveClip(c.style), c.in);
        EXPECT_EQ(full->doorOutClip(c.style), c.out);
        // Without the clips the styles above must all come down to walk, so that the pet can still
        // use its door. The last five styles give walk even with the full atlas.
        EXPECT_EQ(bare->doorDiveClip(c.style), "walk");
        EXPECT_EQ(bare->doorOutClip(c.style), "walk");
    }
}

}  // namespace
}  // namespace tessaline::testing
