// The fixture of the robot's and the alien's tests: an atlas with every clip the two ask for
// but those left out, and a pet of tk 1 standing where it is put, busy as an event makes it.
// Reduce Motion is back off after each test.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "main/sensing/DevSim.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {

class FlyerTest : public BrainTest {
  public:
    using Steps = std::vector<std::string>;
    using Without = std::set<std::string>;

    // Every clip the robot and the alien ask for, but those named in `without`.
    static std::string flyerClips(const Without& without = {}) {
        static const ClipEntry all[] = {
            {"idle", R"({"n": 4, "fps": 8, "loop": true})"},
            {"walk", R"({"n": 8, "fps": 10, "loop": true, "speed": 40})"},
            {"run", R"({"n": 6, "fps": 12, "loop": true, "speed": 120})"},
            {"tuck_walk", R"({"n": 6, "fps": 10, "loop": true, "speed": 30})"},
            {"turn", R"({"n": 4, "fps": 10, "loop": false})"},
            {"sit_down", R"({"n": 4, "fps": 10, "loop": false})"},
            {"sit", R"({"n": 4, "fps": 8, "loop": true})"},
            {"jump", R"({"n": 6, "fps": 12, "loop": false})"},
            {"shake", R"({"n": 6, "fps": 12, "loop": false})"},
            {"wave", R"({"n": 6, "fps": 10, "loop": false})"},
            {"blink", R"({"n": 3, "fps": 10, "loop": false})"},
            {"look_up", R"({"n": 4, "fps": 10, "loop": false})"},
            {"stretch_yawn", R"({"n": 6, "fps": 10, "loop": false})"},
            {"startle", R"({"n": 4, "fps": 10, "loop": false})"},
            {"pant", R"({"n": 4, "fps": 10, "loop": true})"},
            {"scan", R"({"n": 6, "fps": 10, "loop": true})"},
            {"beep", R"({"n": 5, "fps": 10, "loop": false})"},
            {"charge", R"({"n": 4, "fps": 6, "loop": true})"},
            {"dance_robot", R"({"n": 8, "fps": 10, "loop": true})"},
            {"hover_up", R"({"n": 5, "fps": 10, "loop": false})"},
            {"hover", R"({"n": 4, "fps": 10, "loop": true})"},
            {"hover_down", R"({"n": 5, "fps": 10, "loop": false})"},
            {"fly", R"({"n": 4, "fps": 10, "loop": true, "speed": 90})"},
            {"boop", R"({"n": 5, "fps": 10, "loop": false})"},
            {"ufo_up", R"({"n": 6, "fps": 10, "loop": false})"},
            {"ufo_hover", R"({"n": 4, "fps": 10, "loop": true})"},
            {"ufo_down", R"({"n": 6, "fps": 10, "loop": false})"},
            {"ufo_fly", R"({"n": 4, "fps": 10, "loop": true, "speed": 90})"},
            {"ufo_beam", R"({"n": 12, "fps": 10, "loop": false})"},
        };
        return clipMembers(all, without);
    }

  protected:
    void TearDown() override {
        DevSim::resetForTesting();
        BrainTest::TearDown();
    }
    // A pet of tk 1 (halfW 14.65, its centre at least 18.65 pt inside a zone) at x.
    std::unique_ptr<PetBrain> pet(PetKind kind, double x, const Without& without = {},
                                  std::vector<BarGeometry::Range> zones = {{0, 1000}},
                                  std::vector<double> draws = {0.5}) {
        auto brain = make(kind, atlas(flyerClips(without)), bar(std::move(zones)), 0.4884,
                          script(std::move(draws)));
        brain->body->place(x);
        brain->mode = PetBrain::Mode::busy;
        return brain;
    }
};

}  // namespace tessaline::testing
