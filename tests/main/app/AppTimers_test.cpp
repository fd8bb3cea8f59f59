// The delegate's duties towards the watchers and the model: banners wave the bar and startle
// the pet, clicks on the menu bar reach the overlays, power readings reach the model and the
// bar view, the user's idleness is noticed, the notification watcher runs only when something
// reacts to banners, and the CPU line tells the share and the frames.
#include "main/model/BarModel.h"
#include "main/render/MetalBarView.h"
#include "main/sensing/NotificationWatcher.h"
#include "tests/main/app/AppFixture.h"
#include "tests/main/stage/FakePet.h"

namespace tessaline::testing {
namespace {

TEST_F(AppTest, ANotificationBannerStartlesThePetWhileTheBarIsOn) {
    FakePetFactory pets;
    usePetAtlases();
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    app.setPetFactory(pets.factory());
    finishLaunching();
    drain();
    app.model()->setPet(PetKind::cat);
    drain();
    ASSERT_NE(app.overlays().at(0)->stage(), nullptr);
    ASSERT_NE(pets.pet(), nullptr);
    app.bannerAppeared();
    EXPECT_EQ(pets.pet()->startles, 1);
    app.model()->setEnabled(false);
    drain();
    app.bannerAppeared();
    EXPECT_EQ(app.overlays().at(0)->stage(), nullptr) << "a disabled bar has no stage";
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
    FakePetFactory pets;
    usePetAtlases();
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    app.setPetFactory(pets.factory());
    finishLaunching();
    drain();
    app.model()->setPet(PetKind::cat);
    drain();
    ASSERT_NE(pets.pet(), nullptr);
    pets.pet()->grabbable = false;  // the window stays click-through over the pet
    const desk::Rect bar = app.overlays().at(0)->targetFrame();
    desktop_->click({bar.minX() + pets.pet()->body().x(), bar.midY()});
    EXPECT_EQ(pets.pet()->clicks, 0);
    drain();
    EXPECT_EQ(pets.pet()->clicks, 1) << "poked through the global monitor";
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
