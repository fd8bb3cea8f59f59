// Display links and transactions on the main run loop with the manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/layers/DisplayLink.h"
#include "platform/layers/Layer.h"
#include "platform/layers/Transaction.h"
#include "tests/support/TestSupport.h"

namespace {

using layers::DisplayLink;

// Checks when frame callbacks and transaction callbacks run, using a manually advanced clock so
// that fires can be counted exactly. The frame tests give a link a rate range, advance the clock
// and compare the recorded fires with whole intervals of that rate. The transaction tests open and
// commit transactions and watch a flag or counter that the callbacks change. Both kinds depend on
// the main run loop, whose mode one test changes and has to put back.
class FrameClock : public testing_support::ManualTimeTest {};

TEST_F(FrameClock, StepsFramesAtThePreferredRateWithTargetTimes) {
    std::vector<double> targets;
    DisplayLink link([&](DisplayLink&, double target) { targets.push_back(target); });
    link.setPreferredFrameRateRange({15, 30, 30});
    const double start = base::mediaTime();
    // Three intervals of 1/30 s end at 0.1 s. The extra 0.0001 s keeps rounding from leaving the
    // third fire just out of reach, while the fourth is not due until 0.133 s.
    advance(0.1001);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_NEAR(targets[0], start + 2.0 / 30, 1e-9);  // fired at 1/30, shown a frame later
    EXPECT_NEAR(link.timestamp(), start + 0.1, 1e-9);
    EXPECT_NEAR(link.targetTimestamp(), start + 0.1 + 1.0 / 30, 1e-9);
}

// Links that follow the display's grid fire together whenever they were made, at whole
// multiples of their interval, which is their timestamp: what two screens' bars need to draw
// the same moment.
TEST_F(FrameClock, AlignedLinksOfOneRateFireTogetherOnTheGrid) {
    std::vector<double> early, late;
    DisplayLink first([&](DisplayLink& l, double) { early.push_back(l.timestamp()); });
    first.setAligned(true);
    first.setPreferredFrameRateRange({0, 30, 30});
    advance(0.013);
    DisplayLink second([&](DisplayLink& l, double) { late.push_back(l.timestamp()); });
    second.setAligned(true);
    second.setPreferredFrameRateRange({0, 30, 30});
    advance(0.2);
    ASSERT_GE(late.size(), 5u);
    ASSERT_GE(early.size(), late.size());
    // The first link may have fired before the second existed, so only its newest entries are
    // compared. The size assertions must come before this: with fewer early entries than late ones
    // the start iterator would lie before the vector.
    const std::vector<double> same(early.end() - static_cast<std::ptrdiff_t>(late.size()),
                                   early.end());
    EXPECT_EQ(same, late) << "both fired at the same moments since the second was made";
    // The remainder is the signed distance to the nearest whole number, so a time a hair below a
    // grid line still counts as near it; fmod would give almost 1 there.
    for (const double t : early) EXPECT_NEAR(std::remainder(t * 30, 1.0), 0, 1e-6) << t;
    EXPECT_NEAR(second.targetTimestamp() - second.timestamp(), 1.0 / 30, 1e-9);
}

TEST_F(FrameClock, RateFollowsTheRangeAndTheDisplay) {
    DisplayLink link([](DisplayLink&, double) {}, 60);
    // Ranges read minimum, maximum, preferred, and the display runs at 60. No preference takes the
    // maximum (30), or the display's rate when that is 0 too; 120 is capped at 60, and a preferred
    // 20 is raised to the minimum of 40.
    const struct {
        layers::FrameRateRange range;
        double rate;
    } cases[] = {
        {{}, 60}, {{8, 30, 24}, 24}, {{0, 30, 0}, 30}, {{0, 120, 120}, 60}, {{40, 0, 20}, 40}};
    for (const auto& c : cases) {
        link.setPreferredFrameRateRange(c.range);
        EXPECT_EQ(link.frameRate(), c.rate);
    }
}

TEST_F(FrameClock, PausedLinksDoNotFireAndResume) {
    int frames = 0;
    DisplayLink link([&](DisplayLink&, double) { ++frames; });
    link.setPreferredFrameRateRange({0, 10, 10});
    advance(0.25);
    EXPECT_EQ(frames, 2);
    link.setPaused(true);
    advance(1);
    EXPECT_EQ(frames, 2);
    link.setPaused(false);
    // Intervals count from the resume: fires at 0.1, 0.2 and 0.3 s after it make 2 + 3 = 5, with
    // nothing made up for the paused second.
    advance(0.35);
    EXPECT_EQ(frames, 5);
}

TEST_F(FrameClock, ALinkMayStopItselfFromItsCallback) {
    int frames = 0;
    auto link = std::make_unique<DisplayLink>([&](DisplayLink& l, double) {
        if (++frames == 2) l.invalidate();
    });
    advance(1);
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(link->isValid());
    link.reset();
    advance(1);
    EXPECT_EQ(frames, 2);
}

TEST_F(FrameClock, FiresWhileTheLoopTracksAMenu) {
    int frames = 0;
    DisplayLink link([&](DisplayLink&, double) { ++frames; });
    link.setPreferredFrameRateRange({0, 10, 10});
    base::RunLoop::main().setMode(base::RunLoop::Mode::Tracking);
    advance(0.35);
    // The main loop outlives this test, so its mode is restored for whatever runs next.
    base::RunLoop::main().setMode(base::RunLoop::Mode::Default);
    EXPECT_EQ(frames, 3);
}

class Transactions : public testing_support::ManualTimeTest {};

TEST_F(Transactions, CompletionRunsWhenTheAnimationsEnd) {
    auto layer = std::make_shared<layers::Layer>();
    bool done = false;
    {
        layers::TransactionScope scope;
        EXPECT_TRUE(layers::Transaction::disableActions());
        layers::Transaction::setCompletionBlock([&] { done = true; });
        layers::BasicAnimation a("opacity");
        a.duration = 0.6;
        // The animation ends 0.2 + 0.6 = 0.8 s from now: still running after 0.7 s, over after
        // 0.81 s. It has to be added inside the scope for the completion block to wait for it.
        a.beginTime = layer->currentTime() + 0.2;
        layer->add(a, "puff");
    }
    advance(0.7);
    EXPECT_FALSE(done);
    advance(0.11);
    EXPECT_TRUE(done);
}

TEST_F(Transactions, ObserversHearTheOutermostCommitOnce) {
    int commits = 0;
    const auto token = layers::Transaction::addCommitObserver([&] { ++commits; });
    layers::Transaction::begin();
    layers::Transaction::begin();
    layers::Transaction::commit();
    EXPECT_EQ(commits, 0);
    layers::Transaction::commit();
    EXPECT_EQ(commits, 1);
    // The observer holds a reference to a local counter, so it must be gone before the test
    // returns.
    layers::Transaction::removeCommitObserver(token);
    layers::Transaction::begin();
    layers::Transaction::commit();
    EXPECT_EQ(commits, 1);
}

TEST_F(Transactions, CompletionWithoutAnimationsRunsOnTheNextTurn) {
    bool done = false;
    layers::Transaction::begin();
    layers::Transaction::setCompletionBlock([&] { done = true; });
    layers::Transaction::commit();
    EXPECT_FALSE(done);
    // The clock stands still here; one drain of the loop is enough to run the block.
    base::RunLoop::main().drain();
    EXPECT_TRUE(done);
}

}  // namespace
