// Doors and the portal hop: the size of each style's door, how a door appears, the steps of
// leaving through it, the cat's hop from one portal to another and when it does not fit, a
// puff at the pet's feet, and the step inward before a clip that reaches far.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/Bundle.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;
using Range = BarGeometry::Range;

class PetPortalTest : public BrainTest {
  protected:
    std::unique_ptr<PetBrain> pet(PetKind kind, double s = 1.0,
                                  std::vector<Range> zones = {{0, 1000}}) {
        auto brain = make(kind, atlas(catClips()), bar(std::move(zones)), s);
        brain->mode = PetBrain::Mode::busy;
        return brain;
    }
    // Reads the seconds of the first queued loop of this clip as a number, so that they can be
    // compared with a tolerance. Without such a loop the answer is -1, which matches no expected
    // duration.
    static double loopSeconds(const PetBrain& brain, const std::string& clip) {
        for (const auto& step : brain.queue)
            if (const auto* loop = step.as<PetStep::Loop>(); loop && loop->clip == clip)
                return loop->seconds;
        return -1;
    }
};

// The height is rounded first and the portal's width taken from the rounded value: for the small
// pet 0.62 × 17 = 10.54 gives 11, where 0.62 × 16.8 = 10.4 would give 10. The saucer follows the
// pet's width, 2 × 30 = 60.
TEST_F(PetPortalTest, EachStyleHasItsOwnDoorSize) {
    struct Case {
        const char* sentence;
        double s;
        PetDoorStyle style;
        gfx::Size size;
    };
    // At s = 1 the base height is capped by the 24 pt bar: min(67.2, 22.5), rounded to 23.
    // At s = 0.25 it is 0.84 × 80 × 0.25 = 16.8, rounded to 17 (halfW 7.5).
    const Case cases[] = {
        {"a tall pet's door is 23 pt high on a 24 pt bar", 1, PetDoorStyle::door, {15, 23}},
        {"the portal", 1, PetDoorStyle::portal, {14, 23}},
        {"the garage is wide enough for the car", 1, PetDoorStyle::garage, {83, 23}},
        {"the saucer is 4 pt high and as wide as the pet", 1, PetDoorStyle::saucer, {60, 4}},
        {"a small pet's portal", 0.25, PetDoorStyle::portal, {11, 17}},
        {"the burrow, low and wide", 0.25, PetDoorStyle::burrow, {18, 7}},
        {"the crack", 0.25, PetDoorStyle::crack, {19, 7}},
        {"the sack", 0.25, PetDoorStyle::sack, {13, 15}},
        {"the egg", 0.25, PetDoorStyle::egg, {12, 15}},
        {"the chimney", 0.25, PetDoorStyle::chimney, {10, 16}},
        {"the hatch", 0.25, PetDoorStyle::hatch, {15, 15}},
    };
    for (const auto& c : cases) {
        auto brain = pet(PetKind::cat, c.s);
        EXPECT_EQ(brain->doorSize(c.style), c.size) << c.sentence;
    }
}

// A door counts as gone while `shown` is below 0.01: at 0.009 it starts anew with `open` at 0, at
// 0.01 it is still the same door and keeps its 0.7 without a puff. Either way `openTo` goes from 1
// to 0 and `shownTo` to 1, so a kept door closes from where it stood instead of jumping shut.
TEST_F(PetPortalTest, ANewDoorPuffsAndStartsClosedAStillVisibleOneKeepsItsOpening) {
    struct Case {
        const char* sentence;
        PetDoorStyle style;
        double shownBefore;
        int puffs;
        double open;
    };
    const Case cases[] = {
        {"a fresh door puffs and starts closed", PetDoorStyle::door, 0, 1, 0},
        {"a fresh portal does not puff", PetDoorStyle::portal, 0.009, 0, 0},
        {"a fresh saucer does not puff", PetDoorStyle::saucer, 0, 0, 0},
        {"a door still 1 % visible keeps its opening", PetDoorStyle::door, 0.01, 0, 0.7},
    };
    for (const auto& c : cases) {
        auto brain = pet(PetKind::cat);
        brain->door = PetDoorState{.shown = c.shownBefore, .open = 0.7, .openTo = 1};
        brain->doorAppear(c.style, 250, 1);
        EXPECT_TRUE(brain->inDoor) << c.sentence;
        EXPECT_EQ(brain->puff.seq, c.puffs) << c.sentence;
        EXPECT_EQ(brain->door.open, c.open) << c.sentence;
        EXPECT_EQ(brain->door.openTo, 0) << c.sentence;
        EXPECT_EQ(brain->door.shownTo, 1) << c.sentence;
        EXPECT_TRUE(brain->door.hingeRight) << c.sentence;
        EXPECT_EQ(brain->door.size, brain->doorSize(c.style)) << c.sentence;
        // The puff is as wide as the door it covers, which can be compared only where one was
        // asked for.
        if (c.puffs > 0) {
            EXPECT_EQ(brain->puff.width, brain->door.size.width) << c.sentence;
        }
    }
}

// The door gets 0.65 s of lead before the pet walks in. From 300 to 308 the walk takes 8 / 40 =
// 0.2 s, so 0.45 s of idling go in front of it. From the run-up's end at 440 the remaining 60 pt
// take 1.5 s, longer than the lead, so no idle step is queued.
TEST_F(PetPortalTest, APetNearItsDoorWaitsForItToOpenAndWalksStraightIn) {
    auto cat = pet(PetKind::cat);
    cat->body->place(300);
    cat->exitByDoor(308, 1);
    Steps steps = queued(*cat);
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_TRUE(steps[1].starts_with("loop(idle, "));
    // The seconds are cut from the text so that the whole list can be compared exactly; the number
    // itself is checked below with a tolerance.
    steps[1] = "loop(idle)";
    EXPECT_EQ(steps, (Steps{"act", "loop(idle)", "walk(308, walk)", "act", "fade(0.00, 0.55, walk)",
                            "act", "act", "wait(0.52)"}));
    EXPECT_NEAR(loopSeconds(*cat, "idle"), 0.45, 1e-9) << "0.65 s lead less 0.2 s of approach";

    auto far = pet(PetKind::cat);
    far->body->place(300);
    far->exitByDoor(500, 1);
    EXPECT_EQ(queued(*far), (Steps{"walk(440, run)", "act", "walk(500, walk)", "act",
                                   "fade(0.00, 0.55, walk)", "act", "act", "wait(0.52)"}))
        << "a run-up of 2 half widths; 1.5 s of walk cover the lead time";
}

// exitByDoor() ends with the pet gone: when the queue is empty it is still hidden, in the door and
// at fade 0. Whatever follows has to bring it back.
TEST_F(PetPortalTest, LeavingThroughTheDoorHidesThePetAndShutsTheDoorBehindIt) {
    auto capybara = pet(PetKind::capybara);
    capybara->body->place(300);
    capybara->squadSize = 3;
    capybara->exitByDoor(500, 1);
    const auto q = queued(*capybara);
    EXPECT_NE(std::find(q.begin(), q.end(), "wait(1.75)"), q.end()) << "0.4 + 3 × 0.45 s";
    std::vector<double> opens;
    // Runs 360 frames at most and ends early when the queue is empty. Only changes of `openTo` are
    // kept, so the list does not depend on how many frames each state lasts.
    for (int i = 0; i < 30 * 12 && !capybara->queue.empty(); ++i) {
        frames(*capybara, 1);
        if (opens.empty() || capybara->door.openTo != opens.back())
            opens.push_back(capybara->door.openTo);
    }
    EXPECT_EQ(opens, (std::vector<double>{0, 0.62, 0})) << "the garage opens to 0.62";
    EXPECT_EQ(capybara->door.style, PetDoorStyle::garage);
    EXPECT_EQ(capybara->door.shownTo, 1) << "the door stays for whoever comes next";
    EXPECT_TRUE(capybara->hidden);
    EXPECT_TRUE(capybara->inDoor);
    EXPECT_EQ(capybara->body->fade, 0);
    EXPECT_EQ(capybara->gate, PetBrain::Gate::intake(500)) << "the ducklings' gate";
}

// The brain has one `door` for both portals, so the second takes the place of the first. The first
// stands at 300 + 2.4 × 30 = 372, the second at 700 - 49 = 651, and the pet covers the last 49 pt
// after it has come out.
TEST_F(PetPortalTest, TheCatHopsFromOnePortalToAnother) {
    auto cat = pet(PetKind::cat);
    cat->body->place(300);
    cat->clock = 80;
    ASSERT_TRUE(cat->portalHop(700));
    EXPECT_EQ(cat->lastPortalHop, 80);
    EXPECT_EQ(logLines().back(), "pet: portal hop 300 \u2192 700");
    std::vector<double> portals;
    runChain(*cat, 20, [&] {
        // A new x while the door is meant to be shown marks the next portal; one that is fading
        // away is not counted.
        if (cat->door.shownTo > 0 && (portals.empty() || portals.back() != cat->door.x))
            portals.push_back(cat->door.x);
    });
    EXPECT_EQ(portals, (std::vector<double>{372, 651})) << "2.4 half widths ahead, then 49 short";
    EXPECT_NEAR(cat->body->x(), 700, 0.5);
    EXPECT_FALSE(cat->inDoor);
    EXPECT_EQ(cat->door.shownTo, 0) << "the second portal closes behind it";
    EXPECT_EQ(cat->puff.seq, 0) << "portals come and go without dust";
}

// On an open bar the hop from 300 to 700 works, as the test before shows, so each case spoils
// something about it. A refusal has to come before the first change, because the stamp must keep
// its starting value of -70 and the queue stay empty. "Exit" in the sentences is the portal the
// pet leaves by, at 372, and "entry" the one it returns by, at 651.
TEST_F(PetPortalTest, AHopThatDoesNotFitChangesNothing) {
    struct Case {
        const char* sentence;
        PetKind kind;
        double target;
        std::optional<Range> ink;
        std::vector<Range> zones;
    };
    // For the target 360 the portals would stand at 372 and 360 - 49 = 311, the second behind the
    // first. Letters from 380 begin 8 pt after the portal at 372, and letters up to 645 end 6 pt
    // before the one at 651, so they need not reach a portal's x to forbid it. With a zone
    // starting at 660, the portal at 651 would stand outside it.
    const Case cases[] = {
        {"a spot 2 half widths away: the portals would touch", PetKind::cat, 360, {}, {{0, 1000}}},
        {"only the cat hops", PetKind::capybara, 700, {}, {{0, 1000}}},
        {"letters beside the exit", PetKind::cat, 700, Range{380, 420}, {{0, 1000}}},
        {"letters beside the entry", PetKind::cat, 700, Range{630, 645}, {{0, 1000}}},
        {"a target outside every zone", PetKind::cat, 700, {}, {{0, 600}, {720, 1000}}},
        {"a target zone too short", PetKind::cat, 700, {}, {{0, 600}, {660, 760}}},
        {"no room for the exit portal", PetKind::cat, 700, {}, {{250, 400}, {600, 1000}}},
    };
    for (const auto& c : cases) {
        auto brain = pet(c.kind, 1.0, c.zones);
        brain->body->place(300);
        brain->bannerInk = c.ink;
        // Earlier cases may have left lines in the log, so its length is compared and not its
        // being empty.
        const auto lines = logLines().size();
        EXPECT_FALSE(brain->portalHop(c.target)) << c.sentence;
        EXPECT_EQ(brain->lastPortalHop, -70) << c.sentence;
        EXPECT_TRUE(brain->queue.empty()) << c.sentence;
        EXPECT_EQ(logLines().size(), lines) << c.sentence << ": nothing logged";
    }
}

TEST_F(PetPortalTest, APuffAtThePetsFeet) {
    auto brain = pet(PetKind::santa);
    brain->body->place(420);
    brain->trioPuff();
    // `seq` counts the puffs, so 1 means that exactly one was asked for; its width is 1.8
    // half-widths, 54 pt.
    EXPECT_EQ(brain->puff.seq, 1);
    EXPECT_EQ(brain->puff.x, 420);
    EXPECT_EQ(brain->puff.width, 1.8 * 30);
}

// A clip whose art reaches 50 sprite pixels from the anchor ("wave") and one that stays within
// 10 ("meow"), read from strips in a folder of our own.
TEST_F(PetPortalTest, AClipThatReachesFarIsPlayedAwayFromTheZonesEnds) {
    const testing_support::TempDir temp;
    const std::filesystem::path root = temp.path();
    std::filesystem::create_directories(root / "Pets" / "reach" / "plain");
    const auto strip = [&](const std::string& clip, int n, int reach) {
        auto ctx = gfx::BitmapContext::makePixels(100 * n, 80, 1);
        ctx->setFillColor(gfx::Color::black());
        // Each frame is 100 pixels wide with the anchor in its middle, so the block spans 50 -
        // reach to 50 + reach: a reach of 50 fills the width, and a reach of 10 leaves 40 pixels
        // empty on either side.
        for (int i = 0; i < n; ++i) ctx->fillRect({100.0 * i + 50 - reach, 20, 2.0 * reach, 40});
        ASSERT_TRUE(
            gfx::writePNG(*ctx->makeImage(), root / "Pets" / "reach" / "plain" / (clip + ".png"))
                .ok());
    };
    strip("wave", 6, 50);
    strip("meow", 5, 10);
    // The atlas below is given a folder that does not exist, so the strips can be found only
    // through the bundle's resource path. It has to be set before makeRoom() measures a clip.
    base::Bundle::main().resourcePath = root;
    struct Case {
        const char* sentence;
        std::string clip;
        double x;
        std::optional<double> to;
    };
    // s = 0.56: the wave needs 50 × 0.56 + 2 = 30 pt, more than halfW + 4 = 20.8.
    const Case cases[] = {
        {"5 pt from the zone's end it walks 25 pt inward", "wave", 295, 270},
        {"near the other end it walks the other way", "wave", 10, 30},
        {"with room on both sides it stays", "wave", 150, {}},
        {"a clip that fits wherever the pet stands needs no walk", "meow", 295, {}},
        {"a clip without art needs no walk", "groom", 295, {}},
    };
    // In the zone from 0 to 300 the wave fits between 30 and 270, so 295 leads to 270, 10 leads to
    // 30, and 150 needs nothing. The meow needs 10 × 0.56 + 2 = 7.6 pt, less than the 20.8 pt, so
    // it queues no walk even 5 pt from the end. "groom" has no strip here and so no reach to make
    // room for.
    for (const auto& c : cases) {
        auto brain = make(
            PetKind::cat,
            std::make_shared<PetAtlas>(atlas(catClips())->manifest(), "/nonexistent/Pets/reach"),
            bar({{0, 300}}), 0.56);
        brain->body->place(c.x);
        brain->makeRoom(c.clip);
        if (c.to) {
            EXPECT_EQ(queued(*brain),
                      (Steps{"walk(" + std::to_string(static_cast<int>(*c.to)) + ", walk)"}))
                << c.sentence;
        } else {
            EXPECT_TRUE(brain->queue.empty()) << c.sentence;
        }
    }
}

}  // namespace
}  // namespace tessaline::testing
