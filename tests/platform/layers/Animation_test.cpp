// Easing curves, from/to/by resolution, springs, groups and presentation copies.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/SpringAnimation.h"
#include "tests/support/TestSupport.h"

namespace {

using layers::BasicAnimation;
using layers::Layer;
using layers::TimingFunction;

// The cubic's x and y at parameter s, to check the solver against the curve itself.
double cubic(double p1, double p2, double s) {
    // Bézier basis with its end points fixed at 0 and 1, so the first term drops out and the last
    // is plain s cubed. At s = 0.5 it gives 0.375 * p1 + 0.375 * p2 + 0.125.
    const double r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
}

TEST(TimingFunctions, NamedCurvesSolveToTheirCubicWithin1e6) {
    const struct {
        const char* name;
        TimingFunction f;
        double x1, y1, x2, y2;
    } curves[] = {
        {"easeIn", TimingFunction::easeIn(), 0.42, 0, 1, 1},
        {"easeOut", TimingFunction::easeOut(), 0, 0, 0.58, 1},
        {"easeInEaseOut", TimingFunction::easeInEaseOut(), 0.42, 0, 0.58, 1},
        {"default", TimingFunction::standard(), 0.25, 0.1, 0.25, 1},
        {"custom overshoot", TimingFunction(0.3, -0.5, 0.7, 1.6), 0.3, -0.5, 0.7, 1.6},
    };
    for (const auto& c : curves) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i <= 100; ++i) {
            const double s = i / 100.0;
            // Stepping s instead of x gives the expected y directly, with no second solver to
            // trust. The x control values all lie within 0...1, so x rises with s and each x has
            // one y, even where y itself overshoots.
            const double x = cubic(c.x1, c.x2, s);
            EXPECT_NEAR(c.f(x), cubic(c.y1, c.y2, s), 1e-6);
        }
        // The ends are compared exactly, so a solver that only comes close to 0 or 1 there fails.
        EXPECT_EQ(c.f(0), 0);
        EXPECT_EQ(c.f(1), 1);
    }
    EXPECT_NEAR(TimingFunction::linear()(0.37), 0.37, 1e-12);
    // The control points mirror each other, so s = 0.5 gives x = 0.375 * (0.42 + 0.58) + 0.125 =
    // 0.5, and y comes to 0.5 too.
    EXPECT_NEAR(TimingFunction::easeInEaseOut()(0.5), 0.5, 1e-6);
}

TEST(BasicAnimations, FromToByResolveLikeThePlatform) {
    Layer model;
    model.setPosition({0, 0});
    model.setOpacity(0.4);
    const struct {
        const char* name;
        std::optional<double> from, to, by;
        double atHalf;
    } cases[] = {
        {"from and to", 0.0, 1.0, std::nullopt, 0.5},
        {"from and by", 0.2, std::nullopt, 0.4, 0.4},
        {"by and to", std::nullopt, 1.0, 0.4, 0.8},
        {"from alone runs to the value below", 1.0, std::nullopt, std::nullopt, 0.7},
        {"to alone runs from the value below", std::nullopt, 0.0, std::nullopt, 0.2},
        {"by alone adds to the value below", std::nullopt, std::nullopt, 0.2, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BasicAnimation a("opacity");
        // Fields a case leaves out stay unset, since which of the three are present selects the
        // rule. By and to, for instance, start at 1.0 - 0.4 = 0.6 and so pass 0.8 halfway.
        if (c.from) a.fromValue = *c.from;
        if (c.to) a.toValue = *c.to;
        if (c.by) a.byValue = *c.by;
        a.duration = 2;
        // A fresh clone per case keeps the value below at 0.4, as apply writes its result into the
        // layer it is given. From alone then runs 1.0 to 0.4, which is 0.7 halfway.
        auto shown = model.clone();
        a.apply(*shown, 1.0);
        EXPECT_NEAR(shown->opacity(), c.atHalf, 1e-9);
    }
}

// Scale, rotation and translation must each be halfway on their own. Averaging the matrix entries
// instead would give a scale of about 1.58 and a turn of about 72 degrees, not 2 and 45.
TEST(BasicAnimations, TransformValuesInterpolateByParts) {
    Layer model;
    BasicAnimation a("transform");
    a.fromValue = layers::Transform3D::identity();
    a.toValue = layers::Transform3D::scale(3, 3)
                    .concat(layers::Transform3D::rotationZ(std::numbers::pi / 2))
                    .concat(layers::Transform3D::translation(10, 20));
    a.duration = 1;
    auto shown = model.clone();
    a.apply(*shown, 0.5);
    const layers::TransformParts p = layers::decompose(shown->transform());
    EXPECT_NEAR(p.scaleX, 2, 1e-9);
    EXPECT_NEAR(p.scaleY, 2, 1e-9);
    EXPECT_NEAR(p.rotationZ, std::numbers::pi / 4, 1e-9);
    EXPECT_NEAR(p.translateX, 5, 1e-9);
    EXPECT_NEAR(p.translateY, 10, 1e-9);
}

TEST(BasicAnimations, TransformSubKeyPathsCombine) {
    Layer model;
    // The existing x translation of 4 has to survive the three writes below, each of which may
    // change its own part only.
    model.setTransform(layers::Transform3D::translation(4, 0));
    auto shown = model.clone();
    EXPECT_TRUE(shown->setValue("transform.scale.x", 2.0));
    EXPECT_TRUE(shown->setValue("transform.rotation.z", 0.5));
    EXPECT_TRUE(shown->setValue("transform.translation.y", 7.0));
    const layers::TransformParts p = layers::decompose(shown->transform());
    EXPECT_NEAR(p.scaleX, 2, 1e-12);
    EXPECT_NEAR(p.scaleY, 1, 1e-12);
    EXPECT_NEAR(p.rotationZ, 0.5, 1e-12);
    EXPECT_NEAR(p.translateX, 4, 1e-12);
    EXPECT_NEAR(p.translateY, 7, 1e-12);
    // setValue reports failure through its result, both for an unknown sub-path and for a value of
    // the wrong type, here a point for opacity.
    EXPECT_FALSE(shown->setValue("transform.bogus", 1.0));
    EXPECT_FALSE(shown->setValue("opacity", gfx::Point{1, 1}));
}

TEST(Springs, UnderdampedOvershootsAndSettles) {
    layers::SpringAnimation s("position.x");
    s.mass = 1;
    s.stiffness = 100;
    s.damping = 5;
    EXPECT_NEAR(s.progressAt(0), 0, 1e-12);
    double peak = 0;
    // Critical damping here is 2 * sqrt(100 * 1) = 20, so 5 is a quarter of it. From rest, the
    // first peak comes near 0.32 s at about 1.44, well inside the sampled range.
    for (double t = 0; t < 2; t += 0.001) peak = std::max(peak, s.progressAt(t));
    EXPECT_GT(peak, 1.2);
    const double settle = s.settlingDuration();
    // The swing shrinks as exp(-2.5 t), damping over twice the mass, and reaches a thousandth near
    // 2.8 s.
    EXPECT_GT(settle, 1.5);
    EXPECT_LT(settle, 4);
    EXPECT_NEAR(s.progressAt(settle), 1, 1e-3);
    // A second look later shows that the spring has come to rest and was not just crossing 1 at
    // that moment.
    EXPECT_NEAR(s.progressAt(settle + 1), 1, 1e-3);
}

TEST(Springs, CriticalAndOverdampedNeverOvershoot) {
    for (double damping : {20.0, 60.0}) {
        SCOPED_TRACE(damping);
        layers::SpringAnimation s;
        s.damping = damping;  // 20 is critical for mass 1, stiffness 100
        double prev = 0;
        for (double t = 0.01; t < 5; t += 0.01) {
            const double p = s.progressAt(t);
            EXPECT_LE(p, 1 + 1e-9);
            // Progress may not fall back between samples; the small slack only absorbs rounding.
            EXPECT_GE(p, prev - 1e-12);
            prev = p;
        }
    }
}

TEST(Springs, InitialVelocityStartsMoving) {
    layers::SpringAnimation s;
    s.damping = 20;
    s.initialVelocity = 10;
    // Slope over the first 0.1 ms. The spring's pull of 100 less the damping's 20 * 10 slows it at
    // once, so the measured value is about 9.995, hence the tolerance.
    EXPECT_NEAR((s.progressAt(1e-4) - s.progressAt(0)) / 1e-4, 10, 0.05);
}

TEST(Springs, DriveTheValueBetweenFromAndTo) {
    Layer model;
    layers::SpringAnimation s("position.x");
    s.fromValue = 100.0;
    s.toValue = 200.0;
    s.duration = 5;
    s.damping = 20;
    s.timingFunction = TimingFunction::easeIn();  // springs ignore easing
    auto shown = model.clone();
    s.apply(*shown, 0.3);
    // Progress comes from the spring itself at the raw time, so easing applied to either time or
    // progress would show as a mismatch.
    EXPECT_NEAR(shown->position().x, 100 + 100 * s.progressAt(0.3), 1e-9);
}

TEST(Groups, ChildrenKeepTheirOwnSpansInGroupTime) {
    Layer model;
    model.setOpacity(0.9);
    layers::AnimationGroup g;
    g.duration = 4;
    g.beginTime = 10;
    BasicAnimation move("position.x");
    move.fromValue = 0.0;
    move.toValue = 100.0;  // no duration: takes the group's 4 s
    g.add(move);
    BasicAnimation fade("opacity");
    fade.fromValue = 0.0;
    fade.toValue = 1.0;
    // A child's begin time counts from the group's start, so this fade runs from 11 to 12 on the
    // layer's clock.
    fade.beginTime = 1;
    fade.duration = 1;
    g.add(fade);
    const struct {
        double t;
        double x, opacity;
    } cases[] = {{10.5, 12.5, 0.9}, {11.5, 37.5, 0.5}, {12.5, 62.5, 0.9}, {14.5, 0, 0.9}};
    // At 11.5 the group is 1.5 s in: the move is at 1.5 / 4 of 100 = 37.5 and the fade is halfway.
    // Outside the fade's span the model's 0.9 shows, and at 14.5 the group is over, so both
    // properties fall back to the model.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        auto shown = model.clone();
        g.apply(*shown, c.t);
        EXPECT_NEAR(shown->position().x, c.x, 1e-9);
        EXPECT_NEAR(shown->opacity(), c.opacity, 1e-9);
    }
}

TEST(Groups, AGroupHoldingItsEndHoldsTheChildrenRunningAtItsEnd) {
    Layer model;
    model.setOpacity(0.9);
    layers::AnimationGroup g;
    g.duration = 2;
    g.fillMode = layers::FillMode::Forwards;
    g.removedOnCompletion = false;
    BasicAnimation move("position.x");
    move.fromValue = 0.0;
    move.toValue = 100.0;
    g.add(move);
    BasicAnimation early("opacity");
    early.fromValue = 0.0;
    early.toValue = 0.5;
    early.duration = 1;
    g.add(early);
    auto shown = model.clone();
    // Time 5 is past the group's end at 2, so the children are seen as they stood at 2. The early
    // fade ended at 1 and sets no fill of its own.
    g.apply(*shown, 5);
    EXPECT_NEAR(shown->position().x, 100, 1e-9);  // ran to the group's end: held
    EXPECT_NEAR(shown->opacity(), 0.9, 1e-9);     // ended before: contributes nothing
}

TEST(Groups, CopiesAreDeep) {
    layers::AnimationGroup g;
    BasicAnimation a("opacity");
    g.add(a);
    layers::AnimationGroup copy = g;
    copy.animations[0]->duration = 7;
    // Were the child shared between the two groups, the 7 written through the copy would appear
    // here; 0 is the duration left unset.
    EXPECT_EQ(g.animations[0]->duration, 0);
}

class Presentation : public testing_support::ManualTimeTest {};

TEST_F(Presentation, ReportsInterpolatedPositionAndOpacityMidAnimation) {
    auto parent = std::make_shared<Layer>();
    auto layer = std::make_shared<Layer>();
    parent->addSublayer(layer);
    layer->setPosition({10, 10});
    layer->setOpacity(1);
    BasicAnimation move("position");
    move.fromValue = gfx::Point{0, 0};
    move.toValue = gfx::Point{100, 50};
    move.duration = 2;
    layer->add(move, "move");
    layers::KeyframeAnimation fade("opacity");
    fade.values = {1.0, 0.0, 1.0};
    fade.duration = 2;
    layer->add(fade, "fade");
    // A quarter of both durations. The move is at a quarter of its path, while the fade is halfway
    // through the first of its two equal segments, 1 to 0, hence 0.5.
    clock().advance(0.5);
    auto shown = layer->presentation();
    EXPECT_NEAR(shown->position().x, 25, 1e-9);
    EXPECT_NEAR(shown->position().y, 12.5, 1e-9);
    EXPECT_NEAR(shown->opacity(), 0.5, 1e-9);
    EXPECT_TRUE(shown->sublayers().empty());
    // The copy carries resulting values only, although its source still has two animations
    // attached.
    EXPECT_FALSE(shown->hasAnimations());
    // The model is untouched.
    EXPECT_EQ(layer->position(), (gfx::Point{10, 10}));
    EXPECT_EQ(layer->opacity(), 1);
    // Replacing under the same key, then removing.
    BasicAnimation still("position");
    still.fromValue = gfx::Point{5, 5};
    still.toValue = gfx::Point{5, 5};
    still.duration = 2;
    layer->add(still, "move");
    // Reusing a key replaces its animation, so two remain, and "move" is listed after "fade"
    // although it was first added before it.
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"fade", "move"}));
    EXPECT_EQ(layer->presentation()->position(), (gfx::Point{5, 5}));
    layer->removeAnimation("move");
    // With nothing driving the position any more, the presentation shows the model's value again;
    // the fade under the other key is left alone.
    EXPECT_EQ(layer->presentation()->position(), (gfx::Point{10, 10}));
    EXPECT_NE(layer->animation("fade"), nullptr);
    EXPECT_EQ(layer->animation("move"), nullptr);
}

}  // namespace
