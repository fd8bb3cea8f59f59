// The running application's Santa, fox and dragon on the simulated MacBook, each in one of its
// own events: Santa changes his coat in a spin, a puff and a flurry of snow; the fox listens for
// a mouse under the snow and pounces; the dragon sniffs, puffs fire and sparks fly. The sheets
// shots/app/trio-santa.png, trio-fox.png and trio-dragon.png show the pet's stretch of the menu
// bar at twice the size, top to bottom, at each new clip of the scene and each effect.
#include "tests/main/app/PetShots.h"

namespace tessaline::testing {
namespace {

class TrioOnDesktopTest : public PetShotsTest {
  protected:
    // The pet of that kind on the bar, come out of its door and standing idle, the last pet's
    // emote badge gone.
    PetBrain& start(PetKind kind) {
        PetBrain& brain = settled(kind);
        effects_.clear();
        brain.onEffect = [this, inner = brain.onEffect](const std::string& name) {
            effects_.push_back(name);
            if (inner) inner(name);
        };
        return brain;
    }
    // The pet's surroundings, 200 pt of the bar and the stage's hang below it, at scale 2.
    gfx::ImageRef around(const PetBrain& brain) { return closeUp(brain.body->x()); }
    // Starts the event at once and films it: a moment whenever the pet starts another clip or
    // raises an effect, up to the scene's last step.
    bool film(PetBrain& brain, const std::string& event, std::vector<gfx::ImageRef>& shots) {
        bool built = false;
        brain.interrupt([&] { built = brain.trioBuild(event); });
        std::string clip;
        std::size_t raised = 0;
        for (double t = 0; t < 8 && (brain.cur || !brain.queue.empty()); t += 0.05) {
            const bool last = brain.queue.empty();
            run(0.05);
            if (brain.body->clip() == clip && effects_.size() == raised) continue;
            clip = brain.body->clip();
            raised = effects_.size();
            run(0.1);  // into the clip, or the effect under way
            shots.push_back(around(brain));
            if (last) break;
        }
        return built;
    }
    std::vector<std::string> effects_;
};

TEST_F(TrioOnDesktopTest, SantaChangesHisCoatTheFoxPouncesAndTheDragonPuffsFire) {
    launch(7);
    PetBrain& santa = start(PetKind::santa);
    ASSERT_GE(santa.santaSkins().size(), 2U) << "the build's Santa has coats";
    const auto coat = santa.body->skin;
    std::vector<gfx::ImageRef> shots;
    ASSERT_TRUE(film(santa, "coat", shots));
    EXPECT_NE(santa.body->skin, coat) << "he wears another coat";
    EXPECT_EQ(effects_, std::vector<std::string>{"snow"});
    EXPECT_TRUE(writeSheet(shots, "trio-santa.png").ok());

    PetBrain& fox = start(PetKind::fox);
    const double before = fox.body->x();
    shots.clear();
    ASSERT_TRUE(film(fox, "mousing", shots));
    EXPECT_GT(std::fabs(fox.body->x() - before), 10) << "the pounce carried it forward";
    EXPECT_TRUE(writeSheet(shots, "trio-fox.png").ok());

    PetBrain& dragon = start(PetKind::dragon);
    shots.clear();
    ASSERT_TRUE(film(dragon, "fire", shots));
    EXPECT_EQ(effects_, std::vector<std::string>{"ember"});
    EXPECT_TRUE(writeSheet(shots, "trio-dragon.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
