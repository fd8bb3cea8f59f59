// The developer hover simulation of the control panel: false does nothing, true runs it with the
// defaults, a second start while it runs is refused with its log line, and at its end the
// panel's tab, the live previews and the model's theme and pet are what they were before; with
// the pet steps left out it ends about 9.7 s after it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "main/infra/Log.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2LiveDev.h"
#include "main/model/BarModel.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/kit/KitSoundFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

class PanelHoverSimTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        // A developer build: the run log goes to the developer folder.
        base::Bundle::main().info.set("QVDebugLogDir", dev_.path().string());
        Log::reloadForTesting();
        UI2LiveDev::resetForTesting();
        owned_ = std::make_unique<BarModel>();
    }
    void TearDown() override {
        UI2LiveDev::resetForTesting();
        owned_.reset();
        base::Bundle::main().info.erase("QVDebugLogDir");
        Log::reloadForTesting();
        KitSoundTest::TearDown();
    }
    // How many log lines contain `text`.
    int logCount(const std::string& text) const {
        const auto lines = testing_support::logMessages(dev_.path() / "runtime.log");
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    void simulate(base::Value value) {
        UI2LiveDev::apply(base::Dict{{"panelHoverSim", std::move(value)}}, *owned_,
                          [this] { ++opened_; }, [this] { ++closed_; });
    }
    void runFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.1) advance(0.1);
    }
    testing_support::TempDir dev_;
    std::unique_ptr<BarModel> owned_;
    int opened_ = 0;
    int closed_ = 0;
};

TEST_F(PanelHoverSimTest, FalseDoesNothing) {
    simulate(base::Value(false));
    EXPECT_FALSE(UI2LiveDev::running());
    EXPECT_EQ(opened_, 0);
    EXPECT_EQ(logCount("hoverSim"), 0);
}

TEST_F(PanelHoverSimTest, ASecondStartIsRefusedAndTheRunPutsEverythingBack) {
    const std::string preset = owned_->presetID();
    const PetKind pet = owned_->pet();
    const bool live = UI2Live::enabled();
    simulate(base::Value(true));
    ASSERT_TRUE(UI2LiveDev::running());
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(base::UserDefaults::standard().stringValue("panelTab"), "bar");
    EXPECT_EQ(logCount("hoverSim start: live=true weakGPU="), 1);
    simulate(base::Value(base::Dict{{"tab", base::Value(false)}}));
    EXPECT_EQ(logCount("hoverSim: уже идёт"), 1);
    EXPECT_EQ(opened_, 1) << "the first run is left undisturbed";

    runFor(10);
    EXPECT_NE(owned_->presetID(), preset) << "the theme was picked by now";
    runFor(9);
    EXPECT_FALSE(UI2LiveDev::running());
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(owned_->presetID(), preset);
    EXPECT_EQ(owned_->pet(), pet);
    EXPECT_EQ(UI2Live::enabled(), live);
    EXPECT_EQ(base::UserDefaults::standard().stringValue("panelTab"), "bar");
    EXPECT_EQ(logCount("hoverSim stalls by phase"), 1);
    EXPECT_EQ(logCount("tab pet"), 1);
    EXPECT_EQ(logCount(" done"), 1);
}

TEST_F(PanelHoverSimTest, WithoutThePetStepsTheRunEndsAfterAboutNineSeconds) {
    base::UserDefaults::standard().set("panelTab", base::Value("extras"));
    simulate(base::Value(base::Dict{{"tab", base::Value(false)}, {"live", base::Value(false)}}));
    EXPECT_FALSE(UI2Live::enabled()) << "the run's own live setting";
    runFor(9.5);
    EXPECT_TRUE(UI2LiveDev::running());
    runFor(0.4);
    EXPECT_FALSE(UI2LiveDev::running());
    EXPECT_EQ(logCount("tab pet"), 0);
    EXPECT_EQ(base::UserDefaults::standard().stringValue("panelTab"), "extras");
}

}  // namespace
