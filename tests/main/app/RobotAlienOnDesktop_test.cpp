// The running application's robot and alien on the simulated MacBook: the robot's screen shows
// its face, and the alien beams: its saucer rises, the cone of light reaches the bar and the
// application's mark goes up the beam. The sheet shots/app/robot-alien.png shows the pet's
// stretch of the menu bar, the robot first, then the alien's beam at moments 0.25 s apart.
// Then the alien plays its whole abduction event: the saucer rises, hovers, beams the mark up
// and lets it down, lands and the alien boops; the log line comes when the beam starts. The
// sheet shots/app/alien-abduct.png shows it every 0.4 s from the start of the event, the first
// strip on top.
#include <random>

#include "main/app/TessalineIcon.h"
#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "main/stage/PetHooks.h"
#include "tests/main/app/PetShots.h"

namespace tessaline::testing {
namespace {

class RobotAlienOnDesktopTest : public PetShotsTest {
  protected:
    // Pixels of a strip that are nearly white.
    static int whites(const gfx::Image& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const gfx::Color c = image.color(x, y);
                if (c.r > 0.9 && c.g > 0.9 && c.b > 0.9) ++n;
            }
        return n;
    }
};

TEST_F(RobotAlienOnDesktopTest, TheRobotShowsItsFaceAndTheAlienBeamsUpTheMark) {
    launch(5);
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

TEST_F(RobotAlienOnDesktopTest, TheAliensAbductionBeamsTheMarkUpAndLandsAgain) {
    launch(11);
    PetBrain& alien = start(PetKind::alien);
    ASSERT_TRUE(alien.alienBeam);

    const std::string line = "pet: alien beams up an icon";
    bool built = false;
    ASSERT_TRUE(runUntil(
        [&] {
            alien.interrupt([&] { built = alien.build("abduct"); });
            return built;
        },
        10))
        << alien.debugState();
    const auto before = around(alien);
    EXPECT_EQ(countLogged(line), 0) << "not when the event is chosen";

    std::vector<gfx::ImageRef> shots{before};
    bool airborne = false, beamed = false, lifted = false;
    std::string clipWhenLogged;
    int brightest = 0;
    bool whiteWithoutIcon = false;
    for (int i = 0; i < 18; ++i) {
        for (int turn = 0; turn < 8; ++turn) {
            run(0.05);
            if (clipWhenLogged.empty() && countLogged(line) > 0)
                clipWhenLogged = alien.body->clip();
            airborne = airborne || alien.posture == PetPosture::air;
            beamed = beamed || !alien.alienBeam->beamLayer()->isHidden();
            lifted = lifted || !alien.alienBeam->iconLayer()->isHidden();
        }
        shots.push_back(around(alien));
        const int white = whites(*shots.back()) - whites(*before);
        brightest = std::max(brightest, white);
        whiteWithoutIcon =
            whiteWithoutIcon || (white > 0 && alien.alienBeam->iconLayer()->isHidden());
    }
    EXPECT_TRUE(airborne) << "the saucer rose";
    EXPECT_TRUE(beamed) << "the cone of light showed";
    EXPECT_TRUE(lifted) << "the mark went up the beam";
    EXPECT_EQ(clipWhenLogged, "ufo_beam") << "the line comes with the beam";
    EXPECT_EQ(countLogged(line), 1);
    EXPECT_GE(brightest, 8) << "the white mark shows in the strip";
    EXPECT_FALSE(whiteWithoutIcon) << "and only while the beam lifts it";
    EXPECT_EQ(alien.posture, PetPosture::stand) << "landed again";
    EXPECT_TRUE(alien.alienBeam->beamLayer()->isHidden()) << "the beam is off after landing";
    EXPECT_TRUE(writeSheet(shots, "alien-abduct.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
