// The running application's pets travelling on the simulated MacBook: the cat hops through its
// portal to a spot further along its free stretch, and the capybara drives off in its car from
// its garage, stops, nudges the parked car and drives on under the camera notch (its stretch
// ends there), from which it comes back on foot. The sheets
// shots/app/portal-hop.png and shots/app/car-ride.png show the free stretch of the menu bar at
// moments of each, top to bottom. The developer's door-art command writes its sheet.
#include <cmath>
#include <cstdio>
#include <random>

#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "platform/base/Bundle.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/app/MenuBarShots.h"

namespace tessaline::testing {
namespace {

class PetTravelOnDesktopTest : public MenuBarShotsTest {
  protected:
    // The running application with `kind` on the bar, settled into its ordinary life.
    PetBrain& start(PetKind kind) {
        usePetAtlases();
        load("macbook-notch.json");
        AppDelegate& app = makeDelegate();
        auto engine = std::make_shared<std::mt19937_64>(5);
        app.setPetFactory(PetOnStage::factory(
            [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
        finishLaunching();
        drain();
        app.model()->setPet(kind);
        run(3);
        stage_ = app.overlays().at(0)->stage();
        auto* pet = dynamic_cast<PetOnStage*>(PetStage::peekBrain());
        EXPECT_NE(stage_, nullptr);
        EXPECT_NE(pet, nullptr);
        PetBrain& brain = pet->brain();
        for (double t = 0; t < 10 && brain.mode != PetBrain::Mode::ambient; t += 0.05) run(0.05);
        return brain;
    }
    // The strip of a stretch of the bar, with room above it.
    gfx::ImageRef shot(BarGeometry::Range zone) {
        const double barH = desktop_->screenSpecs()[0].menuBarHeight;
        const double left = stage_->panel().frame().minX();
        const auto whole = strip(barH + stage_->hang());
        const int x0 = static_cast<int>(std::max(0.0, left + zone.lower - 10));
        const int x1 = std::min(static_cast<int>(left + zone.upper + 10), whole->width());
        return gfx::crop(*whole, {x0, 0, x1 - x0, whole->height()});
    }

    PetStage* stage_ = nullptr;
};

TEST_F(PetTravelOnDesktopTest, TheCatHopsThroughItsPortal) {
    PetBrain& cat = start(PetKind::cat);
    const auto zone = cat.currentZone();
    ASSERT_TRUE(zone);
    const auto stretch = cat.usable(*zone);
    ASSERT_TRUE(stretch);
    // From near one end of the stretch to near the other.
    const double from = stretch->lower + 10;
    const double to = stretch->upper - 10;
    cat.interrupt([&cat, from] {
        cat.add(PetStep::walk(from, "run"));
        cat.add(PetStep::loop("idle", 30));
    });
    for (double t = 0; t < 15 && std::fabs(cat.body->x() - from) > 0.5; t += 0.05) run(0.05);
    bool hopped = false;
    cat.interrupt([&cat, to, &hopped] { hopped = cat.portalHop(to); });
    run(0.05);
    ASSERT_TRUE(hopped) << cat.debugState();
    EXPECT_EQ(logged("pet: portal hop ").size(), 1u);
    std::vector<gfx::ImageRef> shots{shot(*zone)};
    bool portalShown = false;
    bool entered = false;
    for (int i = 0; i < 30 && !(entered && !cat.inDoor); ++i) {
        for (int k = 0; k < 10; ++k) {
            run(0.05);
            portalShown = portalShown || !stage_->doorLayer()->isHidden();
            entered = entered || cat.inDoor;
        }
        shots.push_back(shot(*zone));
    }
    EXPECT_FALSE(cat.inDoor);
    EXPECT_TRUE(portalShown) << "the stage drew the portal";
    EXPECT_NEAR(cat.body->x(), to, 1) << "out of the second portal at the spot it aimed for";
    shots.push_back(shot(*zone));
    ASSERT_TRUE(writeSheet(shots, "portal-hop.png").ok());
}

TEST_F(PetTravelOnDesktopTest, TheCapybaraDrivesOffInItsCar) {
    PetBrain& capybara = start(PetKind::capybara);
    const auto zone = capybara.currentZone();
    ASSERT_TRUE(zone);
    // Near the right end of its stretch, where its garage will stand.
    const double from = capybara.usable(*zone)->upper - 4;
    capybara.interrupt([&capybara, from] {
        capybara.add(PetStep::walk(from, "run"));
        capybara.add(PetStep::loop("idle", 30));
    });
    for (double t = 0; t < 20 && std::fabs(capybara.body->x() - from) > 0.5; t += 0.05) run(0.05);
    bool driving = false;
    capybara.interrupt([&capybara, &driving] { driving = capybara.carEvent(); });
    run(0.05);
    ASSERT_TRUE(driving) << "zone " << zone->lower << "–" << zone->upper;
    std::vector<gfx::ImageRef> shots{shot(*zone)};
    bool inCar = false;
    bool garageShown = false;
    bool propShown = false;
    for (int i = 0; i < 40 && capybara.mode != PetBrain::Mode::ambient; ++i) {
        for (int k = 0; k < 20; ++k) {
            run(0.05);
            inCar = inCar || capybara.mode == PetBrain::Mode::car;
            garageShown = garageShown || !stage_->doorLayer()->isHidden();
            propShown = propShown || !stage_->propLayer()->isHidden();
        }
        shots.push_back(shot(*zone));
    }
    EXPECT_TRUE(inCar);
    EXPECT_TRUE(garageShown) << "the stage drew the garage";
    EXPECT_TRUE(propShown) << "the parked car stood on the bar";
    EXPECT_FALSE(capybara.inDoor) << capybara.debugState();
    ASSERT_TRUE(writeSheet(shots, "car-ride.png").ok());
}

// The developer's door-art command writes the sheet of every door style at the pet's own door
// sizes into the developer directory.
TEST_F(PetTravelOnDesktopTest, TheDevelopersDoorSheetGoesToTheDeveloperDirectory) {
    PetBrain& cat = start(PetKind::cat);
    const auto dir = home() / "dev";
    std::filesystem::create_directories(dir);
    base::Bundle::main().info.set("QVDebugLogDir", dir.string());
    Log::reloadForTesting();
    PetStage::devCommand = "doorart";
    run(0.1);
    const auto sheet = gfx::readPNG(dir / "door_art.png");
    ASSERT_TRUE(sheet.ok()) << "door_art.png written";
    const gfx::Size portal = cat.doorSize(PetDoorStyle::portal);
    EXPECT_GT((*sheet)->width(), 19 * portal.width) << "the portal's 19 frames side by side";
    const auto lines = logged("door art \u2192 door_art.png sizes [\"");
    ASSERT_EQ(lines.size(), 1u);
    char first[64];
    std::snprintf(first, sizeof first, "[\"%gx%g\"", portal.width, portal.height);
    EXPECT_NE(lines[0].find(first), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace tessaline::testing
