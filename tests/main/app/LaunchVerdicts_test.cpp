// The launch verdicts end to end, on the tessaline executable: a run killed by SIGSEGV leaves
// its crash mark and the next launch reports the crash once; the launch after a clean quit
// reports nothing; SIGTERM leaves its quit line; a timed run ends with "quit: normal". The
// runs use the fallback bar (no GPU) to start fast. Skipped when the executable is not built.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class LaunchVerdictTest : public ::testing::Test {
  protected:
    void SetUp() override {
        exe_ = testing_support::buildDir() / "app" / "tessaline";
        if (!fs::exists(exe_)) GTEST_SKIP() << "tessaline is not built";
        scenario_ = testing_support::sourceDir() / "desktops" / "macbook-notch.json";
    }
    // Starts tessaline with the given options; returns its process id.
    pid_t start(const std::vector<std::string>& options) {
        std::vector<std::string> args{exe_.string(), "--headless", "--desktop", scenario_.string()};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{"TESSALINE_HOME=" + (dir_ / "home").string(),
                                     "TESSALINE_GPU=off", "ASAN_OPTIONS=detect_leaks=0"};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("TESSALINE_", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0)
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, exe_.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // The exit status of a finished run.
    int wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    // A timed run on the manual clock; its exit status.
    int timedRun() { return wait(start({"--clock", "manual", "--seconds", "1"})); }
    fs::path runLog() const {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(dir_ / "home", ec)) {
            if (entry.path().filename() == "runtime.log") return entry.path();
        }
        return {};
    }
    std::vector<std::string> lines() const {
        const fs::path log = runLog();
        return log.empty() ? std::vector<std::string>{} : testing_support::logMessages(log);
    }
    // Waits (real time, 20 s at most) until the running launch has built its overlays.
    bool waitForOverlays() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& line : lines()) {
                if (line.rfind("overlays: ", 0) == 0) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& line : lines()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    fs::path exe_;
    fs::path scenario_;
    testing_support::TempDir dir_;
};

TEST_F(LaunchVerdictTest, ACrashIsReportedOnceByTheNextLaunchAndACleanQuitByNone) {
    const pid_t crashing = start({"--seconds", "60"});
    ASSERT_TRUE(waitForOverlays());
    kill(crashing, SIGSEGV);
    const int status = wait(crashing);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_EQ(count("!!! CRASH signal 11"), 1);

    EXPECT_EQ(timedRun(), 0);
    EXPECT_EQ(count("previous run CRASHED: !!! CRASH signal 11"), 1);
    EXPECT_EQ(lines().back(), "quit: normal");

    EXPECT_EQ(timedRun(), 0);
    EXPECT_EQ(count("previous run"), 0) << "the run before quit in order";
    EXPECT_EQ(lines().back(), "quit: normal");
}

TEST_F(LaunchVerdictTest, SigtermLeavesItsQuitLine) {
    const pid_t running = start({"--seconds", "60"});
    ASSERT_TRUE(waitForOverlays());
    kill(running, SIGTERM);
    const int status = wait(running);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(count("quit: SIGTERM (restart or quit from outside)"), 1);
    EXPECT_EQ(timedRun(), 0);
    EXPECT_EQ(count("previous run"), 0);
}

}  // namespace
