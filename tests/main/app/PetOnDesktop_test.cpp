// The running application's own pet on the simulated desktop: with the pet factory the
// executable installs, choosing the cat puts the brain's cat on the stage of the menu bar, in a
// free stretch and visible in the screenshot; the toy button puts the cat's yarn beside it; a
// drag picks it up and a drop lets it fall back to the bar. The sheet
// shots/app/pet-on-desktop.png shows the menu-bar strip at these moments.
#include <algorithm>
#include <cmath>

#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "tests/main/app/MenuBarShots.h"

namespace tessaline::testing {
namespace {

class PetOnDesktopTest : public MenuBarShotsTest {
  protected:
    void TearDown() override {
        PetStage::trickRequest = PetStage::toyRequest = false;
        MenuBarShotsTest::TearDown();
    }
};

TEST_F(PetOnDesktopTest, TheBrainsCatLivesOnTheBarPlaysWithItsYarnAndCanBeCarried) {
    usePetAtlases();
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    app.setPetFactory(PetOnStage::factory());
    finishLaunching();
    drain();
    app.model()->setPet(PetKind::cat);
    run(5);  // past the control panel's prewarm
    OverlayController& overlay = *app.overlays().at(0);
    PetStage* stage = overlay.stage();
    ASSERT_NE(stage, nullptr);
    auto* pet = dynamic_cast<PetOnStage*>(stage->brain());
    ASSERT_NE(pet, nullptr) << "the brain's pet, from the build's cat atlas";
    const double barH = desktop_->screenSpecs()[0].menuBarHeight;
    const auto zones = overlay.petEnv()->zones;
    ASSERT_FALSE(zones.empty());

    std::vector<gfx::ImageRef> shots;
    const double x = pet->body().x();
    EXPECT_TRUE(std::any_of(zones.begin(), zones.end(),
                            [x](const auto& z) { return x >= z.lower && x <= z.upper; }))
        << "in a free stretch at " << x;
    shots.push_back(strip(barH + stage->hang()));
    const desk::Rect panel = stage->panel().frame();
    const int px = static_cast<int>(panel.minX() + x);
    pet->body().layer->setHidden(true);
    const gfx::ImageRef without = strip(barH + stage->hang());
    pet->body().layer->setHidden(false);
    const int width = static_cast<int>(without->width());
    EXPECT_GT(changed(*shots.back(), *without, px - 25, px + 25), 40) << "the cat shows where it is";
    EXPECT_EQ(changed(*shots.back(), *without, 0, px - 25) +
                  changed(*shots.back(), *without, px + 25, width),
              0)
        << "and nowhere else";

    // The toy button: the cat's yarn lies on the bar and the stage shows it.
    PetStage::toyRequest = true;
    run(2);
    ASSERT_NE(pet->toy(), nullptr) << "the build's yarn";
    EXPECT_EQ(pet->toy()->kind(), StageToy::Kind::yarn);
    EXPECT_NE(pet->toy()->layer()->superlayer(), nullptr) << "on the stage";
    shots.push_back(strip(barH + stage->hang()));

    // Picked up, carried and dropped: it falls back to the bar.
    run(6);
    const PetBody& body = pet->body();
    const desk::Point on{panel.minX() + body.x(), panel.minY() + stage->hang() + 0.5 + 6};
    desktop_->moveMouse(on);
    run(0.1);
    desktop_->mouseDown(on);
    desktop_->mouseDragged({on.x + 30, on.y + 14});
    ASSERT_TRUE(stage->dragging());
    EXPECT_EQ(pet->mode(), StagePet::Mode::drag);
    EXPECT_EQ(body.clip(), "scruff");
    run(0.1);
    shots.push_back(strip(barH + stage->hang()));
    desktop_->mouseUp({on.x + 30, on.y + 14});
    EXPECT_EQ(pet->mode(), StagePet::Mode::fall);
    run(3);
    EXPECT_NE(pet->mode(), StagePet::Mode::fall) << "it landed";
    EXPECT_LT(body.lift, 0.5);
    shots.push_back(strip(barH + stage->hang()));
    const auto written = writeSheet(shots, "pet-on-desktop.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline::testing
