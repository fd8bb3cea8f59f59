/*
 * Checks the marks that crashes, quits and stalls leave in the run log. The fatal cases run in a
 * child program, because a signal that ends the process would end the tests too. startChild()
 * gives the child the test's home, and once waitChild() has its status the log it wrote can be
 * read here. Log::reset() in the test then plays the next launch, which reports a crash it finds.
 * StepTest alone calls Diag within this process.
 */
#include "main/infra/Diag.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "main/infra/Log.h"
#include "tests/main/infra/InfraFixture.h"

// POSIX leaves it to the program to declare this null-terminated list of the environment.
extern char** environ;

namespace {

using infra_test::InfraTest;
using infra_test::logMessages;
using infra_test::matchesShape;
using infra_test::readFile;
using tessaline::Diag;
using tessaline::Log;

// Runs the infra child with TESSALINE_HOME set to `home`; returns its pid.
pid_t startChild(const std::filesystem::path& home, std::vector<std::string> args) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // An inherited TESSALINE_HOME is left out, so the child sees a single entry, the one added
        // below.
        if (!std::string_view(*e).starts_with("TESSALINE_HOME=")) env.emplace_back(*e);
    }
    env.push_back("TESSALINE_HOME=" + home.string());
    // By convention the first argument is the program's own path.
    args.insert(args.begin(), INFRA_CHILD);
    // These pointers refer into args and env, so neither vector may change from here until the
    // child is started. Both arrays must end with a null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno; any value but 0 means there is
    // no child.
    if (posix_spawn(&pid, INFRA_CHILD, nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

int waitChild(pid_t pid) {
    int status = 0;
    // A signal to the tests can interrupt the wait before the child has ended; only then is it
    // repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Formats a number from 0 to 99 the way the crash mark does, with a leading zero: 6 gives 06 and
// 11 gives 11.
std::string twoDigits(int signo) {
    return {static_cast<char>('0' + signo / 10), static_cast<char>('0' + signo % 10)};
}

class CrashTest : public InfraTest {};

TEST_F(CrashTest, AbortLeavesTheMarkAndStillDiesBySigabrt) {
    const int status = waitChild(startChild(home(), {"abort"}));
    // The child must still die by the signal after writing the mark; a handler that exited by
    // itself would give a normal exit status.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const std::string log = readFile(logFile());
    const std::string mark = "!!! CRASH signal " + twoDigits(SIGABRT) + " at step: metal: encode\n";
    // Without this the unsigned subtraction below would wrap around on a log shorter than the
    // mark.
    ASSERT_GE(log.size(), mark.size());
    EXPECT_EQ(log.substr(log.size() - mark.size()), mark) << log;

    // The next launch reports it.
    Log::reset();
    EXPECT_EQ(logMessages(logFile()),
              std::vector<std::string>{"previous run CRASHED: " + mark.substr(0, mark.size() - 1)});
}

TEST_F(CrashTest, EveryCrashSignalIsMarkedWithItsNumber) {
    // The children share one home, so each launch after the first finds the mark of the one
    // before. The second log, for instance, holds the report of the SIGSEGV crash and then its own
    // SIGBUS mark, and nothing older.
    std::string previous;
    for (int signo : {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT, SIGFPE}) {
        SCOPED_TRACE(signo);
        const int status = waitChild(
            startChild(home(), {"signal", std::to_string(signo), "zones: refresh geometry"}));
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signo);
        const std::string mark =
            "!!! CRASH signal " + twoDigits(signo) + " at step: zones: refresh geometry";
        // Each launch first reports the crash before it, then crashes itself.
        std::vector<std::string> expected;
        if (!previous.empty()) expected.push_back("previous run CRASHED: " + previous);
        expected.push_back(mark);
        EXPECT_EQ(logMessages(logFile()), expected);
        EXPECT_TRUE(readFile(logFile()).ends_with(mark + "\n"));
        previous = mark;
    }
}

TEST_F(CrashTest, LongStepIsCutToTheCrumb) {
    std::string step(200, 's');
    // A repeating alphabet instead of one letter, so a cut that kept the wrong part would show.
    for (std::size_t i = 0; i < step.size(); ++i) step[i] = static_cast<char>('a' + i % 26);
    const int status = waitChild(startChild(home(), {"signal", std::to_string(SIGSEGV), step}));
    ASSERT_TRUE(WIFSIGNALED(status));
    // Of the 200 bytes the first 127 remain. The mark is the whole log, so the line feed still
    // follows the cut name.
    EXPECT_EQ(readFile(logFile()),
              "!!! CRASH signal " + twoDigits(SIGSEGV) + " at step: " + step.substr(0, 127) + "\n");
}

TEST_F(CrashTest, SigtermWritesTheQuitMarkAndTheNextLaunchIsQuiet) {
    const pid_t pid = startChild(home(), {"wait"});
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The signal may be sent only once the child says it is ready; an earlier one could arrive
    // before its handling is set up.
    while (readFile(logFile()).find("child: ready") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const int status = waitChild(pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    const std::string log = readFile(logFile());
    EXPECT_TRUE(log.ends_with("child: ready\nquit: SIGTERM (restart or quit from outside)\n"))
        << log;

    // A log that ends in a quit mark is no crash, so the next launch starts with an empty log.
    Log::reset();
    EXPECT_EQ(readFile(logFile()), "");
}

TEST_F(CrashTest, BlockedMainThreadGivesExactlyOneWatchdogLine) {
    const int status = waitChild(startChild(home(), {"stall", "5"}));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The watchdog line is counted because the stall lasts beyond the 3 s limit, and further
    // checks during it must not repeat the line.
    int stuck = 0;
    for (const auto& message : logMessages(logFile())) {
        if (message.starts_with("!!! WATCHDOG")) {
            ++stuck;
            // Written at the first check past 3 s: 3 s, or a little more on a loaded machine.
            EXPECT_TRUE(matchesShape(
                message, "!!! WATCHDOG: main thread stuck #s at step: zones: refresh geometry"))
                << message;
        }
    }
    EXPECT_EQ(stuck, 1) << readFile(logFile());
    // The stall is reported but not fatal: the child recovers and quits in the normal way.
    EXPECT_EQ(logMessages(logFile()).back(), "quit: normal");
}

TEST(StepTest, KeepsAtMost127BytesAndEndsAtTheNewName) {
    static const std::string longName = [] {
        std::string s(200, 'x');
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('A' + i % 26);
        return s;
    }();
    Diag::step(longName.c_str());
    EXPECT_EQ(Diag::crumb(), longName.substr(0, 127));
    // A short name after a long one: none of the 127 earlier bytes may show behind its 18.
    Diag::step("idle (after zones)");
    EXPECT_EQ(Diag::crumb(), "idle (after zones)");
    Diag::step("");
    EXPECT_EQ(Diag::crumb(), "");
}

}  // namespace
