// The running application's cat sends its idle yarn off the bar on the simulated MacBook: the
// toy button puts the yarn on the bar, the game is cut short with the yarn lying near the right
// end of the cat's stretch, and once it has lain untouched for ten minutes the cat walks behind
// it, sits, swats it towards that nearer end and the yarn rolls off. The sheet
// shots/app/toy-farewell.png shows that end of the cat's stretch of the menu bar, enlarged
// twice, at moments 0.5 s apart from the farewell's start and 0.25 s apart once the yarn rolls
// off, until it is gone.
#include <random>

#include "tests/main/app/PetShots.h"

namespace tessaline::testing {
namespace {

class ToyFarewellOnDesktopTest : public PetShotsTest {
  protected:
    void TearDown() override {
        PetStage::toyRequest = false;
        PetShotsTest::TearDown();
    }
};

TEST_F(ToyFarewellOnDesktopTest, TheCatSwatsItsIdleYarnOffTheBar) {
    usePetAtlases();
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    auto engine = std::make_shared<std::mt19937_64>(11);
    app.setPetFactory(PetOnStage::factory(
        [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
    finishLaunching();
    drain();
    app.model()->setPet(PetKind::cat);
    run(5);
    OverlayController& overlay = *app.overlays().at(0);
    PetStage* stage = overlay.stage();
    ASSERT_NE(stage, nullptr);
    auto* pet = dynamic_cast<PetOnStage*>(stage->brain());
    ASSERT_NE(pet, nullptr);
    PetBrain& cat = pet->brain();
    cat.env.prefs.events = 0;

    PetStage::toyRequest = true;
    run(0.1);
    ASSERT_TRUE(cat.toy) << "the build's yarn";
    const std::shared_ptr<PetToy> yarn = cat.toy;
    // The game is cut short and the yarn lies still in the cat's stretch, 90 pt from its
    // right end; the cat sits 30 pt to its left.
    const auto zone = cat.currentZone();
    ASSERT_TRUE(zone) << cat.debugState() << petLines();
    ASSERT_GT(zone->upper - zone->lower, 250);
    cat.interrupt([&cat] { cat.add(PetStep::loop("idle", 0.2)); });
    yarn->x = zone->upper - 90;
    yarn->y = yarn->vx = yarn->vy = 0;
    yarn->entering = yarn->lost = false;
    cat.body->place(yarn->x - 30);
    ASSERT_TRUE(runUntil([&] { return cat.mode == PetBrain::Mode::ambient; }, 5))
        << cat.debugState();
    ASSERT_FALSE(yarn->moving()) << cat.debugState();
    yarn->lastTouch = cat.now() - 601;

    // The stretch from 60 pt left of the yarn to 40 pt beyond the zone's end.
    const double height = desktop_->screenSpecs()[0].menuBarHeight + stage->hang();
    const double left = stage->panel().frame().minX() + yarn->x - 60;
    const double width = zone->upper - yarn->x + 100;
    // Drawn at scale 1 (a whole screen at scale 2 is slow to render) and enlarged twice.
    const auto shot = [&] {
        desktop::Compositor compositor(*desktop_);
        const auto screen = compositor.renderScreen(0, base::mediaTime(), 1);
        const auto part = gfx::crop(*screen, {static_cast<int>(left), 0, static_cast<int>(width),
                                              static_cast<int>(height)});
        auto big = gfx::BitmapContext::makePixels(2 * part->width(), 2 * part->height(), 1);
        big->setInterpolation(gfx::Interpolation::None);
        big->drawImage(*part, {0, 0, 2.0 * part->width(), 2.0 * part->height()});
        return big->makeImage();
    };
    // Where the yarn lies it shows on the bar.
    const int toyX = 2 * 60;
    const gfx::ImageRef withToy = shot();
    yarn->layer->setHidden(true);
    const gfx::ImageRef withoutToy = shot();
    yarn->layer->setHidden(false);
    EXPECT_GT(changed(*withToy, *withoutToy, toyX - 16, toyX + 16), 40) << "the yarn shows";
    std::vector<gfx::ImageRef> shots{withToy};
    bool kicked = false;
    for (int i = 0; i < 40 && cat.toy; ++i) {
        run(0.25);
        kicked = kicked || yarn->exiting;
        // Every other moment on the way, every moment of the roll.
        if (i % 2 == 1 || yarn->exiting) shots.push_back(shot());
    }
    EXPECT_TRUE(kicked) << "the swat sent it off";
    EXPECT_FALSE(cat.toy) << "off the bar and gone";
    EXPECT_EQ(yarn->layer->superlayer(), nullptr) << "the stage took the yarn off";
    const auto written = writeSheet(shots, "toy-farewell.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline::testing
