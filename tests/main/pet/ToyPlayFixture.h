// The fixture of the toy-play tests: a cat whose atlas has the clips of its toy games (hunt,
// sit, swat, pounce, loaf), on a bar with a notch between two free zones, and the build's toys.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {

class ToyPlayTest : public BrainTest {
  protected:
    // The cat's clips and the toy games' clips; "swat" has `swatFrames` frames (the kick comes
    // at frame 8).
    static std::string toyClips(int swatFrames = 12) {
        return catClips() + R"(,
            "hunt": {"n": 4, "fps": 8, "loop": true},
            "sit": {"n": 4, "fps": 8, "loop": true},
            "loaf": {"n": 4, "fps": 8, "loop": true},
            "pounce": {"n": 12, "fps": 15, "loop": false},
            "swat": {"n": )" +
               std::to_string(swatFrames) + R"(, "fps": 15, "loop": false})";
    }
    // A cat of tk 1 (halfW 14.652) at x on a bar whose zones 0…400 and 600…1000 meet the notch
    // 420…580.
    std::unique_ptr<PetBrain> cat(double x, int swatFrames = 12) {
        PetEnv env = bar({{0, 400}, {600, 1000}});
        env.notch = BarGeometry::Range{420, 580};
        auto brain = make(PetKind::cat, atlas(toyClips(swatFrames)), env, 0.4884, script({0.5}));
        brain->body->place(x);
        return brain;
    }
    // The build's toy of the kind lying still at x, given to the brain.
    static PetToy& give(PetBrain& brain, PetToy::Kind kind, double x) {
        brain.toy = PetToy::make(kind, brain.tk(), x, 2);
        EXPECT_NE(brain.toy, nullptr) << "the build's " << rawValue(kind);
        brain.toy->lastTouch = brain.now();
        return *brain.toy;
    }
    // How many run-log lines equal `line`, from line number `from` on.
    int logCount(const std::string& line, std::size_t from = 0) const {
        const auto lines = logLines();
        if (from >= lines.size()) return 0;
        return static_cast<int>(std::count(lines.begin() + static_cast<long>(from), lines.end(), line));
    }
    std::size_t logMark() const { return logLines().size(); }
    // Runs the queued act step that is `index` places from the front, as the runner would.
    static void runAct(PetBrain& brain, std::size_t index) {
        ASSERT_LT(index, brain.queue.size());
        const auto* act = brain.queue[index].as<PetStep::Act>();
        ASSERT_NE(act, nullptr) << brain.queue[index].description();
        const auto action = act->action;
        brain.queue.erase(brain.queue.begin() + static_cast<long>(index));
        action();
    }
};

}  // namespace tessaline::testing
