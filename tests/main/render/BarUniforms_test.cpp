#include "main/render/BarUniforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "main/model/OKLab.h"
#include "main/model/RenderStyle.h"

namespace tessaline {
namespace {

// The block as the shader sees it: vec4 f[26].
std::array<float, 104> lanes(const BarUniforms& u) {
    std::array<float, 104> floats;
    std::memcpy(floats.data(), &u, sizeof u);
    return floats;
}

TEST(BarUniforms, DefaultBlockAsTheShaderReadsIt) {
    const auto f = lanes(BarUniforms{});
    // Lanes with non-zero defaults: rip0 8, rip1 9, ev 17, tr 18, day 19, fest 20.
    std::array<float, 104> expected{};
    for (int i = 8 * 4; i < 10 * 4; ++i) expected[i] = -1;
    for (int i = 17 * 4; i < 18 * 4; ++i) expected[i] = -1;
    expected[18 * 4] = -1;
    expected[19 * 4] = 0.5f;
    expected[20 * 4 + 1] = -1;
    EXPECT_EQ(f, expected);
}

TEST(BarUniforms, EachLaneAtItsOffset) {
    // Mark every lane with its own number and read it back through the raw bytes.
    BarUniforms u;
    Float4* fields[] = {&u.time, &u.res,  &u.style, &u.zones, &u.notch, &u.islands, &u.mouse,
                        &u.prog, &u.rip0, &u.rip1,  &u.c0,    &u.c1,    &u.c2,      &u.c3,
                        &u.c4,   &u.c5,   &u.misc,  &u.ev,    &u.tr,    &u.day,     &u.fest,
                        &u.dl0,  &u.dl1,  &u.dl2,   &u.dl3,   &u.dlx};
    for (int i = 0; i < 26; ++i) {
        const float n = static_cast<float>(i);
        *fields[i] = {n, n + 0.25f, n + 0.5f, n + 0.75f};
    }
    const auto f = lanes(u);
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(f[4 * i], static_cast<float>(i)) << "lane " << i;
        EXPECT_EQ(f[4 * i + 3], static_cast<float>(i) + 0.75f) << "lane " << i;
    }
}

TEST(BarUniforms, SetColorFillsItsLane) {
    BarUniforms u;
    const RGB red{1, 0, 0};
    u.setColor(0, red);
    u.setColor(4, RGB{0, 0.5, 0});
    EXPECT_EQ(u.c0, (Float4{1, 0, 0, 1}));
    EXPECT_EQ(u.c4, (Float4{0, 0.5f, 0, 1}));
    EXPECT_EQ(u.c5, Float4{});

    // Out of range either way goes to the last lane.
    BarUniforms high;
    high.setColor(7, red);
    BarUniforms low;
    low.setColor(-1, red);
    EXPECT_EQ(high.c5, (Float4{1, 0, 0, 1}));
    EXPECT_EQ(low.c5, (Float4{1, 0, 0, 1}));
}

LightRamp rampOf(int stops) {
    LightRamp ramp;
    ramp.keep = 0.45;
    for (int i = 0; i < stops; ++i) {
        ramp.stops.push_back({0.1 * (i + 1), RGB{0.1 * i, 0.5, 1 - 0.1 * i}});
    }
    return ramp;
}

Float4 packedStop(const LightRamp::Stop& stop) {
    const OKLab lab = OKLab::from(stop.color);
    return {static_cast<float>(lab.L), static_cast<float>(lab.a), static_cast<float>(lab.b),
            static_cast<float>(stop.at)};
}

TEST(BarUniforms, LightRampOfThreeRepeatsTheLastStop) {
    BarUniforms u;
    const LightRamp ramp = rampOf(3);
    u.setLightRamp(ramp);
    EXPECT_EQ(u.dl0, packedStop(ramp.stops[0]));
    EXPECT_EQ(u.dl1, packedStop(ramp.stops[1]));
    EXPECT_EQ(u.dl2, packedStop(ramp.stops[2]));
    EXPECT_EQ(u.dl3, u.dl2);
    EXPECT_EQ(u.dlx, (Float4{3, 0.45f, 0, 0}));
}

TEST(BarUniforms, LightRampOfSixUsesTheFirstFour) {
    BarUniforms u;
    const LightRamp ramp = rampOf(6);
    u.setLightRamp(ramp);
    EXPECT_EQ(u.dl3, packedStop(ramp.stops[3]));
    EXPECT_EQ(u.dlx.x, 4);
}

TEST(BarUniforms, LightRampOfOneOrNoneClearsOnlyTheCount) {
    BarUniforms u;
    u.setLightRamp(rampOf(4));
    const Float4 kept = u.dl0;
    u.setLightRamp(rampOf(1));
    EXPECT_EQ(u.dlx, Float4{});
    EXPECT_EQ(u.dl0, kept);
    u.setLightRamp(rampOf(4));
    u.setLightRamp(std::nullopt);
    EXPECT_EQ(u.dlx, Float4{});
}

TEST(BarUniforms, LightRampStopIsOKLabAndPosition) {
    BarUniforms u;
    LightRamp ramp;
    ramp.keep = 1;
    ramp.stops = {{0, RGB::white}, {1, RGB::black}};
    u.setLightRamp(ramp);
    EXPECT_NEAR(u.dl0.x, 1, 1e-6);
    EXPECT_NEAR(u.dl0.y, 0, 1e-6);
    EXPECT_EQ(u.dl0.w, 0);
    EXPECT_EQ(u.dl1, (Float4{0, 0, 0, 1}));
    EXPECT_EQ(u.dl3, u.dl1);
}

TEST(BarUniforms, SetColorsWritesAtMostSix) {
    BarUniforms u;
    u.c5 = {9, 9, 9, 9};
    EXPECT_EQ(u.setColors({RGB::white, RGB::black}), 2);
    EXPECT_EQ(u.c0, (Float4{1, 1, 1, 1}));
    EXPECT_EQ(u.c1, (Float4{0, 0, 0, 1}));
    EXPECT_EQ(u.c5, (Float4{9, 9, 9, 9}));
    EXPECT_EQ(u.setColors(std::vector<RGB>(8, RGB::white)), 6);
    EXPECT_EQ(u.c5, (Float4{1, 1, 1, 1}));
}

TEST(BarUniforms, EffectBitsCombine) {
    EXPECT_EQ(effectBits({}), 0);
    EXPECT_EQ(effectBits({Effect::sparkles, Effect::react}), 2 | 32);
    EXPECT_EQ(effectBits({Effect::sheen, Effect::rim, Effect::glow}), 4 | 8 | 16);
}

struct LayersCase {
    const char* what;
    void (*change)(BarUniforms&);
    int layers;
};

// The optional parts a block asks for: the default block (full bar, no effects, no veil, no
// cross-fade) needs none.
TEST(BarUniforms, LayersFollowTheLanesThatNeedThem) {
    const LayersCase cases[] = {
        {"the default block", [](BarUniforms&) {}, 0},
        {"sheen and rim bits", [](BarUniforms& u) { u.style.y = 12; }, 12},
        {"the reserved bit 1 is no effect", [](BarUniforms& u) { u.style.y = 1; }, 0},
        {"the pill", [](BarUniforms& u) { u.style.z = 1; }, BarLayer::capsule},
        {"the islands", [](BarUniforms& u) { u.style.z = 3; }, BarLayer::capsule},
        {"the line drops the scene's layers",
         [](BarUniforms& u) {
             u.style = {0, 30, 2, 0};
             u.zones.z = 0.5f;
         },
         BarLayer::line},
        {"a cross-fade", [](BarUniforms& u) { u.tr.x = 0.25f; }, BarLayer::crossFade},
        {"a progress", [](BarUniforms& u) { u.prog.x = 0; }, BarLayer::progress},
        {"a flash", [](BarUniforms& u) { u.prog.z = 0.3f; }, BarLayer::progress},
        {"the festive season", [](BarUniforms& u) { u.fest.x = 1; }, BarLayer::festive},
        {"fireworks", [](BarUniforms& u) { u.fest.y = 0.5f; }, BarLayer::festive},
        {"a light ramp", [](BarUniforms& u) { u.dlx.x = 2; }, BarLayer::lightRamp},
        {"night", [](BarUniforms& u) { u.prog.w = 1; }, BarLayer::tone},
        {"more contrast", [](BarUniforms& u) { u.misc.w = 1; }, BarLayer::tone},
        {"a text veil", [](BarUniforms& u) { u.zones.z = 0.3f; }, BarLayer::veil},
        {"a day tint", [](BarUniforms& u) { u.fest.w = 70302; }, BarLayer::dayTint},
        {"a day tint without chroma shows nothing", [](BarUniforms& u) { u.fest.w = 302; }, 0},
        {"no day tint", [](BarUniforms& u) { u.fest.w = -1; }, 0},
        {"the react effect while nothing shows",
         [](BarUniforms& u) {
             u.style.y = 32;
             u.mouse.z = -1;
         },
         0},
        {"a click ripple",
         [](BarUniforms& u) {
             u.style.y = 32;
             u.mouse.z = -1;
             u.rip1.w = 1.2f;
         },
         32},
        {"a ripple grown out of sight",
         [](BarUniforms& u) {
             u.style.y = 32;
             u.mouse.z = -1;
             u.rip0.y = 1.3f;
         },
         0},
        {"a notification wave",
         [](BarUniforms& u) {
             u.style.y = 32;
             u.ev.x = 0;
         },
         32},
        {"the second wave",
         [](BarUniforms& u) {
             u.style.y = 32;
             u.mouse.z = 1.9f;
         },
         32},
        {"a wave faded out",
         [](BarUniforms& u) {
             u.style.y = 32;
             u.mouse.z = -1;
             u.ev.x = 2;
         },
         0},
        {"a ripple without the react effect", [](BarUniforms& u) { u.rip0.y = 0.5f; }, 0},
    };
    for (const LayersCase& c : cases) {
        BarUniforms u;
        u.prog.x = -1;
        c.change(u);
        EXPECT_EQ(barLayers(u), c.layers) << c.what;
    }
}

struct VerticesCase {
    const char* what;
    RenderStyle::Case style;
    int layers;
    Float4 res;  // width px, height px, pixels per point
    int shapes;  // the items (star cells, building slots, glints, palm pieces…) drawn as shapes
    int corners; // the vertices of each: a quad's 6, a triangle's 3
};

// The vertices drawn for the case: the column strips alone, or after them the case's shapes
// and up to `spare` more, whole shapes of its corners.
void expectShapes(const VerticesCase& c, int spare) {
    BarUniforms u;
    u.res = c.res;
    const int n = barVertices(RenderStyle(c.style).index(), c.layers, u);
    if (c.shapes == 0) {
        EXPECT_EQ(n, kBarVertices) << c.what;
        return;
    }
    EXPECT_GE(n, kBarVertices + c.corners * c.shapes) << c.what;
    EXPECT_LE(n, kBarVertices + c.corners * (c.shapes + spare)) << c.what;
    EXPECT_EQ((n - kBarVertices) % c.corners, 0) << c.what;
}

// The vertices of a style whose items an items pass draws: its strips' pass the strips alone,
// its items pass the case's shapes and up to `spare` more, whole shapes of its corners; none
// where the case has no shapes.
void expectItemShapes(const VerticesCase& c, int spare) {
    const int style = RenderStyle(c.style).index();
    BarUniforms u;
    u.res = c.res;
    EXPECT_EQ(barVertices(style, c.layers, u), kBarVertices) << c.what;
    EXPECT_EQ(hasBarItems(style, c.layers), c.shapes > 0) << c.what;
    const int n = barItemVertices(style, c.layers, u);
    EXPECT_EQ(barVertices(style, c.layers | BarLayer::items, u), n) << c.what;
    EXPECT_GE(n, c.corners * c.shapes) << c.what;
    EXPECT_LE(n, c.corners * (c.shapes + spare)) << c.what;
    if (c.corners > 0) {
        EXPECT_EQ(n % c.corners, 0) << c.what;
    }
}

// The plain city styles draw two quads per cell of the skyline's near row (14 art pixels of
// about a fifteenth of the scene's height, from 2 px left of the scene) across the whole
// target, a few to spare; the other styles (the night scenes, whose stars are their items
// pass's) and passes the column strips alone.
TEST(BarUniforms, TheCityDrawsAShapeForEachBuilding) {
    const VerticesCase cases[] = {
        {"a gradient style draws the column strips", RenderStyle::liquid, 0, {3024, 74, 2}, 0, 0},
        {"a pixel style draws its art, no quads", RenderStyle::pxCity, 0, {3024, 74, 2}, 0, 0},
        {"the city: 55 building cells of 28 pt in 1512 pt", RenderStyle::city, 0, {3024, 74, 2},
         2 * 55, 6},
        {"nightCity on a wider bar at scale 1: 138 building cells", RenderStyle::nightCity, 0,
         {3840, 37, 1}, 2 * 138, 6},
        {"rainCity in a capsule: 55 building cells across the 1512 pt target, from 5 pt left of "
         "the scene",
         RenderStyle::rainCity, BarLayer::capsule, {3024, 74, 2}, 2 * 55, 6},
        {"a tall bar's larger art pixel: 3 pt, cells of 42 pt", RenderStyle::city, 0,
         {1500, 45, 1}, 2 * 36, 6},
        {"the line shape draws no scene", RenderStyle::city, BarLayer::line, {3024, 74, 2}, 0, 0},
        {"the starfield's strips: its stars are the items pass's", RenderStyle::starfield, 0,
         {3024, 74, 2}, 0, 0},
        {"so does the valley's time of day", RenderStyle::todValley, 0, {3024, 74, 2}, 0, 0},
        {"the neon rain is a pixel style: its art, no shapes", RenderStyle::pxNeonRain, 0,
         {3024, 74, 2}, 0, 0},
    };
    for (const VerticesCase& c : cases) expectShapes(c, 4);
}

// The night scenes drawn per device pixel draw their stars and shooting star in an items pass
// of their own: sixteen quads for the shooting star's pieces (and the comets six for each of
// their three comets' pieces), then a triangle for the star of each 9 pt cell of the scene;
// the plain city styles three quads for the aircraft's pieces and
// ten for the moon's, then pairs of quads, one for the star of each 14 pt cell and one for the
// mast of each building slot of the near row (two in each 14 px cell), as many pairs as the
// more of them need; the 3D aurora a triangle for the star of each 10 pt cell and nothing
// else; a few to spare. No other style but the sunsets and the synthwave (below) and no other
// pass has one.
TEST(BarUniforms, TheNightScenesAndTheCityDrawTheirStarsInAnItemsPass) {
    struct ItemsCase {
        const char* what;
        RenderStyle::Case style;
        int layers;
        Float4 res;
        int stars;  // star cells; −1: no items pass
        int slots = 0;  // the city's building slots
    };
    const ItemsCase cases[] = {
        {"the starfield: 168 star cells of 9 pt in 1512 pt", RenderStyle::starfield, 0,
         {3024, 74, 2}, 168},
        {"the fog forest in a capsule: 1502 pt, 166 star cells", RenderStyle::fogForest,
         BarLayer::capsule, {3024, 74, 2}, 166},
        {"a time-of-day style with more layers on a wider bar at scale 1: 426 star cells",
         RenderStyle::todValley, BarLayer::veil | BarLayer::crossFade | BarLayer::tone,
         {3840, 37, 1}, 426},
        {"the jellyfish, last of the night family", RenderStyle::jellyfish, 0, {600, 48, 2}, 34},
        {"the comets, their pieces before the stars", RenderStyle::comets, 0, {3024, 74, 2}, 168},
        {"the city: 108 star cells of 14 pt and 110 slots of its 2 pt art pixel in 1512 pt",
         RenderStyle::city, 0, {3024, 74, 2}, 108, 110},
        {"a low city's 1 pt art pixel: 218 slots, twice as many as star cells",
         RenderStyle::city, 0, {3024, 40, 2}, 108, 218},
        {"nightCity on a wider bar at scale 1: 275 star cells, 276 slots", RenderStyle::nightCity,
         0, {3840, 37, 1}, 275, 276},
        {"rainCity in a capsule: 1502 pt, 108 star cells, 110 slots", RenderStyle::rainCity,
         BarLayer::capsule, {3024, 74, 2}, 108, 110},
        {"the neon rain is a pixel style: none", RenderStyle::pxNeonRain, 0, {3024, 74, 2}, -1},
        {"the line shape draws no scene: none", RenderStyle::moon, BarLayer::line, {3024, 74, 2},
         -1},
        {"nor for a city", RenderStyle::city, BarLayer::line, {3024, 74, 2}, -1},
        {"the art pass: none", RenderStyle::starfield, BarLayer::art, {3024, 74, 2}, -1},
        {"the 3D aurora on 1512 pt: 152 star cells of 10 pt", RenderStyle::aurora3d, 0,
         {3024, 74, 2}, 152},
        {"the 3D aurora in a capsule: 1502 pt, 151 star cells", RenderStyle::aurora3d,
         BarLayer::capsule, {3024, 74, 2}, 151},
        {"nor for the 3D aurora", RenderStyle::aurora3d, BarLayer::line, {3024, 74, 2}, -1},
        {"the plain aurora: none", RenderStyle::aurora, 0, {3024, 74, 2}, -1},
        {"a pixel city: none", RenderStyle::pxCity, 0, {3024, 74, 2}, -1},
        {"a gradient: none", RenderStyle::liquid, 0, {3024, 74, 2}, -1},
    };
    for (const ItemsCase& c : cases) {
        const int style = RenderStyle(c.style).index();
        BarUniforms u;
        u.res = c.res;
        EXPECT_EQ(hasBarItems(style, c.layers), c.stars >= 0) << c.what;
        const int n = barItemVertices(style, c.layers, u);
        EXPECT_EQ(barVertices(style, c.layers | BarLayer::items, u), n) << c.what;
        if (c.stars < 0) {
            EXPECT_EQ(n, 0) << c.what;
            continue;
        }
        const bool city = c.style == RenderStyle::city || c.style == RenderStyle::nightCity ||
                          c.style == RenderStyle::rainCity;
        const bool aurora = c.style == RenderStyle::aurora3d;
        const int shot = 16 + (c.style == RenderStyle::comets ? 3 * 6 : 0);
        const int first = city ? (3 + 10) * 6 : (aurora ? 0 : shot * 6), corners = city ? 2 * 6 : 3;
        const int pairs = city ? std::max(c.stars, c.slots) : c.stars;
        EXPECT_GE(n, first + corners * pairs) << c.what;
        EXPECT_LE(n, first + corners * (pairs + 4)) << c.what;
        EXPECT_EQ((n - first) % corners, 0) << c.what;
    }
}

// The synthwave's strips are cut in two pieces: the strips' pass draws the upper ones, its
// items pass the lower ones, as many; the line shape draws no scene and no items pass.
TEST(BarUniforms, TheSynthwaveDrawsTheLowerPiecesOfItsStripsInAnItemsPass) {
    const int style = RenderStyle(RenderStyle::synthwave).index();
    BarUniforms u;
    u.res = {3024, 74, 2};
    EXPECT_EQ(barVertices(style, 0, u), kBarVertices);
    EXPECT_TRUE(hasBarItems(style, 0));
    EXPECT_EQ(barItemVertices(style, 0, u), kBarVertices);
    EXPECT_EQ(barVertices(style, BarLayer::items, u), kBarVertices);
    EXPECT_TRUE(hasBarItems(style, BarLayer::capsule));
    EXPECT_FALSE(hasBarItems(style, BarLayer::line));
    EXPECT_EQ(barItemVertices(style, BarLayer::line, u), 0);
}

// The sunset styles draw their items in an items pass over the strips: a quad per glint cell,
// six in each row of two points from 1.5 below the horizon down, seven for the sun's disc and
// slits, two for the boat, and the beach and miami twelve per palm cell of 220 pt (its trunk
// and the eleven wedges of its crown), a few to spare; their strips' pass the strips alone;
// the line shape no items pass.
TEST(BarUniforms, TheSunsetsDrawAQuadForEachGlintSunPalmPieceAndBoatInAnItemsPass) {
    const VerticesCase cases[] = {
        {"sunsetSea at 37 pt: 7 glint rows below the horizon at 23 pt", RenderStyle::sunsetSea, 0,
         {3024, 74, 2}, 6 * 7 + 7 + 2, 6},
        {"calmSea at 24 pt: 4 glint rows below the horizon at 15 pt", RenderStyle::calmSea, 0,
         {1500, 24, 1}, 6 * 4 + 7 + 2, 6},
        {"the beach: 9 glint rows below its horizon at 19 pt, 7 palm cells of 1512 pt",
         RenderStyle::beach, 0, {3024, 74, 2}, 6 * 9 + 7 + 12 * 7 + 2, 6},
        {"miami in a capsule: 1502 × 32 pt, 6 glint rows, 7 palm cells", RenderStyle::miami,
         BarLayer::capsule, {3024, 74, 2}, 6 * 6 + 7 + 12 * 7 + 2, 6},
        {"the line shape draws no scene", RenderStyle::goldenSunset, BarLayer::line,
         {3024, 74, 2}, 0, 0},
    };
    for (const VerticesCase& c : cases) expectItemShapes(c, 42);
}

// The lava draws three pieces to a strip in place of it, eqPeaks a piece for each 40 pt cell
// across the target in their place; the comet a quad per 30 pt star cell and fifty slices of
// its tail after the strips; the 3D aurora the strips alone (its stars are its items'); the
// line shape draws no scene.
TEST(BarUniforms, TheLavaPeaksCometAndAuroraDrawTheirItemsInPiecesAndQuads) {
    struct Case {
        const char* what;
        RenderStyle::Case style;
        int layers;
        Float4 res;
        int vertices;
    };
    const Case cases[] = {
        {"the lava: three pieces for each of the strips", RenderStyle::lava, 0, {3024, 74, 2},
         4 * kBarVertices},
        {"the lava's line shape: the strips alone", RenderStyle::lava, BarLayer::line,
         {3024, 74, 2}, kBarVertices},
        {"eqPeaks on 1512 pt: 38 cells of 40 pt, the last one part of a cell",
         RenderStyle::eqPeaks, 0, {3024, 74, 2}, kBarVertices + 6 * 38},
        {"eqPeaks in a capsule: the target from 5 pt before the scene, 39 cells",
         RenderStyle::eqPeaks, BarLayer::capsule, {3024, 74, 2}, kBarVertices + 6 * 39},
        {"eqPeaks on 1200 pt at scale 1: 30 whole cells and an empty one", RenderStyle::eqPeaks,
         0, {1200, 24, 1}, kBarVertices + 6 * 31},
        {"eqPeaks' line shape: the strips alone", RenderStyle::eqPeaks, BarLayer::line,
         {3024, 74, 2}, kBarVertices},
        {"the comet on 1512 pt: 51 star cells and 50 slices", RenderStyle::comet, 0,
         {3024, 74, 2}, kBarVertices + 6 * (51 + 50)},
        {"the comet in a capsule of 1502 pt: 51 star cells", RenderStyle::comet, BarLayer::capsule,
         {3024, 74, 2}, kBarVertices + 6 * (51 + 50)},
        {"the comet on 900 pt at scale 1: 31 star cells", RenderStyle::comet, 0, {900, 37, 1},
         kBarVertices + 6 * (31 + 50)},
        {"the comet's line shape: the strips alone", RenderStyle::comet, BarLayer::line,
         {3024, 74, 2}, kBarVertices},
        {"the 3D aurora on 1512 pt: the strips alone", RenderStyle::aurora3d, 0, {3024, 74, 2},
         kBarVertices},
        {"the 3D aurora's line shape: the strips alone", RenderStyle::aurora3d, BarLayer::line,
         {3024, 74, 2}, kBarVertices},
    };
    for (const Case& c : cases) {
        BarUniforms u;
        u.res = c.res;
        EXPECT_EQ(barVertices(RenderStyle(c.style).index(), c.layers, u), c.vertices) << c.what;
    }
}

// The firefly forest draws a piece for each 12 pt stretch of its back row across the target,
// one to spare at each end, in place of the strips; the line shape draws no scene.
TEST(BarUniforms, TheFireflyForestDrawsAPieceForEachStretchOfItsBackRow) {
    const VerticesCase cases[] = {
        {"1512 pt: 126 stretches", RenderStyle::fireflies, 0, {3024, 74, 2}, 126 + 2, 6},
        {"in a capsule: the same 1512 pt target", RenderStyle::fireflies, BarLayer::capsule,
         {3024, 74, 2}, 126 + 2, 6},
        {"a wider bar at scale 1: 320 stretches of 3840 pt", RenderStyle::fireflies, 0,
         {3840, 37, 1}, 320 + 2, 6},
        {"the line shape draws no scene", RenderStyle::fireflies, BarLayer::line, {3024, 74, 2},
         0, 0},
    };
    for (const VerticesCase& c : cases) expectShapes(c, 0);
}

// The jellyfish draw a piece for each 80 pt cell across the target, one to spare at each end,
// in place of the strips; under the glow line and in the line shape the strips alone.
TEST(BarUniforms, TheJellyfishDrawAPieceForEachCell) {
    const VerticesCase cases[] = {
        {"1512 pt: 18 cells", RenderStyle::jellyfish, 0, {3024, 74, 2}, 18 + 2, 6},
        {"a wider bar at scale 1: 48 cells of 3840 pt", RenderStyle::jellyfish, 0,
         {3840, 37, 1}, 48 + 2, 6},
        {"the glow line's column strips", RenderStyle::jellyfish, Effect(Effect::glow).bit(),
         {3024, 74, 2}, 0, 0},
        {"the line shape draws no scene", RenderStyle::jellyfish, BarLayer::line, {3024, 74, 2},
         0, 0},
    };
    for (const VerticesCase& c : cases) expectShapes(c, 0);
}

// The aquarium draws its fish and bubbles in an items pass over the strips: a quad for each
// 70 pt cell its three lanes of fish swim through, one more a lane as the cells move, and one
// for each 9 pt column a bubble may rise in; underwater a quad for each 11 pt column a bubble
// may rise in; the pond one for each 90 pt cell a lily pad may float in, from the one left of
// the scene as the pads drift. Their strips' pass draws the strips alone; the line shape draws
// no items pass.
TEST(BarUniforms, TheAquariumUnderwaterAndPondDrawTheirItemsInAnItemsPass) {
    const VerticesCase cases[] = {
        {"the aquarium: 23 cells in each of 3 lanes of 1512 pt, 169 bubble columns",
         RenderStyle::aquarium, 0, {3024, 74, 2}, 3 * 23 + 169, 6},
        {"the aquarium in a capsule: 1502 pt, 23 cells a lane, 167 bubble columns",
         RenderStyle::aquarium, BarLayer::capsule, {3024, 74, 2}, 3 * 23 + 167, 6},
        {"the aquarium on a wider bar at scale 1: 56 cells a lane of 3840 pt, 427 columns",
         RenderStyle::aquarium, 0, {3840, 37, 1}, 3 * 56 + 427, 6},
        {"the aquarium's line shape draws no scene", RenderStyle::aquarium, BarLayer::line,
         {3024, 74, 2}, 0, 0},
        {"underwater: 138 bubble columns of 1512 pt", RenderStyle::underwater, 0, {3024, 74, 2},
         138, 6},
        {"underwater in a capsule: 137 columns of 1502 pt", RenderStyle::underwater,
         BarLayer::capsule, {3024, 74, 2}, 137, 6},
        {"underwater's line shape draws no scene", RenderStyle::underwater, BarLayer::line,
         {3024, 74, 2}, 0, 0},
        {"the pond: 17 lily pad cells of 1512 pt and the one left of it", RenderStyle::pond, 0,
         {3024, 74, 2}, 18, 6},
        {"the pond on a wider bar at scale 1: 43 cells of 3840 pt and the one left of it",
         RenderStyle::pond, 0, {3840, 37, 1}, 44, 6},
        {"the pond's line shape draws no scene", RenderStyle::pond, BarLayer::line, {3024, 74, 2},
         0, 0},
    };
    for (const VerticesCase& c : cases) expectItemShapes(c, 4);
}

// The equaliser and eqSparks draw a quad for each of their 36 bars, whatever the bar's size;
// eqLED draws its art instead, and the line shape no scene.
TEST(BarUniforms, TheEqualiserDrawsAQuadForEachBar) {
    const VerticesCase cases[] = {
        {"the equaliser on a full bar", RenderStyle::equalizer, 0, {3024, 74, 2}, 36, 6},
        {"eqSparks on a narrow bar at scale 1", RenderStyle::eqSparks, 0, {1200, 24, 1}, 36, 6},
        {"the equaliser in a capsule", RenderStyle::equalizer, BarLayer::capsule, {3024, 74, 2},
         36, 6},
        {"eqLED draws its art, no quads", RenderStyle::eqLED, 0, {3024, 74, 2}, 0, 0},
        {"the line shape draws no scene", RenderStyle::eqSparks, BarLayer::line, {3024, 74, 2}, 0,
         0},
    };
    for (const VerticesCase& c : cases) expectShapes(c, 0);
}

// A bar pass's viewport reaches as far beyond the target as the device lets it, up to the
// strips' own reach: (2·reach + 1) target heights must fit the largest viewport.
TEST(BarUniforms, TheClipReachFillsTheLargestViewport) {
    struct Case {
        const char* what;
        int height;
        int maxViewport;
        int reach;
    };
    const Case cases[] = {
        {"a full bar on llvmpipe (16384) reaches the strips' 64 heights", 74, 16384, 64},
        {"a tall target on a device of 8192 reaches 40 heights (81 × 100 ≤ 8192)", 100, 8192,
         40},
        {"two more pixels of height and 40 no longer fit (81 × 102 > 8192)", 102, 8192, 39},
        {"a target as tall as the largest viewport does not reach", 4096, 4096, 0},
        {"a target taller than the largest viewport does not reach", 5000, 4096, 0},
        {"a target of no height does not reach", 0, 16384, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clipReach(c.height, c.maxViewport), c.reach) << c.what;
        if (c.reach > 0) {
            EXPECT_LE((2 * c.reach + 1) * c.height, c.maxViewport) << c.what << ": it fits";
            if (c.reach < kClipReach) {
                EXPECT_GT((2 * c.reach + 3) * c.height, c.maxViewport)
                    << c.what << ": one more does not";
            }
        }
    }
}

}  // namespace
}  // namespace tessaline
