// The running application's robot and alien on the simulated MacBook: the robot's screen shows
// its face, and the alien beams: its saucer rises, the cone of light reaches the bar and the
// application's mark goes up the beam. The sheet shots/app/robot-alien.png shows the pet's
// stretch of the menu bar, the robot first, then the alien's beam at moments 0.25 s apart.
#include <random>

#include "main/app/TessalineIcon.h"
#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "main/stage/PetHooks.h"
#include "tests/main/app/MenuBarShots.h"

namespace tessaline::testing {
namespace {

class RobotAlienOnDesktopTest : public MenuBarShotsTest {
  protected:
    void TearDown() override {
        PetHooks::shared() = {};
        MenuBarShotsTest::TearDown();
    }
    PetBrain& start(PetKind kind) {
        app_->model()->setPet(kind);
        run(4);
        auto* pet = dynamic_cast<PetOnStage*>(PetStage::peekBrain());
        EXPECT_NE(pet, nullptr);
        return pet->brain();
    }
    // The strip of the pet's surroundings.
    gfx::ImageRef around(const PetBrain& brain) {
        PetStage* stage = app_->overlays().at(0)->stage();
        const double barH = desktop_->screenSpecs()[0].menuBarHeight;
        const double x = stage->panel().frame().minX() + brain.body->x();
        const auto whole = strip(barH + stage->hang());
        const int x0 = std::max(0, static_cast<int>(x) - 120);
        return gfx::crop(*whole, {x0, 0, std::min(240, whole->width() - x0), whole->height()});
    }
    AppDelegate* app_ = nullptr;
};

TEST_F(RobotAlienOnDesktopTest, TheRobotShowsItsFaceAndTheAlienBeamsUpTheMark) {
    usePetAtlases();
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    app_ = &app;
    auto engine = std::make_shared<std::mt19937_64>(5);
    app.setPetFactory(PetOnStage::factory(
        [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
    PetOnStage::installHooks([] { return TessalineIcon::menuBar(2); });
    finishLaunching();
    drain();
    std::vector<gfx::ImageRef> shots;

    PetBrain& robot = start(PetKind::robot);
    ASSERT_TRUE(robot.robotFace);
    robot.interrupt([&robot] { robot.add(PetStep::loop("idle", 3)); });
    ASSERT_TRUE(runUntil([&] { return !robot.robotFace->clipLayer()->isHidden(); }, 3))
        << robot.debugState();
    EXPECT_TRUE(robot.robotFace->key().starts_with("eyes")) << robot.robotFace->key();
    shots.push_back(around(robot));

    PetBrain& alien = start(PetKind::alien);
    ASSERT_TRUE(alien.alienBeam);
    ASSERT_TRUE(alien.body->atlas->has("ufo_beam"));
    alien.interrupt([&alien] { alien.add(PetStep::play("ufo_beam")); });
    bool beamed = false, lifted = false;
    for (int i = 0; i < 12; ++i) {
        run(0.25);
        beamed = beamed || !alien.alienBeam->beamLayer()->isHidden();
        lifted = lifted || !alien.alienBeam->iconLayer()->isHidden();
        shots.push_back(around(alien));
    }
    EXPECT_TRUE(beamed) << "the cone of light showed";
    EXPECT_TRUE(lifted) << "the mark went up the beam";
    EXPECT_TRUE(writeSheet(shots, "robot-alien.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
