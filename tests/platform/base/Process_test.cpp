/*
 * Runs real child processes, mostly small shell scripts, and checks how their output, exit status
 * and start failures come back. A Process hands its lines and then its exit to callbacks on the
 * main run loop, so a test has to run that loop, through waitForExit or runUntil, before it looks
 * at what the fixture collected. The cases after the fixture's own cover the calls that block for
 * a child's output, the one that replaces the current process, and the one that takes a variable
 * out of the environment.
 */
#include "platform/base/Process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "tests/support/TestSupport.h"

namespace {

using base::Process;
using base::ProcessExit;
using base::ProcessOptions;

// With -c, the word after the script becomes $0, so the filler "sh" makes args start at $1. For
// example, shell(s, {"x"}) runs /bin/sh with -c, s, sh, x, and the script sees x as $1.
ProcessOptions shell(const std::string& script, std::vector<std::string> args = {}) {
    ProcessOptions options;
    options.executable = "/bin/sh";
    options.arguments = {"-c", script, "sh"};
    options.arguments.insert(options.arguments.end(), args.begin(), args.end());
    return options;
}

// Collects what a child delivers, checking every callback arrives on the main thread.
class ProcessTest : public testing_support::ManualTimeTest {
  protected:
    std::unique_ptr<Process> launch(ProcessOptions options) {
        // The callbacks are set before start() and point into the fixture, so the returned process
        // must not outlive the test.
        auto process = std::make_unique<Process>(std::move(options));
        process->onLine = [this](const std::string& line) {
            // Once set the flag stays set, so a single stray call among thousands still fails the
            // test in TearDown.
            offMain_ |= !base::RunLoop::main().isMainThread();
            events.push_back("out:" + line);
            lines.push_back(line);
        };
        process->onErrorLine = [this](const std::string& line) { events.push_back("err:" + line); };
        process->onExit = [this](ProcessExit e) {
            offMain_ |= !base::RunLoop::main().isMainThread();
            events.push_back("exit");
            exit = e;
            ++exits;
        };
        const auto status = process->start();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(status) << status.error();
        return process;
    }

    // Gives false if no exit came in time. It looks at a running count, so a test that launches a
    // second child must set exits back to 0 first, or this returns at once.
    bool waitForExit(double seconds = 20) {
        return base::RunLoop::main().runUntil([this] { return exits > 0; }, seconds);
    }

    void TearDown() override {
        EXPECT_FALSE(offMain_) << "a callback ran off the main thread";
        // The override hides the base version, whose own clean-up has to be called by hand.
        ManualTimeTest::TearDown();
    }

    std::vector<std::string> lines;
    // Holds output, error lines and the exit in one sequence, which is what lets a test check the
    // order between them.
    std::vector<std::string> events;
    ProcessExit exit;
    int exits = 0;

  private:
    bool offMain_ = false;
};

TEST_F(ProcessTest, LinesArriveOnTheMainQueueInOrderAndExitComesLast) {
    // Two newlines in a row must give an empty line, and "three", which has no newline, must still
    // be delivered when the output ends.
    auto p = launch(shell("printf 'one\\ntwo\\n\\nthree'; exit 3"));
    EXPECT_TRUE(lines.empty());  // nothing is delivered until the main loop runs
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(events,
              (std::vector<std::string>{"out:one", "out:two", "out:", "out:three", "exit"}));
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.status, 3);
    EXPECT_FALSE(p->running());
}

TEST_F(ProcessTest, ManyLinesAreAllDeliveredBeforeTheExit) {
    // Enough output that the child may be gone while lines are still waiting; the exit has to be
    // held back until they are all delivered.
    auto p = launch(shell("i=0; while [ $i -lt 3000 ]; do echo line-$i; i=$((i+1)); done"));
    ASSERT_TRUE(waitForExit());
    ASSERT_EQ(lines.size(), 3000u);
    EXPECT_EQ(lines.front(), "line-0");
    EXPECT_EQ(lines.back(), "line-2999");
    EXPECT_EQ(events.back(), "exit");
}

TEST_F(ProcessTest, AnArgumentWithShellSyntaxReachesTheChildAsOneArgument) {
    const std::string tricky = "a; echo INJECTED \"b c\" 'd' $HOME `id` | cat > /dev/null &&";
    // Through a shell, as a positional parameter.
    auto viaShell = launch(shell("printf '%s\\n' \"$1\"; printf '%s\\n' \"$#\"", {tricky}));
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(lines, (std::vector<std::string>{tricky, "1"}));

    // Straight to a program, no shell at all.
    lines.clear();
    // Left at 1, the next wait would succeed before the second child had delivered anything.
    exits = 0;
    ProcessOptions direct;
    direct.executable = "printf";  // looked up in PATH
    // printf uses its format again for each further argument, so the bar marks where each one
    // ended.
    direct.arguments = {"%s|\\n", tricky, "second arg"};
    auto viaPrintf = launch(direct);
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(lines, (std::vector<std::string>{tricky + "|", "second arg|"}));
}

TEST_F(ProcessTest, StandardInputAndStandardErrorArePipes) {
    ProcessOptions options =
        shell("while read -r l; do echo \"got $l\"; echo \"warn $l\" >&2; done");
    options.pipeStdin = true;
    options.captureStderr = true;
    auto p = launch(options);
    ASSERT_TRUE(p->write("alpha\nbeta\n"));
    // The script reads until its input ends. Without this it would wait for more and the exit
    // would not come.
    p->closeStdin();
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(lines, (std::vector<std::string>{"got alpha", "got beta"}));
    // Counted rather than compared in order, because the two streams are separate pipes and their
    // lines may interleave either way.
    EXPECT_EQ(std::count(events.begin(), events.end(), "err:warn alpha"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "err:warn beta"), 1);
    EXPECT_FALSE(p->write("late\n"));  // stdin is closed
}

TEST_F(ProcessTest, EnvironmentAndWorkingDirectoryAreApplied) {
    // The last part prints a fixed text when HOME has a value, so the check does not depend on
    // what that value is.
    ProcessOptions options = shell("echo \"$TL_GREETING\"; pwd; echo \"${HOME:+home set}\"");
    options.environment["TL_GREETING"] = "hello there";
    options.workingDirectory = home().string();
    auto p = launch(options);
    ASSERT_TRUE(waitForExit());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "hello there");
    // The shell may report the folder with links resolved, so both sides are brought to the same
    // form.
    EXPECT_EQ(std::filesystem::canonical(lines[1]), std::filesystem::canonical(home()));
    EXPECT_EQ(lines[2], "home set");  // the parent's environment is kept
}

TEST_F(ProcessTest, TerminateSendsTermThenKillsAChildThatIgnoresIt) {
    // exec puts sleep in the shell's place, so the signal goes straight to the process that would
    // otherwise run for 30 seconds.
    auto polite = launch(shell("echo ready; exec sleep 30"));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !lines.empty(); }, 10));
    polite->terminate(5);
    ASSERT_TRUE(waitForExit());
    // For a child ended by a signal, exited is false and status holds the signal's number instead
    // of an exit code.
    EXPECT_FALSE(exit.exited);
    EXPECT_EQ(exit.status, SIGTERM);

    // This one ignores SIGTERM, and its own child keeps the output pipe open after it dies.
    lines.clear();
    exits = 0;
    // The trap is set before "ready" is printed, so waiting for that line makes sure SIGTERM is
    // already ignored when it arrives.
    auto stubborn = launch(shell("trap '' TERM; echo ready; while :; do sleep 0.05; done"));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !lines.empty(); }, 10));
    // After 0.2 s without an exit, SIGKILL follows, which cannot be trapped.
    stubborn->terminate(0.2);
    ASSERT_TRUE(waitForExit());
    EXPECT_FALSE(exit.exited);
    EXPECT_EQ(exit.status, SIGKILL);
}

TEST_F(ProcessTest, AMissingProgramFailsToStartWithTheReason) {
    ProcessOptions options;
    options.executable = "/nonexistent/program";
    Process p(options);
    const auto status = p.start();
    ASSERT_FALSE(status);
    // The failure comes back from start() itself, with no need to run the loop.
    EXPECT_NE(status.error().find("/nonexistent/program"), std::string::npos);
    EXPECT_FALSE(p.running());

    ProcessOptions byName;
    byName.executable = "no-such-program-in-path";
    EXPECT_FALSE(Process(byName).start());
}

TEST_F(ProcessTest, ADestroyedProcessDeliversNothingMore) {
    auto p = launch(shell("echo first; exec sleep 30"));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !lines.empty(); }, 10));
    p.reset();  // terminates the child and drops its callbacks
    // The condition is never true, so the loop runs for the full 0.3 s and anything still queued
    // gets its chance to arrive.
    base::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(events, (std::vector<std::string>{"out:first"}));
}

TEST_F(ProcessTest, AnOwnerMayDropTheProcessFromItsOwnCallbacks) {
    std::unique_ptr<Process> p = launch(shell("echo one; echo two"));
    // Set after the start, but still in time: the lines wait until the loop runs. The callback
    // destroys the process that owns it, so nothing captured may be used after the reset.
    p->onLine = [&](const std::string& line) {
        lines.push_back(line);
        p.reset();  // done after the first line
    };
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !p; }, 20));
    base::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(lines, std::vector<std::string>{"one"});
    // The second line and the exit are both dropped along with the process.
    EXPECT_EQ(exits, 0);
}

TEST_F(ProcessTest, WaitUntilExitBlocksForTheStatus) {
    auto p = launch(shell("exit 7"));
    // The test has not run the main loop yet, so the status has to be obtained without it.
    const ProcessExit e = p->waitUntilExit();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.status, 7);
    ASSERT_TRUE(waitForExit());  // the callback still comes on the main queue
    EXPECT_EQ(exit.status, 7);
}

TEST(RunAndCapture, ReturnsOutputAndExitStatus) {
    ProcessExit exit;
    auto out = base::runAndCapture(shell("echo out; echo err >&2; exit 4"), &exit);
    ASSERT_TRUE(out) << out.error();
    // Without captureStderr the error text is left out. Exit status 4 does not make the call fail;
    // it is reported through the pointer.
    EXPECT_EQ(*out, "out\n");
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.status, 4);

    ProcessOptions both = shell("echo out; echo err >&2");
    both.captureStderr = true;
    // With captureStderr both streams come back as one text in the order written, and the exit
    // pointer may be left out.
    EXPECT_EQ(base::runAndCapture(both).valueOr(""), "out\nerr\n");

    ProcessOptions missing;
    missing.executable = "/nonexistent/tool";
    EXPECT_FALSE(base::runAndCapture(missing));
}

TEST(ExecutablePath, NamesThisTestProgram) {
    const std::string path = base::executablePath();
    EXPECT_TRUE(std::filesystem::path(path).is_absolute());
    // Depends on the name the test program is built under, so renaming that target breaks this
    // check.
    EXPECT_NE(path.find("test_base"), std::string::npos);
}

}  // namespace

namespace {

TEST(RunAndCaptureWithin, AChildThatAnswersInTimeGivesItsOutput) {
    auto out = base::runAndCaptureWithin({.executable = "/bin/echo", .arguments = {"ok true"}}, 5);
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(*out, "ok true\n");
}

TEST(RunAndCaptureWithin, AChildThatHangsIsKilledAndTheCallFails) {
    base::ProcessExit exit;
    // exec makes sleep the direct child, so stopping it leaves no grandchild holding the output.
    // The text already printed is not returned as a result, but the exit is still filled in.
    auto out = base::runAndCaptureWithin(
        {.executable = "/bin/sh", .arguments = {"-c", "echo partial; exec sleep 30"}}, 0.3, &exit);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error(), "/bin/sh gave no answer within 0.3 s and was stopped");
    EXPECT_FALSE(exit.exited);
    EXPECT_EQ(exit.status, SIGKILL);
}

}  // namespace

namespace {

// Tells the two roles of the next case apart: with it set, the case is running in the child.
constexpr const char* kReplaceInChild = "TESSALINE_TEST_REPLACE_PROCESS";

// Inside a child of its own (this program again, filtered to this case), the case replaces that
// child with /bin/sh, handing over arguments a shell would take apart; outside it checks what
// the replacement printed.
TEST(ReplaceProcess, TheNewProgramGetsTheArgumentsAsTheyAreAndTheAddedEnvironment) {
    if (std::getenv(kReplaceInChild)) {
        // Returns only on failure, so reaching the FAIL below is itself the error, and the child
        // then exits with a non-zero status. On success printf repeats '%s|' for each argument,
        // and the bars show that none was split or expanded.
        const base::Status replaced =
            base::replaceProcess({.executable = "/bin/sh",
                                  .arguments = {"-c", "printf '%s|' \"$@\" \"$HANDED\"", "sh",
                                                "two words", "$(echo no)", "'quoted'"},
                                  .environment = {{"HANDED", "over"}}});
        FAIL() << "still here: " << replaced.error();
    }
    base::ProcessExit exit;
    // The shard settings override any inherited from a sharded run, which could otherwise assign
    // the one filtered case to another shard and leave the child with nothing to run.
    auto out = base::runAndCaptureWithin(
        {.executable = base::executablePath(),
         .arguments = {"--gtest_filter=ReplaceProcess."
                       "TheNewProgramGetsTheArgumentsAsTheyAreAndTheAddedEnvironment"},
         .environment = {{kReplaceInChild, "1"},
                         {"GTEST_TOTAL_SHARDS", "1"},
                         {"GTEST_SHARD_INDEX", "0"}}},
        30, &exit);
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_TRUE(exit.exited && exit.status == 0);
    // The test program's own output before the hand-over, then the shell's.
    EXPECT_TRUE(out->ends_with("two words|$(echo no)|'quoted'|over|")) << *out;
}

TEST(ReplaceProcess, AProgramThatCannotBeStartedLeavesThisProcessRunningWithTheReason) {
    const base::Status missing = base::replaceProcess({.executable = "/nonexistent/tessaline"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "cannot start /nonexistent/tessaline: No such file or directory");
    // Unlike Process, which finds "printf" by name, this call insists on an absolute path.
    const base::Status relative = base::replaceProcess({.executable = "tessaline"});
    EXPECT_EQ(relative.error(), "not an absolute path: tessaline") << "no PATH search";
}

TEST(TakeEnvironmentVariable, GivesTheValueOnceAndNoChildInheritsIt) {
    ::setenv("TESSALINE_TEST_TAKEN", "the launcher", 1);
    EXPECT_EQ(base::takeEnvironmentVariable("TESSALINE_TEST_TAKEN"), "the launcher");
    // No value at all, not an empty string: the first call also removed the variable.
    EXPECT_EQ(base::takeEnvironmentVariable("TESSALINE_TEST_TAKEN"), std::nullopt);
    // The form with "-unset" falls back only when the variable does not exist. One left behind but
    // empty would print nothing and fail the check.
    auto out =
        base::runAndCapture({.executable = "/bin/sh",
                             .arguments = {"-c", "printf '%s' \"${TESSALINE_TEST_TAKEN-unset}\""}});
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(*out, "unset");
}

}  // namespace
