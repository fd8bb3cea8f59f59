// The pet's frame: falling and landing, no room on the bar, the watchdog that brings back an
// invisible pet, relocation and squeezing into the zones, posture changes whose clip loops,
// music, the cursor, the event clock, periodic emotes, the opacity and the banner's rebuilds.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/banner/BannerLayer.h"
#include "main/sensing/DevSim.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;
using Mode = PetBrain::Mode;

// Each test builds a PetBrain over one or more bar zones, writes its state directly (mode, clock,
// cooldowns, environment) and steps it frame by frame at 30 frames a second, then reads back the
// body, the queue, the emotes and the log. Tests that watch a single mechanism first put the brain
// into the busy or car mode, so that its ambient life does not add steps of its own. Expected
// times are therefore whole numbers of frames, and checks leave about a frame of slack wherever
// the exact frame does not matter.
class PetBrainUpdateTest : public BrainTest {
  protected:
    void TearDown() override {
        // DevSim is set through static calls, so the reduced motion chosen by the event clock test
        // would carry over into the next test in the same process if it were not reset here.
        DevSim::resetForTesting();
        BrainTest::TearDown();
    }
    // On the default zone the pet stands at 300, the middle, and may stand from 18.652 to 581.348:
    // half its width, 14.652, plus 4 pt inside each end.
    std::unique_ptr<PetBrain> cat(std::vector<BarGeometry::Range> zones = {{0, 600}}) {
        return make(PetKind::cat, atlas(catClips()), bar(std::move(zones)));
    }
    // Runs frames until `done` holds (at most `limit` seconds); false when it never did.
    static bool until(PetBrain& brain, const std::function<bool()>& done, double limit = 30) {
        // The condition is tested before each frame, so one that already holds costs no time, and
        // the brain is left in the very frame where it first became true. Tests rely on that to
        // read queues and clocks before they move on.
        for (double t = 0; t < limit; t += 1.0 / 30) {
            if (done()) return true;
            frames(brain, 1);
        }
        return done();
    }
    // Back to its ordinary life: no chain of its own runs, and it is out of any door.
    static bool settled(const PetBrain& brain) {
        // The opacity and the queue are not looked at, so a fade may still be running when this
        // turns true.
        return brain.mode == Mode::ambient && !brain.inDoor && !brain.hidden;
    }
    // Counts over the log of the whole test, not of one case. A test that loops over cases has to
    // subtract the count it took before the case.
    int linesStarting(const std::string& prefix) const {
        const auto lines = logLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.starts_with(prefix);
        }));
    }
};

TEST_F(PetBrainUpdateTest, ADroppedPetFallsSlidesIntoItsZoneAndLands) {
    // extraClips is appended to the text of catClips(), which is why a non-empty value begins with
    // a comma.
    struct Case {
        const char* sentence;
        PetKind kind;
        std::string extraClips;
        Steps queue;
    };
    const Case cases[] = {
        {"a kind without air clips lands twice, shakes and idles a second", PetKind::cat, "",
         {"play(land)", "play(land)", "play(shake)", "loop(idle, 1.0)"}},
        {"a flying kind lands once", PetKind::robot,
         R"(, "hover_up": {"n": 4, "fps": 10, "loop": false},
              "hover_down": {"n": 4, "fps": 10, "loop": false})",
         {"play(land)", "play(shake)", "loop(idle, 1.0)"}},
    };
    for (const auto& c : cases) {
        auto brain = make(c.kind, atlas(catClips() + c.extraClips), bar({{0, 600}}));
        brain->body->place(5);  // outside the usable stretch, which starts at 18.65
        brain->beginDrag();
        ASSERT_EQ(brain->mode, Mode::drag) << c.sentence;
        EXPECT_EQ(brain->body->clip(), "scruff") << c.sentence;
        // Lifting the body by hand gives the fall a height to cover. The check on lift below is
        // exact, so the landing has to set it to 0 and not merely come close.
        brain->body->lift = 20;
        brain->drop();
        ASSERT_EQ(brain->mode, Mode::fall) << c.sentence;
        ASSERT_TRUE(until(*brain, [&] { return brain->mode != Mode::fall; }, 2)) << c.sentence;
        EXPECT_EQ(brain->mode, Mode::busy) << c.sentence;
        EXPECT_EQ(brain->body->lift, 0) << c.sentence;
        EXPECT_NEAR(brain->body->x(), brain->halfW() + 4, 1e-9) << c.sentence;
        // until() stopped in the first frame after the fall, so the whole landing chain is still
        // waiting and none of its steps has been taken off.
        EXPECT_EQ(queued(*brain), c.queue) << c.sentence;
        ASSERT_TRUE(until(*brain, [&] { return settled(*brain); }, 5)) << c.sentence;
        EXPECT_EQ(brain->posture, PetPosture::stand) << c.sentence;
    }
}

TEST_F(PetBrainUpdateTest, WithoutRoomThePetFreezesAndSaysSoOnceThenOnceWhenRoomReturns) {
    auto brain = cat();
    // Two frames with room give a position and an animation time to compare the frozen pet
    // against.
    frames(*brain, 2);
    const double x = brain->body->x();
    const double t = brain->body->t();
    // The zones are 20 and 19.6 pt wide while the pet alone needs 29.3. The bound 100.4 also shows
    // that the log prints whole points: it appears there as 100.
    brain->env.zones = {{10, 30}, {100.4, 120}};  // both narrower than the pet
    frames(*brain, 90);
    EXPECT_EQ(brain->body->x(), x);
    EXPECT_EQ(brain->body->t(), t) << "the frozen pet does not animate";
    // No zones at all is the same state as zones that are too narrow, so the change must not be
    // announced again.
    brain->env.zones.clear();
    frames(*brain, 30);
    const auto lines = logLines();
    // The exact text is counted here and the bare prefix below, so a second line that listed
    // different zones would be caught too.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "pet: no room on the bar (zones [\"10–30\", \"100–120\"]) — hidden "
                         "until there is"),
              1);
    EXPECT_EQ(linesStarting("pet: no room"), 1) << "not one line per frame";
    brain->env.zones = {{0, 600}};
    frames(*brain, 30);
    EXPECT_EQ(linesStarting("pet: room again"), 1);
    EXPECT_GT(brain->body->t(), t);
}

// The fault this guards against: a turn or posture change whose clip loops never ended, so a
// reaction held back for it waited forever and the pet froze.
TEST_F(PetBrainUpdateTest, ALoopingTurnOrPostureClipEndsAfterOnePassAndTheHeldReactionRuns) {
    struct Case {
        const char* sentence;
        PetStep step;
    };
    const Case cases[] = {
        {"a turn whose clip loops", PetStep::face(false)},
        {"sitting down with a looping clip", PetStep::play("sit_down")},
        {"landing with a looping clip", PetStep::play("land")},
    };
    // Every clip but stretch_yawn loops. The turn, sit_down and land clips have 4 frames at 10 a
    // second, so one pass takes 0.4 s.
    const std::string looping = R"(
        "idle": {"n": 4, "fps": 8, "loop": true},
        "walk": {"n": 8, "fps": 10, "loop": true, "speed": 40},
        "turn": {"n": 4, "fps": 10, "loop": true},
        "sit_down": {"n": 4, "fps": 10, "loop": true},
        "land": {"n": 4, "fps": 10, "loop": true},
        "stretch_yawn": {"n": 6, "fps": 10, "loop": false})";
    for (const auto& c : cases) {
        auto brain = make(PetKind::cat, atlas(looping), bar({{0, 600}}));
        brain->mode = Mode::busy;
        brain->add(c.step);
        // One frame makes the added step the current one. Without a current step there would be
        // nothing for the interruption to wait for.
        frames(*brain, 1);
        ASSERT_TRUE(brain->cur) << c.sentence;
        bool ran = false;
        // The turn or posture change must not be cut off halfway, so the callback is kept in
        // pending instead of being called at once.
        brain->interrupt([&] {
            ran = true;
            brain->add(PetStep::play("stretch_yawn"));
        });
        ASSERT_TRUE(brain->pending) << c.sentence;
        frames(*brain, 9);  // 0.33 s of the 0.4 s pass
        EXPECT_FALSE(ran) << c.sentence << ": the pass is not over yet";
        // Together with the earlier frames this makes 13, or 0.43 s, just past the 0.4 s pass.
        frames(*brain, 3);
        EXPECT_TRUE(ran) << c.sentence << ": held reaction runs after one pass";
    }
    // A second brain without an interruption shows that ending the looping clip early still
    // completes the turn, so the pet really faces the other way.
    auto turning = make(PetKind::cat, atlas(looping), bar({{0, 600}}));
    turning->mode = Mode::busy;
    turning->add(PetStep::face(false));
    frames(*turning, 13);
    EXPECT_FALSE(turning->body->facingRight()) << "the turn took effect";
}

TEST_F(PetBrainUpdateTest, APetInvisibleForFifteenSecondsIsBroughtBack) {
    auto brain = cat();
    brain->mode = Mode::busy;
    brain->hidden = true;
    brain->inDoor = true;
    // The long wait keeps the pet busy and hidden for the whole test, so nothing but the watchdog
    // can bring it back.
    brain->add(PetStep::wait(100));
    frames(*brain, 30 * 15);
    EXPECT_EQ(linesStarting("pet: stuck invisible"), 0) << "15 s is not yet too long";
    // The limit has to be exceeded, not just reached: 450 frames make 15 s and leave the pet
    // alone, and three more take it past.
    frames(*brain, 3);
    const auto lines = logLines();
    ASSERT_EQ(linesStarting("pet: stuck invisible"), 1);
    const auto line = *std::find_if(lines.begin(), lines.end(), [](const auto& l) {
        return l.starts_with("pet: stuck invisible");
    });
    // The fade is still 1.00, so the hidden flag alone is enough to count as invisible. The queue
    // is 0 because the wait is already the current step.
    EXPECT_EQ(line,
              "pet: stuck invisible 15 s (mode busy, hidden true, inDoor true, fade 1.00, "
              "queue 0) — bringing back");
    ASSERT_TRUE(until(*brain, [&] { return settled(*brain); }, 3));
    // settled() does not look at the opacity, so these frames give the fade time to reach exactly
    // 1.
    frames(*brain, 20);
    EXPECT_FALSE(brain->hidden);
    EXPECT_FALSE(brain->inDoor);
    EXPECT_DOUBLE_EQ(brain->body->fade, 1);
    EXPECT_EQ(brain->puff.seq, 1) << "it appears in a puff";
}

TEST_F(PetBrainUpdateTest, APetOutsideEveryPlaceItMayStandReappearsInTheNearestStretch) {
    struct Case {
        const char* sentence;
        BarGeometry::Range zone;
        std::optional<BarGeometry::Range> notch;
        // A function rather than a number, because the door case needs the size of the door, which
        // only the brain knows.
        std::function<double(const PetBrain&)> x;
    };
    const double h = 30 * 0.4884;
    // The stretch of the zone 400…800 is 400 + h + 4 … 800 − h − 4; the pet comes in at its
    // near (left) end.
    const Case cases[] = {
        {"through its door, a margin inside the stretch's near end", {400, 800}, std::nullopt,
         [h](const PetBrain& b) {
             // The door's centre keeps 4 pt between the stretch's end and the wider of the pet and
             // the door, so neither sticks out.
             const double m = std::max(h, b.doorSize(PetDoorStyle::portal).width / 2) + 4;
             // From left to right: the stretch's near end, the door's centre a margin inside it,
             // then a walk of one and a half half-widths plus 4 pt to stand clear of the door.
             return 400 + h + 4 + m + 1.5 * h + 4;
         }},
        {"in a puff in the middle of a stretch too narrow for a door", {400, 470}, std::nullopt,
         [](const PetBrain&) { return 435.0; }},
        {"from under a notch that the stretch's near end touches", {400, 800},
         BarGeometry::Range{385, 400},
         [h](const PetBrain&) { return 400 + h + 4 + 1.6 * h + 6; }},
    };
    for (const auto& c : cases) {
        auto brain = cat({{0, 600}});
        frames(*brain, 2);
        ASSERT_DOUBLE_EQ(brain->body->x(), 300);
        ASSERT_TRUE(settled(*brain));
        // The pet stands at 300, left of the new zone, so the left end of the stretch is the near
        // one.
        brain->env.zones = {c.zone};
        brain->env.notch = c.notch;
        frames(*brain, 1);
        EXPECT_EQ(brain->mode, Mode::busy) << c.sentence;
        ASSERT_TRUE(until(*brain, [&] { return settled(*brain); }, 6)) << c.sentence;
        // The stretch of 400 to 470 runs from 418.652 to 451.348 and its middle is 435. In the
        // notch case the target is 418.652 + 23.443 + 6, about 448.1.
        EXPECT_NEAR(brain->body->x(), c.x(*brain), 0.5) << c.sentence << " (a walk ends within 0.5 pt)";
        EXPECT_FALSE(brain->hidden) << c.sentence;
        EXPECT_DOUBLE_EQ(brain->body->fade, 1) << c.sentence;
    }
}

TEST_F(PetBrainUpdateTest, APetJustOutsideItsStretchWalksBackInFromThreePointsNotFromTwo) {
    struct Case {
        const char* sentence;
        double beyond;
        bool walks;
    };
    const Case cases[] = {
        {"3 pt outside walks back", 3, true},
        {"2 pt outside stays", 2, false},
    };
    for (const auto& c : cases) {
        auto brain = cat();
        // 600 − 14.652 − 4 is 581.348, so the cases stand at 584.348 and 583.348. The step's text
        // carries whole points, hence the search for walk(581, walk).
        const double hi = 600 - brain->halfW() - 4;
        brain->body->place(hi + c.beyond);
        frames(*brain, 1);
        const auto all = steps(*brain);
        const bool walking = std::find(all.begin(), all.end(), "walk(" + std::to_string(
                                           static_cast<int>(hi)) + ", walk)") != all.end();
        EXPECT_EQ(walking, c.walks) << c.sentence;
    }
}

TEST_F(PetBrainUpdateTest, MusicStartsOneDanceUntilItStopsAndComesBack) {
    // Draws of 0.7 keep the ambient life from dancing to the music as well.
    auto brain = make(PetKind::cat, atlas(catClips()), bar({{0, 600}}), 0.4884, script({0.7}));
    brain->env.music = true;
    ASSERT_TRUE(until(*brain, [&] { return brain->body->clip() == "dance"; }, 1))
        << "the cat sits down to dance";
    // The flag remembers that the music has already been answered. It is what keeps one long piece
    // of music from starting dance after dance.
    EXPECT_TRUE(brain->musicWas);
    frames(*brain, 30 * 20);
    EXPECT_NE(brain->body->clip(), "dance") << "one 8 s dance while the music goes on";
    brain->env.music = false;
    // A single frame of silence is enough to clear the flag, so the music that follows counts as a
    // new start.
    frames(*brain, 1);
    brain->env.music = true;
    ASSERT_TRUE(until(*brain, [&] { return brain->body->clip() == "dance"; }, 1));
    brain->env.prefs.music = false;
    brain->env.music = false;
    // Ten seconds outlast the 8 s dance that is still running, so it is over before the music
    // returns with the setting off.
    frames(*brain, 30 * 10);
    brain->env.music = true;
    frames(*brain, 30 * 10);
    EXPECT_FALSE(brain->musicWas) << "with the music setting off the pet does not dance";
}

TEST_F(PetBrainUpdateTest, ACursorRestingOnASleepingPetGetsAHeartAndACooldown) {
    auto brain = cat();
    std::vector<std::string> emotes;
    brain->onEmote = [&](const std::string& name, gfx::Point) { emotes.push_back(name); };
    brain->mode = Mode::busy;
    brain->add(PetStep::loop("sleep", 100));
    ASSERT_TRUE(until(*brain, [&] { return brain->sleeping(); }, 2));
    // The cursor is placed once, 3 pt from the pet, and not moved again: resting, not moving, is
    // what earns the heart.
    brain->env.cursorX = brain->body->x() + 3;
    ASSERT_TRUE(until(*brain, [&] {
        // Only hearts are counted, since a sleeping pet also sends zz from time to time.
        return std::count(emotes.begin(), emotes.end(), "heart") > 0;
    }, 3));
    // The check runs right after the frame that sent the heart, so at most about one frame, 0.033
    // s, has been taken off the 6 s.
    EXPECT_NEAR(brain->reactCooldown, 6, 0.05);
    EXPECT_TRUE(brain->sleeping()) << "the heart does not wake it";
    frames(*brain, 30 * 4);
    EXPECT_EQ(std::count(emotes.begin(), emotes.end(), "heart"), 1) << "not again within 6 s";
}

TEST_F(PetBrainUpdateTest, AMovingCursorNearbyDrawsAReactionAtMostOncePerCooldown) {
    auto brain = cat();
    frames(*brain, 1);
    int reactions = 0;
    double x = brain->body->x() + 60;
    // 17 s stay below the shortest cooldown of 18 s, so a second reaction would be wrong whatever
    // length was drawn.
    for (int i = 0; i < 30 * 17; ++i) {
        // The cursor swings between 60 and 65 pt from where the pet stood, so it moves in every
        // frame yet stays near.
        x += (i % 2 == 0) ? 5 : -5;
        brain->env.cursorX = x;
        const auto before = brain->reactCooldown;
        frames(*brain, 1);
        // The cooldown otherwise only runs down, so a jump of more than 1 s marks a new reaction.
        if (brain->reactCooldown > before + 1) ++reactions;
    }
    EXPECT_EQ(reactions, 1) << "18 to 30 s between cursor reactions";
}

TEST_F(PetBrainUpdateTest, TheEventClockIsRedrawnWhenReachedAndPostponedWhenThePetMustRest) {
    struct Case {
        const char* sentence;
        double events;
        bool reduced;
        bool idle;
        std::optional<double> wait;  // none: not redrawn
    };
    // The expected waits correspond to a draw of u = 0.5. That gives 60 + 60 = 120 s, halved at a
    // rate of 2. Reduced motion gives (180 + 90) / 2 = 135 s. At a rate of 0 the wait is 480 s,
    // which is 120 / 0.25, so a zero rate lengthens the wait without dividing by zero.
    const Case cases[] = {
        {"events at 1 wait 60 + 120u", 1, false, false, 120},
        {"events at 2 halve the wait", 2, false, false, 60},
        {"events at 0 still redraw the clock", 0, false, false, 480},
        {"reduced motion waits 180 + 180u", 2, true, false, 135},
        {"an idle user postpones events", 1, false, true, std::nullopt},
        {"a low battery postpones events", 1, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        DevSim::setReduceMotion(c.reduced);
        auto brain = cat();
        brain->env.prefs.events = c.events;
        brain->env.idle = c.idle;
        // The battery case is picked out by the word in its sentence, so rewording that sentence
        // changes what is tested.
        brain->sensors.forceBattery = std::string(c.sentence).find("battery") != std::string::npos;
        brain->nextEvent = 1;
        // until() returns in the frame that redrew the clock, which is why the wait can be
        // compared to within 1e-9. A postponed event leaves nextEvent at 1 for all 12 s.
        const bool redrawn = until(*brain, [&] { return brain->nextEvent != 1; }, 12);
        EXPECT_EQ(redrawn, c.wait.has_value()) << c.sentence;
        if (c.wait) {
            EXPECT_NEAR(brain->nextEvent - brain->clock, *c.wait, 1e-9) << c.sentence;
        }
    }
}

TEST_F(PetBrainUpdateTest, NewBannerTextIsReadAfterASecondAtMostEveryTwentySeconds) {
    struct Case {
        const char* sentence;
        BarGeometry::Range ink;
        double lastReadAgo;
        std::optional<double> readAfter;  // none: never read
    };
    const Case cases[] = {
        {"new text is read a second after it appears", {250, 350}, 100, 1.0},
        {"it waits until 20 s have passed since the last reading", {250, 350}, 5, 15.0},
        {"text whose ink leaves the pet's zone is forgotten after 120 s", {550, 700}, 100,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // The log is shared by the cases, so each one counts only the lines it adds.
        const int readsBefore = linesStarting("pet: reads the banner");
        auto brain = cat();
        frames(*brain, 1);
        brain->clock = 11;  // the text standing in the first 10 s counts as read
        // With the last reading 5 s ago, 15 s of the 20 remain. With 100 s only the one second
        // after the text appears counts.
        brain->lastRead = brain->clock - c.lastReadAgo;
        const double lastRead = brain->lastRead;
        const double shown = brain->clock;
        brain->bannerChanged("привет", c.ink);
        // The limit lies just above the 120 s after which unread text is given up.
        ASSERT_TRUE(until(*brain, [&] { return !brain->readPending; }, 125)) << c.sentence;
        if (c.readAfter) {
            EXPECT_NEAR(brain->lastRead - shown, *c.readAfter, 1.5 / 30) << c.sentence;
            EXPECT_EQ(brain->recentReads.count("привет"), 1u) << c.sentence;
        } else {
            EXPECT_GT(brain->clock - shown, 120) << c.sentence;
            // readPending is cleared both by reading and by forgetting. An unchanged lastRead
            // tells that the text was forgotten.
            EXPECT_EQ(brain->lastRead, lastRead) << c.sentence;
        }
        EXPECT_EQ(linesStarting("pet: reads the banner") - readsBefore, c.readAfter ? 1 : 0)
            << c.sentence;
    }
}

TEST_F(PetBrainUpdateTest, PeriodicEmotesFollowTheClipShown) {
    struct Case {
        const char* sentence;
        PetKind kind;
        const char* clip;
        bool batteryLow;
        Steps shown;  // in 3 s
    };
    // The expected number is how many whole periods fit into 3 s: 1.4 s fits twice, at 1.4 and
    // 2.8, 2.6 s once, and 3.5 s not at all.
    const Case cases[] = {
        {"sleeping shows zz every 2.6 s", PetKind::cat, "sleep", false, {"zz"}},
        {"a sleeping dragon smokes on every third period", PetKind::dragon, "sleep", false,
         {"zz"}},
        {"dancing shows a note every 1.4 s", PetKind::cat, "dance", false, {"note", "note"}},
        {"a bath steams every 1.1 s", PetKind::capybara, "bath", false,
         {"effect steam", "effect steam"}},
        {"tea steams every 1.6 s", PetKind::santa, "tea", false, {"effect steam"}},
        {"panting sweats every 3.5 s", PetKind::cat, "pant", false, {}},
        {"exhaustion says nothing on a good battery", PetKind::cat, "exhausted", false, {}},
    };
    const std::string clips = catClips() + R"(, "bath": {"n": 4, "fps": 8, "loop": true},
        "tea": {"n": 4, "fps": 8, "loop": true}, "pant": {"n": 4, "fps": 8, "loop": true},
        "exhausted": {"n": 4, "fps": 8, "loop": true})";
    for (const auto& c : cases) {
        auto brain = make(c.kind, atlas(clips), bar({{0, 600}}));
        Steps shown;
        brain->onEmote = [&](const std::string& name, gfx::Point) { shown.push_back(name); };
        // Effects go into the same list as emotes, marked by a prefix, so the order between the
        // two is checked as well.
        brain->onEffect = [&](const std::string& name) { shown.push_back("effect " + name); };
        brain->mode = Mode::car;  // nothing else takes the stage
        brain->sensors.forceBattery = c.batteryLow;
        ASSERT_TRUE(brain->body->play(c.clip)) << c.sentence;
        frames(*brain, 90);
        EXPECT_EQ(shown, c.shown) << c.sentence;
    }
    auto dragon = make(PetKind::dragon, atlas(clips), bar({{0, 600}}));
    Steps shown;
    dragon->onEmote = [&](const std::string& name, gfx::Point) { shown.push_back(name); };
    dragon->onEffect = [&](const std::string& name) { shown.push_back("effect " + name); };
    dragon->mode = Mode::car;
    dragon->body->play("sleep");
    // In 8 s the periods end at 2.6, 5.2 and 7.8 s. The smoke takes the place of the zz at the
    // middle one.
    frames(*dragon, 30 * 8);
    EXPECT_EQ(shown, (Steps{"zz", "effect smoke", "zz"})) << "periods 1, 2 and 3 of 2.6 s";
}

TEST_F(PetBrainUpdateTest, TheOpacityEasesToItsTargetAtTheFadeRate) {
    auto brain = cat();
    brain->mode = Mode::car;
    brain->fadeTarget = 0;
    brain->fadeDur = 0.4;
    // Six frames are 0.2 s, half of the 0.4 s that a full change from 1 to 0 takes.
    frames(*brain, 6, 1.0 / 30);
    EXPECT_NEAR(brain->body->fade, 0.5, 1e-9);
    frames(*brain, 30);
    EXPECT_EQ(brain->body->fade, 0) << "no overshoot";
}

TEST_F(PetBrainUpdateTest, ARebuiltBannerStopsALettersGame) {
    auto brain = cat();
    auto banner = std::make_shared<BannerLayer>();
    brain->letters.banner = banner;
    brain->letters.game = "textSwat";
    // The first frame notes the banner's generation, 0. Seeing it for the first time counts as a
    // rebuild, so the game set before it is stopped.
    frames(*brain, 1);
    EXPECT_EQ(brain->letters.gen, 0);
    EXPECT_FALSE(brain->letters.game);
    EXPECT_EQ(linesStarting("letters: textSwat stopped — надпись пересобрана"), 1);
    brain->letters.game = "textSwat";
    brain->mode = Mode::busy;
    // A long idle loop in the busy mode keeps the pet occupied, so the game's state depends on the
    // letters watch alone.
    brain->add(PetStep::loop("idle", 10));
    frames(*brain, 2);
    EXPECT_TRUE(brain->letters.game) << "the same generation leaves the game alone";
    desktop_->keyDown(0);
    brain->letters.devForced = true;
    frames(*brain, 1);
    EXPECT_TRUE(brain->letters.game) << "typing does not stop a game the developer forced";
    // The key press is a frame old and still counts as typing, so taking the force away is enough
    // to stop the game.
    brain->letters.devForced = false;
    frames(*brain, 1);
    EXPECT_FALSE(brain->letters.game);
    EXPECT_EQ(linesStarting("letters: textSwat stopped — печатают"), 1);
    brain->letters.game = "textSwat";
    // The test's pointer was what kept the banner alive. Once it is gone, neither a rebuild nor
    // the recent typing can end the game.
    banner.reset();
    frames(*brain, 1);
    EXPECT_TRUE(brain->letters.game) << "without its banner the letters watch does nothing";
}

}  // namespace
}  // namespace tessaline::testing
