// The delegate's duties towards the watchers and the model: banners wave the bar and startle
// the pet, clicks on the menu bar reach the overlays, power readings reach the model and the
// bar view, the user's idleness is noticed, the notification watcher runs only when something
// reacts to banners, and the CPU line tells the share and the frames.
#include "main/model/BarModel.h"
#include "main/render/MetalBarView.h"
#include "main/sensing/NotificationWatcher.h"
#include "tests/main/app/AppFixture.h"

namespace tessaline::testing {
namespace {

TEST_F(AppTest, ANotificationBannerWavesTheBarAndStartlesThePetWhileTheBarIsOn) {
    AppDelegate& app = launch("macbook-notch.json");
    app.model()->setPet(PetKind::cat);
    app.model()->mutateEffects([](EffectSet& e) { e.insert(Effect::react); });
    drain();
    app.bannerAppeared();
    PetStage* stage = app.overlays().at(0)->stage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->startles(), 1);
    EXPECT_EQ(stage->notchFlashes(), 1);
    app.model()->mutateEffects([](EffectSet& e) { e.erase(Effect::react); });
    app.bannerAppeared();
    EXPECT_EQ(stage->startles(), 2);
    EXPECT_EQ(stage->notchFlashes(), 1) << "no wave without the react effect";
}

TEST_F(AppTest, TheNotificationWatcherRunsOnlyWhileSomethingReactsToBanners) {
    AppDelegate& app = launch("macbook-notch.json");
    app.model()->setPet(PetKind::cat);
    app.updateNotificationWatcher();
    EXPECT_TRUE(app.notifications()->active());
    app.model()->setPet(PetKind::off);
    app.model()->mutateEffects([](EffectSet& e) { e.erase(Effect::react); });
    app.updateNotificationWatcher();
    EXPECT_FALSE(app.notifications()->active());
    app.model()->mutateEffects([](EffectSet& e) { e.insert(Effect::react); });
    app.model()->setManualPause(true);
    app.updateNotificationWatcher();
    EXPECT_FALSE(app.notifications()->active()) << "a paused bar reacts to nothing";
}

TEST_F(AppTest, AClickOnTheMenuBarReachesTheOverlayOnTheNextTurn) {
    AppDelegate& app = launch("macbook-notch.json");
    app.model()->setPet(PetKind::cat);
    drain();
    const desk::Rect bar = app.overlays().at(0)->targetFrame();
    desktop_->click({bar.minX() + 420, bar.midY()});
    drain();
    ASSERT_NE(app.overlays().at(0)->stage(), nullptr);
    ASSERT_TRUE(app.overlays().at(0)->stage()->lastPoke());
    EXPECT_DOUBLE_EQ(*app.overlays().at(0)->stage()->lastPoke(), 420);
}

TEST_F(AppTest, PowerReadingsReachTheModelAndTheBarView) {
    AppDelegate& app = launch("macbook-notch.json");
    EXPECT_FALSE(app.model()->onBattery());
    startTimeline();
    advance(15.5);  // the scenario unplugs at 8 s; the monitor reads every 15 s
    EXPECT_TRUE(app.model()->onBattery());
    EXPECT_TRUE(MetalBarView::onBattery);
}

TEST_F(AppTest, TheUserTurnsIdleAfter120SecondsWithoutInputAndBackAtTheNextInput) {
    AppDelegate& app = launch("macbook-notch.json");
    desktop_->setUserActive(false);
    clock().advance(121);
    app.updateZones();
    EXPECT_TRUE(app.model()->userIdle());
    EXPECT_EQ(countLogged("user idle — bar slows down"), 1);
    app.updateZones();
    EXPECT_EQ(countLogged("user idle — bar slows down"), 1) << "logged once";
    desktop_->moveMouse({100, 100});
    app.updateZones();
    EXPECT_FALSE(app.model()->userIdle());
    EXPECT_EQ(countLogged("user back"), 1);
}

TEST_F(AppTest, TheCPULineComesFromTheSecondSampleWithTheFramesPresentedSince) {
    AppDelegate& app = launch("macbook-notch.json");
    app.logCPU();
    EXPECT_TRUE(logged("cpu ").empty()) << "the first tick only samples";
    MetalBarView::presented = 42;
    clock().advance(15);
    app.logCPU();
    const auto lines = logged("cpu ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("% | mode=theme preset=" + app.model()->presetID() + " style="),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(" shape=full paused=no | frames 42"), std::string::npos) << lines[0];
    EXPECT_EQ(MetalBarView::presented.load(), 0);
}

}  // namespace
}  // namespace tessaline::testing
