// The running application's Santa, fox and dragon on the simulated MacBook, each in one of its
// own events: Santa changes his coat in a spin, a puff and a flurry of snow; the fox listens for
// a mouse under the snow and pounces; the dragon sniffs, puffs fire and sparks fly. The sheets
// shots/app/trio-santa.png, trio-fox.png and trio-dragon.png show the pet's stretch of the menu
// bar at twice the size, top to bottom, at each new clip of the scene and each effect.
#include <random>

#include "main/app/TessalineIcon.h"
#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "main/stage/PetHooks.h"
#include "tests/main/app/MenuBarShots.h"

namespace tessaline::testing {
namespace {

class TrioOnDesktopTest : public MenuBarShotsTest {
  protected:
    void TearDown() override {
        PetHooks::shared() = {};
        MenuBarShotsTest::TearDown();
    }
    // The pet of that kind on the bar, come out of its door and standing idle, the last pet's
    // emote badge gone.
    PetBrain& start(PetKind kind) {
        app_->model()->setPet(kind);
        run(1.5);
        auto* pet = dynamic_cast<PetOnStage*>(PetStage::peekBrain());
        EXPECT_NE(pet, nullptr);
        PetBrain& brain = pet->brain();
        EXPECT_TRUE(runUntil(
            [&] { return !brain.hidden && !brain.inDoor && brain.mode == PetBrain::Mode::ambient; },
            6))
            << brain.debugState();
        effects_.clear();
        brain.onEffect = [this, inner = brain.onEffect](const std::string& name) {
            effects_.push_back(name);
            if (inner) inner(name);
        };
        return brain;
    }
    // The pet's surroundings, 200 pt of the bar and the stage's hang below it, at scale 2.
    gfx::ImageRef around(const PetBrain& brain) {
        PetStage* stage = app_->overlays().at(0)->stage();
        const desk::Rect frame = desktop_->screenSpecs()[0].frame;
        const double height = desktop_->screenSpecs()[0].menuBarHeight + stage->hang();
        const double x = stage->panel().frame().minX() + brain.body->x() - frame.minX();
        const double x0 = std::clamp(x - 100, 0.0, frame.width() - 200);
        auto context = gfx::BitmapContext::make({200, height}, 2);
        EXPECT_NE(context, nullptr);
        if (!context) return nullptr;
        context->translate(-x0, height - frame.height());
        desktop::Compositor(*desktop_).drawScreen(*context, 0, base::mediaTime());
        return context->makeImage();
    }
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
    AppDelegate* app_ = nullptr;
    std::vector<std::string> effects_;
};

TEST_F(TrioOnDesktopTest, SantaChangesHisCoatTheFoxPouncesAndTheDragonPuffsFire) {
    usePetAtlases();
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    app_ = &app;
    auto engine = std::make_shared<std::mt19937_64>(7);
    app.setPetFactory(PetOnStage::factory(
        [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
    PetOnStage::installHooks([] { return TessalineIcon::menuBar(2); });
    finishLaunching();
    drain();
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
