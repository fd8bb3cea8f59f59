// The fixture of the wheel, bell, nut and orb rounds' tests: Rumpelstiltskin, Krampus, the
// robot or the alien of tk 1 (halfW 14.652) on one zone 0…1000 with every clip their rounds ask
// for ("push", "kick" and "magnet" strike 20 px, 9.77 pt, in front of the anchor at frame 3;
// "switch_swat" has no strike point), the build's toys, and rounds, finales and spins queued by
// themselves through the brain's probe. Reduce Motion and the robot's switch are back off after
// each test.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/sensing/DevSim.h"
#include "tests/main/pet/ToyPlayFixture.h"

namespace tessaline {

// The rounds' way into the brain for the tests.
struct ToyRoundProbe {
    // One round of the game with `rounds` left after it, as the game asks for it.
    static void round(PetBrain& brain, int rounds) {
        brain.toyPlay = PetBrain::ToyPlay{.start = brain.now(), .round = rounds + 1};
        brain.trioToyRound();
    }
    static void robotRound(PetBrain& brain) { brain.robotRound(*brain.toy); }
    // The finale of the kind's toy, as the game's end asks for it.
    static void finale(PetBrain& brain) {
        brain.toyPlay.reset();
        switch (brain.sp.kind) {
            case PetKind::robot: brain.robotToyFinale(*brain.toy); break;
            case PetKind::alien: brain.alienToyFinale(*brain.toy); break;
            default: brain.duoToyFinale(*brain.toy); break;
        }
    }
    static void goldTicks(PetBrain& brain, double seconds) { brain.duoGoldTicks(seconds); }
};

namespace testing {

// "push" and "kick" strike 20 px × 0.4884 in front of the anchor.
inline constexpr double kStrikeReach = 20 * 0.4884;

class ToyRoundTest : public ToyPlayTest {
  public:
    using Steps = std::vector<std::string>;
    using Without = std::set<std::string>;

    // Every clip the four toy rounds and their finales ask for, but those named in `without`.
    static std::string roundClips(const Without& without = {}) {
        static const ClipEntry all[] = {
            {"idle", R"({"n": 4, "fps": 8, "loop": true})"},
            {"walk", R"({"n": 8, "fps": 10, "loop": true, "speed": 40})"},
            {"run", R"({"n": 6, "fps": 12, "loop": true, "speed": 120})"},
            {"turn", R"({"n": 4, "fps": 10, "loop": false})"},
            {"sit_down", R"({"n": 4, "fps": 10, "loop": false})"},
            {"lie_down", R"({"n": 5, "fps": 10, "loop": false})"},
            {"land", R"({"n": 3, "fps": 10, "loop": false})"},
            {"shake", R"({"n": 6, "fps": 12, "loop": false})"},
            {"look_up", R"({"n": 4, "fps": 10, "loop": false})"},
            {"wave", R"({"n": 6, "fps": 10, "loop": false})"},
            {"sleep", R"({"n": 4, "fps": 4, "loop": true})"},
            {"sit", R"({"n": 4, "fps": 8, "loop": true})"},
            {"loaf", R"({"n": 4, "fps": 8, "loop": true})"},
            {"spinning", R"({"n": 8, "fps": 10, "loop": true})"},
            {"giggle", R"({"n": 6, "fps": 10, "loop": false})"},
            {"ring", R"({"n": 6, "fps": 10, "loop": false, "hit": [3, 70, 30]})"},
            {"tongue", R"({"n": 6, "fps": 10, "loop": false})"},
            {"switch_swat", R"({"n": 6, "fps": 10, "loop": false})"},
            {"push", R"({"n": 6, "fps": 10, "loop": false, "hit": [3, 70, 60]})"},
            {"kick", R"({"n": 6, "fps": 10, "loop": false, "hit": [3, 70, 60]})"},
            {"magnet", R"({"n": 8, "fps": 10, "loop": false, "hit": [3, 70, 50]})"},
            {"beep", R"({"n": 5, "fps": 10, "loop": false})"},
            {"boop", R"({"n": 5, "fps": 10, "loop": false})"},
            {"charge", R"({"n": 4, "fps": 6, "loop": true})"},
        };
        return clipMembers(all, without);
    }

  protected:
    void TearDown() override {
        DevSim::resetForTesting();
        RobotDev::forceMagnet = false;
        ToyPlayTest::TearDown();
    }

    // A pet of the kind at x, busy as a game makes it, with the given draws.
    std::unique_ptr<PetBrain> pet(PetKind kind, double x, std::vector<double> draws = {0.5},
                                  const Without& without = {},
                                  std::vector<BarGeometry::Range> zones = {{0, 1000}}) {
        auto brain = make(kind, atlas(roundClips(without)), bar(std::move(zones)), 0.4884,
                          script(std::move(draws)));
        brain->body->place(x);
        brain->nextEvent = 1e9;
        brain->mode = PetBrain::Mode::busy;
        return brain;
    }

    // The target of the first chase step queued, or none.
    static std::optional<double> chaseTarget(const PetBrain& brain) {
        for (const auto& step : brain.queue)
            if (const auto* chase = step.as<PetStep::Chase>()) return chase->target();
        return std::nullopt;
    }
    // Runs the last queued step, an act, and drops every step before it: what the round queues
    // once its walk is over.
    static void actNow(PetBrain& brain) {
        ASSERT_FALSE(brain.queue.empty());
        runAct(brain, brain.queue.size() - 1);
        while (!brain.queue.empty() && !brain.queue.front().as<PetStep::Face>())
            brain.queue.pop_front();
    }
    // Runs frames until the strike's action waits for its frame (at most 15 s); false when
    // none came.
    static bool toStrike(PetBrain& brain) {
        for (int i = 0; i < 15 * 30 && brain.cues.empty(); ++i) frames(brain, 1);
        return !brain.cues.empty();
    }
};

}  // namespace testing
}  // namespace tessaline
