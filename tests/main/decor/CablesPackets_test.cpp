// The cables' packets and the notch: row 1 and every other row-2 cable send their packets back
// from the end port to the start port on a mirrored curve that dips as deep as the cable, and a
// cable across the notch rings it at its row's clearance, its backward packets on the same route
// reversed; no port stands within 34 k of the notch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "main/decor/CablesParts.h"
#include "platform/layers/AnimationGroup.h"
#include "tests/main/decor/ProceduralFixture.h"

namespace tessaline::testing {
namespace {

using DecorFX::CablesParts::Cable;

// The points a path passes through (the end points of its elements), in order.
std::vector<gfx::Point> pathPoints(const gfx::Path& path) {
    std::vector<gfx::Point> out;
    for (const gfx::PathElement& e : path.elements()) {
        using K = gfx::PathElement::Kind;
        if (e.kind == K::MoveTo || e.kind == K::LineTo) out.push_back(e.points[0]);
        if (e.kind == K::QuadTo) out.push_back(e.points[1]);
        if (e.kind == K::CubicTo) out.push_back(e.points[2]);
    }
    return out;
}

bool isPolyline(const gfx::Path& path) {
    return std::none_of(path.elements().begin(), path.elements().end(), [](const gfx::PathElement& e) {
        return e.kind == gfx::PathElement::Kind::CubicTo;
    });
}

// A packet as built: where its layer stands (its cable's start port) and the path it runs.
struct Packet {
    gfx::Point at;
    gfx::Path path;
    // The cable's sideways shift at the path's start (forward) or end (backward).
    double shift(bool backward) const {
        const auto points = pathPoints(path);
        return (backward ? points.back().x : points.front().x) - at.x;
    }
    // Whether it runs away from its start port rather than towards it.
    bool backward() const {
        const auto points = pathPoints(path);
        return std::abs(points.front().x - at.x) > 1 && std::abs(points.back().x - at.x) <= 1;
    }
};

std::vector<Packet> packetsOf(const layers::Layer& packetLayer) {
    std::vector<Packet> out;
    for (const auto& layer : packetLayer.sublayers()) {
        const auto& group = dynamic_cast<const layers::AnimationGroup&>(*layer->animation("run"));
        const auto& move = dynamic_cast<const layers::KeyframeAnimation&>(*group.animations.at(0));
        EXPECT_EQ(move.keyPath, "position");
        if (!move.path) {
            ADD_FAILURE() << "a packet without a path";
            continue;
        }
        out.push_back({layer->position(), *move.path});
    }
    return out;
}

// The port exits, left to right: the port layer's sprites (the layers without animations).
std::vector<gfx::Point> portExits(const layers::Layer& portLayer) {
    std::vector<gfx::Point> out;
    for (const auto& layer : portLayer.sublayers())
        if (!layer->hasAnimations() && layer->opacity() == 1) out.push_back(layer->position());
    std::sort(out.begin(), out.end(), [](gfx::Point a, gfx::Point b) { return a.x < b.x; });
    return out;
}

// The port at x (within half a point: layers stand on whole device pixels).
int portIndex(const std::vector<gfx::Point>& ports, double x) {
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (std::abs(ports[i].x - x) < 0.5) return static_cast<int>(i);
    return -1;
}

// The row of a cable from its sideways shift: row 0 −0.7 k, row 1 +0.7 k, row 2 none (k = 1).
int rowOfShift(double shift) {
    return shift < -0.35 ? 0 : shift > 0.35 ? 1 : 2;
}

// A cable of `row` from P to Q as the builder lays it between two ports: a cubic sagging s k.
Cable sagging(int row, gfx::Point P, gfx::Point Q, double s, double k) {
    const double off = row == 0 ? -0.7 * k : row == 1 ? 0.7 * k : 0;
    const gfx::Point p{P.x + off, P.y}, q{Q.x + off, Q.y};
    const double dx = q.x - p.x;
    Cable c{.row = row, .from = P, .to = Q};
    c.path.moveTo(p);
    c.path.curveTo({p.x + 0.08 * dx, p.y - s * k}, {q.x - 0.08 * dx, q.y - s * k}, q);
    return c;
}

TEST(CablesBackward, APacketGoingBackRunsFromTheEndPortToTheStartAsDeepAsTheCable) {
    struct Case {
        const char* cable;
        int row;
        gfx::Point from, to;
        double k;
    };
    const Case cases[] = {
        {"a row-1 cable at k 1, its ends level", 1, {100, 28}, {180, 28}, 1},
        {"a row-2 cable at k 1, its ends level", 2, {40, 28}, {250, 28}, 1},
        {"a row-1 cable at k 0.5, its ends level", 1, {10, 30}, {60, 30}, 0.5},
        {"a row-2 cable whose end port hangs 2 points lower", 2, {100, 29}, {200, 27}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cable);
        const Cable cable = sagging(c.row, c.from, c.to, 12, c.k);
        const gfx::Path back = DecorFX::CablesParts::backward(cable, c.k);
        const auto points = pathPoints(back);
        ASSERT_EQ(points.size(), 2u);
        const double off = c.row == 1 ? 0.7 * c.k : 0;
        EXPECT_NEAR(points.front().x, c.to.x + off, 1e-9) << "leaves from the end port";
        EXPECT_NEAR(points.front().y, c.to.y, 1e-9);
        EXPECT_NEAR(points.back().x, c.from.x + off, 1e-9) << "arrives at the start port";
        EXPECT_NEAR(points.back().y, c.from.y, 1e-9);
        const double cableLow = cable.path.pathBoundingBox().minY();
        const double backLow = back.pathBoundingBox().minY();
        if (c.from.y == c.to.y) {
            EXPECT_NEAR(backLow, cableLow, 1e-6) << "dips exactly as deep as the cable";
        } else {
            EXPECT_NEAR(backLow, cableLow, 1.5) << "about as deep as the cable";
        }
        // Mirrored: it bends out to the same side as the forward curve does at each end.
        const auto& curve = back.elements().back();
        EXPECT_LT(curve.points[0].y, c.to.y);
        EXPECT_GT((curve.points[0].x - points.front().x) * (c.from.x - c.to.x), 0);
    }
}

TEST(CablesBackward, ACableWithARouteRoundTheNotchGoesBackOnThatRouteReversed) {
    Cable cable{.row = 1, .from = {100, 28}, .to = {400, 28}};
    cable.path.addLines({{100.7, 28}, {200, 40}, {300, 40}, {400.7, 28}});
    cable.reversed = gfx::Path();
    cable.reversed->addLines({{400.7, 28}, {300, 40}, {200, 40}, {100.7, 28}});
    EXPECT_EQ(DecorFX::CablesParts::backward(cable, 1), *cable.reversed);
}

class CablesPacketsTest : public ProceduralTest {};

TEST_F(CablesPacketsTest, RowOneRunsBackEveryOtherRowTwoCableRunsBackAndRowZeroRunsForward) {
    const auto host = build(BarDecor::cables, 1200, 31.5);
    ASSERT_EQ(host->sublayers().size(), 5u);
    const auto ports = portExits(*host->sublayers()[2]);
    ASSERT_GE(ports.size(), 10u);
    const auto packets = packetsOf(*host->sublayers()[3]);
    int seen[3][2] = {};  // [row][backward]
    for (const Packet& p : packets) {
        const bool back = p.backward();
        const double shift = p.shift(back);
        const int row = rowOfShift(shift);
        ++seen[row][back];
        const int start = portIndex(ports, p.at.x);
        ASSERT_GE(start, 0) << "a packet stands at its cable's start port";
        if (row == 2) {
            // Row 2 joins every third port: its cables 0, 1, 2 … start at ports 0, 3, 6 ….
            EXPECT_EQ(start % 3, 0);
            EXPECT_EQ(back, (start / 3) % 2 == 1) << "row-2 cable " << start / 3;
        }
        if (row == 1) {
            EXPECT_EQ(start % 2, 1) << "row 1 joins the odd ports";
        }
        if (row == 0) {
            EXPECT_EQ(start % 2, 0) << "row 0 joins the even ports";
        }
        if (back) {
            // Back from the end port, dipping below both ports like a hanging cable.
            const auto points = pathPoints(p.path);
            const int end = portIndex(ports, points.front().x - shift);
            EXPECT_GT(end, start);
            EXPECT_LT(p.path.pathBoundingBox().minY(), std::min(points.front().y, points.back().y) - 3);
        }
    }
    EXPECT_GT(seen[0][0], 0);
    EXPECT_EQ(seen[0][1], 0) << "row 0 never runs back";
    EXPECT_EQ(seen[1][0], 0) << "row 1 always runs back";
    EXPECT_GT(seen[1][1], 0);
    EXPECT_GT(seen[2][0], 0);
    EXPECT_GT(seen[2][1], 0);
}

TEST_F(CablesPacketsTest, ACableAcrossTheNotchRingsItAtItsRowsClearanceBothWays) {
    const NotchHug notch{.x0 = 500, .x1 = 680, .bottom = 32, .top = 60};
    const auto host = build(BarDecor::cables, 1200, 31.5, 2, notch);
    ASSERT_EQ(host->sublayers().size(), 6u) << "the five layers, then the notch's glow";
    const auto ports = portExits(*host->sublayers()[2]);
    for (const gfx::Point& port : ports)
        EXPECT_FALSE(port.x > notch.x0 - 34 && port.x < notch.x1 + 34) << "a port at " << port.x;

    int routed[3][2] = {};  // [row][backward]
    for (const Packet& p : packetsOf(*host->sublayers()[3])) {
        const auto points = pathPoints(p.path);
        const bool spans = std::min(points.front().x, points.back().x) < notch.x0 &&
                           std::max(points.front().x, points.back().x) > notch.x1;
        if (!spans) {
            EXPECT_FALSE(isPolyline(p.path)) << "only a cable across the notch is routed";
            continue;
        }
        ASSERT_TRUE(isPolyline(p.path)) << "a cable across the notch does not sag";
        const bool back = p.backward();
        const double shift = p.shift(back);
        const int row = rowOfShift(shift);
        ++routed[row][back];
        const double gap = row == 0 ? 5.8 : row == 1 ? 9.0 : 2.6;
        const gfx::Point P = back ? points.back() : points.front();
        const gfx::Point Q = back ? points.front() : points.back();
        std::vector<gfx::Point> expected{P};
        for (const gfx::Point& d : notch.detour(std::min(P.y, Q.y), gap, 10)) expected.push_back(d);
        expected.push_back(Q);
        if (back) std::reverse(expected.begin(), expected.end());
        ASSERT_EQ(points.size(), expected.size()) << "row " << row;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, expected[i].x, 1e-9) << "row " << row << " point " << i;
            EXPECT_NEAR(points[i].y, expected[i].y, 1e-9) << "row " << row << " point " << i;
        }
        double top = -1e9;
        for (const gfx::Point& q : points) top = std::max(top, q.y);
        EXPECT_GT(top, notch.bottom + 10) << "up beside the notch";
    }
    EXPECT_GT(routed[0][0] + routed[2][0], 0) << "a forward packet rings the notch";
    EXPECT_GT(routed[1][1], 0) << "a row-1 packet rings it backwards";
}

}  // namespace
}  // namespace tessaline::testing
