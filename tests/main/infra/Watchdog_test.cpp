#include "main/infra/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "main/infra/Diag.h"
#include "main/infra/Log.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "tests/main/infra/InfraFixture.h"

namespace {

using infra_test::InfraTest;
using infra_test::logMessages;
using infra_test::matchesShape;
using infra_test::readFile;
using tessaline::Diag;
using tessaline::Log;
using tessaline::Watchdog;
using tessaline::WatchdogJudge;
using tessaline::WatchdogTiming;

// The watchdog guards a real thread: these tests run the main loop on real time and block
// the test's (main) thread on purpose.
class WatchdogTest : public InfraTest {
  protected:
    void SetUp() override {
        InfraTest::SetUp();
        base::setClock(std::make_shared<base::RealClock>());
        Log::reset();
    }
    void answer(double seconds) { base::RunLoop::main().runFor(seconds); }
    void block(double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    std::vector<std::string> linesStartingWith(const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& m : logMessages(Log::url().value()))
            if (m.starts_with(prefix)) found.push_back(m);
        return found;
    }
};

// Short timings with the same shape as the real ones (ping, stuck threshold, re-arm).
WatchdogTiming quick() {
    WatchdogTiming t;
    t.interval = 0.05;
    t.stuckAfter = 0.5;
    t.rearmBelow = 0.3;
    return t;
}

// The rules, followed ping by ping on explicit times with the real timings: 1 s pings, a stuck
// line past 3 s of lag, re-armed by an answer.
TEST(WatchdogJudgeTest, OneStuckLinePerStallAndAnotherOnlyAfterAnAnswer) {
    struct Ping {
        bool answered;
        double at;
        bool reportStuck;
        double lag;
    };
    const Ping pings[] = {
        {true, 1, false, 0},  {false, 2, false, 1},  {false, 3, false, 2},
        {false, 4, false, 3},  // exactly 3 s is not yet stuck
        {false, 5, true, 4},  {false, 6, false, 5},  {false, 9, false, 8},
        {true, 10, false, 0}, {false, 11, false, 1}, {false, 14.5, true, 4.5},
    };
    WatchdogJudge judge(WatchdogTiming{}, 0);
    for (const Ping& p : pings) {
        const auto v = judge.judge(p.answered, p.at, false);
        EXPECT_EQ(v.reportStuck, p.reportStuck) << "ping at " << p.at;
        EXPECT_DOUBLE_EQ(v.lag, p.lag) << "ping at " << p.at;
        EXPECT_FALSE(v.markFine);
    }
    EXPECT_EQ(WatchdogJudge::stuckLine(4.5, "panel: show"),
              "!!! WATCHDOG: main thread stuck 4s at step: panel: show");
}

// The lag counts from the last answer seen: a stall that begins between two pings is measured
// from the earlier answer, and no ping of its own resets it.
TEST(WatchdogJudgeTest, LagCountsFromTheLastAnswerSeen) {
    WatchdogJudge judge(WatchdogTiming{}, 100);
    EXPECT_DOUBLE_EQ(judge.judge(false, 101, false).lag, 1);
    EXPECT_DOUBLE_EQ(judge.judge(false, 102.5, false).lag, 2.5);
    EXPECT_TRUE(judge.judge(false, 103.5, false).reportStuck);
}

TEST(WatchdogJudgeTest, FineProbeMarksSlowPingsAndWantsOneStackPerStall) {
    struct Ping {
        bool answered;
        double at;
        bool fine;
        bool markFine;
        bool stackWanted;
    };
    const Ping pings[] = {
        {true, 0.05, true, false, false},
        {false, 0.10, true, false, false},  // 0.05 s: not slow
        {false, 0.20, true, true, false},   // 0.15 s: slow, too short for a stack
        {false, 0.35, true, true, true},    // 0.30 s: a stack (taken below)
        {false, 0.40, true, true, false},   // the same stall: no second stack
        {true, 0.45, true, false, false},
        {false, 0.80, true, true, true},  // a new stall: a stack again
        {true, 0.85, true, false, false},
        {false, 1.20, false, false, false},  // no probe: nothing marked
    };
    WatchdogJudge judge(WatchdogTiming{}, 0);
    for (const Ping& p : pings) {
        const auto v = judge.judge(p.answered, p.at, p.fine);
        EXPECT_EQ(v.markFine, p.markFine) << "ping at " << p.at;
        EXPECT_EQ(v.stackWanted, p.stackWanted) << "ping at " << p.at;
        if (v.stackWanted) judge.stackTaken();
    }
}

// The thread itself, on real time (briefly): a blocked main thread gets its stuck line.
TEST_F(WatchdogTest, ABlockedMainThreadIsReportedOnce) {
    WatchdogTiming timing = quick();
    timing.stuckAfter = 0.4;
    Watchdog watchdog(timing);
    watchdog.start();
    answer(0.2);
    EXPECT_TRUE(linesStartingWith("!!! WATCHDOG").empty());

    Diag::step("panel: show");
    block(0.8);
    answer(0.3);
    Diag::step("idle (after tests)");
    auto lines = linesStartingWith("!!! WATCHDOG");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(matchesShape(lines[0], "!!! WATCHDOG: main thread stuck #s at step: panel: show"))
        << lines[0];
}

TEST_F(WatchdogTest, FineProbeRecordsTheWorstLagPerStep) {
    WatchdogTiming timing = quick();
    timing.stuckAfter = 10;
    Watchdog watchdog(timing);
    watchdog.start();
    watchdog.startFineProbe();
    answer(0.2);
    Diag::step("panel: show");
    block(0.45);
    Diag::step("idle (after panel)");
    answer(0.2);
    Diag::step("metal: encode");
    block(0.22);
    Diag::step("idle (after metal frame)");
    answer(0.2);

    const auto marks = watchdog.fineMarks();
    ASSERT_TRUE(marks.count("panel: show"));
    EXPECT_GT(marks.at("panel: show"), 0.3);
    EXPECT_LT(marks.at("panel: show"), 1.0);
    const std::string summary = watchdog.endFineProbe();
    // Worst first. On a busy machine an idle step can lag past the threshold as well: it is
    // then listed too, which is right.
    std::vector<std::string> entries;
    for (std::size_t at = 0; at <= summary.size();) {
        const std::size_t end = std::min(summary.find(", ", at), summary.size());
        entries.push_back(summary.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_GE(entries.size(), 2u) << summary;
    EXPECT_TRUE(matchesShape(entries[0], "panel: show #ms")) << summary;
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& e) { return matchesShape(e, "metal: encode #ms"); }),
              1)
        << summary;
    EXPECT_EQ(watchdog.endFineProbe(), "");
    // Without a developer directory no stacks are taken.
    EXPECT_TRUE(linesStartingWith("stall:").empty());
}

TEST_F(WatchdogTest, DeveloperBuildSavesOneStackPerStallAndEightPerProbe) {
    const auto dev = home() / "dev";
    std::filesystem::create_directories(dev);
    base::Bundle::main().info.set("QVDebugLogDir", dev.string());
    Log::reloadForTesting();
    Log::reset();
    Diag::installStackSampler();

    WatchdogTiming timing = quick();
    timing.stuckAfter = 10;
    Watchdog watchdog(timing);
    watchdog.start();
    watchdog.startFineProbe();
    answer(0.2);
    for (int i = 0; i < 9; ++i) {
        Diag::step("panel: show");
        block(0.4);
        Diag::step("idle (after panel)");
        answer(0.15);
    }
    // The blocked step is listed; on a busy machine an idle step can lag longer still and
    // come first, which is right.
    const std::string summary = watchdog.endFineProbe();
    EXPECT_TRUE(summary.starts_with("panel: show ") ||
                summary.find(", panel: show ") != std::string::npos)
        << summary;

    const std::string stacks = readFile(dev / "stall-stacks.txt");
    std::size_t blocks = 0;
    for (std::size_t at = stacks.find("=== "); at != std::string::npos;
         at = stacks.find("\n=== ", at + 1)) {
        ++blocks;
    }
    EXPECT_EQ(blocks, 8u) << stacks.substr(0, 2000);
    const std::string header = stacks.substr(0, stacks.find('\n'));
    EXPECT_TRUE(matchesShape(header, "=== #-#-# #:#:# +# stall #+ ms at step: panel: show"))
        << header;
    EXPECT_TRUE(stacks.ends_with("\n\n"));
    const auto saved = linesStartingWith("stall: main thread stack saved (");
    ASSERT_EQ(saved.size(), 8u);
    EXPECT_TRUE(
        matchesShape(saved[0], "stall: main thread stack saved (# frames) -> stall-stacks.txt"))
        << saved[0];
}

TEST(FineSummaryTest, WorstFirstAtMostEight) {
    EXPECT_EQ(Watchdog::summary({}), "");
    EXPECT_EQ(Watchdog::summary({{"metal: encode", 0.1309}, {"panel: show", 0.4129}}),
              "panel: show 412ms, metal: encode 130ms");
    std::map<std::string, double> nine;
    for (int i = 1; i <= 9; ++i) nine["step " + std::to_string(i)] = 0.1 * i + 0.0005;
    EXPECT_EQ(Watchdog::summary(nine),
              "step 9 900ms, step 8 800ms, step 7 700ms, step 6 600ms, step 5 500ms, "
              "step 4 400ms, step 3 300ms, step 2 200ms");
}

}  // namespace
