// The stage window of the running application on the simulated desktop, with the cat of the
// build's atlases driven by the test's scripted pet (it walks along the free stretch): a
// sequence of screenshots shows it walking in the free stretch of the menu bar; a click on a
// menu title away from the pet passes through the stage window and opens that menu; a drag on
// the pet picks it up. The sheet shots/app/stage-on-desktop.png shows the menu-bar strip at
// each of these moments, one above the other.
#include <cmath>

#include "main/model/BarModel.h"
#include "platform/desktop/Compositor.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/app/AppFixture.h"
#include "tests/main/stage/FakePet.h"

namespace tessaline::testing {
namespace {

class StageOnDesktopTest : public AppTest {
  protected:
    // The top `height` points of the first screen at scale 1.
    gfx::ImageRef strip(double height) {
        desktop::Compositor compositor(*desktop_);
        auto screen = compositor.renderScreen(0, base::mediaTime(), 1);
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        return gfx::crop(*screen, {0, 0, screen->width(), static_cast<int>(height)});
    }
    // How many pixels of a column range differ between two strips.
    static int changed(const gfx::Image& a, const gfx::Image& b, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = std::max(0, x0); x < std::min(a.width(), x1); ++x) {
                const gfx::Color p = a.color(x, y);
                const gfx::Color q = b.color(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.2) ++n;
            }
        }
        return n;
    }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            drain();
            advance(0.05);
        }
    }
    base::Status writeSheet(const std::vector<gfx::ImageRef>& shots) {
        double h = 0;
        for (const auto& s : shots) h += s->height() + 6;
        auto sheet = gfx::BitmapContext::makePixels(shots.front()->width(), static_cast<int>(h), 1);
        sheet->setFillColor(gfx::Color::grey(0.2));
        sheet->fillRect(sheet->bounds());
        double y = h;
        for (const auto& s : shots) {
            y -= s->height() + 6;
            sheet->drawImage(*s, {0, y + 6, static_cast<double>(s->width()),
                                  static_cast<double>(s->height())});
        }
        const auto dir = testing_support::buildDir() / "shots" / "app";
        std::filesystem::create_directories(dir);
        return gfx::writePNG(*sheet->makeImage(), dir / "stage-on-desktop.png");
    }
};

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
    const auto written = writeSheet(shots);
    EXPECT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline::testing
