/*
 * Checks how a launch judges the log left by the run before it, and how log lines are stamped,
 * escaped, placed and rotated. Log::reset plays the launch: it moves the old log aside to the
 * previous file and opens a new one, which begins with the verdict if there is one. Two resets in
 * a row therefore act as two runs that share the same files. The verdict table feeds plain strings
 * to the judging function, while the fixture tests go through files under the fixture's home.
 * Crash marks are put into the file from outside Log, because the real ones bypass it too.
 */
#include "main/infra/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string>

#include "main/infra/Diag.h"
#include "platform/base/Bundle.h"
#include "platform/base/SystemLog.h"
#include "tests/main/infra/InfraFixture.h"
#include "tests/support/HostileFiles.h"

namespace {

using infra_test::InfraTest;
using infra_test::logMessages;
using infra_test::readFile;
using infra_test::readLines;
using infra_test::writeFile;
using tessaline::Diag;
using tessaline::Log;

// Has the layout that Log::dateText gives, plus one space. A quit mark counts behind this prefix
// as well as at the very start of a line.
const std::string kStamp = "2025-03-01 14:05:09 +0000 ";

// The raw mark the crash handler writes, with this platform's signal number.
std::string crashMark(int signo, const std::string& step) {
    // Builds exactly two digits by hand, so 11 gives "11" and 6 gives "06". This holds for signal
    // numbers 0 to 99 only.
    std::string digits = {static_cast<char>('0' + signo / 10), static_cast<char>('0' + signo % 10)};
    return "!!! CRASH signal " + digits + " at step: " + step;
}

struct VerdictCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    std::string previous;
    // No value means that the launch has nothing to report.
    std::optional<std::string> verdict;
};

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, JudgesThePreviousRun) {
    EXPECT_EQ(Log::verdict(GetParam().previous), GetParam().verdict);
}

// Carries no stamp, since the mark is written raw. A verdict that quotes it has a stamp and other
// words in front, which is how the two are told apart.
const std::string kSegv = crashMark(SIGSEGV, "zones: refresh geometry");
// The last line follows this text whole, with its own stamp kept.
const std::string kNoQuit =
    "previous run ended without a quit mark (killed or crashed); last line: ";

// The cases fix the order of the rules. A raw crash mark wins even if an orderly quit follows it;
// without one, the last line decides, and whatever is not a quit mark counts as a killed run. A
// log with no text in it gives no verdict.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerdictTest,
    ::testing::Values(
        VerdictCase{"QuitNormal", kStamp + "engine: ready\n" + kStamp + "quit: normal\n", {}},
        VerdictCase{"QuitBySigterm",
                    kStamp + "engine: ready\nquit: SIGTERM (restart or quit from outside)\n",
                    {}},
        VerdictCase{"OrdinaryLastLine", kStamp + "quit: normal\n" + kStamp + "engine: ready\n",
                    kNoQuit + kStamp + "engine: ready"},
        VerdictCase{"CrashMark", kStamp + "engine: ready\n" + kSegv + "\n",
                    "previous run CRASHED: " + kSegv},
        VerdictCase{"CrashBeforeLaterLines",
                    kSegv + "\n" + kStamp + "engine: ready\n" + kStamp + "quit: normal\n",
                    "previous run CRASHED: " + kSegv},
        VerdictCase{"Empty", "", {}}, VerdictCase{"OnlyLineFeeds", "\n\n\n", {}},
        // The verdict on an earlier crash mentions the mark but is not one.
        VerdictCase{"EarlierVerdictThenQuit",
                    kStamp + "previous run CRASHED: " + kSegv + "\n" + kStamp + "quit: normal\n",
                    {}},
        VerdictCase{"EarlierVerdictThenKill",
                    kStamp + "previous run CRASHED: " + kSegv + "\n" + kStamp + "engine: ready\n",
                    kNoQuit + kStamp + "engine: ready"},
        // Outside text that merely contains "quit:" is no quit mark.
        VerdictCase{"QuitInsideOutsideText", kStamp + "menu: front app 'quit: now'\n",
                    kNoQuit + kStamp + "menu: front app 'quit: now'"}),
    [](const ::testing::TestParamInfo<VerdictCase>& c) { return std::string(c.param.name); });

class RunLogTest : public InfraTest {};

TEST_F(RunLogTest, LinesCarryTheUtcStamp) {
    // The argument is in seconds since 1970 in UTC: 1740787200 is midnight on 1 March 2025, and
    // the remaining 50709 seconds are 14:05:09.
    EXPECT_EQ(Log::dateText(1740837909), "2025-03-01 14:05:09 +0000");
    Log::reset();
    Log::write("engine: ready");
    // The manual clock's wall time.
    EXPECT_EQ(readFile(logFile()), "2025-06-15 15:06:40 +0000 engine: ready\n");
}

TEST_F(RunLogTest, CrashThenCleanQuitThenThirdLaunchReportsNoCrash) {
    // First run: the crash handler's raw mark is the last thing in the file.
    Log::reset();
    Log::write("engine: ready");
    // Rewrites the file with the mark added at its end, going around Log so that the mark gets
    // neither stamp nor escaping.
    writeFile(logFile(), readFile(logFile()) + kSegv + "\n");

    // Second launch reports the crash, then quits in order.
    Log::reset();
    // logMessages gives the lines without their stamps, while readLines keeps them.
    EXPECT_EQ(logMessages(logFile()), std::vector<std::string>{"previous run CRASHED: " + kSegv});
    EXPECT_EQ(readLines(previousFile()).back(), kSegv);
    // This run's log now holds the quoted crash mark and then the quit. The quotation must not
    // count as a second crash, or the same crash would be reported at launch after launch.
    Log::write("quit: normal");

    // Third launch: nothing to report.
    Log::reset();
    // Log::reset writes no line of its own, so without a verdict the new file stays empty.
    EXPECT_EQ(readFile(logFile()), "");
    EXPECT_EQ(logMessages(previousFile()).back(), "quit: normal");
}

TEST_F(RunLogTest, KilledRunIsReportedWithItsLastLine) {
    Log::reset();
    Log::write("user idle — bar slows down");
    // Taken with its stamp, because the verdict quotes the line as it stands in the file.
    const std::string last = readLines(logFile()).back();
    Log::reset();
    EXPECT_EQ(logMessages(logFile()), std::vector<std::string>{kNoQuit + last});
}

TEST_F(RunLogTest, OutsideTextCannotForgeMarks) {
    Log::reset();
    // Written raw, these line breaks would put the crash mark at the start of a line, where it
    // counts as real. Log::write turns them into visible \r and \n, so one call stays one line and
    // the next launch sees an ordinary last line.
    Log::write("menu: owner \"Evil\r\n" + kSegv + "\nquit: normal\"");
    const auto lines = readLines(logFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Evil\\r\\n!!! CRASH"), std::string::npos) << lines[0];
    Log::reset();
    EXPECT_EQ(logMessages(logFile()), std::vector<std::string>{kNoQuit + lines[0]});
}

TEST_F(RunLogTest, WithoutDeveloperDirectoryTheLogLivesInTheLibrary) {
    struct Case {
        std::optional<base::Value> value;
        bool developer;
    };
    const std::string dev = (home() / "dev").string();
    // A missing key, the literal __DEBUG_LOG_DIR__ and a value that is not a string leave the log
    // in the library folder; a real path moves it.
    for (const auto& c : {Case{{}, false}, Case{base::Value(""), false},
                          Case{base::Value("__DEBUG_LOG_DIR__"), false},
                          Case{base::Value(42), false}, Case{base::Value(dev), true}}) {
        // Cleared on each turn so that the value of the case before cannot carry over. Log must
        // then be reloaded to take up the change.
        base::Bundle::main().info = {};
        if (c.value) base::Bundle::main().info.set("QVDebugLogDir", *c.value);
        Log::reloadForTesting();
        if (c.developer) {
            EXPECT_EQ(Log::devDir(), std::filesystem::path(dev));
            EXPECT_EQ(Log::url(), std::filesystem::path(dev) / "runtime.log");
        } else {
            EXPECT_EQ(Log::devDir(), std::nullopt);
            EXPECT_EQ(Log::url(), logFile());
            EXPECT_TRUE(std::filesystem::is_directory(logFolder()));
        }
    }
}

// Neither the reset nor the write may create the named directory, and neither may throw.
TEST_F(RunLogTest, MissingDeveloperDirectoryFailsQuietly) {
    const auto dev = home() / "no-such-dir";
    base::Bundle::main().info.set("QVDebugLogDir", dev.string());
    Log::reloadForTesting();
    Log::reset();
    Log::write("engine: ready");
    EXPECT_FALSE(std::filesystem::exists(dev));
}

struct RotationCase {
    unsigned long long size;
    bool rotates;
};

class RotationTest : public InfraTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationTest, TheFourHundredthLineChecksTheSize) {
    Log::reset();
    // Writes 399 lines, so that the next call is the four hundredth.
    for (int i = 1; i < 400; ++i) Log::write("filler " + std::to_string(i));
    const auto size = std::filesystem::file_size(logFile());
    // The sizes are unsigned, so a log already past the target would make the subtraction below
    // wrap round to a huge count.
    ASSERT_LT(size, GetParam().size);
    {
        // Fills the file up without Log counting a line. From 12,000 bytes to 3,000,001 that takes
        // 2,988,000 letters and one line feed.
        std::ofstream out(logFile(), std::ios::binary | std::ios::app);
        out << std::string(GetParam().size - size - 1, 'x') << '\n';
    }
    ASSERT_EQ(std::filesystem::file_size(logFile()), GetParam().size);

    Log::write("line 400");
    const auto messages = logMessages(logFile());
    if (GetParam().rotates) {
        EXPECT_EQ(messages, std::vector<std::string>{"line 400"});
        EXPECT_EQ(std::filesystem::file_size(previousFile()), GetParam().size);
        // The crash descriptor follows the log to the new file.
        ASSERT_GE(Diag::descriptor(), 0);
        // A descriptor still open on the old file would put a later crash mark into the previous
        // log, where the next launch does not look.
        ASSERT_EQ(::write(Diag::descriptor(), "raw\n", 4), 4);
        EXPECT_EQ(readLines(logFile()).back(), "raw");
    } else {
        EXPECT_EQ(messages.back(), "line 400");
        EXPECT_EQ(messages.size(), 401u);
        EXPECT_FALSE(std::filesystem::exists(previousFile()));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RotationTest,
                         ::testing::Values(RotationCase{3'000'001, true},
                                           RotationCase{3'000'000, false}),
                         [](const ::testing::TestParamInfo<RotationCase>& c) {
                             return std::to_string(c.param.size) + "Bytes";
                         });

// Whatever a user or another program left as the run log, the next launch says in one line why
// it could not judge the previous run, and the new run log works.
class PlantedRunLogTest : public InfraTest,
                          public ::testing::WithParamInterface<hostile::Planted> {};

TEST_P(PlantedRunLogTest, TheLaunchSaysInOneLineWhyThePreviousRunLogWasNotRead) {
    // Planted before the first reset, so the launch finds it where the run log belongs.
    ASSERT_TRUE(hostile::plant(GetParam(), logFile()));
    Log::reset();
    const auto messages = logMessages(logFile());
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves open
    // what follows the refusal.
    EXPECT_EQ(
        messages[0].rfind("previous run log not read: cannot read " + previousFile().string() +
                              ": " + hostile::plantedRefusal(GetParam()),
                          0),
        0u)
        << messages[0];
    EXPECT_TRUE(hostile::stillPlanted(GetParam(), previousFile())) << "moved aside, untouched";
    Log::write("engine: ready");
    EXPECT_EQ(logMessages(logFile()).back(), "engine: ready");
}

INSTANTIATE_TEST_SUITE_P(Planted, PlantedRunLogTest, ::testing::ValuesIn(hostile::kEveryPlanted),
                         [](const ::testing::TestParamInfo<hostile::Planted>& c) {
                             return hostile::plantedName(c.param);
                         });

TEST_F(RunLogTest, LinesOfTheLayersBelowWaitForTheRunLogAndFollowTheVerdict) {
    Log::reset();
    writeFile(logFile(), readFile(logFile()) + kSegv + "\n");
    // The next process: its settings store loads before its launch opens the run log.
    base::resetNoticesForTesting();
    // With the notices reset, this line has no run log to go to and is held. The next Log::reset
    // writes the verdict first and then the held line, with its line feed escaped; later notices
    // go straight to the log.
    base::notice("defaults: damaged settings\nkept aside");
    EXPECT_EQ(readLines(logFile()).back(), kSegv) << "not in the previous run's file";
    Log::reset();
    base::notice("defaults: cannot save");
    EXPECT_EQ(logMessages(logFile()),
              (std::vector<std::string>{"previous run CRASHED: " + kSegv,
                                        "defaults: damaged settings\\nkept aside",
                                        "defaults: cannot save"}));
}

}  // namespace
