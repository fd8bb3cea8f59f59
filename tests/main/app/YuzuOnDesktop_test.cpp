// The running application's capybara balancing its yuzu on the simulated MacBook: the
// developer's "toyzen" drops a yuzu onto its head, it bounces once and rides there while the
// capybara idles, sniffs, sits, chews or strolls, until a yawn or a shake throws it off onto
// the bar. The sheet shots/app/yuzu-balance.png shows the capybara's surroundings drawn twice
// their size, left to right and top to bottom: the fall 0.15 s apart, then the ride 0.8 s apart.
#include <random>

#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "tests/main/app/MenuBarShots.h"

namespace tessaline::testing {
namespace {

class YuzuOnDesktopTest : public MenuBarShotsTest {
  protected:
    static constexpr double kHalfWidth = 80;

    // The pet's surroundings, kHalfWidth points either side of `x`.
    gfx::ImageRef around(double x) {
        PetStage* stage = app_->overlays().at(0)->stage();
        const double barH = desktop_->screenSpecs()[0].menuBarHeight;
        const auto whole = strip(barH + stage->hang());
        if (!whole) return nullptr;
        const double left = stage->panel().frame().minX() + x - kHalfWidth;
        const int x0 = std::max(0, static_cast<int>(left));
        const int w = std::min(static_cast<int>(2 * kHalfWidth), whole->width() - x0);
        return gfx::crop(*whole, {x0, 0, w, whole->height()});
    }

    // shots/app/<name>: the shots drawn twice their size in rows of `columns`, left to right
    // and top to bottom, 6 px apart.
    static base::Status writeGrid(const std::vector<gfx::ImageRef>& shots, int columns,
                                  const std::string& name) {
        const double w = 2.0 * shots.front()->width(), h = 2.0 * shots.front()->height();
        const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
        const double W = columns * (w + 6) + 6, H = rows * (h + 6) + 6;
        auto sheet = gfx::BitmapContext::makePixels(static_cast<int>(W), static_cast<int>(H), 1);
        sheet->setFillColor(gfx::Color::grey(0.2));
        sheet->fillRect(sheet->bounds());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const double col = static_cast<double>(i % static_cast<std::size_t>(columns));
            const double row = static_cast<double>(i / static_cast<std::size_t>(columns));
            sheet->drawImage(*shots[i], {6 + col * (w + 6), H - (row + 1) * (h + 6), w, h});
        }
        const auto dir = testing_support::buildDir() / "shots" / "app";
        std::filesystem::create_directories(dir);
        return gfx::writePNG(*sheet->makeImage(), dir / name);
    }

    // The rows of the yuzu's colour (a warm yellow) in the columns of the crop's middle
    // `half` pixels either side: their mean row, or -1 without any.
    static double yuzuRow(const gfx::Image& shot, double columnPx, double half) {
        double sum = 0;
        int n = 0;
        const int x0 = std::max(0, static_cast<int>(columnPx - half));
        const int x1 = std::min(shot.width(), static_cast<int>(columnPx + half));
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = x0; x < x1; ++x) {
                const gfx::Color c = shot.color(x, y);
                if (c.a > 0.9 && c.r > 0.85 && c.g > 0.6 && c.b < 0.35 && c.r - c.b > 0.55) {
                    sum += y;
                    ++n;
                }
            }
        }
        return n > 0 ? sum / n : -1;
    }

    AppDelegate* app_ = nullptr;
};

TEST_F(YuzuOnDesktopTest, TheCapybaraBalancesItsYuzuAndShakesItOffOntoTheBar) {
    usePetAtlases();
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    app_ = &app;
    auto engine = std::make_shared<std::mt19937_64>(7);
    app.setPetFactory(PetOnStage::factory(
        [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
    finishLaunching();
    drain();
    app.model()->setPet(PetKind::capybara);
    run(3);
    auto* pet = dynamic_cast<PetOnStage*>(PetStage::peekBrain());
    ASSERT_NE(pet, nullptr);
    PetBrain& capybara = pet->brain();
    ASSERT_TRUE(runUntil([&] { return capybara.mode == PetBrain::Mode::ambient; }, 10));
    capybara.interrupt([&capybara] { capybara.add(PetStep::loop("idle", 2)); });
    run(0.5);

    capybara.dev("toyzen");
    ASSERT_TRUE(capybara.toy) << capybara.debugState();
    EXPECT_EQ(capybara.yuzuFall, 1) << "dropped from above the head";
    const double x = capybara.body->x();
    std::vector<gfx::ImageRef> shots{around(x)};
    bool bounced = false;
    bool rode = false;
    double headRow = -1;
    // The fall and the bounce closely, then the ride every 0.8 s until the yuzu lies still.
    for (int i = 0; i < 24 && capybara.toy; ++i) {
        const int turns = i < 3 ? 3 : 16;
        for (int k = 0; k < turns; ++k) {
            run(0.05);
            bounced = bounced || capybara.yuzuFall == 2;
        }
        if (!capybara.toy) break;
        shots.push_back(around(x));
        if (capybara.toy->onHead && !rode) {
            rode = true;
            headRow = yuzuRow(*shots.back(), capybara.toy->x - x + kHalfWidth, 6);
        }
        if (rode && capybara.toy->onFloor() && !capybara.toy->moving()) break;
    }
    EXPECT_TRUE(bounced) << "one bounce on the head";
    EXPECT_TRUE(rode) << "it rode on the head";
    ASSERT_TRUE(capybara.toy) << "still there after the ride";
    EXPECT_FALSE(capybara.toy->onHead) << "thrown off in the end";
    const double floorRow = yuzuRow(*shots.back(), capybara.toy->x - x + kHalfWidth, 6);
    EXPECT_GE(headRow, 0) << "the yuzu drawn on the head";
    EXPECT_GE(floorRow, 0) << "the yuzu drawn on the bar";
    EXPECT_LT(headRow + 8, floorRow) << "on the head it sits well above the bar";
    EXPECT_TRUE(writeGrid(shots, 4, "yuzu-balance.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
