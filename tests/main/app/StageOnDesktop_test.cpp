// The stage window of the running application on the simulated desktop, with the cat of the
// build's atlases driven by the test's scripted pet (it walks along the free stretch): a
// sequence of screenshots shows it walking in the free stretch of the menu bar; a click on a
// menu title away from the pet passes through the stage window and opens that menu; a drag on
// the pet picks it up. The sheet shots/app/stage-on-desktop.png shows the menu-bar strip at
// each of these moments, one above the other.
#include <cmath>

#include "main/model/BarModel.h"
#include "tests/main/app/MenuBarShots.h"
#include "tests/main/stage/FakePet.h"

namespace tessaline::testing {
namespace {

class StageOnDesktopTest : public MenuBarShotsTest {};

TEST_F(StageOnDesktopTest, TheCatWalksTheFreeStretchClicksBesideItOpenMenusAndADragPicksItUp) {
    FakePetFactory pets;
    usePetAtlases();
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    app.setPetFactory(pets.factory());
    finishLaunching();
    drain();
    app.model()->setPet(PetKind::cat);
    run(5);  // past the control panel's prewarm, which pauses the bar for a moment
    OverlayController& overlay = *app.overlays().at(0);
    PetStage* stage = overlay.stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(pets.pet(), nullptr) << "the build's cat atlas";
    const double barH = desktop_->screenSpecs()[0].menuBarHeight;
    const desk::Rect panel = stage->panel().frame();
    EXPECT_EQ(stage->panel().level(), 26);

    // Walking: four shots a second apart, the pet somewhere else in each.
    std::vector<gfx::ImageRef> shots;
    std::vector<double> xs;
    const auto zones = overlay.petEnv()->zones;
    ASSERT_FALSE(zones.empty());
    for (int i = 0; i < 4; ++i) {
        run(1);
        xs.push_back(pets.pet()->body().x());
        shots.push_back(strip(barH + stage->hang()));
        const double x = xs.back();
        EXPECT_TRUE(std::any_of(zones.begin(), zones.end(),
                                [x](const auto& z) { return x >= z.lower && x <= z.upper; }))
            << "in a free stretch at " << x;
    }
    for (int i = 1; i < 4; ++i) {
        EXPECT_GT(std::fabs(xs[i] - xs[i - 1]), 5) << "it moved between shots " << i;
        const int lo = static_cast<int>(std::min(xs[i], xs[i - 1]) - 20);
        const int hi = static_cast<int>(std::max(xs[i], xs[i - 1]) + 20);
        EXPECT_GT(changed(*shots[i], *shots[i - 1], lo, hi), 30) << "and the picture shows it";
    }
    EXPECT_TRUE(stage->panel().ignoresMouseEvents()) << "the pointer is not over the pet";

    // A click on the second menu title, far from the pet, reaches the menu bar beneath.
    const auto layout = desktop_->menuBarLayout(0);
    ASSERT_GE(layout.menus.size(), 2u);
    const desktop::MenuTitle& title = layout.menus[1];
    EXPECT_GT(std::fabs(title.frame.midX() - panel.minX() - pets.pet()->body().x()), 100);
    desktop_->moveMouse({title.frame.midX(), title.frame.midY()});
    run(0.1);
    desktop_->click({title.frame.midX(), title.frame.midY()});
    ASSERT_TRUE(desktop_->foreignMenu());
    EXPECT_EQ(desktop_->foreignMenu()->title, title.title) << "its menu opens";
    EXPECT_EQ(pets.pet()->clicks, 0);
    run(0.1);
    shots.push_back(strip(barH + stage->hang() + 140));
    desktop_->click({panel.minX() + 5, panel.minY() - 300});  // closes the menu
    EXPECT_FALSE(desktop_->foreignMenu());

    // A drag on the pet picks it up: over the pet the stage window takes the mouse.
    pets.pet()->walks = false;
    run(0.1);
    const PetBody& body = pets.pet()->body();
    const desk::Point on{panel.minX() + body.x(), panel.minY() + stage->hang() + 0.5 + 6};
    desktop_->moveMouse(on);
    run(0.1);
    EXPECT_FALSE(stage->panel().ignoresMouseEvents()) << "the pointer is over the pet";
    desktop_->mouseDown(on);
    desktop_->mouseDragged({on.x + 3, on.y + 2});
    EXPECT_FALSE(stage->dragging()) << "not yet: 4 points of slack";
    desktop_->mouseDragged({on.x + 30, on.y + 14});
    EXPECT_TRUE(stage->dragging());
    EXPECT_EQ(pets.pet()->mode(), StagePet::Mode::drag);
    EXPECT_EQ(pets.pet()->body().clip(), "scruff");
    EXPECT_EQ(desktop_->cursor(), desk::Cursor::ClosedHand);
    EXPECT_FALSE(desktop_->foreignMenu()) << "the drag is the stage's, not the menu bar's";
    run(0.1);
    shots.push_back(strip(barH + stage->hang()));
    desktop_->mouseUp({on.x + 30, on.y + 14});
    EXPECT_EQ(pets.pet()->drops, 1);
    EXPECT_EQ(desktop_->cursor(), desk::Cursor::Arrow);
    run(0.5);
    EXPECT_EQ(pets.pet()->mode(), StagePet::Mode::ambient) << "it fell back to the bar";
    shots.push_back(strip(barH + stage->hang()));
    const auto written = writeSheet(shots, "stage-on-desktop.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline::testing
