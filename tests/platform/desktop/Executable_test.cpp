// The tessaline executable on the simulated desktop alone: a headless run of a scenario writes
// one screenshot per screen and exits 0. Skipped when the executable has not been built.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "platform/gfx/ImageIO.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program through the shell and judges it from outside, by its exit code and the
// PNG files it leaves. The fixture locates the executable and starts each command line; the tests
// append options and hand it to run, which gives -1 when the shell did not exit normally.
int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ExecutableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        exe_ = testing_support::buildDir() / "app" / "tessaline";
        if (!fs::exists(exe_)) GTEST_SKIP() << "tessaline is not built";
    }
    std::string base(const fs::path& home) const {
        // The assignment in front sets the variable for this one command, and the quotes keep
        // paths with spaces whole.
        return "TESSALINE_HOME='" + home.string() + "' '" + exe_.string() + "'";
    }
    fs::path exe_;
    testing_support::TempDir dir_;
};

TEST_F(ExecutableTest, HeadlessRunWritesOneScreenshotPerScreen) {
    auto shots = dir_ / "out";
    auto scenario = testing_support::sourceDir() / "desktops" / "two-screens.json";
    int code =
        run(base(dir_ / "home") + " --desktop '" + scenario.string() +
            "' --headless --seconds 3 --clock manual --shots '" + shots.string() + "' > /dev/null");
    EXPECT_EQ(code, 0);
    auto first = gfx::readPNG(shots / "screen-1.png");
    auto second = gfx::readPNG(shots / "screen-2.png");
    // Stops the test before the dereferences below if either image could not be read.
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ((*first)->width(), 3024);  // 1512 points at 2 pixels per point
    EXPECT_EQ((*second)->width(), 1920);
    EXPECT_FALSE(fs::exists(shots / "screen-3.png"));
}

TEST_F(ExecutableTest, BadOptionsAndMissingScenariosFail) {
    EXPECT_EQ(run(base(dir_ / "home") + " --seconds soon 2> /dev/null"), 2);
    EXPECT_EQ(run(base(dir_ / "home") + " --frobnicate 2> /dev/null"), 2);
    // A well-formed command line naming an absent scenario gives 1, distinct from the 2 for bad
    // options.
    EXPECT_EQ(run(base(dir_ / "home") + " --headless --desktop '" + (dir_ / "none.json").string() +
                  "' 2> /dev/null"),
              1);
}

}  // namespace
