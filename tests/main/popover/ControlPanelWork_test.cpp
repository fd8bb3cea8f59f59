// What the open control panel costs while nothing happens and when one value changes: a
// model write that changes only the header's status re-runs the header's body and no other
// (the panel's, the card's); an open panel that nobody points at draws only at its card's
// strip's pan rate, without running any body, and once calm asks for no pass at all beyond
// the little clock's once a minute; a popover about to show re-runs the panel only when the
// menu bar's auto-hide setting it reads again has changed. On the manual clock, through the
// developer body counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main/infra/Log.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2Root.h"
#include "main/model/BarModel.h"
#include "main/popover/ControlPanel.h"
#include "main/settings/UsageStatistics.h"
#include "main/themes/Welcome.h"
#include "main/window/AppWindow.h"
#include "platform/base/Bundle.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Popover.h"
#include "platform/views/Host.h"
#include "platform/views/Views.h"
#include "tests/main/kit/KitSoundFixture.h"
#include "tests/main/kit/KitStillsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

class ControlPanelWorkTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        base::Bundle::main().info.set("QVDebugLogDir", dev_.path().string());
        Log::reloadForTesting();
        UI2Trace::resetForTesting();
        UI2Live::resetForTesting();
        base::UserDefaults::standard().set(Welcome::doneKey, base::Value(true));
        model_ = std::make_unique<BarModel>();
        // Whole seconds past a minute, so that the clock's minute comes at a known time.
        clock().setWallTime(60 * 29'166'666 + 5);
        host_ = std::make_unique<views::Host>(
            views::View(ControlPanel{.model = model_.get(), .stills = stills_.get()}),
            views::HostOptions{.environment = views::Environment{}.with(
                                   views::env::colorScheme, views::ColorScheme::Dark)});
        host_->setSize({364, 640});
        for (int i = 0; i < 3; ++i) {
            host_->update();
            base::RunLoop::main().drain();
        }
        // The card's still arrives: its strip pans from now on, as a live preview does.
        ASSERT_EQ(recorded_.calls.size(), 1u);
        recorded_.answer(0, kit_testing::RecordedStills::picture(recorded_.calls[0].job,
                                                                  gfx::Color::rgba(0.3, 0.2, 0.6)));
        host_->update();
        advance(1);  // anything the first passes started comes to rest
        host_->update();
        UI2Trace::resetForTesting();
    }
    void TearDown() override {
        host_.reset();
        stills_.reset();
        AppWindow::resetForTesting();
        Usage::setShared(nullptr);
        model_.reset();
        UI2Live::resetForTesting();
        UI2Trace::resetForTesting();
        base::Bundle::main().info.erase("QVDebugLogDir");
        Log::reloadForTesting();
        KitSoundTest::TearDown();
    }
    testing_support::TempDir dev_;
    kit_testing::RecordedStills recorded_;
    std::unique_ptr<UI2StripCache> stills_ = std::make_unique<UI2StripCache>(recorded_.source());
    std::unique_ptr<BarModel> model_;
    std::unique_ptr<views::Host> host_;
};

TEST_F(ControlPanelWorkTest, AWriteThatChangesTheHeaderReRunsOnlyTheHeader) {
    const int passes = host_->passCount();
    model_->setManualPause(true);  // the status line reads "Пауза · включена вручную"
    host_->update();
    EXPECT_EQ(host_->passCount(), passes + 1);
    EXPECT_EQ(UI2Trace::countForTesting("Header"), 1);
    EXPECT_EQ(UI2Trace::countForTesting("ControlPanel"), 0);
    EXPECT_EQ(UI2Trace::countForTesting("Showcase"), 0);
    ASSERT_NE(host_->accessibility().find("Пауза · включена вручную"), nullptr);

    // A write nobody on the page reads re-runs nothing at all.
    UI2Trace::resetForTesting();
    model_->setBannerText("Привет");
    host_->update();
    EXPECT_EQ(UI2Trace::countForTesting("Header"), 0);
    EXPECT_EQ(UI2Trace::countForTesting("Showcase"), 0);
    EXPECT_EQ(UI2Trace::countForTesting("ControlPanel"), 0);
}

TEST_F(ControlPanelWorkTest, APopoverAboutToShowReRunsThePanelOnlyWhenTheAutoHideSettingChanged) {
    const auto popoverShows = [&] {
        base::NotificationCenter::shared().post(desk::kPopoverWillShow);
        base::RunLoop::main().drain();
        host_->update();
    };
    popoverShows();
    EXPECT_EQ(UI2Trace::countForTesting("ControlPanel"), 0) << "the setting as it was";
    EXPECT_FALSE(host_->needsUpdate());

    base::UserDefaults::standard().setGlobalDomain(base::Dict{{"_HIHideMenuBar", base::Value(true)}});
    popoverShows();
    EXPECT_EQ(UI2Trace::countForTesting("ControlPanel"), 1) << "the menu bar hides now";
    EXPECT_NE(host_->accessibility().find("Как оставить её на месте →"), nullptr);
    popoverShows();
    EXPECT_EQ(UI2Trace::countForTesting("ControlPanel"), 1);
    base::UserDefaults::standard().setGlobalDomain(base::Dict{});
}

TEST_F(ControlPanelWorkTest, AnOpenPanelNobodyPointsAtRunsOnlyItsStripsPanAndTheClock) {
    // The card's strip pans at 15 frames a second: the panel draws at that rate and no faster,
    // and no view's body runs for it.
    int passes = host_->passCount();
    advance(10);
    const int panning = host_->passCount() - passes;
    EXPECT_GE(panning, 140) << "the strip's pan";
    EXPECT_LE(panning, 151) << "nothing beyond the pan's 15 frames a second";
    EXPECT_EQ(UI2Trace::countForTesting("ControlPanel"), 0);
    EXPECT_EQ(UI2Trace::countForTesting("Showcase"), 0);
    EXPECT_EQ(UI2Trace::countForTesting("Header"), 0);

    // Switched off, the panel is calm: the strip stands still and the panel asks for nothing
    // until the clock's minute.
    model_->setEnabled(false);
    host_->update();
    advance(1);
    host_->update();
    passes = host_->passCount();
    advance(35);  // up to 3 s before the minute
    EXPECT_EQ(host_->passCount(), passes) << "no pass while calm";
    EXPECT_FALSE(host_->needsUpdate());
    advance(10);  // the minute passes: the clock's text changes
    EXPECT_EQ(host_->passCount(), passes + 1) << "one pass for the new minute";
}

}  // namespace
