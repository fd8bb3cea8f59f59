/*
 * Steps the spring that eases the islands' edges from frame to frame and checks where it ends up.
 * Each step takes the target edges, the seconds passed, the reduced-motion flag, a time for the
 * trace and whether to trace. The first step only places the spring, so the cases below begin with
 * one at kStart before they test a move.
 */
#include "main/render/IslandSpring.h"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

// The first four values are the ends of the left and the right island, as the trace test prints
// them. kMoved differs in the second and fifth, 400 to 500.
constexpr IslandSpring::Edges kStart{5, 400, 1098, 1507, 400, 1100};
constexpr IslandSpring::Edges kMoved{5, 500, 1098, 1507, 500, 1100};

TEST(IslandSpring, FirstStepSnapsToTargets) {
    IslandSpring spring;
    EXPECT_FALSE(spring.shown().has_value());
    const auto step = spring.step(kStart, 1.0 / 60, false, 0, false);
    EXPECT_FALSE(step.moving);
    EXPECT_EQ(*spring.shown(), kStart);
}

TEST(IslandSpring, JumpSpringsThereAndSettles) {
    IslandSpring spring;
    spring.step(kStart, 0, false, 0, false);
    int frames = 0;
    bool moving = true;
    // The cap ends the loop if the spring never settles; the check after it then fails.
    while (moving && frames < 600) {
        moving = spring.step(kMoved, 1.0 / 60, false, 0, false).moving;
        if (frames == 0) {
            EXPECT_GT((*spring.shown())[1], 400);
            EXPECT_LT((*spring.shown())[1], 500);
        }
        ++frames;
    }
    EXPECT_FALSE(moving);
    // Stiffness 400 with damping 40 is critically damped: a glide of a few tenths of a second.
    EXPECT_GT(frames, 10);
    // The exact curve has (1 + 20t)e^(-20t) of the way left: about 15 of the 100 pt after 10
    // frames, next to nothing after 60.
    EXPECT_LT(frames, 60);
    EXPECT_EQ(*spring.shown(), kMoved);  // snapped onto the targets at rest
    EXPECT_EQ(spring.velocity(), IslandSpring::Edges{});
}

TEST(IslandSpring, ReducedMotionAndZeroStepJump) {
    IslandSpring spring;
    spring.step(kStart, 0, false, 0, false);
    EXPECT_FALSE(spring.step(kMoved, 1.0 / 60, true, 0, false).moving);
    EXPECT_EQ(*spring.shown(), kMoved);
    // No reduced motion here: a step of zero seconds is enough to jump.
    EXPECT_FALSE(spring.step(kStart, 0, false, 0, false).moving);
    EXPECT_EQ(*spring.shown(), kStart);
}

TEST(IslandSpring, LongFrameIsCappedAtATenthOfASecond) {
    IslandSpring a;
    IslandSpring b;
    a.step(kStart, 0, false, 0, false);
    b.step(kStart, 0, false, 0, false);
    a.step(kMoved, 5.0, false, 0, false);
    b.step(kMoved, 0.1, false, 0, false);
    // Exact equality holds because the 5 s step is cut to 0.1 s before any arithmetic.
    EXPECT_EQ(*a.shown(), *b.shown());
}

TEST(IslandSpring, TraceLogsMovingFramesAndTheFirstAtRest) {
    IslandSpring spring;
    spring.step(kStart, 0, false, 0, true);
    EXPECT_FALSE(spring.step(kStart, 0.016, false, 1, true).traceLine);
    const auto first = spring.step(kMoved, 0.016, false, 2.5, true);
    ASSERT_TRUE(first.traceLine);
    // rfind from position 0 tests for a prefix; the moving end after it is left open.
    EXPECT_EQ(first.traceLine->rfind("isl t=2.500 L 5.0\u2026", 0), 0u) << *first.traceLine;
    EXPECT_NE(first.traceLine->find(" R 1098.0\u20261507.0"), std::string::npos);
    IslandSpring::Step step;
    for (int i = 0; i < 600; ++i) {
        step = spring.step(kMoved, 0.016, false, 3, true);
        if (!step.moving) break;
        EXPECT_TRUE(step.traceLine);
    }
    ASSERT_FALSE(step.moving);
    ASSERT_TRUE(step.traceLine);
    EXPECT_EQ(*step.traceLine, "isl t=3.000 L 5.0\u2026500.0 R 1098.0\u20261507.0");
    // The spring was already at rest, so a second resting frame logs nothing.
    EXPECT_FALSE(spring.step(kMoved, 0.016, false, 3, true).traceLine);
}

TEST(IslandSpring, NoTraceWhenNotAsked) {
    IslandSpring spring;
    spring.step(kStart, 0, false, 0, false);
    // The same move gives a line in the test above; only the last argument differs.
    EXPECT_FALSE(spring.step(kMoved, 0.016, false, 0, false).traceLine);
}

}  // namespace
}  // namespace tessaline
