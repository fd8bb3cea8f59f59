/*
 * Drives the main run loop with timers, posted tasks, modes, observers and threads, and checks
 * what ran, when and in which order. In most tests time is manual: callbacks write a name and the
 * elapsed time to log_, advance() moves the clock and lets the loop work, and the log is compared
 * with the expected firings. The last group uses the real clock to check that another thread can
 * wake or stop the loop. Both fixtures work on the shared RunLoop::main(), so work left pending by
 * one test could reach the next unless it is cleared.
 */
#include "platform/base/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "tests/support/TestSupport.h"

namespace {

using base::RunLoop;
using base::RunLoopMode;
using base::Timer;

// One firing: who fired and how far into the test (media time since the start).
struct Firing {
    std::string who;
    double at;
    // Times are compared without tolerance. The whole-log comparisons therefore use times that are
    // exact in binary, such as 2.5 or 5.25; SixSecondsTest, with its 0.15, uses EXPECT_NEAR.
    bool operator==(const Firing& o) const { return who == o.who && at == o.at; }
};

std::ostream& operator<<(std::ostream& os, const Firing& f) {
    return os << f.who << "@" << f.at;
}

class RunLoopTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        // The zero for elapsed(), so that expected times do not depend on where the clock starts.
        start_ = clock().mediaTime();
    }
    double elapsed() { return clock().mediaTime() - start_; }
    // The callback owns its copy of the name but holds a plain pointer to the fixture, so it must
    // not fire after the fixture is gone.
    std::function<void(Timer&)> record(std::string who) {
        return [this, who = std::move(who)](Timer&) { log_.push_back({who, elapsed()}); };
    }
    RunLoop& loop() { return RunLoop::main(); }

    double start_ = 0;
    std::vector<Firing> log_;
};

// Whatever steps the time is advanced in, the same firings happen at the same times.
class SixSecondsTest : public RunLoopTest, public testing::WithParamInterface<double> {};

TEST_P(SixSecondsTest, TimersAndDelayedWorkFireInDeadlineOrder) {
    // Scheduled longest first, so where all three fall due together, at 6, the expected order is
    // 3s, 2s, 1s and not shortest first.
    auto t3 = loop().scheduleTimer(3, true, record("3s"));
    auto t2 = loop().scheduleTimer(2, true, record("2s"));
    auto t1 = loop().scheduleTimer(1, true, record("1s"));
    base::DispatchQueue::main().asyncAfter(0.15, [this] { log_.push_back({"after", elapsed()}); });

    double step = GetParam();
    for (double done = 0; done < 6; done += step) advance(step);

    // Equal deadlines keep the order the timers were scheduled in.
    std::vector<Firing> expected = {
        {"after", 0.15}, {"1s", 1}, {"2s", 2}, {"1s", 2}, {"3s", 3}, {"1s", 3},
        {"2s", 4},       {"1s", 4}, {"1s", 5}, {"3s", 6}, {"2s", 6}, {"1s", 6},
    };
    ASSERT_EQ(log_.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log_[i].who, expected[i].who) << "firing " << i;
        EXPECT_NEAR(log_[i].at, expected[i].at, 1e-9) << "firing " << i;
    }
    auto count = [&](const std::string& who) {
        return std::count_if(log_.begin(), log_.end(),
                             [&](const Firing& f) { return f.who == who; });
    };
    EXPECT_EQ(count("3s"), 2);
    EXPECT_EQ(count("2s"), 3);
    EXPECT_EQ(count("1s"), 6);
    EXPECT_EQ(count("after"), 1);
    EXPECT_DOUBLE_EQ(elapsed(), 6);
    // The next dates after 6 on the timers' grids: 7 for the one-second timer, 9 for the
    // three-second one.
    EXPECT_DOUBLE_EQ(t1->fireDate() - start_, 7);
    EXPECT_DOUBLE_EQ(t3->fireDate() - start_, 9);
}

// The steps are exact in binary and divide 6 evenly, into 1, 2, 12 and 48 turns, so the sum in the
// test ends at exactly 6 and rounding cannot add a step.
INSTANTIATE_TEST_SUITE_P(Steps, SixSecondsTest, testing::Values(6.0, 3.0, 0.5, 0.125));

TEST_F(RunLoopTest, EqualDeadlinesRunInSchedulingOrder) {
    loop().post([this] { log_.push_back({"a", elapsed()}); }, 1);
    auto timer = loop().scheduleTimer(1, false, record("timer"));
    loop().post([this] { log_.push_back({"b", elapsed()}); }, 1);
    // Work that a callback makes due now runs after what was already due now.
    loop().post(
        [this] {
            log_.push_back({"c", elapsed()});
            // Posted without delay at time 1, this has the same deadline as d, but d was queued
            // earlier and goes first. The same advance(1) still runs it.
            loop().post([this] { log_.push_back({"from c", elapsed()}); });
        },
        1);
    loop().post([this] { log_.push_back({"d", elapsed()}); }, 1);
    advance(1);
    std::vector<Firing> expected = {{"a", 1}, {"timer", 1}, {"b", 1},
                                    {"c", 1}, {"d", 1},     {"from c", 1}};
    EXPECT_EQ(log_, expected);
}

TEST_F(RunLoopTest, NothingFiresBeforeItsDeadline) {
    auto timer = loop().scheduleTimer(2, false, record("once"));
    advance(1.999);
    EXPECT_TRUE(log_.empty());
    EXPECT_DOUBLE_EQ(loop().nextDeadline() - start_, 2);
    advance(0.001);
    ASSERT_EQ(log_.size(), 1u);
    // A one-shot timer is invalid once it has fired, and with nothing pending nextDeadline() is
    // infinite.
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(std::isinf(loop().nextDeadline()));
}

TEST_F(RunLoopTest, RepeatingTimerThatFellBehindFiresOnceAndKeepsItsGrid) {
    auto timer = loop().scheduleTimer(1, true, record("tick"));
    clock().advance(5.5);  // time passes while the loop does not run
    // The dates 1 to 5 have passed, yet they give a single firing, at 5.5. The next date is 6, a
    // whole step from the start, not 5.5 + 1.
    EXPECT_EQ(loop().drain(), 1);
    EXPECT_DOUBLE_EQ(timer->fireDate() - start_, 6);
    advance(0.5);
    std::vector<Firing> expected = {{"tick", 5.5}, {"tick", 6}};
    EXPECT_EQ(log_, expected);
}

TEST_F(RunLoopTest, TrackingModeServicesOnlyCommonTimers) {
    auto plain = loop().scheduleTimer(1, true, record("default"));
    auto common = loop().scheduleTimer(1, true, record("common"), RunLoopMode::Common);
    // Tracking holds back the timer scheduled without a mode; the posted task at 2.5 still runs.
    loop().setMode(RunLoop::Mode::Tracking);
    loop().post([this] { log_.push_back({"task", elapsed()}); }, 2.5);
    advance(3);
    std::vector<Firing> tracking = {{"common", 1}, {"common", 2}, {"task", 2.5}, {"common", 3}};
    EXPECT_EQ(log_, tracking);

    // Back in Default mode the held-back timer fires once, then keeps its grid.
    log_.clear();
    // Still Tracking up to 3.5. The dates 1, 2 and 3 that the default timer missed then give one
    // firing in drain(), and at 4 it is back on whole seconds.
    advance(0.5);
    loop().setMode(RunLoop::Mode::Default);
    loop().drain();
    advance(0.5);
    std::vector<Firing> after = {{"default", 3.5}, {"default", 4}, {"common", 4}};
    EXPECT_EQ(log_, after);
}

TEST_F(RunLoopTest, TimerInvalidatedInItsOwnCallbackStopsAndLetsGoOfItsCaptures) {
    auto token = std::make_shared<int>(7);
    int fired = 0;
    // The callback holds a copy of token. After the reset below that copy is the last owner, so
    // watch can expire only if invalidating drops the callback, even though the timer handle is
    // still held.
    auto timer = loop().scheduleTimer(1, true, [&fired, token](Timer& t) {
        if (++fired == 3) t.invalidate();
    });
    std::weak_ptr<int> watch = token;
    token.reset();
    advance(10);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(std::isinf(loop().nextDeadline()));
}

TEST_F(RunLoopTest, InvalidatedTimerNeverFires) {
    auto timer = loop().scheduleTimer(1, true, record("tick"));
    advance(1);
    timer->invalidate();
    advance(5);
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(RunLoopTest, DroppedHandleDoesNotStopARepeatingTimer) {
    // The returned handle is thrown away at once; the loop itself keeps the timer going.
    loop().scheduleTimer(1, true, record("tick"));
    advance(3);
    EXPECT_EQ(log_.size(), 3u);
}

TEST_F(RunLoopTest, SetFireDateMovesTheNextFiringAndTheGrid) {
    auto timer = loop().scheduleTimer(1, true, record("tick"));
    // Fire dates are absolute media times, hence the start_. The interval then counts from the new
    // date: 2.5, 3.5, with 4.5 past the end.
    timer->setFireDate(start_ + 2.5);
    advance(4);
    std::vector<Firing> expected = {{"tick", 2.5}, {"tick", 3.5}};
    EXPECT_EQ(log_, expected);

    // Moved from inside its own callback.
    log_.clear();
    auto once = loop().scheduleTimer(1, true, [&](Timer& t) {
        log_.push_back({"moved", elapsed()});
        // The first firing, at 5, sets 5.25, and that must win over the usual next date of 6. The
        // repeat after it, 6.25, lies beyond the advance, which ends at 6.
        if (log_.size() == 1) t.setFireDate(clock().mediaTime() + 0.25);
    });
    // Stopped before time moves on, or its tick at 4.5 would land in the log.
    timer->invalidate();
    advance(2);
    std::vector<Firing> moved = {{"moved", 5}, {"moved", 5.25}};
    EXPECT_EQ(log_, moved);
}

TEST_F(RunLoopTest, DrainRunsWhatIsDueIncludingWhatItMakesDue) {
    int ran = 0;
    loop().post([&] {
        ++ran;
        loop().post([&] { ++ran; });
        loop().post([&] { ++ran; }, 1);
    });
    // Counts the outer task and the one it posts for now; the one delayed by a second stays
    // queued, so the next drain finds nothing.
    EXPECT_EQ(loop().drain(), 2);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(loop().drain(), 0);
}

TEST_F(RunLoopTest, ResetDropsPendingWorkAndInvalidatesTimers) {
    auto timer = loop().scheduleTimer(1, true, record("tick"));
    loop().post([this] { log_.push_back({"task", elapsed()}); });
    loop().reset();
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(std::isinf(loop().nextDeadline()));
    advance(5);
    EXPECT_TRUE(log_.empty());
}

TEST_F(RunLoopTest, RunUntilStopsWhenThePredicateHolds) {
    bool done = false;
    auto timer = loop().scheduleTimer(2, false, [&](Timer&) { done = true; });
    auto later = loop().scheduleTimer(3, false, record("later"));
    // Time jumps to the timer at 2 and stops there: the rest of the timeout is not spent, and the
    // timer at 3 does not fire.
    EXPECT_TRUE(loop().runUntil([&] { return done; }, 10));
    EXPECT_DOUBLE_EQ(elapsed(), 2);
    EXPECT_TRUE(log_.empty());
}

TEST_F(RunLoopTest, RunUntilGivesUpAtTheTimeout) {
    auto later = loop().scheduleTimer(5, false, record("later"));
    // The clock moves to the timeout at 0.2, not on to the timer at 5.
    EXPECT_FALSE(loop().runUntil([] { return false; }, 0.2));
    EXPECT_NEAR(elapsed(), 0.2, 1e-9);
    EXPECT_TRUE(log_.empty());
}

// Results of real threads (processes, network) arrive while manual time stands still.
TEST_F(RunLoopTest, RunUntilWaitsForOtherThreadsWithoutMovingManualTime) {
    std::atomic<bool> arrived{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        RunLoop::main().post([&] { arrived = true; });
    });
    // EXPECT rather than ASSERT, so that join() is reached: destroying a joinable thread ends the
    // program.
    EXPECT_TRUE(loop().runUntil([&] { return arrived.load(); }, 20));
    worker.join();
    EXPECT_DOUBLE_EQ(elapsed(), 0);
}

TEST_F(RunLoopTest, ZeroIntervalTimerFiresOnTheNextTurn) {
    auto timer = loop().scheduleTimer(0, false, record("now"));
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(loop().drain(), 1);
    EXPECT_EQ(log_, (std::vector<Firing>{{"now", 0}}));
}

TEST_F(RunLoopTest, TimersScheduledFromAnotherThreadFireInOrder) {
    base::TimerHandle timer;
    std::thread([&] {
        timer = RunLoop::main().scheduleTimer(0.5, false, record("remote"));
    }).join();
    // The join above means that remote is queued first; local still runs first because its
    // deadline is earlier.
    loop().post([this] { log_.push_back({"local", elapsed()}); }, 0.25);
    advance(1);
    EXPECT_EQ(log_, (std::vector<Firing>{{"local", 0.25}, {"remote", 0.5}}));
}

TEST_F(RunLoopTest, RunWithManualClockJumpsToDeadlinesUntilStopped) {
    auto timer = loop().scheduleTimer(1, true, [&](Timer&) {
        log_.push_back({"tick", elapsed()});
        // The timer repeats, so without this stop run() would have no reason to return.
        if (log_.size() == 4) loop().stop();
    });
    loop().run();
    EXPECT_EQ(log_.size(), 4u);
    EXPECT_DOUBLE_EQ(elapsed(), 4);
}

TEST_F(RunLoopTest, MainThreadIsTheTestThread) {
    EXPECT_TRUE(loop().isMainThread());
    bool other = true;
    std::thread([&] { other = RunLoop::main().isMainThread(); }).join();
    EXPECT_FALSE(other);
}

// Turn observers hear once after each batch of work, never while nothing ran, and not after
// they are removed; an observer's own scheduling is seen by the loop.
TEST_F(RunLoopTest, TurnObserversRunAfterWorkAndNeverWhileIdle) {
    int turns = 0;
    std::vector<double> seenAt;
    auto token = loop().addTurnObserver([&] {
        ++turns;
        seenAt.push_back(elapsed());
    });
    EXPECT_EQ(loop().drain(), 0);
    advance(5);  // nothing scheduled: nothing ran, nobody told
    EXPECT_EQ(turns, 0);

    loop().post([] {});
    loop().post([] {});
    EXPECT_EQ(loop().drain(), 2);
    EXPECT_EQ(turns, 1);  // one batch, one call

    auto timer = loop().scheduleTimer(1, false, record("timer"));
    advance(2);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(log_.size(), 1u);

    // In run(), after each deadline's work: an observer that stops the loop after its second call.
    turns = 0;
    seenAt.clear();
    auto tick = loop().scheduleTimer(0.5, true, record("tick"));
    // Reads the count the first observer has just raised, so it depends on observers being called
    // in the order they were added. Called first, it would see 1 after the second batch and let a
    // third one run.
    auto stopper = loop().addTurnObserver([&] {
        if (turns == 2) loop().stop();
    });
    const double started = elapsed();
    loop().run();
    ASSERT_EQ(seenAt.size(), 2u);
    EXPECT_DOUBLE_EQ(seenAt[0] - started, 0.5);
    EXPECT_DOUBLE_EQ(seenAt[1] - started, 1.0);
    tick->invalidate();
    loop().removeTurnObserver(stopper);

    loop().removeTurnObserver(token);
    loop().post([] {});
    loop().drain();
    EXPECT_EQ(turns, 2);
}

// The real clock: another thread's post must wake a sleeping loop.
class RealRunLoopTest : public testing::Test {
  protected:
    void SetUp() override {
        base::setClock(std::make_shared<base::RealClock>());
        RunLoop::main().reset();
    }
    // RealTimerFiresWhileRunning leaves a repeating timer that refers to a local counter; the
    // reset drops it before the loop can run again.
    void TearDown() override { RunLoop::main().reset(); }
};

TEST_F(RealRunLoopTest, PostFromAnotherThreadWakesTheLoop) {
    std::atomic<bool> ran{false};
    std::thread::id ranOn;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        RunLoop::main().post([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    });
    // The 30 seconds are an upper bound; the post should wake the loop after some 20 ms. The task
    // then runs on this thread, not on the one that posted it.
    bool done = RunLoop::main().runUntil([&] { return ran.load(); }, 30);
    poster.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(RealRunLoopTest, StopFromAnotherThreadEndsRun) {
    std::atomic<int> before{0};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        RunLoop::main().post([&] { ++before; });
        RunLoop::main().stop();
    });
    RunLoop::main().run();  // returns only when stopped
    stopper.join();
    // stop() may end run() before the posted task had its turn. Draining then runs it, and does
    // nothing if it already ran, so the count is 1 either way.
    RunLoop::main().drain();
    EXPECT_EQ(before.load(), 1);
}

TEST_F(RealRunLoopTest, RealTimerFiresWhileRunning) {
    int fired = 0;
    auto timer = RunLoop::main().scheduleTimer(0.01, true, [&](Timer&) { ++fired; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired >= 3; }, 30));
    double before = base::mediaTime();
    RunLoop::main().runFor(0.02);
    // A lower bound alone, since a busy machine may take longer.
    EXPECT_GE(base::mediaTime() - before, 0.02);
}

}  // namespace
