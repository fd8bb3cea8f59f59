#include "main/infra/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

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

TEST_F(WatchdogTest, OneLinePerBlockAndANewOneOnlyAfterAnAnswer) {
    Watchdog watchdog(quick());
    watchdog.start();
    answer(0.3);
    EXPECT_TRUE(linesStartingWith("!!! WATCHDOG").empty());

    Diag::step("panel: show");
    block(1.5);
    answer(0.5);
    auto lines = linesStartingWith("!!! WATCHDOG");
    ASSERT_EQ(lines.size(), 1u);
    // The lag in whole seconds: under a second here, more only on a badly loaded machine.
    EXPECT_TRUE(matchesShape(lines[0], "!!! WATCHDOG: main thread stuck #s at step: panel: show"))
        << lines[0];

    Diag::step("geometry: redraw");
    block(1.5);
    answer(0.5);
    Diag::step("idle (after tests)");
    lines = linesStartingWith("!!! WATCHDOG");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(
        matchesShape(lines[1], "!!! WATCHDOG: main thread stuck #s at step: geometry: redraw"))
        << lines[1];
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
    EXPECT_TRUE(matchesShape(summary, "panel: show #ms, metal: encode #ms")) << summary;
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
    const std::string summary = watchdog.endFineProbe();
    EXPECT_TRUE(summary.starts_with("panel: show ")) << summary;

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
