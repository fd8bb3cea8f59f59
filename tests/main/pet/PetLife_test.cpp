// The pet's ordinary life (battery, naps, system reactions, walks and the tunnel under the
// notch) and its reactions (the cursor, the processor, notification banners).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;

// Checks what the pet picks to do when left alone and how it answers banners, the cursor and a
// busy processor. A test scripts the random draws, sets sensors, preferences, zones or the clock
// on the brain, then calls ambient() or a single reaction and compares the queued steps as text.
// The draws are used up in the order the brain asks for them, so that order is part of what the
// expectations fix: one more draw inside a choice shifts the meaning of those after it. The banner
// test also runs frames, because there the time between calls decides the result.
class PetLifeTest : public BrainTest {
  protected:
    // A pet of halfW 30 (body scale 1) whose random draws after its construction are
    // `draws`, then the last of them again and again; naps off unless a test wants them.
    std::unique_ptr<PetBrain> pet(PetKind kind, std::vector<double> draws,
                                  std::vector<BarGeometry::Range> zones = {{0, 600}},
                                  const std::string& extra = "") {
        // Shared, because the lambda lives on inside the brain after this function has returned,
        // while the function still has to fill the deque once the brain exists.
        auto next = std::make_shared<std::deque<double>>();
        auto brain = make(kind, atlas(catClips() + extra), bar(std::move(zones)), 1.0, [next] {
            // The last value is read but not popped, so {0.1, 0.5} gives 0.1, 0.5, 0.5 and so on.
            // A test need not know how many draws follow the ones it cares about.
            if (next->size() > 1) {
                const double value = next->front();
                next->pop_front();
                return value;
            }
            // The deque is still empty while make runs, so draws taken by the construction get
            // 0.5.
            return next->empty() ? 0.5 : next->front();
        });
        // Filled only now: given earlier, the front values could be used up by the construction,
        // and a test's first draw would no longer decide its first choice.
        next->assign(draws.begin(), draws.end());
        brain->env.prefs.sleep = false;
        return brain;
    }
};

// The low battery comes before the nap of an absent user, and it has no pause between reactions:
// three calls in a row give the same two steps.
TEST_F(PetLifeTest, ALowBatteryGivesExhaustionAndTheBatteryBadgeEveryTime) {
    auto brain = pet(PetKind::cat, {0.5});
    brain->sensors.batteryLow = true;
    brain->env.idle = true;  // would nap otherwise
    for (int i = 0; i < 3; ++i) {
        brain->queue.clear();
        brain->ambient();
        EXPECT_EQ(plan(*brain), (Steps{"loop(exhausted, 13.0)", "emote(battery)"}));
    }
    // The battery is still low and the user still away. With the system reactions off the battery
    // is passed over, and with naps allowed the same call falls through to the 40 s sleep.
    brain->env.prefs.system = false;
    brain->env.prefs.sleep = true;
    brain->queue.clear();
    brain->ambient();
    EXPECT_EQ(plan(*brain), (Steps{"loop(sleep, 40.0)"})) << "system reactions off: it naps";
}

// Two kinds of nap are told apart here. The absent user's nap needs no draw, ignores the 90 s
// pause and leaves lastNapEnd alone; the random night nap needs a low draw and a pause, and moves
// lastNapEnd.
TEST_F(PetLifeTest, NapsComeWhileTheUserIsAwayAndAtNightEveryNinetySecondsAtMost) {
    struct Case {
        const char* sentence;
        bool idle;
        bool night;
        int hour;
        double sinceLastNap;
        double draw;
        std::string first;  // the first step, "" when there is no nap
        bool movesLastNapEnd;
    };
    // The single draw repeats, so it decides both whether the pet naps and for how long. The
    // lengths fit 14 + 10 × draw: 0.29 gives 16.9 s and 0.11 gives 15.1 s. The last row sits
    // exactly on the limit, so the pause has to be longer than 90 s.
    const Case cases[] = {
        {"an absent user's pet sleeps 40 s", true, false, 12, 0, 0.9, "loop(sleep, 40.0)", false},
        {"in the daytime there are no random naps", false, false, 12, 500, 0.0, "", false},
        {"before 5 a.m. a draw below 0.3 naps", false, true, 3, 500, 0.29, "loop(sleep, 16.9)",
         true},
        {"after 5 a.m. 0.29 is no nap", false, true, 6, 500, 0.29, "", false},
        {"after 5 a.m. a draw below 0.12 naps", false, true, 6, 500, 0.11, "loop(sleep, 15.1)",
         true},
        {"not within 90 s of the last nap", false, true, 3, 90, 0.0, "", false},
    };
    for (const auto& c : cases) {
        auto brain = pet(PetKind::ducks, {c.draw});
        brain->calendar = [hour = c.hour] { return PetDate{.hour = hour}; };
        brain->env.prefs.sleep = true;
        brain->clock = 1000;
        brain->lastNapEnd = 1000 - c.sinceLastNap;
        brain->env.idle = c.idle;
        brain->env.night = c.night;
        brain->ambient();
        const Steps steps = plan(*brain);
        if (c.first.empty()) {
            // Without a nap the pet may still queue something else, such as a walk or a sit, so
            // only a leading sleep loop is ruled out.
            EXPECT_TRUE(steps.empty() || !steps.front().starts_with("loop(sleep")) << c.sentence;
        } else {
            ASSERT_FALSE(steps.empty()) << c.sentence;
            EXPECT_EQ(steps.front(), c.first) << c.sentence;
        }
        EXPECT_EQ(brain->lastNapEnd != 1000 - c.sinceLastNap, c.movesLastNapEnd) << c.sentence;
    }
    auto cat = pet(PetKind::cat, {0.1});
    cat->env.prefs.sleep = true;
    cat->env.idle = true;
    // The belly clip must be playing before ambient() is called, since the nap picks its clip from
    // the one the body shows at that moment.
    cat->body->play("sleep_belly");
    cat->ambient();
    EXPECT_EQ(plan(*cat), (Steps{"loop(sleep_belly, 40.0)"}))
        << "a cat asleep on its belly keeps it";
}

// Typing is looked at first, but it only leads to a reaction when the atlas has watch_typing. The
// plain cat therefore falls through to the processor, and having no pant clip it shows exhausted
// instead.
TEST_F(PetLifeTest, ATypingUserWithoutAWatchClipAndABusyProcessorGetTheProcessorReaction) {
    auto brain = pet(PetKind::cat, {0.9});
    brain->sensors.typing = true;
    brain->sensors.cpuBusy = true;
    brain->ambient();
    EXPECT_EQ(plan(*brain), (Steps{"loop(exhausted, 6.0)"}));
    const auto lines = logLines();
    EXPECT_EQ(lines.back(), "pet: cpu busy → cat overheats (exhausted)");
    auto watcher = pet(PetKind::cat, {0.9}, {{0, 600}},
                       R"(, "watch_typing": {"n": 4, "fps": 8, "loop": true})");
    watcher->sensors.typing = true;
    watcher->sensors.cpuBusy = true;
    watcher->ambient();
    EXPECT_EQ(plan(*watcher), (Steps{"loop(watch_typing, 5.0)"}));
}

// A first draw of 0.1 chooses a walk. In the first row the remaining 0.5 repeats, so the eight
// tries give the same target near the pet and the walk is dropped for an idle loop. The target 484
// is the right zone's first usable point: 450 + half width 30 + 4.
TEST_F(PetLifeTest, AWalkGoesAtLeastFiftyPointsAndAcrossTheNotchItGoesUnderIt) {
    struct Case {
        const char* sentence;
        std::vector<double> draws;
        std::vector<BarGeometry::Range> zones;
        std::optional<BarGeometry::Range> notch;
        Steps steps;
        PetBrain::Mode mode;
    };
    const Case cases[] = {
        {"eight targets within 50 pt: the pet idles instead",
         {0.1, 0.5},
         {{0, 600}},
         std::nullopt,
         {"loop(idle, 6.5)"},
         PetBrain::Mode::ambient},
        {"a target 136 pt away is walked to",
         {0.1, 0.5, 0.5, 0.9, 0.5},
         {{0, 600}},
         std::nullopt,
         {"walk(436, walk)", "loop(idle, 3.5)"},
         PetBrain::Mode::ambient},
        {"across the notch the pet goes under it",
         {0.1, 0.9, 0.9, 0.5, 0.5},
         {{0, 400}, {450, 900}},
         BarGeometry::Range{400, 450},
         {"walk(431, run)", "act", "act", "wait(1.00)", "act", "walk(484, walk)", "act",
          "loop(idle, 3.5)"},
         PetBrain::Mode::busy},
        {"without a notch the same walk is a walk",
         {0.1, 0.9, 0.9, 0.5, 0.5},
         {{0, 400}, {450, 900}},
         std::nullopt,
         {"walk(484, walk)", "loop(idle, 3.5)"},
         PetBrain::Mode::ambient},
    };
    for (const auto& c : cases) {
        auto brain = pet(PetKind::ducks, c.draws, c.zones);
        brain->body->place(300);
        brain->env.notch = c.notch;
        brain->env.prefs.events = 0;  // no notch visit
        brain->ambient();
        EXPECT_EQ(plan(*brain), c.steps) << c.sentence;
        // Going under the notch leads outside the zones, so the pet is busy for the whole trip; an
        // ordinary walk stays ambient.
        EXPECT_EQ(brain->mode, c.mode) << c.sentence;
    }
}

TEST_F(PetLifeTest, TheIdleChoiceSitsLoafsOrFidgetsByKind) {
    struct Case {
        const char* sentence;
        PetKind kind;
        std::vector<double> draws;
        Steps steps;
    };
    const Case cases[] = {
        {"0.6 sits", PetKind::cat, {0.6, 0.5}, {"loop(sit, 10.0)"}},
        {"0.75 loafs", PetKind::cat, {0.75, 0.5}, {"loop(loaf, 13.0)"}},
        {"ducks sit instead of loafing", PetKind::ducks, {0.75, 0.5}, {"loop(sit, 13.0)"}},
        {"a cat fidgets by grooming",
         PetKind::cat,
         {0.9, 0.4},
         {"loop(groom, 3.0)", "loop(idle, 2.0)"}},
        {"or by blinking", PetKind::cat, {0.9, 0.6}, {"play(blink)", "loop(idle, 2.0)"}},
        {"a capybara chews", PetKind::capybara, {0.9}, {"loop(chew, 4.0)", "loop(idle, 2.0)"}},
        {"ducks peck", PetKind::ducks, {0.9, 0.6}, {"play(peck)", "loop(idle, 2.0)"}},
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind, c.draws);
        brain->ambient();
        EXPECT_EQ(plan(*brain), c.steps) << c.sentence;
    }
}

// ---- reactions ----

TEST_F(PetLifeTest, ASecondBannerWithinTwoSecondsShowsItsCountedBadgeWithoutAnInterrupt) {
    auto brain = pet(PetKind::cat, {0.5});
    std::vector<std::string> badges;
    brain->onEmote = [&](const std::string& name, gfx::Point) { badges.push_back(name); };
    int hops = 0;
    brain->squadHop = [&] { ++hops; };
    brain->startle();
    EXPECT_EQ(plan(*brain),
              (Steps{"play(startle)", "emote(bell)", "face(right)", "loop(look_up, 1.6)"}));
    EXPECT_EQ(hops, 1);
    // 60 frames are 2 s, so the next banner falls exactly on the limit, which still counts as
    // within it.
    frames(*brain, 60);
    const Steps before = steps(*brain);
    const auto serial = brain->stepSerial();
    brain->startle();
    EXPECT_EQ(badges.back(), "bell:2") << "the badge shows at once";
    EXPECT_EQ(steps(*brain), before) << "the running steps are left alone";
    EXPECT_EQ(brain->stepSerial(), serial);
    EXPECT_EQ(hops, 2);
    // This banner comes only 1 s after the second one but 3 s after the first. It gets a full
    // reaction, so the window runs from the last full reaction and not from the last banner.
    frames(*brain, 30);  // 3 s after the first
    brain->startle();
    EXPECT_EQ(brain->alertReactAt, brain->clock) << "a full reaction again";
    // In a full reaction the badge is a queued step behind the startle clip, so frames have to
    // pass before it shows. The count goes on to 3 although the reaction started afresh.
    frames(*brain, 15);
    EXPECT_EQ(badges.back(), "bell:3") << "counted within the burst";
    brain->env.prefs.notifications = false;
    brain->queue.clear();
    brain->startle();
    EXPECT_TRUE(brain->queue.empty()) << "notifications switched off in the pet settings";
}

// Every kind here is given a pant clip, so the differences in the steps come from the kind alone.
// The dragon's "act" is its smoke, a step that has no text of its own.
TEST_F(PetLifeTest, TheProcessorReactionDependsOnTheKindNotOnWhatTheAtlasHas) {
    struct Case {
        const char* sentence;
        PetKind kind;
        Steps steps;
    };
    const std::string pant = R"(, "pant": {"n": 4, "fps": 8, "loop": true})";
    const Case cases[] = {
        {"a cat pants without sweat", PetKind::cat, {"loop(pant, 6.0)"}},
        {"a fox too", PetKind::fox, {"loop(pant, 6.0)"}},
        {"a capybara that could pant is exhausted",
         PetKind::capybara,
         {"loop(exhausted, 6.0)", "emote(sweat)"}},
        {"ducks flap and sweat", PetKind::ducks, {"play(flap)", "emote(sweat)"}},
        {"a dragon pants, smokes and sweats",
         PetKind::dragon,
         {"loop(pant, 6.0)", "act", "emote(sweat)"}},
        {"the robot pants and sweats", PetKind::robot, {"loop(pant, 6.0)", "emote(sweat)"}},
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind, {0.5}, {{0, 600}}, pant);
        brain->cpuReaction();
        EXPECT_EQ(plan(*brain), c.steps) << c.sentence;
    }
}

// The cat stops 4 pt outside its reach: a cursor at 347 less 34 gives 313. It runs by the distance
// to the cursor, ducks by the length of the walk: at 97 pt they stop 36 short, walk 61 pt and so
// run, at 96 pt they walk just 60.
TEST_F(PetLifeTest, TheCursorIsApproachedOrFacedByTheKindsOwnDistances) {
    struct Case {
        const char* sentence;
        PetKind kind;
        double cursorOffset;  // from the pet at 300; halfW is 30, the body scale 1
        std::string first;
    };
    const Case cases[] = {
        {"a cat without a pounce clip reaches 30: 46 pt is close", PetKind::cat, 46, "face(right)"},
        {"47 pt is walked to, stopping 34 pt short", PetKind::cat, 47, "walk(313, walk)"},
        {"the cat runs when the cursor is more than 120 pt away", PetKind::cat, -121,
         "walk(213, run)"},
        {"the cat walks at 120 pt, though the walk is short", PetKind::cat, -120,
         "walk(214, walk)"},
        {"a capybara exactly 1.6 half widths away turns", PetKind::capybara, -48, "face(left)"},
        {"a little further it walks, 39 pt short", PetKind::capybara, -49, "walk(290, walk)"},
        {"ducks run when the walk is longer than 60 pt", PetKind::ducks, 97, "walk(361, run)"},
        {"and walk when it is 60 pt", PetKind::ducks, 96, "walk(360, walk)"},
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind, {0.5});
        brain->body->place(300);
        brain->cursorReaction(300 + c.cursorOffset);
        ASSERT_FALSE(plan(*brain).empty()) << c.sentence;
        EXPECT_EQ(plan(*brain).front(), c.first) << c.sentence;
    }
    // The last mx value makes the reach 20 instead of 30, so the cat stops 24 pt short: 337 - 24 =
    // 313. With a reach of 30 the cursor, 37 pt away, would count as close and the cat would only
    // turn.
    auto cat = pet(PetKind::cat, {0.0}, {{0, 600}},
                   R"(, "pounce": {"n": 4, "fps": 8, "loop": false, "mx": [0, 5, 10, 20]})");
    cat->body->place(300);
    cat->cursorReaction(337);
    EXPECT_EQ(plan(*cat), (Steps{"walk(313, walk)", "loop(hunt, 0.9)", "play(pounce)",
                                 "loop(idle, 0.5)", "loop(look_up, 1.6)"}))
        << "the reach is the last motion of the pounce clip";
}

TEST_F(PetLifeTest, HoverReactionsByKind) {
    struct Case {
        PetKind kind;
        Steps steps;
    };
    const Case cases[] = {
        {PetKind::cat, {"play(swat)", "loop(sit, 1.5)"}},
        {PetKind::capybara, {"play(squeak)", "emote(heart)"}},
        {PetKind::santa, {"face(left)", "play(laugh)", "emote(heart)"}},
        {PetKind::fox, {"face(left)", "play(play_bow)", "emote(heart)", "loop(idle, 0.6)"}},
        {PetKind::dragon, {"face(left)", "play(roar)", "emote(sparkle)"}},
        {PetKind::ducks, {"play(quack)", "emote(quack)"}},
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind, {0.5});
        // The argument gives the side: with false, the kinds that turn first face left. The cat,
        // the capybara and the ducks react without turning.
        brain->hoverReaction(false);
        EXPECT_EQ(plan(*brain), c.steps) << c.kind.rawValue();
    }
}

}  // namespace
}  // namespace tessaline::testing
