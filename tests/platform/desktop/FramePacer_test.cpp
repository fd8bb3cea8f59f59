// The presenter's frame pacing, as a function of the moments changes come: frames lie on the
// stage's frame grid, at most one a period; an animation slower than the grid keeps its rate
// on average; a change coming in a period already drawn waits for the next grid moment.
#include "platform/desktop/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using desktop::FramePacer;

constexpr double kStart = 1000;  // the manual clock's first moment

// A source changing the picture `rate` times a second from `phase` on (its own timer).
struct Source {
    double rate;
    double phase;
};

struct Paced {
    int frames = 0;
    bool offGrid = false;  // a frame at a wake-up not on the grid
    int doubled = 0;       // periods with two frames
};

// The presenter's loop for `seconds`: timer sources change the picture at their moments, an
// animation at `animationRate` (0: none) asks for frames from the pacer.
Paced present(const std::vector<Source>& sources, double animationRate, double seconds) {
    FramePacer pacer;
    Paced run;
    std::vector<double> next;
    for (const Source& s : sources) next.push_back(kStart + s.phase);
    double wake = kStart;
    bool pending = false;
    double lastPeriod = -1;
    double now = kStart;
    while (now < kStart + seconds) {
        // The next moment anything happens: a source's tick or the presenter's wake-up.
        double at = wake;
        for (double t : next) at = std::min(at, t);
        now = at;
        bool ticked = false;
        for (std::size_t i = 0; i < next.size(); ++i) {
            if (next[i] <= now) {
                pending = ticked = true;
                next[i] += 1 / sources[i].rate;
            }
        }
        const bool woken = now >= wake;
        if (!pacer.mayStart(now)) {
            if (pending) wake = std::min(wake, pacer.nextStart());
            continue;
        }
        if (pending || (woken && animationRate > 0)) {
            const double period = std::floor(now * FramePacer::kStageRate + 1e-6);
            run.doubled += period == lastPeriod ? 1 : 0;
            lastPeriod = period;
            const double onGrid = std::round(now * FramePacer::kStageRate) / FramePacer::kStageRate;
            run.offGrid = run.offGrid || (woken && !ticked && std::abs(now - onGrid) > 1e-9);
            ++run.frames;
            pacer.started(now);
            pending = false;
        }
        wake = animationRate > 0 ? pacer.wakeFor(now, animationRate, now) : kStart + 2 * seconds;
    }
    return run;
}

struct Case {
    std::string sentence;
    std::vector<Source> sources;
    double animationRate;
    int minFrames;
    int maxFrames;  // over 3 s
};

TEST(FramePacer, FramesStartAtMostOnceAPeriodWhateverStartsTheChanges) {
    const std::vector<Case> cases{
        {"three sources at 30, 24 and 20 Hz make at most 30 frames a second",
         {{30, 0.011}, {20, 0.027}}, 24, 85, 91},
        {"two timers at 30 Hz out of phase make 30, not 60",
         {{30, 0.004}, {30, 0.021}}, 0, 88, 91},
        {"an animation at 24 Hz alone keeps 24 frames a second", {}, 24, 71, 73},
        {"an animation at 12 Hz alone keeps 12", {}, 12, 35, 37},
        {"a timer at 20 Hz alone keeps 20", {{20, 0.013}}, 0, 59, 61},
    };
    for (const Case& c : cases) {
        const Paced run = present(c.sources, c.animationRate, 3);
        EXPECT_GE(run.frames, c.minFrames) << c.sentence;
        EXPECT_LE(run.frames, c.maxFrames) << c.sentence;
        EXPECT_EQ(run.doubled, 0) << c.sentence;
        EXPECT_FALSE(run.offGrid) << c.sentence;
    }
}

TEST(FramePacer, AChangeInAPeriodAlreadyDrawnWaitsForTheNextGridMoment) {
    FramePacer pacer;
    const double period = pacer.period();
    EXPECT_TRUE(pacer.mayStart(kStart + 0.3 * period)) << "nothing drawn yet";
    pacer.started(kStart + 0.3 * period);
    EXPECT_FALSE(pacer.mayStart(kStart + 0.9 * period));
    EXPECT_NEAR(pacer.nextStart(), kStart + period, 1e-9);
    EXPECT_TRUE(pacer.mayStart(kStart + period - 1e-12)) << "a clock step just short of the grid";
    // An animation whose next change is due at once is woken at the next grid moment; one due
    // later at the first grid moment after it.
    const double now = kStart + 0.3 * period;
    EXPECT_NEAR(pacer.wakeFor(kStart + 0.3 * period, 30, now), kStart + period, 1e-9);
    EXPECT_NEAR(pacer.wakeFor(kStart + 4.2 * period, 30, now), kStart + 5 * period, 1e-9);
}

// A layer may ask for a frame at once and show no change (it fades in from transparent, or
// moves outside the window): nothing is drawn, so no frame starts, and the wake-up must still
// lie ahead, or the presenter would look again at the same moment for ever (the manual clock
// never moves on; the real one spins a core until something else draws).
TEST(FramePacer, ALookThatDrewNothingWakesAtTheNextGridMomentNotAtOnce) {
    FramePacer pacer;
    const double period = pacer.period();
    pacer.started(kStart);
    const std::vector<std::pair<std::string, double>> looks{
        {"a look on a grid moment", kStart + 7 * period},
        {"a look between grid moments", kStart + 7.4 * period},
        {"a look just short of a grid moment", kStart + 8 * period - 1e-12},
    };
    for (const auto& [sentence, now] : looks) {
        ASSERT_TRUE(pacer.mayStart(now)) << sentence;
        const double wake = pacer.wakeFor(now, FramePacer::kStageRate, now);
        EXPECT_GT(wake, now + period / 2) << sentence;
        EXPECT_LE(wake, now + period + 1e-9) << sentence;
        EXPECT_NEAR(wake, std::round(wake / period) * period, 1e-9) << sentence << ": on the grid";
    }
}

}  // namespace
