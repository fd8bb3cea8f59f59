// The running application's cat on the simulated MacBook: it comes onto the bar through its
// portal, startles at a notification banner and then reads a new banner text ("Hello!": it
// walks up to the letters, looks up and waves back). The sheet
// shots/app/pet-life.png shows the free stretch of the menu bar at moments of each, top to
// bottom: the arrival, the startle, the reading.
#include <algorithm>
#include <optional>
#include <random>
#include <set>

#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "tests/main/app/MenuBarShots.h"

namespace tessaline::testing {
namespace {

class PetLifeOnDesktopTest : public MenuBarShotsTest {};

TEST_F(PetLifeOnDesktopTest, TheCatArrivesThroughItsPortalStartlesAtABannerAndReadsTheText) {
    usePetAtlases();
    load("macbook-notch.json");
    desktop_->setUserActive(false);  // nobody types: the pet may read
    AppDelegate& app = makeDelegate();
    auto engine = std::make_shared<std::mt19937_64>(11);
    app.setPetFactory(PetOnStage::factory(
        [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
    finishLaunching();
    drain();
    app.model()->setBannerText("Tessaline");
    app.model()->setBannerOn(true);
    app.model()->setPet(PetKind::cat);
    run(5);
    OverlayController& overlay = *app.overlays().at(0);
    PetStage* stage = overlay.stage();
    ASSERT_NE(stage, nullptr);
    auto* pet = dynamic_cast<PetOnStage*>(PetStage::peekBrain());
    ASSERT_NE(pet, nullptr);
    PetBrain& brain = pet->brain();
    const double barH = desktop_->screenSpecs()[0].menuBarHeight;
    const double left = stage->panel().frame().minX();
    const auto zone = brain.currentZone();
    ASSERT_TRUE(zone);
    const auto stretch = brain.usable(*zone);
    ASSERT_TRUE(stretch);
    // The strip of the pet's free stretch, with room for the emote badges above the bar.
    const int x0 = static_cast<int>(std::max(0.0, left + zone->lower - 10));
    const int x1 = static_cast<int>(left + zone->upper + 10);
    const auto shot = [&] {
        const auto whole = strip(barH + stage->hang());
        return gfx::crop(*whole, {x0, 0, std::min(x1, whole->width()) - x0, whole->height()});
    };
    std::vector<gfx::ImageRef> shots;

    // The arrival: the portal a margin inside the stretch's right end.
    const auto spot = brain.doorSpot(PetDoorStyle::portal, *stretch, 1);
    ASSERT_TRUE(spot);
    ASSERT_TRUE(runUntil([&] { return brain.mode == PetBrain::Mode::ambient; }, 10));
    // As the frame's relocation does, the cat comes in standing, whatever it did before.
    brain.interrupt([&brain, at = *spot] {
        brain.posture = brain.planned = PetPosture::stand;
        brain.enterByDoor(at, 1, false);
    });
    run(0.1);
    EXPECT_TRUE(brain.inDoor);
    EXPECT_TRUE(brain.hidden) << "the cat is not there yet";
    const auto empty = shot();
    shots.push_back(empty);
    for (const double step : {0.8, 0.4, 0.4, 0.8}) {  // 0.9, 1.3, 1.7 and 2.5 s in
        run(step);
        shots.push_back(shot());
    }
    ASSERT_TRUE(runUntil([&] { return !brain.inDoor; }, 5)) << brain.debugState();
    EXPECT_NEAR(brain.body->x(), *spot - 1.5 * brain.halfW() - 4, 0.5) << "beside its portal";
    const gfx::ImageRef arrived = shot();
    shots.push_back(arrived);
    const int petX = static_cast<int>(left + brain.body->x()) - x0;
    EXPECT_GT(changed(*empty, *arrived, petX - 15, petX + 15), 40) << "the cat is drawn there";

    // A notification banner: the watcher sees it within 3 s and the cat startles.
    desktop_->showBanner("Mail", "Anna", "See you at six?");
    ASSERT_TRUE(runUntil([&] { return brain.alertReactAt > 0; }, 4)) << "the cat startles";
    EXPECT_EQ(brain.alertCount, 1);
    for (int i = 0; i < 3; ++i) {
        run(0.3);
        shots.push_back(shot());
    }

    // A new banner text: a second later the cat walks to the letters, looks up and waves.
    run(3);
    app.model()->setBannerText("Hello!");
    ASSERT_TRUE(runUntil([&] { return brain.lastRead > 0; }, 25)) << brain.debugState();
    EXPECT_EQ(logged("pet: reads the banner").size(), 1u);
    const auto ink = brain.bannerInk;
    ASSERT_TRUE(ink);
    std::set<std::string> seen;
    std::optional<double> readAt;  // where it stands while it looks up at the letters
    for (int i = 0; i < 16; ++i) {
        for (int k = 0; k < 15; ++k) {
            run(0.05);
            if (brain.cur) seen.insert(brain.cur->description());
            if (!readAt && brain.cur && brain.cur->description() == "loop(look_up, 1.6)")
                readAt = brain.body->x();
        }
        if (i % 2 == 1) shots.push_back(shot());
    }
    EXPECT_TRUE(seen.contains("loop(look_up, 1.6)")) << "it looks up at the letters";
    EXPECT_TRUE(seen.contains("play(wave)")) << "and waves back at the greeting";
    ASSERT_TRUE(readAt);
    const double x = *readAt;
    EXPECT_TRUE(x < ink->lower || x > ink->upper) << "it reads from beside the letters, at " << x;
    ASSERT_TRUE(writeSheet(shots, "pet-life.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
