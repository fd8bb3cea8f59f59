/*
 * Builds repeatable scenes for tests of pets playing with banner letters, and steps them through
 * time. Setup puts the static developer switches into known states and moves the clock on before a
 * test creates anything. A test then lays out a banner, hands it to a brain and calls play, which
 * moves the manual clock and the brain by the same slice each frame. Results are read back from
 * the run log or from the loops still waiting in the brain's queue.
 */
#include "tests/main/pet/LetterFixture.h"

#include "main/infra/Log.h"

namespace tessaline::testing {

void LetterTest::SetUp() {
    BrainTest::SetUp();
    BannerLayer::devReduceMotion() = false;
    BannerLayer::devIgnite() = false;
    PetLetters::devSync() = false;
    advance(10);  // no key went down for ten seconds: games may be offered
}

void LetterTest::TearDown() {
    banners_.clear();
    BannerLayer::devReduceMotion() = false;
    // Left on here although SetUp turns it off: the switch belongs to the class, so its value
    // outlives the test.
    BannerLayer::devIgnite() = true;
    PetLetters::devSync() = false;
    BrainTest::TearDown();
}

std::string LetterTest::letterClips() {
    return catClips() + R"(,
        "sit": {"n": 4, "fps": 8, "loop": true},
        "swat": {"n": 10, "fps": 14, "loop": false, "hit": [3, 80, 40]},
        "blink": {"n": 3, "fps": 10, "loop": false},
        "sniff": {"n": 4, "fps": 8, "loop": true},
        "sneeze": {"n": 9, "fps": 12, "loop": false},
        "startle": {"n": 6, "fps": 12, "loop": false},
        "staff_tap": {"n": 8, "fps": 12, "loop": false, "hit": [4, 90, 30]},
        "laugh": {"n": 6, "fps": 10, "loop": false},
        "quack": {"n": 4, "fps": 10, "loop": false},
        "tiptoe": {"n": 8, "fps": 10, "loop": true, "speed": 20},
        "giggle": {"n": 6, "fps": 10, "loop": false},
        "loaf": {"n": 4, "fps": 4, "loop": true},
        "yawn": {"n": 6, "fps": 10, "loop": false},
        "hop": {"n": 6, "fps": 12, "loop": false})";
}

std::unique_ptr<PetBrain> LetterTest::pet(PetKind kind, double x,
                                          const std::shared_ptr<BannerLayer>& banner,
                                          const std::string& clips) {
    auto brain = make(kind, atlas(clips), bar({{0, 1000}}), 0.4884);
    brain->body->place(x);
    brain->letters.banner = banner;
    return brain;
}

std::shared_ptr<BannerLayer> LetterTest::banner(const std::string& text) {
    auto layer = std::make_shared<BannerLayer>();
    layer->update(text, BannerStyle::retro, BarGeometry::Range{300, 700}, 0, 24, 2, false, false);
    // A draw returns the lower bound of its range, so a draw between 2 and 5 gives 2 on every run.
    layer->setUniform([](double lo, double) { return lo; });
    banners_.push_back(layer);
    return layer;
}

void LetterTest::play(PetBrain& brain, double seconds, const std::function<bool()>& until) {
    constexpr double dt = 1.0 / 30;
    for (double t = 0; t < seconds; t += dt) {
        // Tested before the frame, so a condition that already holds runs no frame at all.
        if (until && until()) return;
        advance(dt);
        brain.update(dt, brain.env);
    }
}

std::vector<std::string> LetterTest::letterLines() const {
    std::vector<std::string> out;
    for (const auto& line : logLines())
        if (line.starts_with("letters")) out.push_back(line);
    return out;
}

double LetterTest::loopSeconds(const PetBrain& brain, const std::string& clip, int nth) {
    // The && order lets only loops of the wanted clip count nth down: with sit, idle, sit queued,
    // nth 1 finds the third step. The step already running is not in the queue and is not
    // searched.
    for (const auto& step : brain.queue)
        if (const auto* loop = step.as<PetStep::Loop>(); loop && loop->clip == clip && nth-- == 0)
            return loop->seconds;
    return -1;
}

}  // namespace tessaline::testing
