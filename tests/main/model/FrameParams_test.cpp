/*
 * Checks the idle frame, a FrameParams value with opacity 0 and no veil, screen frame or
 * fireworks. The first test reads its render spec and flags, the second the bar geometry it
 * carries. Both go through idle(), so a changed default in either part shows up here.
 */
#include "main/model/FrameParams.h"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

TEST(FrameParams, IdleFrameShowsNothing) {
    const FrameParams& idle = FrameParams::idle();
    EXPECT_EQ(idle.spec.palette, std::vector<RGB>{RGB::black});
    EXPECT_EQ(idle.spec.style, RenderStyle::liquid);
    EXPECT_EQ(idle.spec.speed, 1);
    EXPECT_TRUE(idle.spec.effects.empty());
    EXPECT_FALSE(idle.spec.progress);
    EXPECT_TRUE(idle.spec.veilDark);
    EXPECT_FALSE(idle.spec.lightRamp);
    EXPECT_EQ(idle.shape, BarShape::full);
    EXPECT_EQ(idle.glass, GlassMode::off);
    EXPECT_EQ(idle.opacity, 0);
    EXPECT_FALSE(idle.veil);
    EXPECT_FALSE(idle.screenFrame);
    EXPECT_TRUE(idle.themeKey.empty());
    EXPECT_EQ(idle.beat, (std::array<double, 3>{0, 0, 0}));
    EXPECT_FALSE(idle.fireworks);
    // Compares addresses: repeated calls must return the same object, not equal copies.
    EXPECT_EQ(&idle, &FrameParams::idle());
}

TEST(FrameParams, IdleGeometryIsTheSmallDefaultBar) {
    const BarGeometry& g = FrameParams::idle().geometry;
    EXPECT_EQ(g.width, 100);
    EXPECT_EQ(g.height, 24);
    EXPECT_EQ(g.leftEnd, 60);
    EXPECT_EQ(g.rightStart, 100);
    EXPECT_FALSE(g.notch);
    EXPECT_DOUBLE_EQ(g.heroX, 55);
    EXPECT_EQ(g.leftIsland, (BarGeometry::Range{5, 110}));
    EXPECT_EQ(g.rightIsland, (BarGeometry::Range{95, 98}));
}

}  // namespace
}  // namespace tessaline
