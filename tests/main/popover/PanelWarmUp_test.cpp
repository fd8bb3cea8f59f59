// The control panel's first-use loads: queued once per process, never in the caller's own turn
// of the main loop (on a worker in the application; on the main loop in the tests' inline
// mode), and the run log says when they are done.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "main/infra/Log.h"
#include "main/popover/PanelWarmUp.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

class PanelWarmUpTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        savedResources_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
        base::Bundle::main().info.set("QVDebugLogDir", dev_.path().string());
        Log::reloadForTesting();
        PanelWarmUp::resetForTesting();
    }
    void TearDown() override {
        PanelWarmUp::resetForTesting();
        base::Bundle::main().info.erase("QVDebugLogDir");
        Log::reloadForTesting();
        base::Bundle::main().resourcePath = savedResources_;
        ManualTimeTest::TearDown();
    }
    // How many lines of the run log say that the loads are done.
    int warmedLines() {
        const auto url = Log::url();
        if (!url) return -1;
        std::ifstream in(*url);
        int found = 0;
        for (std::string line; std::getline(in, line);) {
            found += line.find("panel loads warmed in ") != std::string::npos;
        }
        return found;
    }
    testing_support::TempDir dev_;
    std::filesystem::path savedResources_;
};

TEST_F(PanelWarmUpTest, TheLoadsRunOnceOutsideTheCallersTurnAndTheLogSaysWhenTheyAreDone) {
    EXPECT_FALSE(PanelWarmUp::startedForTesting());
    PanelWarmUp::start();
    EXPECT_TRUE(PanelWarmUp::startedForTesting());
    EXPECT_EQ(warmedLines(), 0) << "nothing in the caller's turn";
    base::RunLoop::main().drain();
    EXPECT_EQ(warmedLines(), 1);
    PanelWarmUp::start();
    base::RunLoop::main().drain();
    EXPECT_EQ(warmedLines(), 1) << "once per process";
}

}  // namespace
