// The capybara's car ride (where it starts, where the car first stops, the whole ride from
// garage to garage and with the notch at either end) and the tunnel under the notch.
#include <gtest/gtest.h>

#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Range = BarGeometry::Range;

// The car clips are added to the cat's set, and cases that leave them out get a pet without a car.
// The tests place a pet in a bar zone and call carEvent() or tunnel(), which only queue steps.
// Some checks read that queue before the first frame, and the others run the chain to its end
// while watching the door, the parked car and the glow through callbacks.
std::string carClips() {
    return BrainTest::catClips() + R"(,
        "car_ride": {"n": 4, "fps": 10, "loop": true, "speed": 50},
        "car_honk": {"n": 4, "fps": 10, "loop": false},
        "car_board": {"n": 4, "fps": 10, "loop": false, "prop": 20},
        "nudge": {"n": 4, "fps": 10, "loop": false})";
}

class PetCarRideTest : public BrainTest {
  protected:
    // A capybara at scale 0.5: halfW 15, the car's half length 16.8, garages 44 pt wide.
    std::unique_ptr<PetBrain> capybara(std::vector<Range> zones, double x,
                                       const std::string& clips = carClips(),
                                       PetKind kind = PetKind::capybara) {
        auto brain = make(kind, atlas(clips), bar(std::move(zones)), 0.5);
        brain->body->place(x);
        // The busy mode keeps the ambient life from adding steps of its own before the ride is
        // asked for.
        brain->mode = PetBrain::Mode::busy;
        return brain;
    }
    // The x of the n-th queued walk with the car.
    static double carWalk(const PetBrain& brain, int n) {
        // n counts down over the car walks only, so 0 is the drive out of the garage and 1 the
        // drive to the first stop.
        for (const auto& step : brain.queue)
            if (const auto* walk = step.as<PetStep::Walk>(); walk && walk->clip == "car_ride")
                if (n-- == 0) return walk->x;
        // With too few car walks the result is −1, which lies outside every zone used here and so
        // fails the comparison.
        return -1;
    }
};

TEST_F(PetCarRideTest, TheFirstStopIsFortyTwoPercentOfTheWayClamped) {
    struct Case {
        const char* sentence;
        Range zone;
        double stop;
    };
    // Garages a margin of 26 pt inside each end; the ride starts at the right one.
    const Case cases[] = {
        {"on a long zone at most 220 pt out", {0, 1000}, 974 - 220},
        {"on a middling zone 42 % of the way", {0, 300}, 274 - 0.42 * 248},
        {"on a short zone at least 2.8 car half lengths", {0, 157}, 131 - 2.8 * 16.8},
    };
    // The garages stand at 26 pt from each end. On 0 to 1000 they are 948 apart, 42 % would be
    // 398, and the cap of 220 gives 754. On 0 to 300 it is 104.16 of 248, giving 169.84. On 0 to
    // 157 it would be 44.1 of 105, so the minimum of 47.04 applies and the stop is 83.96.
    for (const auto& c : cases) {
        // The middle is equally far from both garages, and the ride then starts at the right one.
        auto brain = capybara({c.zone}, (c.zone.lower + c.zone.upper) / 2);
        ASSERT_TRUE(brain->carEvent()) << c.sentence;
        // The first drive takes the car a whole length and 6 pt from the garage's centre: 39.6 pt,
        // so from 974 to 934.4.
        EXPECT_NEAR(carWalk(*brain, 0), c.zone.upper - 26 - (2 * 16.8 + 6), 1e-9)
            << c.sentence << ": out of the garage, towards the left";
        EXPECT_NEAR(carWalk(*brain, 1), c.stop, 1e-9) << c.sentence;
    }
}

TEST_F(PetCarRideTest, ARideThatDoesNotFitChangesNothing) {
    struct Case {
        const char* sentence;
        std::vector<Range> zones;
        std::string clips;
        PetKind kind;
    };
    // On 0 to 150 the garages are at 26 and 124, 98 pt apart, below the 100.8 of six half lengths.
    // The 157 pt zone of the test above has 105 and just fits.
    const Case cases[] = {
        {"garages 6 car half lengths apart or less", {{0, 150}}, carClips(), PetKind::capybara},
        {"no room for a garage", {{0, 90}}, carClips(), PetKind::capybara},
        {"no car", {{0, 1000}}, catClips(), PetKind::capybara},
        {"only the capybara drives", {{0, 1000}}, carClips(), PetKind::cat},
        {"no zones", {}, carClips(), PetKind::capybara},
    };
    for (const auto& c : cases) {
        auto brain = capybara(c.zones, 40, c.clips, c.kind);
        EXPECT_FALSE(brain->carEvent()) << c.sentence;
        // A refusal has to come before anything is queued or a door is shown, or the pet would be
        // left with half a ride.
        EXPECT_TRUE(brain->queue.empty()) << c.sentence;
        EXPECT_EQ(brain->door.shownTo, 0) << c.sentence;
    }
}

TEST_F(PetCarRideTest, TheCapybaraDrivesFromGarageToGarageAndWalksBackOut) {
    auto brain = capybara({{0, 1000}}, 500);
    std::vector<std::pair<bool, double>> props;
    brain->onProp = [&](bool show, double x, bool) { props.emplace_back(show, x); };
    ASSERT_TRUE(brain->carEvent());
    bool drove = false;
    // This starts as true and can only be cleared while the car is driving, so it means something
    // only together with drove.
    bool facedLeft = true;
    std::vector<double> garages;
    runChain(*brain, 60, [&] {
        if (brain->mode == PetBrain::Mode::car) {
            drove = true;
            facedLeft = facedLeft && !brain->body->facingRight();
            EXPECT_FALSE(brain->canGrab());
        }
        // The door is shown over many frames, so its place is noted only when it differs from the
        // last one noted.
        if (brain->door.shownTo > 0 && (garages.empty() || garages.back() != brain->door.x))
            garages.push_back(brain->door.x);
    });
    EXPECT_TRUE(drove);
    EXPECT_TRUE(facedLeft) << "from the right end towards the roomier left";
    EXPECT_EQ(garages, (std::vector<double>{974, 26}));
    ASSERT_EQ(props.size(), 2u) << "the parked car shown and taken away";
    EXPECT_TRUE(props[0].first);
    // The car parks at the first stop, 974 − 220 = 754. The clip's prop offset of 20 becomes 10 at
    // scale 0.5 and points left, the way the pet faces.
    EXPECT_NEAR(props[0].second, 754 - 10, 0.5) << "the car's prop offset ahead of it";
    EXPECT_FALSE(props[1].first);
    EXPECT_FALSE(brain->inDoor);
    EXPECT_FALSE(brain->hidden);
    EXPECT_NE(brain->mode, PetBrain::Mode::car);
    // 26 + 22.5 + 4 = 52.5, just clear of the far garage's centre.
    EXPECT_NEAR(brain->body->x(), 26 + 1.5 * 15 + 4, 0.5) << "beside the far garage";
}

TEST_F(PetCarRideTest, AtTheNotchTheCarComesOutFromUnderItAndDrivesBackUnderIt) {
    struct Case {
        const char* sentence;
        Range zone;
        double x;
        bool nearAtNotch;
    };
    const Case cases[] = {
        {"the ride starts under the notch", {100, 400}, 350, true},
        {"the ride ends under the notch", {100, 400}, 150, false},
    };
    for (const auto& c : cases) {
        auto brain = capybara({c.zone}, c.x);
        // The notch begins 10 pt past the zone's end at 400 and still counts as being at that end,
        // where it replaces the garage.
        brain->env.notch = Range{410, 500};
        ASSERT_TRUE(brain->carEvent()) << c.sentence;
        const auto q = queued(*brain);
        // The first 0.6 s wait belongs to the near end. The wait two steps later tells whether the
        // car comes out of a garage or from under the notch.
        const auto first = std::find(q.begin(), q.end(), "wait(0.60)");
        ASSERT_LT(first + 2, q.end()) << c.sentence;
        EXPECT_EQ(*(first + 2), c.nearAtNotch ? "wait(0.20)" : "wait(0.60)")
            << c.sentence << ": the car shows 0.2 s after it went under, 0.6 s in a garage";
        int garagesSeen = 0;
        bool wasShown = false;
        runChain(*brain, 60, [&] {
            const bool shown = brain->door.shownTo > 0;
            // Only the change from hidden to shown counts, so one garage that stays open for many
            // frames is counted once.
            if (shown && !wasShown) ++garagesSeen;
            wasShown = shown;
        });
        EXPECT_EQ(garagesSeen, 1) << c.sentence << ": one garage, the notch at the other end";
        EXPECT_FALSE(brain->inDoor) << c.sentence;
        // Out of the far garage, or out from under the notch, on foot.
        const double end = c.nearAtNotch ? 126 + 1.5 * 15 + 4 : 400 - 1.6 * 15 - 6;
        // The ride that begins under the notch ends beside the left garage at 126 + 22.5 + 4 =
        // 152.5. The other ends at 400 − 24 − 6 = 370, measured from the zone's end and not from
        // the notch.
        EXPECT_NEAR(brain->body->x(), end, 0.5) << c.sentence;
    }
}

TEST_F(PetCarRideTest, ATunnelWaitsForTheDucklings) {
    struct Case {
        const char* sentence;
        PetKind kind;
        int ducklings;
        std::string wait;
    };
    const Case cases[] = {
        {"alone it stays under as long as the glow runs", PetKind::cat, 0, "wait(1.00)"},
        {"with three ducklings 1.85 s", PetKind::ducks, 3, "wait(1.85)"},
    };
    for (const auto& c : cases) {
        // The two zones leave a gap from 400 to 500, exactly the notch, and the pet has to get
        // from 300 to 700 across it. The plain clips will do, as a tunnel needs no car.
        auto brain = capybara({{0, 400}, {500, 1000}}, 300, catClips(), c.kind);
        brain->squadSize = c.ducklings;
        std::vector<double> glow;
        brain->onNotchRun = [&](double from, double to, double s, bool heavy) {
            // The arguments are packed into one list, with heavy as 1 or 0, so that a single
            // comparison covers them.
            glow = {from, to, s, heavy ? 1.0 : 0.0};
        };
        brain->tunnel(700, {400, 500});
        const auto q = queued(*brain);
        EXPECT_NE(std::find(q.begin(), q.end(), c.wait), q.end()) << c.sentence;
        runChain(*brain, 30);
        // The glow lasts 1 s in both cases. Only the pet's own wait grows, by 0.85 s for three
        // ducklings.
        EXPECT_EQ(glow, (std::vector<double>{400, 500, 1, 0})) << c.sentence;
        EXPECT_NEAR(brain->body->x(), 700, 0.5) << c.sentence;
        EXPECT_FALSE(brain->inDoor) << c.sentence;
        // The gate must be back at its default value once the chain has ended, so nothing of the
        // tunnel stays set.
        EXPECT_EQ(brain->gate, PetBrain::Gate{}) << c.sentence;
    }
}

}  // namespace
}  // namespace tessaline::testing
