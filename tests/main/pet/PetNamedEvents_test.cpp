// The named events as the pet plays them: the kinds' scenes, lunch by kind, the Friday dance,
// the dash along the stretch, the trip out through the door and back, and the names nobody
// knows.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;

// Checks the scenes that build() makes out of an event's name. Building only queues steps, so step
// lists are compared as text right after the call, without a frame being run. What a step does
// when it is reached, such as an effect, a tumble or a door opening, has no readable text; those
// tests run frames until a condition holds and then look at the brain's state. When an event
// cannot be played, build() returns false and has to leave the queue empty.
class PetNamedEventsTest : public BrainTest {
  protected:
    // A pet of body scale 1 (halfW 30), standing at x in the zones, busy as an event makes it
    // (an idle pet would be walked back into its stretch and react to what happens).
    std::unique_ptr<PetBrain> pet(PetKind kind, double x,
                                  std::vector<BarGeometry::Range> zones = {{0, 600}},
                                  const std::string& extra = "") {
        auto brain = make(kind, atlas(catClips() + extra), bar(std::move(zones)), 1.0);
        brain->body->place(x);
        brain->mode = PetBrain::Mode::busy;
        return brain;
    }
    // Runs frames until `done` holds, at most `seconds`; false when it never did.
    static bool runUntil(PetBrain& brain, const std::function<bool()>& done, double seconds) {
        // The condition is tested before each frame, so the brain stops in the very state that
        // fulfilled it, with no frame run past it. A time limit keeps a scene that never gets
        // there from hanging the test.
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            if (done()) return true;
            frames(brain, 1);
        }
        // Looks once more, because the last frame of the loop may be the one that fulfilled the
        // condition.
        return done();
    }
};

// The hop count is read with no frame run, which tells calls made while building from calls made
// by a step: "flap" makes the ducklings hop at once, while the hop of "hop" sits in the queue as
// an "act" and has not happened yet.
TEST_F(PetNamedEventsTest, TheKindsScenesQueueTheirClipsInOrder) {
    struct Case {
        const char* event;
        PetKind kind;
        Steps steps;
        int hopsAtOnce;
    };
    const Case cases[] = {
        {"knead", PetKind::cat, {"loop(knead, 4.0)", "emote(heart)"}, 0},
        {"groom", PetKind::cat, {"loop(groom, 4.5)"}, 0},  // 3 ... 6 s, a draw of 0.5
        {"fly",
         PetKind::cat,
         {"loop(look_up, 2.2)", "emote(question)", "loop(hunt, 1.2)", "play(pounce)",
          "loop(idle, 1.0)"},
         0},
        {"bath",
         PetKind::capybara,
         {"emote(sparkle)", "loop(bath, 15.0)", "emote(sparkle)", "play(shake)"},
         0},
        {"squeak", PetKind::capybara, {"play(squeak)", "emote(note)"}, 0},
        {"quack", PetKind::ducks, {"play(quack)", "emote(quack)", "play(quack)"}, 0},
        {"flap", PetKind::ducks, {"play(flap)"}, 1},
        {"hop", PetKind::ducks, {"act", "play(quack)"}, 0},
        {"peck", PetKind::ducks, {"play(peck)", "play(peck)", "play(peck)"}, 0},
        {"nest", PetKind::ducks, {"loop(sit, 10.0)"}, 0},
        {"knead", PetKind::ducks, {"loop(knead, 4.0)", "emote(heart)"}, 0},  // any kind may ask
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind, 300);
        int hops = 0;
        brain->squadHop = [&] { ++hops; };
        EXPECT_TRUE(brain->build(c.event)) << c.event;
        EXPECT_EQ(plan(*brain), c.steps) << c.event;
        EXPECT_EQ(hops, c.hopsAtOnce) << c.event << ": ducklings hopping as it is built";
    }
}

// The order differs as well as the clips: the ducks peck twice and the fox sniffs before the food
// badge appears, while the other kinds show the badge first.
TEST_F(PetNamedEventsTest, LunchIsEachKindsOwnMeal) {
    struct Case {
        PetKind kind;
        Steps steps;
    };
    const Case cases[] = {
        {PetKind::cat, {"emote(food)", "loop(beg, 5.0)", "play(meow)"}},
        {PetKind::capybara, {"emote(food)", "loop(chew, 6.0)"}},
        {PetKind::ducks, {"play(peck)", "play(peck)", "emote(food)"}},
        {PetKind::santa, {"emote(food)", "loop(tea, 6.0)", "play(laugh)"}},
        {PetKind::fox, {"loop(sniff, 1.2)", "emote(food)", "loop(chew, 5.0)"}},
        {PetKind::dragon, {"emote(food)", "loop(chomp, 5.0)", "emote(heart)"}},
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind, 300);
        EXPECT_TRUE(brain->build("lunch")) << c.kind.rawValue();
        EXPECT_EQ(plan(*brain), c.steps) << c.kind.rawValue();
    }
}

TEST_F(PetNamedEventsTest, OnFridaySantaAddsSnowToTheConfettiBeforeTheDance) {
    for (const PetKind kind : {PetKind::santa, PetKind::cat}) {
        auto brain = pet(kind, 300);
        std::vector<std::string> effects;
        brain->onEffect = [&](const std::string& name) { effects.push_back(name); };
        ASSERT_TRUE(brain->build("friday"));
        // The effects come from steps, so they are collected up to the moment the dance loop is
        // the running step. The exact comparison then shows that they came before the dance,
        // confetti ahead of snow. cur is checked first because there may be no running step.
        ASSERT_TRUE(runUntil(*brain, [&] {
            return brain->cur && brain->cur->description().starts_with("loop(dance");
        }, 2));
        const Steps expected =
            kind == PetKind::santa ? Steps{"confetti", "snow"} : Steps{"confetti"};
        EXPECT_EQ(effects, expected) << kind.rawValue();
        EXPECT_EQ(brain->cur->description(), "loop(dance, 8.0)") << kind.rawValue();
    }
    // The plain dance is a scene of its own: a note badge and 6 s of dancing, against 8 s with
    // confetti on Friday.
    auto dancer = pet(PetKind::cat, 300);
    EXPECT_TRUE(dancer->build("dance"));
    EXPECT_EQ(plan(*dancer), (Steps{"emote(note)", "loop(dance, 6.0)"}));
}

// The usable stretch is 532 pt long, and 40 % of it is 212.8. From the right end that leads back
// to 566 - 212.8 = 353.2, from the left to 34 + 212.8 = 246.8. The step texts cut the fraction
// rather than round it, hence 353 and 246.
TEST_F(PetNamedEventsTest, ZoomiesRunToTheFarUsableEndAndBackFortyPercentOfTheWay) {
    struct Case {
        const char* sentence;
        PetKind kind;
        double x;
        std::string extra;
        Steps steps;
    };
    // The zone 0 ... 600 is usable from 34 to 566.
    const Case cases[] = {
        {"a cat near the right end runs left, back to 566 - 0.4 × 532, and pants",
         PetKind::cat,
         550,
         "",
         {"walk(34, run)", "act", "walk(353, run)", "loop(pant, 2.5)"}},
        {"a capybara near the left end runs right, back to 34 + 0.4 × 532, and shakes",
         PetKind::capybara,
         50,
         "",
         {"walk(566, run)", "act", "walk(246, run)", "play(shake)"}},
        {"a fox without a panting clip shakes",
         PetKind::fox,
         50,
         "",
         {"walk(566, run)", "act", "walk(246, run)", "play(shake)"}},
        {"a fox with one pants",
         PetKind::fox,
         50,
         R"(, "pant": {"n": 4, "fps": 8, "loop": true})",
         {"walk(566, run)", "act", "walk(246, run)", "loop(pant, 2.5)"}},
        {"Krampus sticks his tongue out",
         PetKind::krampus,
         50,
         "",
         {"walk(566, run)", "act", "walk(246, run)", "play(tongue)"}},
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind, c.x, {{0, 600}}, c.extra);
        EXPECT_TRUE(brain->build("zoomies")) << c.sentence;
        EXPECT_EQ(plan(*brain), c.steps) << c.sentence;
    }
    auto ducks = pet(PetKind::ducks, 300);
    int tumbles = 0;
    ducks->squadTumble = [&] { ++tumbles; };
    ASSERT_TRUE(ducks->build("zoomies"));
    // Still zero after building: the tumble is tied to the run's arrival, not to the request.
    EXPECT_EQ(tumbles, 0);
    ASSERT_TRUE(runUntil(*ducks, [&] { return tumbles > 0; }, 10)) << "a duckling tumbles";
    // From exactly the middle of the stretch, where both ends are equally far, the run goes to the
    // right one.
    EXPECT_NEAR(ducks->body->x(), 566, 0.5) << "at the far end";
    // With 34 pt kept free on both sides, a zone of 60 pt would be usable from 34 to 26, which is
    // no stretch at all.
    EXPECT_FALSE(pet(PetKind::cat, 300, {{0, 60}})->build("zoomies")) << "no usable stretch";
    EXPECT_FALSE(pet(PetKind::cat, 300, {})->build("zoomies")) << "no zone at all";
}

// A refusal has two halves, the false result and the untouched queue. A builder that queued a step
// before finding out that it has no room for a door would pass the first check and fail the
// second.
TEST_F(PetNamedEventsTest, ANameNobodyKnowsAndAHideWithoutRoomForADoorQueueNothing) {
    struct Case {
        const char* sentence;
        PetKind kind;
        const char* event;
        std::vector<BarGeometry::Range> zones;
    };
    const Case cases[] = {
        {"an unknown name passes every builder", PetKind::cat, "juggle", {{0, 600}}},
        {"an extra character without the clip", PetKind::robot, "juggle", {{0, 600}}},
        {"a zone too narrow for a door", PetKind::cat, "hide", {{0, 120}}},
        {"no zone at all", PetKind::capybara, "hide", {}},
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind, 60, c.zones);
        EXPECT_FALSE(brain->build(c.event)) << c.sentence;
        EXPECT_TRUE(brain->queue.empty()) << c.sentence;
    }
}

// The side is -1 for the left end and 1 for the right. The pet at 10 is nearer to the left end of
// its zone, so the portal has to stand at the spot that doorSpot gives for -1.
TEST_F(PetNamedEventsTest, TheHideLeavesByTheNearerEndOrUnderATouchingNotch) {
    auto brain = pet(PetKind::cat, 10);
    ASSERT_TRUE(brain->build("hide"));
    const auto x1 = brain->doorSpot(PetDoorStyle::portal, {0, 600}, -1);
    ASSERT_TRUE(x1);
    // A shownTo above 0 means that the door has been told to open; its place and its hinge are
    // read only from then on.
    ASSERT_TRUE(runUntil(*brain, [&] { return brain->door.shownTo > 0; }, 5));
    EXPECT_DOUBLE_EQ(brain->door.x, *x1) << "the portal at the left end";
    EXPECT_FALSE(brain->door.hingeRight);

    // The zone's left end 30 pt right of the notch: under the notch, even without room for a
    // door.
    auto notched = pet(PetKind::cat, 240, {{200, 320}});
    // The notch ends at 170 and the zone begins at 200, and this gap of 30 pt still counts as
    // touching. The pet at 240 is nearer to that end, 40 pt against 80 pt to the other. The zone
    // is 120 pt wide, the width at which a hide without a notch is refused.
    notched->env.notch = BarGeometry::Range{100, 170};
    ASSERT_TRUE(notched->build("hide"));
    ASSERT_TRUE(runUntil(*notched, [&] { return notched->hidden; }, 5));
    EXPECT_EQ(notched->door.shownTo, 0) << "no door";
}

TEST_F(PetNamedEventsTest, OnlyTheCatRetiresItsDoorWhenItComesBackThroughTheSameOne) {
    // A zone so short that both ends' doors lie within six half widths and nothing beyond: the
    // way back is the way out.
    for (const PetKind kind : {PetKind::cat, PetKind::capybara}) {
        // The pet at 130 has 90 pt to the right end and 130 pt to the left, so it leaves by the
        // right one. That is why x1, the way out, is asked for with side 1.
        auto brain = pet(kind, 130, {{0, 220}});
        const auto style = brain->doorStyle();
        const auto x1 = brain->doorSpot(style, {0, 220}, 1);
        const auto x2 = brain->doorSpot(style, {0, 220}, -1);
        ASSERT_TRUE(x1 && x2) << kind.rawValue();
        // Guards the setup: if the two doors lay more than 6 × 30 = 180 pt apart, the pet could
        // come back through the other one and the checks below would say nothing about a shared
        // door.
        ASSERT_LE(std::fabs(*x1 - *x2), 6 * brain->halfW()) << kind.rawValue();
        ASSERT_TRUE(brain->build("hide"));
        ASSERT_TRUE(runUntil(*brain, [&] {
            // The long wait marks the time the pet spends outside. as gives null for a step of
            // another type, and waits shorter than 1.5 s are passed over, so the state is not read
            // too early.
            const auto* wait = brain->cur ? brain->cur->as<PetStep::Wait>() : nullptr;
            return wait != nullptr && wait->seconds >= 1.5;
        }, 8)) << kind.rawValue();
        EXPECT_TRUE(brain->hidden) << kind.rawValue();
        EXPECT_EQ(brain->door.shownTo, kind == PetKind::cat ? 0 : 1)
            << kind.rawValue() << ": the cat's portal closes behind it, the garage waits";
        // inDoor stays set until the pet has come all the way out, so its place is read only after
        // that.
        ASSERT_TRUE(runUntil(*brain, [&] { return !brain->inDoor; }, 10)) << kind.rawValue();
        // The door is at the right end, so the pet comes out to the left of it, 1.5 × 30 + 4 = 49
        // pt from its middle.
        EXPECT_NEAR(brain->body->x(), *x1 - 1.5 * brain->halfW() - 4, 0.5)
            << kind.rawValue() << ": back beside the same door";
    }
}

TEST_F(PetNamedEventsTest, TheCapybarasBirdSingsTwoNotesWhileItsSongLasts) {
    // 40 frames at 10 a second make a song of 4 s, longer than the 3 s that the test lets pass, so
    // in the uncut case the song is still playing when both notes are due.
    const std::string song = R"(, "bird": {"n": 40, "fps": 10, "loop": false})";
    struct Case {
        const char* sentence;
        bool cutShort;
        std::size_t notes;
    };
    const Case cases[] = {{"a whole song gives two notes", false, 2},
                          {"a song cut short before 1.7 s gives none", true, 0}};
    for (const auto& c : cases) {
        auto brain = pet(PetKind::capybara, 300, {{0, 600}}, song);
        std::vector<gfx::Point> notes;
        brain->onEmote = [&](const std::string& name, gfx::Point at) {
            if (name == "note") notes.push_back(at);
        };
        ASSERT_TRUE(brain->build("bird"));
        // One frame is needed to take the scene's step from the queue and start the clip; the
        // notes are timed from there.
        frames(*brain, 1);
        ASSERT_EQ(brain->body->clip(), "bird") << c.sentence;
        advance(1.0);
        // At 1 s no note has sounded yet. Changing the clip now means that the notes, when their
        // time comes, no longer find the song playing and stay silent.
        if (c.cutShort) brain->body->play("idle");
        advance(2.0);
        ASSERT_EQ(notes.size(), c.notes) << c.sentence;
        for (const auto& at : notes) {
            // The note appears 9.6 pt from the head along y: 80 × 0.12 at body scale 1.
            EXPECT_DOUBLE_EQ(at.y, brain->body->headPoint().y + 80 * 1.0 * 0.12) << c.sentence;
        }
    }
    auto gone = pet(PetKind::capybara, 300, {{0, 600}}, song);
    ASSERT_TRUE(gone->build("bird"));
    frames(*gone, 1);
    // The brain is destroyed while its notes are still to come, and the time then runs past both
    // of them. There is nothing left to compare; the test passes when a late note does not touch
    // the brain that is gone.
    gone.reset();
    advance(3.0);  // the notes of a brain that is gone do nothing
}

}  // namespace
}  // namespace tessaline::testing
