// A new pet's place and first clip; what reaches it from outside: clicks, the notch card's play
// and stroke, bursts of notification banners, being picked up by the scruff and dropped, a toy
// the user let go of; and when its own toy may come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "main/infra/Usage.h"
#include "main/stage/PetManifest.h"
#include "platform/base/Bundle.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;

// Supplies cats of a round size for easy sums, an atlas with a real scruff picture for the drag
// tests, and a recorder for usage events.
class PetBrainInputTest : public BrainTest {
  protected:
    void TearDown() override {
        // The counter set by countUsage captures this fixture, so it is removed before the fixture
        // is destroyed; a later event would otherwise write into a dead vector.
        Usage::setCounter({});
        BrainTest::TearDown();
    }
    // A cat of body scale 1 (halfW 30) in a zone 600 pt wide.
    std::unique_ptr<PetBrain> cat(std::vector<BarGeometry::Range> zones = {{0, 600}}) {
        return make(PetKind::cat, atlas(catClips()), bar(std::move(zones)), 1.0);
    }
    // An atlas in the test's own resources whose "scruff" strip is clear above row 20 of a
    // frame 80 pixels high (anchor y 60), held at the sprite pixel (60, 20).
    PetAtlas::Ref scruffAtlas() {
        base::Bundle::main().resourcePath = home() / "Resources";
        const auto dir = home() / "Resources" / "Pets" / "held";
        std::filesystem::create_directories(dir / "plain");
        // Zeroed bytes are fully transparent pixels. The loop below sets only the alpha byte, for
        // columns 30 to 69 and rows 20 to 69, which makes row 20 the top of the visible scruff.
        std::vector<std::uint8_t> rgba(100 * 80 * 4, 0);
        for (int x = 30; x < 70; ++x)
            for (int y = 20; y < 70; ++y) rgba[(y * 100 + x) * 4 + 3] = 255;
        const auto strip = gfx::Image::fromRGBA(100, 80, rgba.data(), 400, gfx::AlphaMode::Straight);
        // EXPECT with an early return stands in for ASSERT, which cannot be used in a function
        // that returns a value. Callers get a null atlas on failure.
        EXPECT_NE(strip, nullptr);
        if (!strip) return nullptr;
        const auto written = gfx::writePNG(*strip, dir / "plain" / "scruff.png");
        EXPECT_TRUE(written.ok()) << written.error();
        // The anchor (50, 60) is what the drag test's sums are measured from: the picture's top at
        // row 20 lies 40 sprite pixels above it.
        auto manifest = PetManifest::decode(
            R"({"frame": [100, 80], "anchor": [50, 60], "pxPerBar": 40, "clips": {)" +
            catClips() + "}}");
        EXPECT_TRUE(manifest.ok()) << manifest.error();
        if (!manifest.ok()) return nullptr;
        return std::make_shared<PetAtlas>(std::move(*manifest), dir);
    }
    std::vector<std::string> counted;
    void countUsage() {
        Usage::setCounter([this](std::string_view event) { counted.emplace_back(event); });
    }
};

// Width alone decides, and an equal width does not displace an earlier stretch: 0 to 200 wins over
// 500 to 700, so the pet stands at 100.
TEST_F(PetBrainInputTest, ANewPetStandsInTheMiddleOfTheWidestStretchPlayingIdle) {
    struct Case {
        const char* sentence;
        std::vector<BarGeometry::Range> zones;
        double x;
    };
    const Case cases[] = {
        {"of a narrow and a wide stretch it takes the wide one", {{0, 100}, {200, 400}}, 300},
        {"of two equally wide ones the first", {{0, 200}, {500, 700}}, 100},
        {"without any free stretch the middle of the bar", {}, 500},
    };
    for (const auto& c : cases) {
        auto brain = make(PetKind::cat, atlas(catClips()), bar(c.zones));
        EXPECT_DOUBLE_EQ(brain->body->x(), c.x) << c.sentence;
        EXPECT_EQ(brain->body->clip(), "idle") << c.sentence;
        EXPECT_EQ(brain->mode, PetBrain::Mode::ambient) << c.sentence;
    }
}

TEST_F(PetBrainInputTest, SantaKrampusAndRumpelCarryTheirHeadsFartherOut) {
    struct Case {
        PetKind kind;
        double fx;
        double fy;
    };
    // Fox and cat are compared with a default head rather than with numbers, so a change of the
    // default does not break their rows.
    const PetBody::Head plain;
    const Case cases[] = {{PetKind::santa, 1.25, 0.5},
                          {PetKind::krampus, 1.25, 0.5},
                          {PetKind::rumpel, 1.1, 0.55},
                          {PetKind::fox, plain.fx, plain.fy},
                          {PetKind::cat, plain.fx, plain.fy}};
    for (const auto& c : cases) {
        auto brain = make(c.kind, atlas(catClips()), bar({{0, 600}}));
        EXPECT_DOUBLE_EQ(brain->body->head.fx, c.fx) << c.kind.rawValue();
        EXPECT_DOUBLE_EQ(brain->body->head.fy, c.fy) << c.kind.rawValue();
    }
}

// Two separate spans are at work. The gap since the last full reaction decides between startling
// and only showing a badge, and the gap since the last banner decides whether the count goes on.
// The banner at 4 comes 4 s after the reaction at 0, so it startles and counts three; the one at
// 11 comes 7 s after the last, so counting restarts.
TEST_F(PetBrainInputTest, BannersOfABurstGetOneFullReactionEveryTwoSecondsAndSixQuietSecondsEndIt) {
    struct Banner {
        const char* sentence;
        double at;
        const char* badge;
        bool full;
    };
    const Banner banners[] = {
        {"the first banner startles the pet", 0, "bell", true},
        {"two seconds later only the counted badge shows", 2, "bell:2", false},
        {"four seconds after the first the pet startles again, counting three", 4, "bell:3", true},
        {"seven seconds after the last a new burst begins", 11, "bell", true},
    };
    // One brain goes through all the rows, because each row depends on the times and the count
    // left by the one before.
    auto brain = cat();
    std::vector<std::string> badges;
    brain->onEmote = [&](const std::string& name, gfx::Point) { badges.push_back(name); };
    for (const auto& b : banners) {
        // The clock is set directly and no frame runs, so the steps planned by one banner are
        // still there, unplayed, when the next arrives.
        brain->clock = b.at;
        const Steps before = steps(*brain);
        badges.clear();
        brain->startle();
        if (b.full) {
            EXPECT_EQ(brain->alertReactAt, b.at) << b.sentence;
            EXPECT_EQ(plan(*brain), (Steps{"play(startle)", "emote(" + std::string(b.badge) + ")",
                                           "face(right)", "loop(look_up, 1.6)"}))
                << b.sentence;
            EXPECT_TRUE(badges.empty()) << b.sentence << ": the badge comes with its step";
        } else {
            // In this branch the badge goes straight to onEmote instead of through the queue,
            // which is why it shows without disturbing the steps.
            EXPECT_EQ(badges, (std::vector<std::string>{b.badge})) << b.sentence;
            EXPECT_EQ(steps(*brain), before) << b.sentence << ": what the pet does goes on";
        }
    }
}

// The banner is remembered in alertPending instead of being lost, and the reaction follows once
// the pet has come down and is free again.
TEST_F(PetBrainInputTest, ABannerWhileThePetIsHeldWaitsUntilItIsFree) {
    auto brain = make(PetKind::cat, scruffAtlas(), bar({{0, 600}}), 0.3);
    brain->beginDrag();
    brain->startle();
    EXPECT_TRUE(brain->alertPending);
    // -100 is the value from before any reaction, so the check shows that startle() recorded none
    // while the pet was held.
    EXPECT_EQ(brain->alertReactAt, -100) << "no reaction in the hand";
    brain->drop();
    frames(*brain, 60);  // it lands, shakes itself and stands
    EXPECT_FALSE(brain->alertPending) << brain->debugState();
    EXPECT_GE(brain->alertReactAt, 0) << "it reacts once free";
}

TEST_F(PetBrainInputTest, AClickGetsTheKindsClickClipAndAHeartUnlessThePetIsAway) {
    struct Case {
        const char* sentence;
        PetKind kind;
        std::function<void(PetBrain&)> state;
        Steps steps;
        double cooldown;
        int hops;
    };
    // The cooldown is raised to at least 3 and never lowered, so 8 stays 8. The car, hidden and
    // door rows return before touching it and leave 0, while a falling pet gets the 3 but no
    // steps.
    const Case cases[] = {
        {"a cat meows", PetKind::cat, [](PetBrain&) {}, {"play(meow)", "emote(heart)"}, 3, 0},
        {"the ducks quack and the ducklings hop at once",
         PetKind::ducks,
         [](PetBrain&) {},
         {"play(quack)", "emote(heart)"},
         3,
         1},
        {"a longer cooldown stays",
         PetKind::capybara,
         [](PetBrain& b) { b.reactCooldown = 8; },
         {"play(squeak)", "emote(heart)"},
         8,
         0},
        {"in the car nothing", PetKind::cat, [](PetBrain& b) { b.mode = PetBrain::Mode::car; }, {},
         0, 0},
        {"hidden nothing", PetKind::cat, [](PetBrain& b) { b.hidden = true; }, {}, 0, 0},
        {"in the door nothing", PetKind::cat, [](PetBrain& b) { b.inDoor = true; }, {}, 0, 0},
        {"falling only the cooldown",
         PetKind::cat,
         [](PetBrain& b) { b.mode = PetBrain::Mode::fall; },
         {},
         3,
         0},
    };
    for (const auto& c : cases) {
        auto brain = make(c.kind, atlas(catClips()), bar({{0, 600}}), 1.0);
        int hops = 0;
        // Counted without running a frame, so a hop seen here came from click() itself and not
        // from a queued step.
        brain->squadHop = [&] { ++hops; };
        c.state(*brain);
        brain->click();
        EXPECT_EQ(plan(*brain), c.steps) << c.sentence;
        EXPECT_EQ(brain->reactCooldown, c.cooldown) << c.sentence;
        EXPECT_EQ(hops, c.hops) << c.sentence;
    }
}

// Lying down must not be cut short, so a click during it is parked in pending. There is room for
// one reaction only, hence two clicks end in a single heart.
TEST_F(PetBrainInputTest, AClickDuringASitDownRunsOnceAfterItAndASecondReplacesTheFirst) {
    auto brain = cat();
    brain->add(PetStep::loop("sleep", 30));  // sleeping needs lying down first
    // One frame makes the queued posture change the current step, which is what a click has to
    // meet here.
    frames(*brain, 1);
    ASSERT_EQ(brain->cur->description(), "play(lie_down)");
    brain->click();
    brain->click();
    EXPECT_TRUE(brain->pending) << "held until the pet lies down";
    frames(*brain, 20);
    const auto all = steps(*brain);
    EXPECT_EQ(std::count(all.begin(), all.end(), "emote(heart)"), 1) << ::testing::PrintToString(all);
}

TEST_F(PetBrainInputTest, TheNotchCardWakesASleeperThenStrokesItOrSendsItAfterAPointBesideIt) {
    countUsage();
    auto brain = cat();
    // Puts the body straight into the sleep clip with nothing queued, so the waking yawn has to
    // come from what the body is showing.
    brain->body->play("sleep");
    brain->peekPet(false);
    EXPECT_EQ(plan(*brain), (Steps{"play(stretch_yawn)", "play(wave)", "emote(heart)",
                                   "play(meow)", "emote(heart)"}))
        << "woken, then stroked";
    EXPECT_EQ(brain->reactCooldown, 3);

    // Play: the point lies 2 half widths + 30 pt to one side (a draw of 0.5 picks the right).
    auto player = cat();
    player->peekPet(true);
    const Steps playing = plan(*player);
    ASSERT_FALSE(playing.empty());
    // 300 + 2 × 30 + 30 = 390 is the point, and 34 less gives walk(356, walk). The cast to int
    // matches the step's text, which has no decimals.
    EXPECT_EQ(playing.front(), "walk(" + std::to_string(static_cast<int>(300 + 90 - 34)) + ", walk)")
        << "the cat stops short of the point by its pounce reach";
    EXPECT_EQ(std::count(playing.begin(), playing.end(), "play(pounce)"), 1);

    auto away = cat();
    away->inDoor = true;
    // The door blocks the request before it is counted, so the list below holds just the two
    // requests that were answered.
    away->peekPet(true);
    EXPECT_TRUE(away->queue.empty());
    EXPECT_EQ(counted, (std::vector<std::string>{"pet_pet", "pet_play"}))
        << "a request the pet cannot answer is not counted";
}

TEST_F(PetBrainInputTest, HeldByTheScruffThePetStaysInsideTheStageAndAboveItsLowestHold) {
    auto brain = make(PetKind::cat, scruffAtlas(), bar({{0, 600}}), 0.3);
    const double baseY = 30.5;
    const double minLift = -26;
    brain->beginDrag();
    ASSERT_EQ(brain->mode, PetBrain::Mode::drag);
    EXPECT_EQ(brain->body->clip(), "scruff");
    EXPECT_EQ(brain->posture, PetPosture::air);
    // The planned posture has to follow the real one into the air, because steps added later work
    // out their landing from it.
    EXPECT_EQ(brain->planned, PetPosture::air);
    struct Move {
        const char* sentence;
        gfx::Point to;
        double x;
        double lift;
    };
    // The grab point sits (60 - 50) × 0.3 = 3 right of the anchor and (60 - 20) × 0.3 = 12
    // above it; the scruff's top lies (60 - 20) × 0.3 = 12 above the anchor.
    const double cap = (24 - 0.5) - (60 - 20) * 0.3;
    // The lift is the hand's height less 12 for the grab point and less baseY, then clamped. A
    // hand at 50 gives 7.5; at 200 it would give 157.5 and is held at 11.5; at -40 it would give
    // -82.5 and is held at -26.
    const Move moves[] = {
        {"far upward the lift stops where the scruff meets the stage's top", {400, 200}, 397, cap},
        {"a little up it follows the hand", {250, 50}, 247, 50 - 12 - baseY},
        {"far downward it stops at the lowest hold", {100, -40}, 97, minLift},
    };
    for (const auto& m : moves) {
        // The place is worked out afresh from the hand's point on each call, so the jumps between
        // rows do not add up.
        brain->dragTo(m.to, baseY, minLift);
        EXPECT_DOUBLE_EQ(brain->body->x(), m.x) << m.sentence;
        EXPECT_DOUBLE_EQ(brain->body->lift, m.lift) << m.sentence;
    }
    brain->click();
    EXPECT_EQ(brain->reactCooldown, 3) << "a click in the hand only holds other reactions off";
    EXPECT_TRUE(brain->queue.empty());
    EXPECT_EQ(brain->mode, PetBrain::Mode::drag);
    brain->drop();
    EXPECT_EQ(brain->mode, PetBrain::Mode::fall);
    // The fall begins from rest, whatever the hand was doing before.
    EXPECT_EQ(brain->fallV, 0);
}

TEST_F(PetBrainInputTest, WithoutTheGrabSettingOrAScruffClipThePetCannotBePickedUp) {
    auto off = make(PetKind::cat, scruffAtlas(), bar({{0, 600}}), 0.3);
    // The atlas has the scruff clip here, so the setting is the only thing that can refuse the
    // grab.
    off->env.prefs.grab = false;
    off->beginDrag();
    EXPECT_EQ(off->mode, PetBrain::Mode::ambient);
    auto bare = make(PetKind::cat, atlas(R"("idle": {"n": 4, "fps": 8, "loop": true})"),
                     bar({{0, 600}}), 0.3);
    bare->beginDrag();
    // A drag that never began must ignore later moves as well: the hand goes to 100 while the pet
    // stays at 300, the middle of its zone.
    bare->dragTo({100, 100}, 30.5, -26);
    EXPECT_EQ(bare->mode, PetBrain::Mode::ambient);
    EXPECT_DOUBLE_EQ(bare->body->x(), 300) << "not moved";
}

TEST_F(PetBrainInputTest, TheToyMayComeOutAfterThreeMinutesAtMostThreeTimesAnHour) {
    struct Case {
        const char* sentence;
        std::function<void(PetBrain&)> state;
        bool allowed;
    };
    // Each row starts from a fresh cat and sets the clock late enough for a toy, except the first,
    // so the named condition alone decides the answer.
    const Case cases[] = {
        {"not at 180 s", [](PetBrain& b) { b.clock = 180; }, false},
        {"at 181 s", [](PetBrain& b) { b.clock = 181; }, true},
        {"not while the cursor is on the bar",
         [](PetBrain& b) {
             b.clock = 181;
             b.env.cursorX = 20;
         },
         false},
        {"not after three toys within the hour",
         [](PetBrain& b) {
             b.clock = 4000;
             // 4000 - 400 is exactly 3600 s, which still counts as within the hour, so all three
             // toys count.
             b.toyTimes = {400, 1000, 3000};
         },
         false},
        {"when the first of three is more than an hour old",
         [](PetBrain& b) {
             b.clock = 4000;
             // One second earlier makes it 3601 s; that toy drops out and only two remain.
             b.toyTimes = {399, 1000, 3000};
         },
         true},
        {"not before the gap after the last game has passed",
         [](PetBrain& b) {
             b.clock = 2000;
             // Exactly toyGap seconds have passed since the last game, and the wait must be longer
             // than that.
             b.lastToyEnd = 2000 - b.toyGap;
         },
         false},
        {"not while the user types",
         [](PetBrain& b) {
             b.clock = 181;
             b.sensors.typing = true;
         },
         false},
        {"not in a stretch narrower than eight half widths",
         [](PetBrain& b) {
             b.clock = 181;
             // Eight half widths of 30 make 240 pt, so this stretch is 1 pt too narrow.
             b.env.zones = {{0, 239}};
         },
         false},
    };
    for (const auto& c : cases) {
        auto brain = cat();
        c.state(*brain);
        EXPECT_EQ(brain->toyAllowed(), c.allowed) << c.sentence;
    }
}

TEST_F(PetBrainInputTest, WithoutAToyALetGoToyChangesNothingAndWithOneThePetJoinsIn) {
    auto brain = cat();
    brain->add(PetStep::loop("groom", 5));
    brain->toyReact();
    EXPECT_EQ(plan(*brain), (Steps{"loop(groom, 5.0)"})) << "the grooming goes on";
    // -10 is the starting value: a call without a toy must not start the one-second pause, or it
    // would block the next real release.
    EXPECT_EQ(brain->lastToyReact, -10);
    EXPECT_TRUE(logLines().empty());

    brain->toy = PetToy::make(PetToy::Kind::yarn, brain->tk(), 400, 2);
    ASSERT_NE(brain->toy, nullptr) << "the build's yarn";
    brain->clock = 5;
    brain->toyReact();
    EXPECT_EQ(logLines(), (std::vector<std::string>{"pet: toy poked — cat joins"}));
    EXPECT_EQ(brain->lastToyReact, 5);
    EXPECT_EQ(brain->reactCooldown, 3);
    ASSERT_TRUE(brain->toyPlay);
    EXPECT_EQ(brain->toyPlay->round, 2) << "a draw of 0.5 gives two rounds";
    EXPECT_EQ(plan(*brain), (Steps{"face(right)", "emote(bang)", "act"}));
    // Ends the game by hand, so the second call is turned away by the pause since the last
    // reaction and not by a game in progress.
    brain->toyPlay.reset();
    brain->toyReact();
    EXPECT_EQ(logLines().size(), 1u) << "a second release within a second is ignored";

    // Fifteen seconds on, the pause has long run out, so only the gone flag is left to stop the
    // reaction.
    brain->clock = 20;
    brain->toy->gone = true;
    brain->toyReact();
    EXPECT_EQ(logLines().size(), 1u) << "a gone toy is no toy";
}

}  // namespace
}  // namespace tessaline::testing
