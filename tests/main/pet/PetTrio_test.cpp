// Santa, the fox and the dragon: their event menus, idle gestures and answers to a resting
// cursor, the scenes of their named events with the effects at the strike frames, the fox's
// pounce toward the open side, and Santa's coats.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/sensing/DevSim.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Lines = std::vector<std::string>;

// The clips the three characters ask for beyond the fixture's everyday ones: strikes at frame
// 5 (the pounce carries the fox 28 px forward), Santa's own clips, the fox's and the dragon's.
const char* const kOwnClips = R"(,
    "staff_tap": {"n": 8, "fps": 10, "loop": false, "hit": [5, 70, 60]},
    "frost_breath": {"n": 8, "fps": 10, "loop": false, "hit": [5, 80, 40]},
    "fire_puff": {"n": 8, "fps": 10, "loop": false, "hit": [5, 90, 40]},
    "sneeze": {"n": 8, "fps": 10, "loop": false, "hit": [5, 80, 40]},
    "pounce": {"n": 6, "fps": 10, "loop": false, "mx": [0, 4, 12, 20, 26, 28]},
    "laugh": {"n": 4, "fps": 10, "loop": false},
    "beard_stroke": {"n": 4, "fps": 8, "loop": true},
    "tea": {"n": 4, "fps": 6, "loop": true},
    "dance_spin": {"n": 4, "fps": 10, "loop": true},
    "listen": {"n": 4, "fps": 6, "loop": true},
    "sniff": {"n": 4, "fps": 8, "loop": true},
    "tail_chase": {"n": 6, "fps": 12, "loop": false},
    "play_bow": {"n": 6, "fps": 10, "loop": false},
    "blink": {"n": 2, "fps": 10, "loop": false},
    "preen": {"n": 4, "fps": 8, "loop": true},
    "flap": {"n": 4, "fps": 12, "loop": false},
    "hop_fly": {"n": 6, "fps": 12, "loop": false},
    "roar": {"n": 4, "fps": 10, "loop": false})";

// Builds pets whose atlas, skins, zones and draws are chosen by the test, and collects what they
// ask for. Tests read the queued steps with plan(), or run the chain and look at the effects.
class PetTrioTest : public BrainTest {
  protected:
    // One test switches on Reduce Motion through DevSim, which would carry over into later tests.
    // It is reset before the base fixture is taken down.
    void TearDown() override {
        DevSim::resetForTesting();
        BrainTest::TearDown();
    }
    // An atlas of the fixture's clips (full: with the characters' own) and the given skins.
    static PetAtlas::Ref art(bool full, const std::string& skins = "") {
        // The manifest is put together as text. kOwnClips begins with a comma so it can follow
        // catClips() directly, and skins holds ready JSON strings such as "blue" with their
        // quotes. The skins key is left out altogether when none are given.
        auto manifest =
            PetManifest::decode(R"({"frame": [100, 80], "anchor": [50, 60], "pxPerBar": 40,)" +
                                (skins.empty() ? std::string() : R"("skins": [)" + skins + "],") +
                                R"("clips": {)" + catClips() + (full ? kOwnClips : "") + "}}");
        // This function returns a value, so a fatal ASSERT cannot be used here; a manifest that
        // fails to decode is reported with its error text.
        EXPECT_TRUE(manifest.ok()) << manifest.error();
        return std::make_shared<PetAtlas>(std::move(*manifest), "/nonexistent/Pets/test");
    }
    // A pet of body scale 1 (halfW 30, pounce reach 28) in the middle of a bar-wide zone,
    // every random draw `draw`, its effects written down in `effects`.
    std::unique_ptr<PetBrain> pet(PetKind kind, bool full = true, double draw = 0.5,
                                  const std::string& skins = "",
                                  std::vector<BarGeometry::Range> zones = {{0, 1000}}) {
        // The zones are moved into the bar and the scripted source repeats the one draw. Passing
        // an empty list therefore gives a bar without zones, which the pounce test relies on.
        auto brain = make(kind, art(full, skins), bar(std::move(zones)), 1.0, script({draw}));
        // The callback captures the fixture, so several pets in one test write to the same list.
        // The brains are locals of the test body and are gone before the fixture is.
        brain->onEffect = [this](const std::string& name) { effects.push_back(name); };
        return brain;
    }
    // Drops the weights and keeps the order, so comparing the result also fixes the order of the
    // menu.
    static Lines names(const PetBrain::Menu& menu) {
        Lines out;
        for (const auto& [name, weight] : menu) out.push_back(name);
        return out;
    }
    // Picks the coat lines out of the log in the order they were written, so a test can compare
    // the whole sequence of changes.
    Lines coatLines() const {
        Lines out;
        for (const auto& line : logLines())
            if (line.starts_with("pet: santa coat")) out.push_back(line);
        return out;
    }
    // The effects asked for since the last clear(). Loops over several pets clear it in each pass,
    // or the names of earlier cases would be counted too.
    Lines effects;
};

// The coat is added after hide and not put among the other entries, so the undressed menu keeps
// its order and its weights. Only a manifest with skins brings the ninth entry.
TEST_F(PetTrioTest, EachCharacterHasItsMenuSantaAddsHisCoatOnlyWithSkinsAndBaseKindsNone) {
    const auto santa = pet(PetKind::santa)->trioMenu(500);
    // The menu was copied into santa, so it can be read here after the brain made for that one
    // line is gone.
    EXPECT_EQ(names(santa),
              (Lines{"snow", "laugh", "frost", "beard", "wave", "tea", "jump", "hide"}));
    EXPECT_EQ(santa.back().second, 5);

    const auto dressed = pet(PetKind::santa, true, 0.5, R"("blue")")->trioMenu(500);
    ASSERT_EQ(dressed.size(), 9U);
    EXPECT_EQ(dressed.back(), (std::pair<std::string, double>{"coat", 1.5}));

    EXPECT_EQ(
        names(pet(PetKind::fox)->trioMenu(0)),
        (Lines{"mousing", "tail_chase", "groom", "sniffs", "bow", "stretch", "jump", "hide"}));
    EXPECT_EQ(pet(PetKind::fox)->trioMenu(0).back().second, 6);
    EXPECT_EQ(names(pet(PetKind::dragon)->trioMenu(0)),
              (Lines{"fire", "smoke", "flap", "hop_fly", "preen", "roar", "hide"}));

    // The base kinds must get an empty menu from trioMenu and not that of one of the three
    // characters.
    for (PetKind kind : {PetKind::off, PetKind::cat, PetKind::capybara, PetKind::ducks}) {
        SCOPED_TRACE(std::string(PetKind(kind).rawValue()));
        EXPECT_TRUE(pet(kind)->trioMenu(500).empty());
    }
}

// Santa's draw is a coin: 0.2 is heads and 0.7 tails. The fox's is one of three, so 0.1, 0.5 and
// 0.9 reach its first, second and third gesture. The dragon's rows cover its second and third.
TEST_F(PetTrioTest, IdleGesturesFollowTheDrawAndFallBackToClipsTheAtlasHas) {
    struct Case {
        const char* sentence;
        PetKind kind;
        bool full;
        double draw;
        Lines plan;
    };
    // Rows with full set to false leave out kOwnClips. Where a clip is missing, the gesture keeps
    // its length and takes an everyday clip: three seconds of preening become three seconds of
    // sitting.
    const Case cases[] = {
        {"Santa's heads taps his staff",
         PetKind::santa,
         true,
         0.2,
         {"play(staff_tap)", "emote(sparkle)"}},
        {"Santa's tails strokes his beard", PetKind::santa, true, 0.7, {"loop(beard_stroke, 3.0)"}},
        {"a beardless atlas idles", PetKind::santa, false, 0.7, {"loop(idle, 3.0)"}},
        {"the fox's first blinks", PetKind::fox, true, 0.1, {"play(blink)"}},
        {"or idles without a blink", PetKind::fox, false, 0.1, {"loop(idle, 0.5)"}},
        {"the fox's second grooms", PetKind::fox, true, 0.5, {"loop(groom, 3.0)"}},
        {"the fox's third sniffs", PetKind::fox, true, 0.9, {"loop(sniff, 2.0)"}},
        {"or idles without a sniff", PetKind::fox, false, 0.9, {"loop(idle, 2.0)"}},
        {"the dragon's second preens", PetKind::dragon, true, 0.5, {"loop(preen, 3.0)"}},
        {"or sits without preening", PetKind::dragon, false, 0.5, {"loop(sit, 3.0)"}},
        {"the dragon's third sneezes", PetKind::dragon, true, 0.9, {"act", "play(sneeze)"}},
        {"or shakes without a sneeze", PetKind::dragon, false, 0.9, {"act", "play(shake)"}},
        {"a cat asking gets nothing", PetKind::cat, true, 0.5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(c.kind, c.full, c.draw);
        // trioFidget only queues here. The plan is compared before a frame is run, so timing has
        // no part in this test.
        brain->trioFidget();
        EXPECT_EQ(plan(*brain), c.plan);
    }
}

// The act queued before the sneeze waits for the clip's strike. A shake has no sneeze to wait for,
// so the same act must then ask for nothing.
TEST_F(PetTrioTest, TheDragonsSneezePuffsSmokeAtItsStrikeAndAPlainShakeNone) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "with a sneeze" : "without");
        effects.clear();
        auto brain = pet(PetKind::dragon, full, 0.9);
        brain->trioFidget();
        int frameAtSmoke = -1;
        // Runs one frame at a time and notes the body's clip frame when the first effect arrives.
        // The limit of 90 ends the search for the pet without a sneeze, where none comes.
        for (int i = 0; i < 90 && frameAtSmoke < 0; ++i) {
            frames(*brain, 1);
            if (!effects.empty()) frameAtSmoke = brain->body->frame();
        }
        // Plays the rest of the chain, so a second puff or a late one would still show up in the
        // list.
        runChain(*brain, 5);
        EXPECT_EQ(effects, full ? Lines{"smoke"} : Lines{});
        if (full) {
            // The 5 is the first number of the sneeze's hit entry in the manifest above.
            EXPECT_EQ(frameAtSmoke, 5) << "the smoke comes at the strike frame";
        }
    }
}

// The pet stands at 500, halfW 30, pounce reach 28: the fox walks when the cursor is more than
// 44 away, stopping 32 short of it, and runs when it is more than 120 away.
TEST_F(PetTrioTest, CursorReactionsWalkUpOrTurnAndAtThePetsXCountAsLeft) {
    struct Case {
        const char* sentence;
        PetKind kind;
        double cursor;
        Lines first;  // the steps before the character's own show
    };
    // For the fox 545 - 32 = 513, while 544 is exactly 44 away and brings only a turn. The run
    // depends on different lengths: the fox's on its distance from the cursor, the dragon's on its
    // walk. From 500 to 488 is 12 and it walks; from 500 to 439 is 61, beyond 50, and it runs.
    const Case cases[] = {
        {"the fox walks to a cursor 16 + reach + 1 away", PetKind::fox, 545, {"walk(513, walk)"}},
        {"at 16 + reach it only turns", PetKind::fox, 544, {"face(right)"}},
        {"on its left likewise", PetKind::fox, 455, {"walk(487, walk)"}},
        {"beyond 120 it runs", PetKind::fox, 621, {"walk(589, run)"}},
        {"at 120 it walks", PetKind::fox, 380, {"walk(412, walk)"}},
        {"a cursor at the fox's x is on its left", PetKind::fox, 500, {"face(left)"}},
        {"Santa walks when beyond 1.8 halfW", PetKind::santa, 555, {"walk(513, walk)"}},
        {"and turns when within", PetKind::santa, 554, {"face(right)"}},
        {"a cursor at Santa's x is on his left", PetKind::santa, 500, {"face(left)"}},
        {"the dragon walks up when beyond 1.6 halfW", PetKind::dragon, 449, {"walk(488, walk)"}},
        {"and runs when its walk is beyond 50", PetKind::dragon, 400, {"walk(439, run)"}},
        {"the dragon turns when within", PetKind::dragon, 452, {"face(left)"}},
        {"a capybara asking answers as the dragon", PetKind::capybara, 548, {"face(right)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(c.kind);
        // The expected targets are worked out from 500, so a pet placed elsewhere must stop the
        // test here and not fail in each row.
        ASSERT_DOUBLE_EQ(brain->body->x(), 500);
        brain->trioCursor(c.cursor);
        const Lines steps = plan(*brain);
        // The next line takes the first step of the plan and would read past the end of an empty
        // one.
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(Lines(steps.begin(), steps.begin() + 1), c.first);
    }
}

// With the cursor close by, the opening step is a turn, and the remaining steps are the
// character's show. The plans are compared whole here, where the test before looks at the first
// step alone.
TEST_F(PetTrioTest, CursorReactionsEndInTheirOwnShow) {
    auto santa = pet(PetKind::santa, false);
    santa->trioCursor(500);
    EXPECT_EQ(plan(*santa), (Lines{"face(left)", "play(wave)", "emote(sparkle)", "play(staff_tap)",
                                   "emote(snow)"}));
    auto fox = pet(PetKind::fox, true, 0.5);
    fox->trioCursor(520);
    EXPECT_EQ(plan(*fox), (Lines{"face(right)", "loop(listen, 1.2)", "play(pounce)",
                                 "loop(idle, 0.5)", "loop(look_up, 1.2)"}));
    // Without a listen clip the fox looks up for the same 1.2 s. The turn is step 0, so the
    // replaced step is at index 1.
    auto bare = pet(PetKind::fox, false, 0.5);
    bare->trioCursor(520);
    EXPECT_EQ(plan(*bare)[1], "loop(look_up, 1.2)");

    auto dragon = pet(PetKind::dragon);
    dragon->trioCursor(510);
    EXPECT_EQ(plan(*dragon), (Lines{"face(right)", "loop(sniff, 1.0)", "act", "play(fire_puff)",
                                    "emote(bang)", "loop(idle, 0.6)"}));
    // trioCursor was called directly and has only queued the steps, so the test sets the mode
    // itself before running the chain.
    dragon->mode = PetBrain::Mode::busy;
    runChain(*dragon, 10);
    // One ember and no more: the emote in the plan is a separate step and does not pass through
    // onEffect.
    EXPECT_EQ(effects, Lines{"ember"}) << "embers at the fire puff's strike";
}

// trioBuild returns true for a name it knows and queues the scene. Not each missing clip is
// replaced while queuing: frost turns to a laugh, but snow still lists staff_tap with the bare
// atlas, and such a step must simply not break the scene.
TEST_F(PetTrioTest, EventsQueueTheirScenesWithFallbacks) {
    struct Case {
        const char* event;
        Lines full;  // with the characters' own clips
        Lines bare;  // with the fixture's everyday clips only
    };
    // The bare column keeps the number and the lengths of the steps; only clip names change. A
    // replacement can equal its neighbour, as in smoke, which becomes two shakes, and hop_fly,
    // which becomes two flaps.
    const Case cases[] = {
        {"snow",
         {"loop(idle, 0.4)", "act", "play(staff_tap)", "emote(snow)", "loop(look_up, 2.2)",
          "play(laugh)"},
         {"loop(idle, 0.4)", "act", "play(staff_tap)", "emote(snow)", "loop(look_up, 2.2)",
          "play(laugh)"}},
        {"laugh", {"play(laugh)", "emote(heart)"}, {"play(laugh)", "emote(heart)"}},
        {"frost",
         {"act", "play(frost_breath)", "emote(snow)"},
         {"act", "play(laugh)", "emote(snow)"}},
        {"beard",
         {"loop(beard_stroke, 4.0)", "emote(sparkle)"},
         {"loop(idle, 4.0)", "emote(sparkle)"}},
        {"tea",
         {"emote(food)", "loop(tea, 5.0)", "emote(heart)"},
         {"emote(food)", "loop(sit, 5.0)", "emote(heart)"}},
        {"tail_chase", {"play(tail_chase)", "loop(idle, 1.2)"}, {"play(shake)", "loop(idle, 1.2)"}},
        {"sniffs",
         {"loop(sniff, 3.0)", "emote(question)"},
         {"loop(look_up, 3.0)", "emote(question)"}},
        {"bow", {"play(play_bow)", "emote(heart)"}, {"play(stretch_yawn)", "emote(heart)"}},
        {"fire",
         {"loop(sniff, 0.6)", "act", "play(fire_puff)", "emote(fire)", "loop(look_up, 0.8)"},
         {"loop(idle, 0.6)", "act", "play(fire_puff)", "emote(fire)", "loop(look_up, 0.8)"}},
        {"smoke", {"act", "play(sneeze)", "play(shake)"}, {"act", "play(shake)", "play(shake)"}},
        {"hop_fly",
         {"play(flap)", "play(hop_fly)", "emote(sparkle)"},
         {"play(flap)", "play(flap)", "emote(sparkle)"}},
        {"roar", {"play(roar)", "emote(bang)"}, {"play(roar)", "emote(bang)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        for (bool full : {true, false}) {
            // Any kind that asks gets the scene: the fox asks for Santa's and the dragon's too.
            auto brain = pet(PetKind::fox, full);
            EXPECT_TRUE(brain->trioBuild(c.event));
            EXPECT_EQ(plan(*brain), full ? c.full : c.bare) << (full ? "full" : "bare");
        }
    }
    auto fox = pet(PetKind::fox);
    // An unknown name must return false and queue nothing, so the caller can tell it from a scene
    // that was built.
    EXPECT_FALSE(fox->trioBuild("juggle")) << "a name no character knows";
    EXPECT_TRUE(fox->queue.empty());
}

// The effect hangs on the strike of the clip the scene wants. In a bare atlas frost plays a laugh,
// which has no strike, so no snow effect comes although the snow emote stays in the plan.
TEST_F(PetTrioTest, StrikeEffectsShowOnlyWhenTheStrikeClipIsThere) {
    struct Case {
        const char* event;
        const char* effect;
    };
    const Case cases[] = {
        {"snow", "snow"}, {"frost", "snow"}, {"fire", "ember"}, {"smoke", "smoke"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        for (bool full : {true, false}) {
            effects.clear();
            auto brain = pet(PetKind::dragon, full);
            // Building inside interrupt starts the scene as the pet's current chain, so runChain
            // can play it without the mode being set by hand.
            brain->interrupt([&] { brain->trioBuild(c.event); });
            runChain(*brain, 20);
            // The full pet must give exactly one effect per scene; a strike reported on two frames
            // would put the name in the list twice.
            EXPECT_EQ(effects, full ? Lines{c.effect} : Lines{}) << (full ? "full" : "bare");
        }
    }
}

// The landing place is x plus or minus 28, by facing, and is compared with 34…506. From 490 facing
// right it is 518, beyond 506, so the fox turns. From 478 it is exactly 506, which is still
// inside. From 50 facing left it is 22, below 34, so it turns right.
TEST_F(PetTrioTest, MousingTurnsTowardTheOpenSideWhenThePounceWouldLandBeyondTheStretch) {
    struct Case {
        const char* sentence;
        std::vector<BarGeometry::Range> zones;
        double x;
        bool facingRight;
        Lines start;
    };
    // The zone 0…540 lets the pet stand in 34…506; the pounce carries it 28 forward.
    const Case cases[] = {
        {"facing the near end it turns", {{0, 540}}, 490, true, {"face(left)"}},
        {"with room ahead it does not", {{0, 540}}, 478, true, {}},
        {"facing away from the end neither", {{0, 540}}, 490, false, {}},
        {"at the left end facing left it turns", {{0, 540}}, 50, false, {"face(right)"}},
        {"on a bar without zones it pounces ahead", {}, 990, true, {}},
        {"in a zone too narrow to stand in likewise", {{480, 530}}, 505, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(PetKind::fox, true, 0.3, "", c.zones);
        // The place and the facing are set before trioBuild, because the turn is decided while the
        // scene is queued and not when the pounce plays.
        brain->body->place(c.x);
        brain->body->setFacing(c.facingRight);
        ASSERT_TRUE(brain->trioBuild("mousing"));
        // The turn, when there is one, comes first; the rest of the scene is the same in each row.
        // Draw 0.3 is heads, which gives the heart at the end.
        Lines expected = c.start;
        for (const char* step : {"loop(look_up, 0.6)", "loop(listen, 1.4)", "play(pounce)",
                                 "emote(heart)", "play(shake)"})
            expected.push_back(step);
        EXPECT_EQ(plan(*brain), expected);
    }
    // The bare fox stands in the middle of the bar, so no turn is queued and the steps start at
    // index 0 with the first look up. Index 1 is then the listening step and index 3 the emote.
    auto bare = pet(PetKind::fox, false, 0.7);
    bare->trioBuild("mousing");
    EXPECT_EQ(plan(*bare)[1], "loop(look_up, 1.8)") << "listening falls back to looking up";
    EXPECT_EQ(plan(*bare)[3], "emote(question)") << "tails: a question";
}

// Two things are needed, Santa and at least one skin. The fox has the skin and Santa lacks it, and
// each is refused with nothing queued.
TEST_F(PetTrioTest, TheCoatEventIsSantasWithSkinsOnly) {
    auto fox = pet(PetKind::fox, true, 0.5, R"("blue")");
    EXPECT_FALSE(fox->trioBuild("coat"));
    auto plain = pet(PetKind::santa);
    EXPECT_FALSE(plain->trioBuild("coat"));
    EXPECT_TRUE(fox->queue.empty() && plain->queue.empty());

    // Reduce Motion shortens the two spins, from 0.8 and 0.5 s to 0.3 and 0.2 s, but leaves the
    // steps and their order alone. The change of coat, the puff and the snow must come in both
    // modes.
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "under Reduce Motion" : "in full");
        DevSim::setReduceMotion(calm);
        effects.clear();
        auto santa = pet(PetKind::santa, true, 0.5, R"("blue")");
        ASSERT_TRUE(santa->trioBuild("coat"));
        EXPECT_EQ(plan(*santa),
                  calm ? (Lines{"loop(dance_spin, 0.3)", "act", "loop(dance_spin, 0.2)",
                                "play(laugh)", "emote(sparkle)"})
                       : (Lines{"loop(dance_spin, 0.8)", "act", "loop(dance_spin, 0.5)",
                                "play(laugh)", "emote(sparkle)"}));
        // Read before the chain runs, since the act between the two spins raises the number.
        // Comparing with this value shows one puff for the one change, whatever the count was
        // before.
        const int puffs = santa->puff.seq;
        santa->mode = PetBrain::Mode::busy;
        runChain(*santa, 10);
        // Santa starts in his base coat and blue is the sole skin, so the result does not depend
        // on the draw.
        EXPECT_EQ(santa->body->skin, std::optional<std::string>("blue"));
        EXPECT_EQ(santa->puff.seq, puffs + 1) << "the coat changes inside a puff cloud";
        EXPECT_EQ(effects, Lines{"snow"});
    }
    // The loop ends with Reduce Motion on. Without this line the next plan would have the short
    // first step and not the 0.8 s expected below.
    DevSim::setReduceMotion(false);
    auto still = pet(PetKind::santa, false, 0.5, R"("blue")");
    ASSERT_TRUE(still->trioBuild("coat"));
    EXPECT_EQ(plan(*still)[0], "loop(idle, 0.8)") << "no spin in the atlas: he idles";
}

// With a single skin there is one other coat to choose at each swap, so even draw 0.99 has no say:
// red, blue, red, blue, red.
TEST_F(PetTrioTest, WithOneSkinTheCoatsAlternateAndTheLogNamesEach) {
    auto santa = pet(PetKind::santa, true, 0.99, R"("blue")");
    // The base coat is the empty optional and comes first in the list, before the skins of the
    // manifest. The log calls it red.
    EXPECT_EQ(santa->santaSkins(), (std::vector<std::optional<std::string>>{std::nullopt, "blue"}));
    for (int i = 0; i < 4; ++i) santa->santaSwapCoat();
    // After four changes, an even number, he is back in the base coat, which is stored as no skin
    // at all.
    EXPECT_EQ(santa->body->skin, std::nullopt);
    EXPECT_EQ(coatLines(), (Lines{"pet: santa coat → blue", "pet: santa coat → red",
                                  "pet: santa coat → blue", "pet: santa coat → red"}));

    auto plain = pet(PetKind::santa);
    // The only coat is the one he wears, so there is no candidate. The swap must return without
    // touching the skin and without a log line, which is why the count stays at 4.
    plain->santaSwapCoat();
    EXPECT_EQ(plain->body->skin, std::nullopt) << "one coat: nothing to change";
    EXPECT_EQ(coatLines().size(), 4U);
}

// The draw picks among two candidates: below one half the first, otherwise the second. In blue
// they are the base coat and green, so 0.1 gives the base coat and 0.9 green. In green they are
// the base coat and blue, so 0.9 gives blue.
TEST_F(PetTrioTest, WithSeveralSkinsSantaNeverPutsOnTheCoatHeWears) {
    struct Case {
        double draw;
        std::optional<std::string> wearing;
        std::optional<std::string> next;
    };
    // Skins blue and green: the candidates are the coats other than the one worn, in list order.
    const Case cases[] = {
        {0.1, std::nullopt, "blue"}, {0.9, std::nullopt, "green"}, {0.1, "blue", std::nullopt},
        {0.9, "blue", "green"},      {0.9, "green", "blue"},       {0.1, "green", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        auto santa = pet(PetKind::santa, true, c.draw, R"("blue", "green")");
        // The worn coat is set directly, so each row tests one swap from a known coat without
        // earlier swaps using up draws.
        santa->body->skin = c.wearing;
        santa->santaSwapCoat();
        EXPECT_EQ(santa->body->skin, c.next);
    }
}

}  // namespace
}  // namespace tessaline::testing
