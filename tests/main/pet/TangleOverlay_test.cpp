// The tangle over the cat: when it ends (3 s without a tangle clip, 0.25 s after leaving them,
// never while pouncing), how it follows the cat's sprite frame for frame and fades in, the art
// read once per picture (a missing one logged once, not every frame), and the pile it leaves
// on the yarn's thread when it ends.
#include <gtest/gtest.h>

#include "main/pet/PetToy.h"
#include "main/pet/TangleOverlay.h"
#include "main/pet/YarnStrand.h"
#include "main/stage/PetBody.h"
#include "tests/main/pet/BrainFixture.h"
#include "tests/main/pet/ToyFixture.h"

namespace tessaline::testing {
namespace {

TEST(TangleOverlay, EndsThreeSecondsAfterBeginWithoutATangleClipAndQuarterSecondAfterLeaving) {
    struct Tick {
        double dt;
        const char* clip;
        bool over;
    };
    struct Case {
        const char* sentence;
        std::vector<Tick> ticks;
    };
    const std::vector<Case> cases{
        {"a cat that never plays a tangle clip is free 3 s after the start",
         {{2.9, "idle", false}, {0.2, "idle", true}, {1, "idle", false}}},
        {"once a tangle clip was seen, 0.25 s in another clip ends it",
         {{2, "idle", false}, {0.1, "sit", false}, {0.2, "walk", false}, {0.1, "walk", true}}},
        {"going back into a tangle clip starts the count again",
         {{0.1, "sit_down", false},
          {0.2, "walk", false},
          {0.1, "look_up", false},
          {0.2, "walk", false},
          {0.1, "walk", true}}},
        {"a pounce holds the tangle however long it lasts",
         {{0.1, "shake", false},
          {100, "pounce", false},
          {100, "pounce", false},
          {0.3, "idle", true}}},
        {"and holds it before any tangle clip too",
         {{2.9, "idle", false}, {50, "pounce", false}, {2.9, "idle", false}, {0.2, "idle", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        TangleOverlay overlay({}, 2);
        EXPECT_FALSE(overlay.tick(1, "sit")) << "nothing before begin";
        overlay.begin();
        for (const Tick& t : c.ticks) {
            SCOPED_TRACE(t.clip);
            EXPECT_EQ(overlay.tick(t.dt, t.clip), t.over);
        }
        EXPECT_FALSE(overlay.on);
    }
}

TEST(TangleOverlay, CountsItsTimeFromTheFirstTangleClip) {
    TangleOverlay overlay({}, 2);
    overlay.begin();
    overlay.tick(1, "idle");
    EXPECT_EQ(overlay.t(), 0);
    overlay.tick(0.5, "sit_down");
    overlay.tick(0.5, "pounce");
    EXPECT_EQ(overlay.t(), 1);
    overlay.begin();
    EXPECT_EQ(overlay.t(), 0);
    EXPECT_FALSE(overlay.seen());
}

class TangleTest : public ToyTest {
  protected:
    void SetUp() override {
        ToyTest::SetUp();
        body = std::make_shared<PetBody>(BrainTest::atlas(R"(
            "idle": {"n": 4, "fps": 8, "loop": true},
            "sit": {"n": 4, "fps": 8, "loop": true},
            "look_up": {"n": 4, "fps": 10, "loop": false})"));
    }
    // The yarn's folder with the tangle art of berry: plain "sit" and "pile" only.
    void writeArt() {
        writeToy("yarn", R"({"sprites": {"roll_berry": {"file": "roll.png"}}})",
                 {{"roll.png", strip(16, 30, 30)},
                  {"tangle/berry/plain/sit.png", strip(4, 100, 80)},
                  {"tangle/berry/plain/pile.png", strip(1, 100, 80)}});
    }
    // The cat sitting, mirrored, half see-through, on its second frame.
    void sitMirrored() {
        ASSERT_TRUE(body->play("sit"));
        layers::Layer& l = *body->layer;
        l.setBounds({0, 0, 33, 26});
        l.setAnchorPoint({0.5, 0.25});
        l.setPosition({120, 4});
        l.setTransform(layers::Transform3D::scale(-1, 1));
        l.setContentsRect({0.25, 0, 0.25, 1});
        l.setOpacity(0.8);
    }
    std::shared_ptr<PetBody> body;
};

TEST_F(TangleTest, FollowsTheCatsSpriteFrameForFrameAndFadesInOverATenthOfASecond) {
    writeArt();
    TangleOverlay overlay(toyDir("yarn") / "tangle" / "berry", 2);
    sitMirrored();
    overlay.render(*body);
    EXPECT_TRUE(overlay.layer->isHidden()) << "not while off";
    overlay.begin();
    overlay.tick(0.06, "sit");
    overlay.render(*body);
    const layers::Layer& o = *overlay.layer;
    EXPECT_FALSE(o.isHidden());
    EXPECT_EQ(o.contents(), PetToy::image(toyDir("yarn") / "tangle/berry/plain/sit.png"));
    EXPECT_EQ(o.bounds(), body->layer->bounds());
    EXPECT_EQ(o.anchorPoint(), body->layer->anchorPoint());
    EXPECT_EQ(o.position(), body->layer->position());
    EXPECT_EQ(o.transform(), body->layer->transform());
    EXPECT_EQ(o.contentsRect(), body->layer->contentsRect());
    EXPECT_NEAR(o.opacity(), 0.8 * 0.5, 1e-9);
    EXPECT_EQ(o.zPosition(), 2.1);
    ASSERT_TRUE(overlay.last);
    EXPECT_EQ(overlay.last->mirror, -1);
    EXPECT_EQ(overlay.last->pos, (gfx::Point{120, 4}));
    EXPECT_FALSE(overlay.last->hat);
    overlay.tick(0.1, "sit");
    overlay.render(*body);
    EXPECT_NEAR(o.opacity(), 0.8, 1e-9) << "full after 0.12 s, times the cat's own";
    // A clip without tangle art hides it; the last frame's geometry stays for the pile.
    ASSERT_TRUE(body->play("idle"));
    overlay.render(*body);
    EXPECT_TRUE(o.isHidden());
    EXPECT_TRUE(overlay.last);
}

// The art does not appear while the application runs: a missing picture is looked for once
// and logged once, however many frames the tangle lasts.
TEST_F(TangleTest, AMissingPictureIsLoggedOncePerPictureNotEveryFrame) {
    writeArt();
    TangleOverlay overlay(toyDir("yarn") / "tangle" / "berry", 2);
    overlay.begin();
    ASSERT_TRUE(body->play("look_up"));
    for (int frame = 0; frame < 90; ++frame) {
        overlay.tick(1.0 / 30, body->clip());
        overlay.render(*body);
        EXPECT_TRUE(overlay.layer->isHidden());
    }
    body->hat = true;
    ASSERT_TRUE(body->play("sit"));
    for (int frame = 0; frame < 5; ++frame) overlay.render(*body);
    EXPECT_TRUE(overlay.layer->isHidden()) << "no hat art";
    EXPECT_EQ(logCount("pet: tangle art missing berry/plain/look_up"), 1);
    EXPECT_EQ(logCount("pet: tangle art missing berry/hat/sit"), 1);
    EXPECT_TRUE(overlay.image("sit", false)) << "the plain one is there";
    EXPECT_FALSE(overlay.image("pile", true));
    EXPECT_FALSE(overlay.image("pile", true));
    EXPECT_EQ(logCount("pet: tangle art missing berry/hat/pile"), 1);
}

TEST_F(TangleTest, TheEndOfTheTangleDropsThePileOnTheThreadWhereTheCatSat) {
    writeArt();
    auto yarn = PetToy::make(PetToy::Kind::yarn, 1, 200, 2, [] { return 0.9; });
    ASSERT_TRUE(yarn);
    auto host = std::make_shared<layers::Layer>();
    host->setBounds({0, 0, 400, 30});
    host->addSublayer(yarn->layer);
    yarn->pet = body;
    yarn->armTangle(120);
    ASSERT_TRUE(yarn->strand) << "a thread made for the tangle";
    EXPECT_TRUE(yarn->tangleArmed);
    yarn->beginTangle();
    sitMirrored();
    yarn->update(0.2, {{0, 400}});
    yarn->render(0.5);
    EXPECT_TRUE(yarn->tangled());
    EXPECT_FALSE(yarn->tangle->layer->isHidden());
    EXPECT_EQ(yarn->tangle->layer->superlayer(), host) << "over the cat, in the toy's host";
    // The cat walks off: 0.25 s later the tangle is over and the pile lies on the thread.
    ASSERT_TRUE(body->play("idle"));
    yarn->update(0.2, {{0, 400}});
    EXPECT_TRUE(yarn->tangled());
    yarn->update(0.1, {{0, 400}});
    EXPECT_FALSE(yarn->tangled());
    EXPECT_EQ(logCount("pet: tangle off — pile at x 120"), 1);
    yarn->render(0.5);
    const layers::Layer& pile = *yarn->strand->pileLayer();
    EXPECT_FALSE(pile.isHidden());
    EXPECT_EQ(pile.position(), (gfx::Point{120, 4}));
    EXPECT_EQ(pile.transform().affine().a, -1);
    EXPECT_TRUE(yarn->tangle->layer->isHidden());
}

}  // namespace
}  // namespace tessaline::testing
