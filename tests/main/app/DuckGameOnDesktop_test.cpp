// The running application's ducks playing with their dandelion on the simulated MacBook: the
// toy button grows the flower beside the mother, the ducklings gather, she pecks the stem, the
// head floats while the ducklings hop at it and she follows, and the game ends with a pop (the
// seeds and the pecked bald head) or the head drifting off the bar. The sheet
// shots/app/duck-dandelion.png shows the stretch of the bar round the game at moments of it,
// two to a row, left to right and top to bottom, drawn at three pixels to the point.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>

#include "main/model/BarModel.h"
#include "main/pet/PetDandelion.h"
#include "main/pet/PetOnStage.h"
#include "tests/main/app/MenuBarShots.h"

namespace tessaline::testing {
namespace {

constexpr double kScale = 3;

class DuckGameOnDesktopTest : public MenuBarShotsTest {
  protected:
    PetBrain& start() {
        usePetAtlases();
        load("macbook-notch.json");
        AppDelegate& app = makeDelegate();
        auto engine = std::make_shared<std::mt19937_64>(11);
        app.setPetFactory(PetOnStage::factory(
            [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
        finishLaunching();
        drain();
        app.model()->setPet(PetKind::ducks);
        run(3);
        stage_ = app.overlays().at(0)->stage();
        auto* pet = dynamic_cast<PetOnStage*>(PetStage::peekBrain());
        EXPECT_NE(stage_, nullptr);
        EXPECT_NE(pet, nullptr);
        PetBrain& brain = pet->brain();
        for (double t = 0; t < 10 && brain.mode != PetBrain::Mode::ambient; t += 0.05) run(0.05);
        brain.nextEvent = brain.clock + 1e6;
        return brain;
    }
    // The bar from x0 to x1 (stage points) with a little room under it, at kScale; only that
    // part of the screen is drawn.
    gfx::ImageRef shot(double x0, double x1) {
        if (!compositor_) compositor_ = std::make_unique<desktop::Compositor>(*desktop_);
        const auto& screen = desktop_->screenSpecs()[0];
        const double h = screen.menuBarHeight + 4;
        const double left = stage_->panel().frame().minX() - screen.frame.minX();
        auto g = gfx::BitmapContext::make({x1 - x0, h}, kScale);
        EXPECT_NE(g, nullptr);
        if (!g) return nullptr;
        g->translate(-(left + x0), -(screen.frame.height() - h));
        compositor_->drawScreen(*g, 0, base::mediaTime());
        return g->makeImage();
    }
    // Two shots to a row.
    base::Status writeGrid(const std::vector<gfx::ImageRef>& shots, const std::string& name) {
        const int w = shots.front()->width();
        const int h = shots.front()->height();
        const int rows = static_cast<int>((shots.size() + 1) / 2);
        auto sheet = gfx::BitmapContext::makePixels(2 * (w + 6) + 6, rows * (h + 6) + 6, 1);
        sheet->setFillColor(gfx::Color::grey(0.2));
        sheet->fillRect(sheet->bounds());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const double x = 6 + static_cast<double>(i % 2) * (w + 6);
            const double y = sheet->size().height - static_cast<double>(i / 2 + 1) * (h + 6);
            sheet->drawImage(*shots[i], {x, y, static_cast<double>(w), static_cast<double>(h)});
        }
        const auto dir = testing_support::buildDir() / "shots" / "app";
        std::filesystem::create_directories(dir);
        return gfx::writePNG(*sheet->makeImage(), dir / name);
    }

    PetStage* stage_ = nullptr;
    // Kept: it draws the wallpaper once.
    std::unique_ptr<desktop::Compositor> compositor_;
};

TEST_F(DuckGameOnDesktopTest, TheDucksPlayWithTheirDandelion) {
    PetBrain& duck = start();
    ASSERT_GT(duck.squadSize, 0) << "the ducklings came with her";
    const auto zone = duck.currentZone();
    ASSERT_TRUE(zone);
    const double mid = std::clamp(duck.body->x() + 40, zone->lower + 90, zone->upper - 90);
    const double x0 = mid - 90;
    const double x1 = mid + 90;
    const auto before = shot(x0, x1);
    PetStage::toyRequest = true;
    run(0.05);
    ASSERT_TRUE(duck.liveDand()) << duck.debugState();
    const double root = duck.liveDand()->x0;
    std::vector<gfx::ImageRef> shots;
    bool flew = false;
    bool hopped = false;
    std::optional<double> ending;
    for (double t = 0.05; t < 45 && duck.toy; t += 0.05) {
        const PetDandelion* d = duck.liveDand();
        if (d && !ending &&
            (d->phase == PetDandelion::Phase::pop || d->phase == PetDandelion::Phase::away))
            ending = t;
        // Close together while it grows and once it pops or leaves, else every 1.2 s.
        const auto every = [&](double step, double from) {
            return std::fmod(t - from + 1e-6, step) < 0.05;
        };
        const bool take = ending ? every(0.3, *ending) : t < 1.3 ? every(0.3, 0) : every(1.2, 0);
        if (take && shots.size() < 30) shots.push_back(shot(x0, x1));
        if (t > 0.85 && t < 0.9) {
            const int px = static_cast<int>((root - x0) * kScale);
            EXPECT_GT(changed(*before, *shot(x0, x1), px - 6, px + 6), 60)
                << "the flower stands at its root";
        }
        flew = flew || (d && d->flying());
        if (auto squad = duck.squad.lock(); squad && d && d->flying())
            for (const auto& body : squad->bodies()) hopped = hopped || body->clip() == "hop";
        run(0.05);
    }
    EXPECT_TRUE(flew) << "the mother plucked it";
    EXPECT_TRUE(hopped) << "the ducklings hopped at it";
    EXPECT_FALSE(duck.toy) << "the game ended and the toy went";
    ASSERT_TRUE(writeGrid(shots, "duck-dandelion.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
