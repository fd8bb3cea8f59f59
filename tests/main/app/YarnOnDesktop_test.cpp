// The cat and its yarn on the simulated MacBook: the ball has lost its tip, so when it is sent
// rolling its thread trails along the bar; the cat pounces onto the thread (the developer's
// "tangle next pounce" flag set, the pounce scripted as a round's strike is), sits wrapped in
// yarn, looks up, shakes itself free and leaves a pile behind; then the ball fades and the
// thread reels itself in. shots/app/yarn-play.png is the menu-bar strip at those moments and
// shots/app/yarn-play-close.png the same moments round the cat at the screen's own 2 pixels a
// point, enlarged three times.
#include <algorithm>
#include <cmath>

#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "main/pet/TangleOverlay.h"
#include "main/pet/YarnStrand.h"
#include "platform/base/Clock.h"
#include "tests/main/app/MenuBarShots.h"

namespace tessaline::testing {
namespace {

class YarnOnDesktopTest : public MenuBarShotsTest {
  protected:
    void TearDown() override {
        PetStage::trickRequest = PetStage::toyRequest = false;
        PetToy::resetForTesting();
        compositor_.reset();
        MenuBarShotsTest::TearDown();
    }
    // A piece of the first screen's top round stage x `cx`, `w` × `h` points, at 2 pixels a
    // point (drawn through a context that holds only that piece).
    gfx::ImageRef closeUp(const PetStage& stage, double cx, double w, double h) {
        if (!compositor_) compositor_ = std::make_unique<desktop::Compositor>(*desktop_);
        auto piece = gfx::BitmapContext::make({w, h}, 2);
        if (!piece) return nullptr;
        const double screenH = desktop_->screenSpecs()[0].frame.height();
        const double left = std::max(0.0, stage.panel().frame().minX() + cx - w / 2);
        piece->translate(-left, -(screenH - h));
        compositor_->drawScreen(*piece, 0, base::mediaTime());
        return piece->makeImage();
    }
    // Kept, so the wallpaper is drawn once.
    std::unique_ptr<desktop::Compositor> compositor_;
};

TEST_F(YarnOnDesktopTest, TheThreadTrailsTheBallAndTheCatGetsTangledInIt) {
    usePetAtlases();
    load("macbook-notch.json");
    AppDelegate& app = makeDelegate();
    app.setPetFactory(PetOnStage::factory([] { return 0.37; }));
    finishLaunching();
    drain();
    app.model()->setPet(PetKind::cat);
    run(5);
    PetStage* stage = app.overlays().at(0)->stage();
    ASSERT_NE(stage, nullptr);
    auto* pet = dynamic_cast<PetOnStage*>(stage->brain());
    ASSERT_NE(pet, nullptr);
    PetBrain& brain = pet->brain();
    const double barH = desktop_->screenSpecs()[0].menuBarHeight;
    const double h = barH + stage->hang();
    std::vector<gfx::ImageRef> strips, close;
    double focus = brain.body->x();
    const auto shoot = [&] {
        strips.push_back(strip(h));
        close.push_back(closeUp(*stage, focus, 160, barH + 3));
    };

    // The ball without its tip comes onto the bar.
    PetToy::forceThread = true;
    PetStage::toyRequest = true;
    run(3);
    ASSERT_TRUE(brain.toy) << "the build's yarn";
    PetToy& yarn = *brain.toy;
    EXPECT_TRUE(yarn.tipLost());
    const auto zone = brain.zoneOf(yarn.x);
    ASSERT_TRUE(zone);
    // Sent rolling towards the wider side of its zone: the thread starts and trails it.
    const double dir = zone->upper - yarn.x > yarn.x - zone->lower ? 1 : -1;
    yarn.kick(dir * 2.6 * yarn.U(), yarn.U(), brain.now());
    ASSERT_TRUE(yarn.strand);
    EXPECT_EQ(countLogged("pet: yarn lost its tip — thread from x " + PetToy::logX(yarn.x)), 1);
    focus = yarn.x + dir * 40;
    run(0.5);
    shoot();
    run(2);
    shoot();
    EXPECT_GT(yarn.strand->laid(), 2.5 * yarn.U());
    // Back the other way, past where it began: a longer thread with a loop or two.
    yarn.kick(-dir * 3.2 * yarn.U(), 0.5 * yarn.U(), brain.now());
    run(2.5);
    focus = brain.body->x();
    shoot();
    // The thread shows on the bar: hiding its strokes changes the strip along it.
    const auto withThread = strip(h);
    for (const auto& stroke : yarn.strand->strokes()) stroke->setHidden(true);
    const auto without = strip(h);
    for (const auto& stroke : yarn.strand->strokes()) stroke->setHidden(false);
    const double px = stage->panel().frame().minX();
    const auto [lo, hi] = std::minmax(yarn.strand->points().front().x, yarn.x);
    EXPECT_GT(changed(*withThread, *without, int(px + lo), int(px + hi)), 20);
    EXPECT_EQ(changed(*withThread, *without, 0, int(px + lo - 12)), 0) << "and nowhere before";

    // The cat pounces onto the thread a little ahead of itself, where thread lies.
    const double pdir = brain.body->facingRight() ? 1 : -1;
    PetToy::forceTangle = true;
    brain.interrupt([&brain, pdir] {
        brain.add(PetStep::loop("hunt", 0.8));
        brain.cue("pounce", 9, [&brain, pdir] {
            brain.yarnPounced(brain.body->x() + 18.9 * pdir * brain.tk(), false);
        });
        brain.add(PetStep::play("pounce"));
        brain.add(PetStep::act([&brain] { EXPECT_TRUE(brain.yarnTangle()); }));
    });
    focus = brain.body->x() + 10 * pdir;
    ASSERT_TRUE(
        runUntil([&] { return brain.body->clip() == "pounce" && brain.body->frame() >= 10; }, 5));
    EXPECT_TRUE(yarn.tangleArmed) << "landed on the thread";
    shoot();
    ASSERT_TRUE(runUntil([&] { return brain.body->clip() == "sit" && yarn.tangled(); }, 3));
    run(0.5);
    ASSERT_TRUE(yarn.tangle);
    EXPECT_FALSE(yarn.tangle->layer->isHidden()) << "wrapped in yarn";
    EXPECT_NEAR(yarn.tangle->layer->opacity(), brain.body->layer->opacity(), 1e-9);
    shoot();
    ASSERT_TRUE(runUntil([&] { return brain.body->clip() == "look_up"; }, 4));
    run(0.6);
    shoot();
    ASSERT_TRUE(runUntil([&] { return brain.body->clip() == "shake"; }, 4));
    run(0.25);
    shoot();
    ASSERT_TRUE(runUntil([&] { return !yarn.tangled(); }, 3));
    run(0.3);
    EXPECT_TRUE(yarn.strand->pileShown()) << "the pile where the cat sat";
    EXPECT_EQ(logged("pet: tangle off — pile at x ").size(), 1u);
    EXPECT_TRUE(logged("pet: tangle art missing").empty());
    shoot();

    // The ball fades and the thread reels itself in towards it, then is gone.
    yarn.fadeOut();
    run(0.5);
    shoot();
    ASSERT_TRUE(runUntil([&] { return !brain.toy; }, 4));
    shoot();

    const auto written = writeSheet(strips, "yarn-play.png");
    EXPECT_TRUE(written.ok()) << written.error();
    ASSERT_TRUE(
        std::all_of(close.begin(), close.end(), [](const auto& c) { return c != nullptr; }));
    // Enlarged three times: 6 pixels of the sheet to each point of the screen.
    std::vector<gfx::ImageRef> enlarged;
    for (const auto& c : close) {
        auto big = gfx::BitmapContext::makePixels(3 * c->width(), 3 * c->height(), 1);
        big->setInterpolation(gfx::Interpolation::None);
        big->drawImage(*c, big->bounds());
        enlarged.push_back(big->makeImage());
    }
    const auto closeWritten = writeSheet(enlarged, "yarn-play-close.png");
    EXPECT_TRUE(closeWritten.ok()) << closeWritten.error();
}

}  // namespace
}  // namespace tessaline::testing
