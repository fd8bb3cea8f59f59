// The running application's robot pulls its nut with the magnet on the simulated MacBook: the
// nut lies 70 tk beside the robot, the developer's "toymagnet" asks for a magnet round at once,
// the robot plays its magnet and the nut slides over the bar to a stop at its feet; the run log
// says how far it was pulled. The sheet shots/app/robot-magnet.png shows the stretch from the
// robot to the nut, enlarged twice, every 0.2 s from the command on, the first strip on top.
#include <cmath>
#include <random>

#include "main/infra/Log.h"
#include "tests/main/app/PetShots.h"

namespace tessaline::testing {
namespace {

class RobotMagnetOnDesktopTest : public PetShotsTest {
  protected:
    void TearDown() override {
        RobotDev::forceMagnet = false;
        PetShotsTest::TearDown();
    }
    // The run log's lines that begin with `prefix`.
    static std::vector<std::string> logged(const std::string& prefix) {
        std::vector<std::string> out;
        if (const auto url = Log::url())
            for (const auto& line : testing_support::logMessages(*url))
                if (line.starts_with(prefix)) out.push_back(line);
        return out;
    }
    // The stretch [left, left + width) of the bar and the stage's hang, drawn at scale 1 (a
    // whole screen at scale 2 is slow to render) and enlarged twice.
    gfx::ImageRef shot(double left, double width) {
        PetStage* stage = app_->overlays().at(0)->stage();
        const double height = desktop_->screenSpecs()[0].menuBarHeight + stage->hang();
        const auto whole = strip(height);
        const auto part = gfx::crop(*whole, {static_cast<int>(left), 0, static_cast<int>(width),
                                             static_cast<int>(height)});
        auto big = gfx::BitmapContext::makePixels(2 * part->width(), 2 * part->height(), 1);
        big->setInterpolation(gfx::Interpolation::None);
        big->drawImage(*part, {0, 0, 2.0 * part->width(), 2.0 * part->height()});
        return big->makeImage();
    }
};

TEST_F(RobotMagnetOnDesktopTest, TheRobotPullsItsNutToItsFeet) {
    usePetAtlases();
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    app_ = &app;
    auto engine = std::make_shared<std::mt19937_64>(3);
    app.setPetFactory(PetOnStage::factory(
        [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
    PetOnStage::installHooks({});
    finishLaunching();
    drain();
    PetBrain& robot = start(PetKind::robot);
    robot.env.prefs.events = 0;
    ASSERT_TRUE(robot.body->atlas->has("magnet"));

    // The robot stands 60 pt inside the low end of its stretch, the nut 70 tk to its right.
    const auto zone = robot.currentZone();
    ASSERT_TRUE(zone) << robot.debugState();
    const double tk = robot.tk();
    ASSERT_GT(zone->upper - zone->lower, 60 + 70 * tk + 40);
    robot.interrupt([&robot] { robot.add(PetStep::loop("idle", 0.2)); });
    robot.body->place(zone->lower + 60);
    ASSERT_TRUE(runUntil([&] { return robot.mode == PetBrain::Mode::ambient; }, 5))
        << robot.debugState();
    const double robotX = robot.body->x();
    const double nutX = robotX + 70 * tk;
    robot.toy = PetToy::make(PetToy::Kind::nut, tk, nutX, robot.toyScale);
    ASSERT_TRUE(robot.toy) << "the build's nut";
    const std::shared_ptr<PetToy> nut = robot.toy;
    nut->lastTouch = robot.now();
    run(0.1);

    // From 40 pt left of the robot to 30 pt right of the nut; x in the enlarged shot.
    PetStage* stage = app_->overlays().at(0)->stage();
    const double left = stage->panel().frame().minX() + robotX - 40;
    const double width = nutX - robotX + 70;
    const auto at = [&](double x) { return static_cast<int>(2 * (x - (robotX - 40))); };
    const int half = static_cast<int>(std::ceil(2 * nut->r()));
    const gfx::ImageRef before = shot(left, width);
    nut->layer->setHidden(true);
    const gfx::ImageRef bare = shot(left, width);
    nut->layer->setHidden(false);
    EXPECT_GT(changed(*before, *bare, at(nutX) - half, at(nutX) + half), 20) << "the nut shows";

    // The command waits for a turn or a posture change the robot is in the middle of.
    robot.dev("toymagnet");
    std::vector<gfx::ImageRef> shots{before};
    bool magnet = false;
    std::optional<double> pulledFrom;
    for (int i = 0; i < 20; ++i) {
        for (int turn = 0; turn < 4; ++turn) {
            run(0.05);
            magnet = magnet || robot.body->clip() == "magnet";
            if (!pulledFrom && nut->vx < 0) pulledFrom = robot.body->x();
        }
        shots.push_back(shot(left, width));
    }
    EXPECT_FALSE(RobotDev::forceMagnet) << "a magnet round used the switch";
    EXPECT_TRUE(magnet) << "the robot played its magnet";
    ASSERT_TRUE(pulledFrom) << "the nut slid toward the robot" << robot.debugState();
    EXPECT_FALSE(nut->moving());
    const double standoff = 0.9 * robot.halfW() + nut->r();
    EXPECT_NEAR(nut->x, *pulledFrom + standoff, 2) << "at the robot's feet";
    const auto lines = logged("pet: robot magnet pulls the nut ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "pet: robot magnet pulls the nut " +
                            PetToy::logX(nutX - *pulledFrom - standoff) + " pt");

    // The bar's colours drift with the clock, so the last shot is held against one without the
    // nut taken at the same moment: the nut is no longer at its old place, it is at the feet.
    const gfx::ImageRef after = shots.back();
    nut->layer->setHidden(true);
    const gfx::ImageRef bareAfter = shot(left, width);
    nut->layer->setHidden(false);
    EXPECT_EQ(changed(*after, *bareAfter, at(nutX) - half, at(nutX) + half), 0)
        << "gone from there";
    EXPECT_GT(changed(*after, *bareAfter, at(nut->x) - half, at(nut->x) + half), 20)
        << "the nut lies at the robot's feet";
    const auto written = writeSheet(shots, "robot-magnet.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline::testing
