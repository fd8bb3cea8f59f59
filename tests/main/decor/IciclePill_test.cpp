// The icicle edge on a pill-shaped bar, built through the decoration facade from the small
// fixture pack: small icicles and slices of snow round both rounded ends only when the cap has
// tiles, none on a straight bar or in a preview; and the cap slices themselves, laid round the
// arcs, turned with them and shortened towards their tops, none of a tile without width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "main/decor/Decor.h"
#include "tests/main/decor/IcicleFixture.h"

namespace tessaline::testing {
namespace {

constexpr double kPi = std::numbers::pi;

class IciclePillTest : public IcicleEdgeTest {
  protected:
    struct Built {
        layers::LayerRef box;             // the pill's straight part, or the host
        double W = 0;                     // its width
        std::shared_ptr<DecorPack> pack;  // as the facade loaded it
    };
    Built viaFacade(const IciclePack& spec, double W, std::optional<double> pill) {
        pack(spec);
        DecorPack::release("icicles");
        auto host = std::make_shared<layers::Layer>();
        host->setFrame({0, 0, W, 80});
        EXPECT_TRUE(Decor::build(BarDecor::icicles, host, W, kIcicleT + 0.5, kIcicleT, 2,
                                 std::nullopt, pill));
        const auto loaded = DecorPack::cache().find("icicles");
        EXPECT_NE(loaded, DecorPack::cache().end());
        if (!pill) return {host, W, loaded->second};
        return {host->sublayers().front(), W - 2 * (6 + *pill), loaded->second};
    }
};

TEST_F(IciclePillTest, OnlyAPillBarWithCapTilesGetsIciclesAndSnowRoundItsEnds) {
    struct Case {
        const char* what;
        std::string tiles;
        std::optional<double> pill;
        double W;
        bool ends;
    };
    const std::vector<Case> cases{
        {"a pill bar with cap tiles", R"(["snow"])", 10.0, 400, true},
        {"a pill bar without cap tiles", "[]", 10.0, 400, false},
        {"a straight bar", R"(["snow"])", std::nullopt, 400, false},
        {"a pill too short for more than a preview", R"(["snow"])", 10.0, 180, false},
    };
    const double k = kIcicleT / 31.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [box, W, p] = viaFacade({.tiles = c.tiles}, c.W, c.pill);
        // The row hangs from one line; the ends' icicles sit on the arcs. (Positions are the
        // builder's: the icicles' container and the slices' box take no geometry of their own.)
        const auto all = icicles(*box, *p);
        ASSERT_FALSE(all.empty());
        const double rowY = all.front().layer->position().y;
        std::vector<Found> left, right;
        for (const Found& f : all) {
            const gfx::Point at = f.layer->position();
            if (std::fabs(at.y - rowY) < 1e-6) {
                EXPECT_GE(at.x, 0);
                continue;
            }
            (at.x < 0 ? left : right).push_back(f);
            EXPECT_TRUE(at.x < 0 || at.x > W) << at.x;
        }
        int slicesLeft = 0, slicesRight = 0;
        for (const Found& f : sprites(*box, *p, [](const std::string& n) { return n == "snow"; })) {
            if (std::fabs(f.layer->bounds().width() - 5 * k) > 1e-9) continue;  // a whole tile
            const bool onLeft = f.layer->position().x < W / 2;
            (onLeft ? slicesLeft : slicesRight) += 1;
            const auto parts = layers::decompose(f.layer->transform());
            EXPECT_GE(parts.scaleY, 0.55 - 1e-9);
            EXPECT_LE(parts.scaleY, 1 + 1e-9);
            // Turned with the arc: clockwise on the left end, anticlockwise on the right.
            EXPECT_LE(parts.rotationZ * (onLeft ? 1 : -1), 1e-9);
            EXPECT_LE(std::fabs(parts.rotationZ), kPi / 2 + 1e-9);
        }
        EXPECT_EQ(!left.empty(), c.ends);
        EXPECT_EQ(!right.empty(), c.ends);
        EXPECT_EQ(slicesLeft > 0, c.ends);
        EXPECT_EQ(slicesLeft, slicesRight);
        if (c.pill && c.tiles == "[]") {
            EXPECT_TRUE(
                sprites(*box, *p, [](const std::string& n) { return n == "snow"; }).empty());
        }
        // Only short icicles and stubs, smaller than on the straight part, leaning out with the
        // arc by at most 45 % of a right angle (and the few degrees of jitter).
        for (const auto& [side, list] : {std::pair{-1, left}, std::pair{1, right}})
            for (const Found& f : list) {
                EXPECT_TRUE(f.sprite == "short" || f.sprite == "stub") << f.sprite;
                EXPECT_LE(f.layer->bounds().height(), 8 * 0.8 * 1.05 * k + 1e-9);
                const double tilt = layers::decompose(f.layer->transform()).rotationZ * 180 / kPi;
                EXPECT_GE(tilt * side, -3 - 1e-9);
                EXPECT_LE(tilt * side, 40.5 + 3 + 1e-9);
            }
    }
}

TEST_F(IciclePillTest, CapSlicesFollowTheArcsAndATileWithoutWidthGivesNone) {
    struct Case {
        double width;
        int frames;
        double yL;
        int slices;        // on both ends together
        double rectWidth;  // of each slice's contents
        double rectMaxX;   // the largest start of a slice in the strip
    };
    const std::vector<Case> cases{
        {60, 1, 30, 12, 5.0 / 60, 0.8 * (1 - 5.0 / 60)},
        {60, 2, 30, 12, 5.0 / 120, 0.8 * (1 - 5.0 / 60) / 2},
        {4, 1, 30, 12, 1.25, 0},
        {60, 1, 25, 20, 5.0 / 60, 0.8 * (1 - 5.0 / 60)},
        {0, 1, 30, 0, 0, 0},
    };
    const PillCorners corners{.r = 10, .W = 100, .yb = 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " pt wide, " + std::to_string(c.frames) +
                     " frames, yL " + std::to_string(c.yL));
        const DecorSprite tile{.image = blob(6, 4, 0xffffff, c.frames),
                               .frames = c.frames,
                               .anchor = {0, 0.5},
                               .sizePt = {c.width, 4}};
        layers::Layer into;
        SeededRandom rng(3);
        DecorBuild::pillArcTiles(tile, corners, c.yL, 1, 2, into, rng);
        ASSERT_EQ(static_cast<int>(into.sublayers().size()), c.slices);
        const double R = 10 + std::max(30 - c.yL, 0.0);
        double shortest = 1;
        for (const layers::LayerRef& slice : into.sublayers()) {
            const gfx::Point at = slice->position();
            const gfx::Point centre{at.x < 50 ? 0.0 : 100.0, 40};
            EXPECT_NEAR(std::hypot(at.x - centre.x, at.y - centre.y), R, 1e-9);
            EXPECT_LE(at.y, 40 + 1e-9) << "on the lower quarter";
            EXPECT_NEAR(slice->contentsRect().size.width, c.rectWidth, 1e-12);
            EXPECT_GE(slice->contentsRect().origin.x, 0.1 * c.rectMaxX / 0.8 - 1e-12);
            EXPECT_LE(slice->contentsRect().origin.x, c.rectMaxX + 1e-12);
            EXPECT_EQ(slice->bounds().width(), 5);
            EXPECT_EQ(slice->bounds().height(), 4);
            shortest = std::min(shortest, layers::decompose(slice->transform()).scaleY);
        }
        // Full height low on the arc, shortened towards its top (never below 55 %).
        if (c.slices > 0) {
            EXPECT_LT(shortest, 0.9);
            EXPECT_GE(shortest, 0.55);
        }
        EXPECT_EQ(logCount("decor: a cap tile without width gives no slices round the pill ends"),
                  c.width > 0 ? 0 : 1);
    }
}

}  // namespace
}  // namespace tessaline::testing
