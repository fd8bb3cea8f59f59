/*
 * Pins the numbers behind the bar scenes: which scene each style maps to, how counts and sizes
 * follow from the canvas, and how positions follow from the time. Most cases call static functions
 * with a width, height or time and compare plain values, so they need no canvas. The glow case
 * reads pixels back from a bitmap. The skyline cases draw the whole city and then look up the box
 * that the draw filled in the shared SceneCache. That cache outlives a single test, so each
 * skyline test uses a canvas width of its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "main/render/FallbackBarLayers.h"
#include "main/render/SceneCity.h"
#include "main/render/SceneGradients.h"
#include "main/render/SceneSeaForest.h"
#include "main/render/SceneSky.h"
#include "main/render/StyleRenderer.h"

namespace tessaline {
namespace {

TEST(StyleRendererTest, EveryStyleDrawsTheSceneOfTheTable) {
    const std::map<SceneFamily, std::vector<std::string>> table = {
        {SceneFamily::liquid,
         {"liquid",   "room",        "mountains",   "glassDrops", "silk",      "cosmos",
          "lavaLamp", "aiGlow",      "blinds",      "absGlass",   "absFlow",   "absInk",
          "absPearl", "absPrism",    "absMesh",     "liveSky",    "albumGlow", "vivid",
          "holo",     "chrome",      "retro",       "topo",       "caustics",  "halftone",
          "pxWinter", "flutedGlass", "leafShadows", "watercolor"}},
        {SceneFamily::flow, {"flow", "ribbon", "eqMirror", "eqPulse", "eqSilk"}},
        {SceneFamily::aurora, {"aurora", "aurora3d"}},
        {SceneFamily::intelligence, {"intelligence"}},
        {SceneFamily::waves,
         {"waves", "rain", "aquarium", "flight", "ocean3d", "synthwave", "eqWave", "eqPeaks",
          "oceanHigh", "dunes", "underwater", "aboveClouds", "paperWaves", "hills", "pond"}},
        {SceneFamily::starfield,
         {"starfield", "moon", "fogForest", "rainForest", "castles", "comets", "todValley",
          "todWindow", "todDial", "orbit", "fjord", "jellyfish", "pxNeonRain"}},
        {SceneFamily::snow, {"snow"}},
        {SceneFamily::comet, {"comet"}},
        {SceneFamily::lava, {"lava"}},
        {SceneFamily::city,
         {"city", "nightCity", "pxCity", "pxSunset", "pxForest", "pxCastle", "pxSpace", "rainCity",
          "cityEQ", "pxHarbor", "pxTrain"}},
        {SceneFamily::sunsetSea, {"sunsetSea", "beach", "miami", "goldenSunset", "calmSea"}},
        {SceneFamily::fireflies, {"fireflies"}},
        {SceneFamily::equalizer, {"equalizer", "eqLED", "eqSparks"}},
    };
    // Catches a family that has no row here; the loops below would pass over it in silence.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kSceneFamilyCount));
    std::set<std::string> seen;
    for (const auto& [family, raws] : table) {
        for (const std::string& raw : raws) {
            const auto style = RenderStyle::fromRaw(raw);
            // Stops the test here, since the next line dereferences the optional.
            ASSERT_TRUE(style) << raw;
            EXPECT_EQ(sceneFamily(*style), family) << raw;
            EXPECT_TRUE(seen.insert(raw).second) << raw << " listed twice";
        }
    }
    // The table names every style, so no style falls through to a default.
    for (RenderStyle style : RenderStyle::allCases()) {
        EXPECT_TRUE(seen.count(std::string(style.rawValue()))) << style.rawValue();
    }
    // Every listed name parsed and every style was found, so equal counts leave no room for a
    // second spelling of one style.
    EXPECT_EQ(seen.size(), RenderStyle::kCount);
}

TEST(SceneKitTest, PickRepeatsTheLastColourAndEmptyIsBlack) {
    const std::vector<RGB> three = {RGB::fromHex(0x110000), RGB::fromHex(0x002200),
                                    RGB::fromHex(0x000033)};
    // Index 7 is past the end of three colours and gives the last one, so a scene may ask for more
    // colours than the palette has.
    EXPECT_EQ(pick(three, 7), three[2]);
    EXPECT_EQ(pick(three, 1), three[1]);
    EXPECT_EQ(pick({}, 0), RGB::black);
    // An empty palette becomes one black entry, so callers can count on at least one colour.
    EXPECT_EQ(scenePalette({}), std::vector<RGB>{RGB::black});
    EXPECT_EQ(tailPalette(three), (std::vector<RGB>{three[1], three[2]}));
    // The tail drops the first colour, but a palette of one keeps it rather than becoming empty.
    EXPECT_EQ(tailPalette(std::vector<RGB>{three[0]}), std::vector<RGB>{three[0]});
}

TEST(SceneKitTest, SoftGlowBelowTheThresholdDrawsNothing) {
    auto ctx = gfx::BitmapContext::make({20, 20}, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    // Too faint at 0.01, and no radius in the next call: both must leave the centre clear. They
    // come before the full glow because all three share one bitmap.
    softGlow(*ctx, {10, 10}, 8, gfx::Color::white(), 0.01);
    softGlow(*ctx, {10, 10}, 0, gfx::Color::white(), 1);
    EXPECT_EQ(ctx->pixel(10, 10).a, 0);
    softGlow(*ctx, {10, 10}, 8, gfx::Color::white(), 1);
    EXPECT_GT(ctx->pixel(10, 10).a, 220);
    // The glow reaches from y = 10 to y = 18; row 19 lies outside it.
    EXPECT_EQ(ctx->pixel(10, 19).a, 0);  // beyond the radius
}

struct CountCase {
    const char* what;
    // A plain function pointer, so a counter must be static and depend on the width alone.
    int (*count)(double);
    double width;
    int expected;
};

// The narrow widths show the minimum. 160 stars at 1440 is one per 9 pt, which at 100 would give
// 11, yet 20 are expected; 48 comet stars is one per 30 pt, which would give 3 instead of 10.
TEST(SceneCountsTest, CountsGrowWithTheWidthAboveTheirMinimum) {
    const CountCase cases[] = {
        {"starfield stars", &StarfieldView::starCount, 1440, 160},
        {"starfield stars", &StarfieldView::starCount, 100, 20},
        {"comet stars", &CometView::starCount, 1440, 48},
        {"comet stars", &CometView::starCount, 100, 10},
        {"snow flakes", &SnowView::flakeCount, 1440, 120},
        {"snow flakes", &SnowView::flakeCount, 100, 20},
        {"sparkle slots", &SparklesView::slotCount, 100, 5},
        {"sparkle slots", &SparklesView::slotCount, 1512, 58},
        {"lava blobs", &LavaView::blobCount, 1512, 9},
        {"lava blobs", &LavaView::blobCount, 720, 6},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(c.count(c.width), c.expected) << c.what << " at " << c.width;
}

TEST(CitySceneTest, PixelUnitAndBuildingSizesAt24Points) {
    // The unit goes from 2 to 3 between heights 37 and 38, and a bar as low as 5 pt still gets a
    // whole unit of 1.
    EXPECT_EQ(CityView::pixelUnit(24), 2);
    EXPECT_EQ(CityView::pixelUnit(37), 2);
    EXPECT_EQ(CityView::pixelUnit(38), 3);
    EXPECT_EQ(CityView::pixelUnit(5), 1);

    const CityLayout layout(1440, 24, 2);
    // Without buildings the loop below would check nothing and pass.
    ASSERT_FALSE(layout.nearRects.empty());
    for (const gfx::Rect& r : layout.nearRects) {
        EXPECT_GE(r.size.width, 10);
        EXPECT_LE(r.size.width, 26);
        EXPECT_GE(r.size.height, 6);
        EXPECT_LE(r.size.height, 18);
        EXPECT_EQ(std::fmod(r.size.height, 2), 0);
        // y grows downwards, so a bottom edge at 24 means the building stands on the lower edge of
        // the canvas.
        EXPECT_EQ(r.maxY(), 24);
    }
    EXPECT_FALSE(layout.antennas.empty());
    for (const gfx::Point& tip : layout.antennas) {
        // A mast stands 6 pt over a building taller than 12 pt, so its tip is above y = 6.
        EXPECT_LT(tip.y, 24 - 12 - 6 + 0.01);
    }
    // The box spans the whole far skyline: its top is the tallest roof, 10 to 20 pt high, and its
    // sides must reach both canvas edges so that no gap shows there.
    const gfx::Rect far = layout.far.pathBoundingBox();
    EXPECT_LE(far.minY(), 24 - 10);
    EXPECT_GE(far.minY(), 24 - 20);
    EXPECT_LE(far.minX(), 0);
    EXPECT_GE(far.maxX(), 1440);
}

TEST(CitySceneTest, WindowsChangeByEpochAndRepeatEveryTwoMinutes) {
    EXPECT_EQ(CityView::epoch(0), 0);
    EXPECT_EQ(CityView::epoch(2.49), 0);
    EXPECT_EQ(CityView::epoch(2.5), 1);
    // An epoch lasts 2.5 s and 120 s hold 48 of them. At 3 s the epoch is 1 (3 / 2.5 = 1.2); at
    // 123 s it would be 49 without the wrap, and comes back to 1.
    EXPECT_EQ(CityView::epoch(3 + 120), CityView::epoch(3));
    const CityLayout layout(720, 24, 2);
    // Asking twice for one epoch gives the same windows, so a redraw within an epoch does not make
    // them flicker.
    EXPECT_EQ(layout.windows(5), layout.windows(5));
    EXPECT_NE(layout.windows(5), layout.windows(6));
    EXPECT_FALSE(layout.windows(0).isEmpty());
}

TEST(SunsetSeaTest, HorizonAndGlintRowsAt24Points) {
    EXPECT_EQ(SunsetSeaView::horizon(24), 15);
    const auto rows = SunsetSeaView::glintRows(24);
    // The loop below indexes four rows, so a shorter result has to end the test here.
    ASSERT_EQ(rows.size(), 4u);
    // The rows start 1.5 pt below the horizon at 15 and go down by 2; a fifth at 24.5 would be off
    // the 24 pt canvas. Each row spreads 3.6 pt wider than the one above.
    const double ys[] = {16.5, 18.5, 20.5, 22.5};
    const double spreads[] = {10.8, 14.4, 18, 21.6};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(rows[i].y, ys[i]);
        EXPECT_NEAR(rows[i].halfSpread, spreads[i], 1e-9);
    }
    EXPECT_EQ(SunsetSeaView::glintRows(2).size(), 1u);  // at least one row
}

TEST(SkySceneTest, CometHeadCrossesTheCanvasEverySixSeconds) {
    // The head is at width * (phase * 1.35 - 0.2), with phase = t / 6. On 1000 pt that is -87.5 at
    // 0.5 s, 475 at 3 s and 1127.5 at 5.9 s, so the jump back to the start happens off the canvas.
    EXPECT_LT(CometView::head(1000, 24, 0.5).x, 0);
    EXPECT_GT(CometView::head(1000, 24, 5.9).x, 1000);
    EXPECT_NEAR(CometView::head(1000, 24, 3).x, 1000 * (0.5 * 1.35 - 0.2), 1e-9);
    // Ten million periods later the phase is the same; the looser tolerance leaves room for
    // rounding at so large a time.
    EXPECT_NEAR(CometView::head(1000, 24, 3 + 6 * 1e7).x, CometView::head(1000, 24, 3).x, 1e-3);
}

TEST(EqualizerTest, BarsSitInTheMiddleBandWithinTheirHeights) {
    const gfx::Rect first = EqualizerView::bar(0, 1440, 24, 0);
    EXPECT_NEAR(first.minX(), 520.8, 1e-9);
    EXPECT_NEAR(first.width(), 7.2, 1e-9);
    // The last time is as large as a clock counting seconds over decades would give; the heights
    // must stay in range there too.
    for (double t : {0.0, 1.3, 7.7, 812345678.9}) {
        for (int i = 0; i < EqualizerView::kBars; ++i) {
            const gfx::Rect r = EqualizerView::bar(i, 1440, 24, t);
            EXPECT_GE(r.height(), 2.88 - 1e-9);
            EXPECT_LE(r.height(), 19.68 + 1e-9);
            // Bars grow upwards from a common foot 2 pt above the lower edge; the tallest, 19.68
            // pt, still ends 2.32 pt below the top.
            EXPECT_NEAR(r.maxY(), 22, 1e-9);
        }
    }
}

// The twelve points are three rows of four: 0 to 3 on the top edge, 4 to 7 across the middle, 8 to
// 11 on the bottom. For an edge point only the coordinate that keeps it on its edge is checked, as
// the other one may move.
TEST(MeshTest, CornersStayAndEdgePointsSlideAlongTheirEdges) {
    for (double t : {0.0, 4.2, 812345678.9}) {
        const auto p = MeshView::points(t);
        ASSERT_EQ(p.size(), 12u);
        EXPECT_EQ(p[0], (gfx::Point{0, 0}));
        EXPECT_EQ(p[3], (gfx::Point{1, 0}));
        EXPECT_EQ(p[8], (gfx::Point{0, 1}));
        EXPECT_EQ(p[11], (gfx::Point{1, 1}));
        EXPECT_EQ(p[1].y, 0);
        EXPECT_EQ(p[4].x, 0);
        EXPECT_EQ(p[7].x, 1);
        EXPECT_EQ(p[10].y, 1);
    }
}

TEST(SceneCacheTest, TheKeyPastTheLimitEmptiesTheStoreFirst) {
    SceneCache cache;
    auto make = [] { return std::make_shared<int>(1); };
    for (int i = 0; i < 401; ++i) cache.get<int>("k" + std::to_string(i), make);
    EXPECT_EQ(cache.count(), 401u);  // 400 held when the 401st came: no clearing
    cache.get<int>("k0", make);      // a hit adds nothing
    EXPECT_EQ(cache.count(), 401u);
    // The 402nd key finds 401 entries, more than the limit of 400, so the store is emptied and
    // holds just this one.
    cache.get<int>("k401", make);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_TRUE(cache.contains("k401"));
}

TEST(SceneCacheTest, AValueOfAnotherTypeIsReplaced) {
    SceneCache cache;
    const auto first = cache.get<int>("key", [] { return std::make_shared<int>(7); });
    // A hit returns the stored 7 and ignores the new maker's 8.
    EXPECT_EQ(*cache.get<int>("key", [] { return std::make_shared<int>(8); }), 7);
    EXPECT_EQ(*cache.get<double>("key", [] { return std::make_shared<double>(2.5); }), 2.5);
    // The 9 shows that the double took the place of the first int; had both been kept under the
    // key, this would still be 7.
    EXPECT_EQ(*cache.get<int>("key", [] { return std::make_shared<int>(9); }), 9);
    EXPECT_EQ(cache.count(), 1u);
}

// Draws the city on a fresh canvas and returns the box it used.
class SkylineCacheTest : public ::testing::Test {
  protected:
    std::shared_ptr<CityImageBox> drawCity(const std::vector<RGB>& palette, double t, double w,
                                           double scale) {
        // The bitmap is at least 1 pt wide even for w = 0, while the scene is told the real width;
        // the failed-render test relies on that.
        auto ctx =
            gfx::BitmapContext::make({std::max(w, 1.0), 24}, scale,
                                     gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
        CityView{palette, t}.draw(SceneCanvas{*ctx, w, 24, scale});
        // Has to follow the draw, which fills the box under this key. The maker here runs only if
        // the draw stored none, and then gives an empty box.
        return SceneCache::shared().get<CityImageBox>(
            CityView::boxKey(w, 24, scale), [] { return std::make_shared<CityImageBox>(); });
    }
    // Only the red of the first colour varies, so a test can move one channel by less or more than
    // the key can show.
    static std::vector<RGB> palette(double red) {
        return {RGB{red, 0.1, 0.3}, RGB{0.2, 0.1, 0.4}, RGB{0.5, 0.3, 0.5}, RGB{1, 0.8, 0.4}};
    }
};

TEST_F(SkylineCacheTest, RendersAgainOnlyForANewEpochOrAVisiblePaletteChange) {
    // The box is shared with the cache, so what later draws put into it shows through this
    // pointer. At 3 s the epoch is 1.
    const auto box = drawCity(palette(0.501), 3, 333, 2);
    ASSERT_TRUE(box->image);
    const gfx::ImageRef first = box->image;
    EXPECT_EQ(box->key, CityView::imageKey(1, palette(0.501)));

    // 4.9 / 2.5 = 1.96, still epoch 1.
    drawCity(palette(0.501), 4.9, 333, 2);  // same epoch
    EXPECT_EQ(box->image, first);
    drawCity(palette(0.503), 4.9, 333, 2);  // "0.50" either way
    EXPECT_EQ(box->image, first);
    drawCity(palette(0.51), 4.9, 333, 2);
    EXPECT_NE(box->image, first);
    const gfx::ImageRef second = box->image;
    drawCity(palette(0.51), 5.0, 333, 2);  // epoch 2
    EXPECT_NE(box->image, second);
}

TEST_F(SkylineCacheTest, EachScaleHasItsOwnBitmapAndBelowOneCountsAsOne) {
    const auto at1 = drawCity(palette(0.2), 3, 334, 1);
    const auto at2 = drawCity(palette(0.2), 3, 334, 2);
    const auto below = drawCity(palette(0.2), 3, 334, 0.5);
    ASSERT_NE(at1, at2);
    // Scale 0.5 is raised to 1 and so finds the very box drawn at scale 1.
    EXPECT_EQ(below, at1);
    ASSERT_TRUE(at1->image && at2->image);
    EXPECT_EQ(at1->image->width(), 334);
    EXPECT_EQ(at2->image->width(), 668);
    EXPECT_EQ(at2->image->height(), 48);
}

// A mend: a render that made no picture must not claim the key, or the skyline would stay
// missing until the epoch or palette changed.
TEST_F(SkylineCacheTest, MendAFailedRenderLeavesTheKeyForTheNextFrame) {
    const auto box = drawCity(palette(0.3), 3, 0, 2);
    EXPECT_FALSE(box->image);
    EXPECT_TRUE(box->key.empty());
    // A layout of no width gives no image when asked directly, the same failure the draw above
    // met.
    const CityLayout layout(0, 24, 2);
    EXPECT_FALSE(layout.image(1, 2, {0, 24}, RGB::white, RGB::white, RGB::white));
}

// The channels follow each other without separators, four characters each: 0.123 becomes 0.12 and
// 0.999 becomes 1.00, so colours that differ by less than the rounding share a key.
TEST(CitySceneTest, ImageKeyWritesEveryChannelToTwoDecimals) {
    EXPECT_EQ(CityView::imageKey(7, std::vector<RGB>{RGB{0.5, 0.25, 1}, RGB{0.123, 0, 0.999}}),
              "7-0.500.251.000.120.001.00");
    // Width and height lose their fractions, so 720.9 and 720 share a box, and the scale 2 is
    // written as 20. The layout key has no scale: one layout serves every scale.
    EXPECT_EQ(CityView::boxKey(720.9, 24.5, 2), "city-img-720x24@20");
    EXPECT_EQ(CityView::layoutKey(720.9, 24.5), "city-720x24");
}

}  // namespace
}  // namespace tessaline
