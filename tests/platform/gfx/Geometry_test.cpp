// Geometry values and paths.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gfx/Gradient.h"
#include "platform/gfx/Path.h"

using namespace gfx;

namespace {
// Checks rectangles, transforms, paths and gradients purely by their numbers, without drawing
// anything. Expected values are small enough to work out by hand, and most go through this one
// helper, which compares origin and size separately within a tolerance. The default suits plain
// arithmetic; bounds of circles, arcs and rounded corners pass a looser 1e-6.
void expectRect(const Rect& r, double x, double y, double w, double h, double tol = 1e-9) {
    EXPECT_NEAR(r.origin.x, x, tol);
    EXPECT_NEAR(r.origin.y, y, tol);
    EXPECT_NEAR(r.size.width, w, tol);
    EXPECT_NEAR(r.size.height, h, tol);
}
}  // namespace

TEST(Geometry, RectangleOperations) {
    const Rect a{0, 0, 10, 10};
    expectRect(a.intersection({5, 5, 10, 10}), 5, 5, 5, 5);
    EXPECT_TRUE(a.intersection({20, 20, 1, 1}).isNull());
    // The union spans x 0 to 21 and y -5 to 10. The null rectangle in the next check adds nothing,
    // so it can serve as the start value when collecting bounds.
    expectRect(a.unionWith({20, -5, 1, 1}), 0, -5, 21, 15);
    expectRect(Rect::null().unionWith(a), 0, 0, 10, 10);
    expectRect(Rect{10, 10, -4, -6}.standardized(), 6, 4, 4, 6);
    // Grows outwards to whole numbers: x 0.2 to 1.3 and y 0.7 to 1.7 both become 0 to 2.
    expectRect(Rect{0.2, 0.7, 1.1, 1.0}.integral(), 0, 0, 2, 2);
    EXPECT_TRUE(a.contains(Point{0, 0}));
    EXPECT_FALSE(a.contains(Point{10, 5}));  // half-open
    // Insetting by 6 on both sides would leave a width of 10 - 12 = -2; the result is null, not a
    // rectangle with negative size.
    EXPECT_TRUE(a.insetBy(6, 6).isNull());
}

TEST(Geometry, TransformsConcatenateInvertAndMapRects) {
    const auto t =
        AffineTransform::identity().translated(10, 0).scaled(2, 2).rotated(std::numbers::pi / 2);
    const Point p = t.apply(Point{1, 0});
    // rotate (1,0)->(0,1), scale ->(0,2), translate ->(10,2)
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 2, 1e-9);
    const Point back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    // The flip sends y 1 to 3 to -3 to -1, and the result is given with its lower corner as origin
    // and a positive height.
    expectRect(AffineTransform::scaling(2, -1).apply(Rect{1, 1, 2, 2}), 2, -3, 4, 2);
    const auto singular = AffineTransform::scaling(0, 1);
    EXPECT_FALSE(singular.isInvertible());
    // A transform without an inverse comes back unchanged and signals no error, so callers that
    // depend on a true inverse must ask isInvertible() first.
    EXPECT_EQ(singular.inverted(), singular);
}

TEST(Path, BoundsOfCurvesAreTight) {
    Path p;
    p.moveTo({0, 0});
    p.curveTo({0, 10}, {10, 10}, {10, 0});  // peaks at y = 7.5
    expectRect(p.boundingBox(), 0, 0, 10, 10);
    // The first box includes the control points, the second only the curve itself. Halfway along,
    // y is 3 × 0.125 × 10 + 3 × 0.125 × 10 = 7.5.
    expectRect(p.pathBoundingBox(), 0, 0, 10, 7.5);
    Path circle = Path::circle({5, 5}, 5);
    expectRect(circle.pathBoundingBox(), 0, 0, 10, 10, 1e-6);
    EXPECT_TRUE(Path().pathBoundingBox().isNull());
}

TEST(Path, RoundedRectanglesStayInsideAndCutTheirCorners) {
    const Rect r{0, 0, 100, 40};
    for (CornerStyle style : {CornerStyle::Circular, CornerStyle::Continuous}) {
        const Path p = Path::roundedRect(r, 10, style);
        expectRect(p.pathBoundingBox(), 0, 0, 100, 40, 1e-6);
        EXPECT_TRUE(p.contains({50, 20}));
        EXPECT_FALSE(p.contains({1, 1}));
        EXPECT_TRUE(p.contains({50, 0.5}));
        EXPECT_TRUE(p.contains({0.5, 20}));
    }
    // The continuous corner leaves the edge earlier and bends in more gently: a point 8.6 along
    // the bottom edge and just above it is inside the circular corner but outside the
    // continuous one.
    EXPECT_TRUE(Path::roundedRect(r, 10).contains({8.6, 0.16}));
    // In the circular corner the point is about 9.94 from the centre (10, 10), just within the
    // radius of 10.
    EXPECT_FALSE(Path::roundedRect(r, 10, CornerStyle::Continuous).contains({8.6, 0.16}));
    // A pill falls back to circular ends rather than a squarer shape.
    const Path pill = Path::roundedRect({0, 0, 100, 20}, 10, CornerStyle::Continuous);
    // The radius is half the height, so the corners use up the whole short side.
    EXPECT_EQ(pill, Path::roundedRect({0, 0, 100, 20}, 10));
}

TEST(Path, ArcsAndEvenOddContainment) {
    Path arc;
    arc.addArc({0, 0}, 10, 0, std::numbers::pi / 2);
    EXPECT_NEAR(arc.currentPoint().x, 0, 1e-9);
    EXPECT_NEAR(arc.currentPoint().y, 10, 1e-9);
    expectRect(arc.pathBoundingBox(), 0, 0, 10, 10, 1e-6);
    Path cw;
    cw.addArc({0, 0}, 10, 0, std::numbers::pi / 2, true);  // the long way round
    // The quarter turn taken the other way covers 270 degrees and passes (0, -10) and (-10, 0), so
    // the box is that of the full circle.
    expectRect(cw.pathBoundingBox(), -10, -10, 20, 20, 1e-6);

    Path donut;
    donut.addCircle({0, 0}, 10);
    donut.addCircle({0, 0}, 5);
    EXPECT_TRUE(donut.contains({0, 0}, FillRule::NonZero));
    EXPECT_FALSE(donut.contains({0, 0}, FillRule::EvenOdd));
    EXPECT_TRUE(donut.contains({7, 0}, FillRule::EvenOdd));
}

TEST(Path, SegmentsWithoutAStartBeginASubpath) {
    Path p;
    p.lineTo({3, 4});
    // A line on an empty path first gets a MoveTo, which makes the line itself element 1. The
    // check on the copied path below relies on that index.
    ASSERT_EQ(p.elements().size(), 2u);
    EXPECT_EQ(p.elements()[0].kind, PathElement::Kind::MoveTo);
    p.close();
    Path q;
    q.addPath(p, AffineTransform::translation(1, 1));
    EXPECT_EQ(q.elements()[1].points[0], (Point{4, 5}));
}

TEST(Gradient, ColourAtInterpolatesAndClamps) {
    const Gradient g =
        Gradient::evenlySpaced({Color::black(), Color::white(), Color::rgba(1, 0, 0)});
    EXPECT_EQ(g.colorAt(-1), Color::black());
    // Three evenly spaced stops sit at 0, 0.5 and 1, so 0.25 is halfway from black to white.
    EXPECT_NEAR(g.colorAt(0.25).r, 0.5, 1e-9);
    EXPECT_EQ(g.colorAt(2), Color::rgba(1, 0, 0));
    EXPECT_EQ(Gradient{}.colorAt(0.5), Color::clear());
    // A patch needs two points in each direction. One column therefore gives none, and 4 × 3
    // points give 3 × 2 = 6.
    EXPECT_TRUE(MeshGradient::grid(1, 2, {}, {}).patches.empty());
    EXPECT_EQ(
        MeshGradient::grid(4, 3, std::vector<Point>(12), std::vector<Color>(12)).patches.size(),
        6u);
}
