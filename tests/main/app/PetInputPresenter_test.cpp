// The user's hand on the running application's cat, seen through the X11 presenter (run under
// xvfb-run; skipped without an X display): a click sent to the presenter's window on the cat
// makes it meow with a heart badge; a press, a move and a release pick it up by the scruff,
// carry it aside, held no higher than the stage lets its scruff go, and let it fall back to the
// bar, where it lands and shakes itself; a notification banner then startles it. The sheet
// shots/app/presenter-pet-input.png shows what the server showed around the cat, top to bottom:
// before the click, the meow with its heart, held by the scruff, let go, landed, startled.
#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "tests/main/app/MenuBarShots.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include "tests/main/app/PresenterFixture.h"

namespace tessaline::testing {
namespace {

class PetInputPresenterTest : public PresenterTest<MenuBarShotsTest> {
  protected:
    // A global point as a window pixel.
    std::pair<int, int> pixel(desk::Point global) const {
        int x = 0, y = 0;
        presenter_->toWindow(0, global, x, y);
        return {x, y};
    }
};

TEST_F(PetInputPresenterTest, TheCatAnswersAClickIsCarriedByTheScruffAndLandsWhenLetGo) {
    usePetAtlases();
    load("macbook-notch.json");
    desktop_->setUserActive(false);
    AppDelegate& app = makeDelegate();
    auto engine = std::make_shared<std::mt19937_64>(5);
    app.setPetFactory(PetOnStage::factory(
        [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }));
    finishLaunching();
    drain();
    app.model()->setPet(PetKind::cat);
    run(5);
    presenter_ = desktop::Presenter::open(*desktop_, 1600);
    ASSERT_NE(presenter_, nullptr);
    PetStage* stage = app.overlays().at(0)->stage();
    ASSERT_NE(stage, nullptr);
    auto* pet = dynamic_cast<PetOnStage*>(stage->brain());
    ASSERT_NE(pet, nullptr);
    PetBrain& brain = pet->brain();
    // The badges the stage is asked to draw, heard on their way to it.
    std::vector<std::string> badges;
    pet->onEmote = [&badges, draw = pet->onEmote](const std::string& name, gfx::Point at) {
        badges.push_back(name);
        if (draw) draw(name, at);
    };
    ASSERT_TRUE(runUntil([&] { return brain.mode == PetBrain::Mode::ambient && !brain.inDoor; },
                         20))
        << brain.debugState();
    brain.nextEvent = brain.clock + 600;  // no event of its own during the test
    brain.reactCooldown = 600;             // nor a reaction to the pointer passing by

    const desk::Rect panel = stage->panel().frame();
    const double barH = desktop_->screenSpecs()[0].menuBarHeight;
    const auto onPet = [&] {
        return desk::Point{panel.minX() + brain.body->x(), panel.minY() + stage->hang() + 6.5};
    };
    // The shots: the bar and the stage below it, 120 points either side of where the cat was.
    const double middle = panel.minX() + brain.body->x();
    const auto [left, top] = pixel({middle - 120, panel.minY() + stage->hang() + barH + 30});
    const auto [right, bottom] = pixel({middle + 120, panel.minY()});
    const gfx::PixelRect area{std::max(0, left), std::max(0, top), right - std::max(0, left),
                              bottom - std::max(0, top)};
    std::vector<gfx::ImageRef> shots;
    const auto shoot = [&] {
        const auto whole = shown();
        ASSERT_NE(whole, nullptr);
        shots.push_back(gfx::crop(*whole, area));
    };
    shoot();

    // A click on the cat.
    const auto [cx, cy] = pixel(onPet());
    ASSERT_TRUE(xevents::sendClick(display_, xwindow(), cx, cy));
    const auto meowing = [&] {
        const auto has = [](const PetStep& step) { return step.description() == "play(meow)"; };
        return (brain.cur && has(*brain.cur)) ||
               std::any_of(brain.queue.begin(), brain.queue.end(), has);
    };
    ASSERT_TRUE(waitFor(meowing)) << "the click reached the cat: " << brain.debugState();
    ASSERT_TRUE(runUntil([&] { return brain.body->clip() == "meow"; }, 2)) << brain.debugState();
    ASSERT_TRUE(runUntil([&] { return !badges.empty(); }, 3)) << "the heart follows the meow";
    EXPECT_EQ(badges, (std::vector<std::string>{"heart"}));
    run(0.2);
    shoot();

    // Pressed, moved 30 points right and 45 up, and let go.
    const double restLift = brain.body->lift;
    const double heldFrom = brain.body->x();
    const auto from = pixel(onPet());
    ASSERT_TRUE(xevents::sendButton(display_, xwindow(), from.first, from.second, true));
    const auto to = pixel({onPet().x + 30, onPet().y + 45});
    ASSERT_TRUE(xevents::sendMotion(display_, xwindow(), to.first, to.second));
    ASSERT_TRUE(waitFor([&] { return stage->dragging(); })) << brain.debugState();
    EXPECT_EQ(brain.mode, PetBrain::Mode::drag);
    EXPECT_EQ(brain.body->clip(), "scruff");
    run(0.3);
    // Held up as far as the stage lets the scruff go: its top at the top of the bar.
    const auto scruffTop = brain.body->atlas->scruffTop();
    ASSERT_TRUE(scruffTop);
    const double cap =
        (brain.env.height - 0.5) - (brain.body->atlas->anchor().y - *scruffTop) * brain.body->s;
    EXPECT_NEAR(brain.body->lift, cap, 1e-9) << "held up";
    EXPECT_GT(brain.body->lift, restLift - 1);
    EXPECT_NEAR(brain.body->x(), heldFrom + 30, 1) << "carried with the hand";
    shoot();
    ASSERT_TRUE(xevents::sendButton(display_, xwindow(), to.first, to.second, false));
    ASSERT_TRUE(waitFor([&] { return brain.mode == PetBrain::Mode::fall; }));
    run(0.05);
    shoot();
    std::set<std::string> seen;
    ASSERT_TRUE(runUntil([&] {
        if (brain.cur) seen.insert(brain.cur->description());
        return seen.contains("play(shake)");
    }, 4)) << brain.debugState();
    EXPECT_TRUE(seen.contains("play(land)"));
    EXPECT_DOUBLE_EQ(brain.body->lift, 0) << "back on the bar";
    shoot();

    // A notification banner: the watcher sees it and the cat startles with a bell.
    run(2);
    desktop_->showBanner("Mail", "Anna", "See you at six?");
    ASSERT_TRUE(runUntil([&] { return brain.alertReactAt > 0; }, 4)) << "the cat startles";
    ASSERT_TRUE(runUntil([&] { return badges.back() == "bell"; }, 2));
    run(0.3);
    shoot();
    ASSERT_TRUE(writeSheet(shots, "presenter-pet-input.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
