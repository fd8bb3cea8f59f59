// The damage renderer redraws only what changed, and its picture always equals a full render.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/ImageIO.h"
#include "platform/layers/DamageRenderer.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Renderer.h"
#include "tests/support/TestSupport.h"

namespace {

using layers::Layer;
using layers::LayerRef;

class Damage : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        root = std::make_shared<Layer>();
        root->setBounds({0, 0, 400, 40});
        root->setBackgroundColor(gfx::Color::rgba(0.1, 0.1, 0.15));
        for (int i = 0; i < 10; ++i) {
            auto l = std::make_shared<Layer>();
            l->setFrame({10.0 + i * 38, 10, 20, 20});
            l->setBackgroundColor(gfx::Color::rgba(0.2 + i * 0.07, 0.5, 0.9 - i * 0.05));
            l->setCornerRadius(4);
            root->addSublayer(l);
            boxes.push_back(l);
        }
    }
    // The damage renderer's picture and a full render at the same time, pixel for pixel.
    void expectSameAsFullRender(layers::DamageRenderer& d, double t) {
        const auto full = layers::Renderer::renderImage(*root, 2, {t});
        const auto kept = d.image();
        ASSERT_TRUE(full && kept);
        EXPECT_EQ(full->rgbaBytes(), kept->rgbaBytes()) << "at " << t;
    }
    LayerRef root;
    std::vector<LayerRef> boxes;
};

TEST_F(Damage, RedrawsOnlyWhatChangedAndMatchesAFullRender) {
    layers::DamageRenderer d(root->bounds().size, 2);
    const double t0 = base::mediaTime();
    auto first = d.update(*root, {t0});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], root->bounds());
    EXPECT_TRUE(d.update(*root, {t0 + 1}).empty());  // nothing moves

    // One box rotates: only its neighbourhood is redrawn.
    layers::KeyframeAnimation spin("transform.rotation.z");
    spin.values = {0.0, 3.0};
    spin.duration = 2;
    spin.repeatCount = layers::kForever;
    boxes[3]->add(spin, "spin");
    for (double t : {0.1, 0.5, 0.9}) {
        const auto rects = d.update(*root, {t0 + t});
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_LT(rects[0].width(), 60);
        EXPECT_TRUE(rects[0].contains(boxes[3]->frame().center()));
        expectSameAsFullRender(d, t0 + t);
    }

    // A model change far away and a removal give their own rectangles.
    boxes[8]->setBackgroundColor(gfx::Color::rgba(1, 1, 0));
    boxes[0]->removeFromSuperlayer();
    const auto rects = d.update(*root, {t0 + 1.2});
    EXPECT_EQ(rects.size(), 3u);
    expectSameAsFullRender(d, t0 + 1.2);
    EXPECT_TRUE(gfx::writePNG(*d.image(), testing_support::shotsDir("layers") / "damage.png").ok());

    // Moving an ancestor moves everything under it.
    root->setSublayerTransform(layers::Transform3D::translation(5, 0));
    d.update(*root, {t0 + 1.3});
    expectSameAsFullRender(d, t0 + 1.3);
}

// Two overlapping boxes that only swap places among their siblings: neither changed, but which
// one covers the other did, and the picture must follow.
TEST_F(Damage, SiblingsChangingOrderAreRedrawn) {
    auto under = std::make_shared<Layer>();
    under->setFrame({100, 5, 40, 30});
    under->setBackgroundColor(gfx::Color::rgba(1, 0, 0));
    auto over = std::make_shared<Layer>();
    over->setFrame({120, 5, 40, 30});
    over->setBackgroundColor(gfx::Color::rgba(0, 0.8, 0));
    root->addSublayer(under);
    root->addSublayer(over);
    layers::DamageRenderer d(root->bounds().size, 2);
    const double t0 = base::mediaTime();
    d.update(*root, {t0});
    const std::uint64_t before = under->version();

    root->insertSublayerAbove(under, over.get());  // the red box comes to the front
    EXPECT_EQ(under->version(), before);
    const auto rects = d.update(*root, {t0});
    ASSERT_FALSE(rects.empty());
    expectSameAsFullRender(d, t0);
    // Where they overlap (x 120...140 in points, pixels at scale 2) red is now on top.
    const gfx::Color c = d.image()->color(2 * 130, 2 * 20);
    EXPECT_GT(c.r, 0.9);
    EXPECT_LT(c.g, 0.1);
}

}  // namespace

namespace {

double areaOf(const std::vector<gfx::Rect>& rects) {
    double a = 0;
    for (const auto& r : rects) a += r.width() * r.height();
    return a;
}

// Past eight rectangles the closest two merge, not everything: a row of small changes far apart
// stays a row of small redraws.
TEST(MergeDamage, PastEightTheCheapestPairMergesAndTheRestStay) {
    struct Case {
        const char* what;
        std::vector<gfx::Rect> added;
        std::size_t count;
        double mostArea;
    };
    const std::vector<Case> cases{
        {"eight far apart stay eight",
         {{0, 0, 10, 10}, {100, 0, 10, 10}, {200, 0, 10, 10}, {300, 0, 10, 10},
          {400, 0, 10, 10}, {500, 0, 10, 10}, {600, 0, 10, 10}, {700, 0, 10, 10}},
         8, 800},
        {"a ninth beside the first merges with it alone",
         {{0, 0, 10, 10}, {100, 0, 10, 10}, {200, 0, 10, 10}, {300, 0, 10, 10},
          {400, 0, 10, 10}, {500, 0, 10, 10}, {600, 0, 10, 10}, {700, 0, 10, 10},
          {12, 0, 10, 10}},
         8, 700 + 220},
        {"one inside another adds nothing, eight or nine in the list",
         {{0, 0, 10, 10}, {100, 0, 10, 10}, {200, 0, 10, 10}, {300, 0, 10, 10},
          {400, 0, 10, 10}, {500, 0, 10, 10}, {600, 0, 10, 10}, {700, 0, 10, 10},
          {702, 2, 3, 3}, {0, 0, 10, 10}},
         8, 800},
        {"overlapping ones still become one",
         {{0, 0, 10, 10}, {5, 5, 10, 10}, {8, 8, 10, 10}},
         1, 18 * 18},
        {"sixteen in a row end as eight pairs",
         [] {
             std::vector<gfx::Rect> v;
             for (int i = 0; i < 16; ++i) v.push_back({i * 100.0 + (i % 2) * -88, 0, 10, 10});
             return v;
         }(),
         8, 8 * 22 * 10},
    };
    for (const Case& c : cases) {
        std::vector<gfx::Rect> rects;
        for (const auto& r : c.added) layers::mergeDamage(rects, r);
        EXPECT_EQ(rects.size(), c.count) << c.what;
        EXPECT_LE(areaOf(rects), c.mostArea + 1e-9) << c.what;
        for (const auto& r : c.added) {
            bool covered = false;
            for (const auto& d : rects) covered = covered || d.contains(r);
            EXPECT_TRUE(covered) << c.what;
        }
    }
}

}  // namespace

namespace {

// A layer whose animation holds its value keeps the presentation it was drawn with (no new copy
// per frame); one that moves, or whose model changes, is presented afresh.
TEST_F(Damage, AHoldingAnimationKeepsItsPresentationUntilItsNextStep) {
    layers::KeyframeAnimation blink("opacity");
    blink.values = {1.0, 0.3};
    blink.calculationMode = layers::CalculationMode::Discrete;
    blink.duration = 1;  // steps at 0.5 s into each second
    blink.repeatCount = layers::kForever;
    boxes[1]->add(blink, "blink");
    layers::KeyframeAnimation slide("position.x");
    slide.values = {30.0, 90.0};
    slide.duration = 2;
    slide.repeatCount = layers::kForever;
    boxes[2]->add(slide, "slide");

    layers::DamageTracker tracker;
    const gfx::Rect everything = root->bounds();
    const double t0 = boxes[1]->animation("blink")->beginTime;
    tracker.update(*root, {t0 + 0.1}, everything);
    const Layer* lamp = tracker.presentationOf(*boxes[1]);
    const Layer* slider = tracker.presentationOf(*boxes[2]);
    ASSERT_TRUE(lamp && slider);

    struct Step {
        double t;
        bool lampKept;
        const char* what;
    };
    for (const Step& s : {Step{0.2, true, "still lit"}, Step{0.45, true, "just before the step"},
                          Step{0.55, false, "dimmed"}, Step{0.8, true, "still dim"}}) {
        tracker.update(*root, {t0 + s.t}, everything);
        EXPECT_EQ(tracker.presentationOf(*boxes[1]) == lamp, s.lampKept) << s.what;
        EXPECT_NE(tracker.presentationOf(*boxes[2]), slider) << s.what;
        lamp = tracker.presentationOf(*boxes[1]);
        slider = tracker.presentationOf(*boxes[2]);
    }
    boxes[1]->setCornerRadius(9);  // a model change while holding
    tracker.update(*root, {t0 + 0.9}, everything);
    EXPECT_NE(tracker.presentationOf(*boxes[1]), lamp);
    EXPECT_DOUBLE_EQ(tracker.presentationOf(*boxes[1])->cornerRadius(), 9);
    EXPECT_DOUBLE_EQ(tracker.presentationOf(*boxes[1])->opacity(), 0.3);
}

// What the tracker learns of the tree's next change while comparing it is what a walk of the
// whole tree finds, except under an ancestor that shows nothing: a transparent or stopped one
// asks for no frames for what lies under it. Only animations changing now set the pace.
TEST_F(Damage, TheTrackersNextFrameIsTheWalksButForWhatCannotShow) {
    const double t0 = base::mediaTime();  // the layers keep the media time's clock
    auto slide = [&](double startsIn) {   // at 20 frames a second
        layers::KeyframeAnimation a("position.x");
        a.values = {30.0, 90.0};
        a.duration = 2;
        a.beginTime = t0 + startsIn;
        a.preferredFrameRateRange = {.minimum = 8, .maximum = 24, .preferred = 20};
        return a;
    };
    layers::KeyframeAnimation fade("opacity");  // runs now, at the display's rate
    fade.values = {1.0, 0.3};
    fade.duration = 3;
    fade.beginTime = t0;

    struct Case {
        const char* what;
        std::function<void()> arrange;
        double next;            // seconds from t0 (-1: never)
        double preferred;       // the pace asked for (0: none, the display's)
        bool walkAgrees = true; // whether a walk of the whole tree finds the same
    };
    const std::vector<Case> cases = {
        {"nothing animates", [] {}, -1, 0},
        {"one that starts later asks for its start, at no pace yet",
         [&] { boxes[1]->add(slide(1), "slide"); }, 1, 0},
        {"one running now asks for now at its pace",
         [&] { boxes[1]->add(slide(-0.5), "slide"); boxes[2]->add(slide(1), "later"); }, 0, 20},
        {"one running at the display's rate decides the pace",
         [&] { boxes[1]->add(slide(-0.5), "slide"); boxes[2]->add(fade, "fade"); }, 0, 0},
        {"a running one under a transparent parent asks for nothing",
         [&] { boxes[2]->add(fade, "fade"); root->setOpacity(0); }, -1, 0, false},
        {"a running one under a stopped parent asks for nothing",
         [&] { boxes[2]->add(fade, "fade"); root->setSpeed(0); }, -1, 0},
        {"a hidden layer asks for nothing",
         [&] { boxes[1]->add(slide(-0.5), "slide"); boxes[1]->setHidden(true); }, -1, 0},
    };
    for (const Case& c : cases) {
        root = std::make_shared<Layer>();
        root->setBounds({0, 0, 400, 40});
        boxes.clear();
        for (int i = 0; i < 3; ++i) {
            boxes.push_back(std::make_shared<Layer>());
            boxes.back()->setFrame({10.0 + i * 38, 10, 20, 20});
            boxes.back()->setBackgroundColor(gfx::Color::rgba(0.2, 0.5, 0.9));
            root->addSublayer(boxes.back());
        }
        c.arrange();
        layers::DamageTracker tracker;
        tracker.update(*root, {t0}, root->bounds());
        const layers::FrameNeed need = tracker.nextFrame();
        if (c.next < 0) {
            EXPECT_EQ(need.time, layers::kForever) << c.what;
        } else {
            EXPECT_NEAR(need.time, t0 + c.next, 1e-9) << c.what;
        }
        EXPECT_EQ(need.rate.preferred, c.preferred) << c.what;
        const layers::FrameNeed walked = layers::Renderer::nextFrame(*root, t0);
        EXPECT_EQ(walked.time == need.time && walked.rate == need.rate, c.walkAgrees) << c.what;
    }
}

}  // namespace
