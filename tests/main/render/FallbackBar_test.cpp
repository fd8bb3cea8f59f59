#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "main/model/Hash01.h"
#include "main/render/FallbackBar.h"
#include "main/render/FallbackBarLayers.h"
#include "main/render/SceneCity.h"
#include "main/render/SceneGradients.h"
#include "main/render/SceneSeaForest.h"
#include "main/render/StyleRenderer.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/render/ScenePalettes.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

std::unique_ptr<gfx::BitmapContext> canvas(gfx::Size size, double scale = 1) {
    return gfx::BitmapContext::make(size, scale, gfx::PixelFormat::RGBA8Premultiplied,
                                    gfx::Origin::TopLeft);
}

// How far a pixel is from a colour, channel by channel (0...255).
int distance(gfx::PixelRGBA8 p, const RGB& c) {
    const gfx::PixelRGBA8 q = gfx::PixelRGBA8::fromColor(c.color());
    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
}

TEST(BarTimelineTest, IntervalIsCappedAtThirtyFramesAndFloorsAtFive) {
    EXPECT_DOUBLE_EQ(BarRootView::minimumInterval(12), 1.0 / 12);
    EXPECT_DOUBLE_EQ(BarRootView::minimumInterval(2), 0.2);
    EXPECT_DOUBLE_EQ(BarRootView::minimumInterval(40), 1.0 / 30);
    EXPECT_DOUBLE_EQ(BarRootView::minimumInterval(30), 1.0 / 30);
    EXPECT_DOUBLE_EQ(BarRootView::minimumInterval(0), 0.2);
}

TEST(BarTimelineTest, SceneTimeCountsFromTheReferenceDateTimesSpeed) {
    EXPECT_DOUBLE_EQ(BarRootView::sceneTime(978307200.0 + 10, 1.5), 15);
    // Far from the reference date the time keeps sub-millisecond steps.
    const double a = BarRootView::sceneTime(1'780'000'000.0, 1);
    const double b = BarRootView::sceneTime(1'780'000'000.0 + 1.0 / 30, 1);
    EXPECT_NEAR(b - a, 1.0 / 30, 1e-6);
}

TEST(BarContentTest, RoundedShapesDrawInAnInsetCapsule) {
    const gfx::Rect pill = BarContent::stackFrame(BarShape::pill, {1512, 37});
    EXPECT_EQ(pill, (gfx::Rect{5, 2.5, 1502, 32}));
    EXPECT_EQ(BarContent::stackFrame(BarShape::islands, {8, 37}).width(), 0);
    EXPECT_EQ(BarContent::stackFrame(BarShape::full, {1512, 37}), (gfx::Rect{0, 0, 1512, 37}));
    EXPECT_EQ(BarContent::lineOpacity(0.5), 0.8);
    EXPECT_EQ(BarContent::lineOpacity(0.9), 0.9);
}

SceneSpec spec(RenderStyle style, std::vector<RGB> palette) {
    return SceneSpec{.palette = std::move(palette), .style = style, .veilDark = false};
}

TEST(BarContentTest, OpacityZeroHidesEvenTheLineShape) {
    BarContent content;
    content.spec = spec(RenderStyle::flow, {RGB{1, 0, 0}});
    content.shape = BarShape::line;
    content.opacity = 0;
    auto hidden = content.render({100, 60}, 1);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->pixel(50, 59).a, 0);
    content.opacity = 0.5;
    auto shown = content.render({100, 60}, 1);
    // The sharp line on the bottom edge shows at the line's floor opacity of 0.8; the glow
    // above it fades out well below the top.
    EXPECT_NEAR(shown->pixel(50, 59).a, 0.8 * 255, 4);
    EXPECT_EQ(shown->pixel(50, 2).a, 0);
    EXPECT_GT(shown->pixel(50, 50).a, 40);
}

TEST(BarContentTest, PillLeavesItsInsetsClearAndFillsTheCapsule) {
    BarContent content;
    content.spec = spec(RenderStyle::flow, {RGB{0, 0, 1}});
    content.shape = BarShape::pill;
    auto image = content.render({200, 30}, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(2, 15).a, 0);   // left inset
    EXPECT_EQ(image->pixel(100, 1).a, 0);  // top inset
    EXPECT_EQ(image->pixel(100, 15).a, 255);
    EXPECT_EQ(image->pixel(6, 4).a, 0);  // outside the rounded corner
}

TEST(BarContentTest, FlashAndProgressLayOverTheScene) {
    BarContent content;
    content.spec = spec(RenderStyle::flow, {RGB::black});
    content.spec.progress = 0.5;
    content.spec.veilDark = true;
    auto image = content.render({200, 20}, 1);
    ASSERT_TRUE(image);
    EXPECT_LT(distance(image->pixel(50, 10), RGB::black), 3);   // reached: the scene
    EXPECT_LT(distance(image->pixel(150, 10), RGB::black), 3);  // black veil over black
    EXPECT_GT(image->pixel(100, 10).r, 100);                    // the bright edge at F
    content.spec.veilDark = false;
    image = content.render({200, 20}, 1);
    EXPECT_NEAR(image->pixel(150, 10).r, 0.6 * 255, 3);  // white veil at 0.6
    content.spec.progress.reset();
    content.spec.flash = 0.5;
    image = content.render({200, 20}, 1);
    EXPECT_NEAR(image->pixel(50, 10).r, 128, 3);
}

// The fireworks over a black bar: sparks at every half second of the show's first three
// seconds, none without a show and none once the four bursts have faded.
TEST(BarContentTest, TheFireworksShowSparksOverTheBarWhileTheShowRuns) {
    const auto sparks = [](std::optional<double> age) {
        BarContent content;
        content.spec = spec(RenderStyle::flow, {RGB::black});
        content.fireworks = age;
        const auto image = content.render({400, 24}, 1);
        int bright = 0;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                if (distance(image->pixel(x, y), RGB::black) > 60) ++bright;
        return bright;
    };
    EXPECT_EQ(sparks(std::nullopt), 0);
    for (const double age : {0.1, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0})
        EXPECT_GT(sparks(age), 10) << "at " << age << " s";
    EXPECT_EQ(sparks(4.0), 0) << "the last burst faded by 3.6 s";
}

TEST(BarLayersTest, TextVeilStopsClampTheZones) {
    const auto stops = TextVeil{{0.02, 0.99}, true, 0.4}.stops();
    ASSERT_EQ(stops.size(), 6u);
    EXPECT_DOUBLE_EQ(stops[1].location, 0.05);
    EXPECT_DOUBLE_EQ(stops[2].location, 0.11);
    EXPECT_DOUBLE_EQ(stops[4].location, 0.97);
    EXPECT_DOUBLE_EQ(stops[4].opacity, 0.4);
    EXPECT_DOUBLE_EQ(stops[2].opacity, 0);
    // Zones too close together keep a clear middle of at least 15 %.
    const auto close = TextVeil{{0.5, 0.55}, false, 1}.stops();
    EXPECT_DOUBLE_EQ(close[4].location, 0.65);
}

TEST(BarLayersTest, SheenCrossesForThreeSecondsOfEverySeven) {
    EXPECT_TRUE(SheenView::visible(0));
    EXPECT_TRUE(SheenView::visible(3.1));
    EXPECT_FALSE(SheenView::visible(3.2));
    EXPECT_FALSE(SheenView::visible(6.9));
    EXPECT_TRUE(SheenView::visible(7.1));
}

TEST(FlowTest, StartsAtTheFirstColourAndMovesHalfACycleInTenSeconds) {
    const std::vector<RGB> palette = {RGB{1, 0, 0}, RGB{0, 0, 1}};
    auto ctx = canvas({200, 10});
    // One cycle of the palette spans the view: red, blue, back to red.
    FlowView{palette, 0}.draw(SceneCanvas{*ctx, 200, 10, 1});
    EXPECT_LT(distance(ctx->pixel(0, 5), palette[0]), 8);
    EXPECT_LT(distance(ctx->pixel(100, 5), palette[1]), 8);
    EXPECT_LT(distance(ctx->pixel(199, 5), palette[0]), 8);
    FlowView{palette, 10}.draw(SceneCanvas{*ctx, 200, 10, 1});
    EXPECT_LT(distance(ctx->pixel(0, 5), palette[1]), 8);
    EXPECT_LT(distance(ctx->pixel(100, 5), palette[0]), 8);
    // A whole cycle after 20 s, without a jump.
    FlowView{palette, 20}.draw(SceneCanvas{*ctx, 200, 10, 1});
    EXPECT_LT(distance(ctx->pixel(0, 5), palette[0]), 8);
}

// A strip of every scene family, laid one under another into the contact sheet.
class ContactSheetTest : public ::testing::Test {
  protected:
    static constexpr double kW = 720, kH = 24, kScale = 2, kT = 3;

    static std::vector<RGB> paletteFor(SceneFamily family) { return contactSheetPalette(family); }

    static gfx::ImageRef strip(SceneFamily family) {
        auto ctx = canvas({kW, kH}, kScale);
        drawScene(family, paletteFor(family), kT, SceneCanvas{*ctx, kW, kH, kScale});
        return ctx->makeImage();
    }
};

TEST_F(ContactSheetTest, EveryFamilyIsOpaqueEdgeToEdgeOnTheSheet) {
    const int rowPx = static_cast<int>(kH * kScale);
    const int gap = 6;
    auto sheet = gfx::BitmapContext::makePixels(
        static_cast<int>(kW * kScale), kSceneFamilyCount * (rowPx + gap), 1,
        gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::grey(0.5));
    for (int f = 0; f < kSceneFamilyCount; ++f) {
        const auto family = static_cast<SceneFamily>(f);
        SCOPED_TRACE(sceneFamilyName(family));
        const gfx::ImageRef image = strip(family);
        ASSERT_TRUE(image);
        sheet->drawImage(*image, {0, static_cast<double>(f * (rowPx + gap)), kW * kScale,
                                  static_cast<double>(rowPx)});
        // Every strip but the intelligence glow (a dim strip by design) is opaque.
        if (family == SceneFamily::intelligence) continue;
        for (int x : {0, 700, 1439}) {
            for (int y : {0, 47}) EXPECT_EQ(image->pixel(x, y).a, 255) << x << "," << y;
        }
    }
    const auto path = testing_support::shotsDir("render") / "fallback-scenes.png";
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(), path).ok()) << path;
}

// City: the sky's top is c0; a lit window of this epoch shows c3 over the dark buildings.
TEST_F(ContactSheetTest, CityShowsLitWindowsInDarkBuildings) {
    const auto p = paletteFor(SceneFamily::city);
    const gfx::ImageRef strip = this->strip(SceneFamily::city);
    ASSERT_TRUE(strip);
    const auto& img = *strip;
    EXPECT_LT(distance(img.pixel(5, 0), p[0]), 10);
    const CityLayout layout(kW, kH, CityView::pixelUnit(kH));
    const gfx::Path lit = layout.windows(CityView::epoch(kT));
    int wx = -1, wy = -1;  // the centre pixel of a lit window away from the moon
    for (int y = 0; y < 48 && wx < 0; ++y) {
        for (int x = 40; x < 600; ++x) {
            const gfx::Point centre{(x + 0.5) / kScale, (y + 0.5) / kScale};
            if (lit.contains(centre) && lit.contains({centre.x - 0.7, centre.y - 0.7}) &&
                lit.contains({centre.x + 0.7, centre.y + 0.7})) {
                wx = x;
                wy = y;
                break;
            }
        }
    }
    ASSERT_GE(wx, 0);
    EXPECT_LT(distance(img.pixel(wx, wy), p[3]), 10) << wx << "," << wy;
    // Just beside the window, the near building's dark wall.
    EXPECT_LT(distance(img.pixel(wx - 3, wy), p[0].mix(RGB::black, 0.72)), 20);
}

// Sunset: sky above the horizon, sea colour below it.
TEST_F(ContactSheetTest, SunsetSeaHasSkyAboveAndSeaBelowTheHorizon) {
    const auto p = paletteFor(SceneFamily::sunsetSea);
    const gfx::ImageRef strip = this->strip(SceneFamily::sunsetSea);
    ASSERT_TRUE(strip);
    const int hy = static_cast<int>(SunsetSeaView::horizon(kH) * kScale);
    EXPECT_LT(distance(strip->pixel(100, 0), p[2]), 12);
    EXPECT_LT(distance(strip->pixel(100, hy - 1), p[0]), 20);
    EXPECT_LT(distance(strip->pixel(100, hy), p[3].mix(p[2], 0.35)), 12);
}

// Fireflies: the sky's top is c0, the moon a near-white disc at 0.6 w (where no tree hides it),
// and along the bottom edge the two rows of trees (back c1 darkened 0.55, front c0 darkened 0.6)
// hide the sky.
TEST_F(ContactSheetTest, FirefliesShowTheMoonAndTreesAlongTheBottom) {
    const auto p = paletteFor(SceneFamily::fireflies);
    const gfx::ImageRef strip = this->strip(SceneFamily::fireflies);
    ASSERT_TRUE(strip);
    EXPECT_LT(distance(strip->pixel(60, 0), p[0]), 10);
    // The moon's pixels that no tree hides are near white.
    const auto forest = FirefliesView::trees(kW, kH);
    const gfx::Point moon{0.6 * kW, 0.32 * kH};
    int moonPixels = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 840; x < 890; ++x) {
            const gfx::Point at{(x + 0.5) / kScale, (y + 0.5) / kScale};
            if (std::hypot(at.x - moon.x, at.y - moon.y) > 0.13 * kH - 0.75) continue;
            // Away from any tree's edge, by a pixel and a half.
            bool nearTree = false;
            for (double dx : {-0.75, 0.0, 0.75}) {
                for (double dy : {-0.75, 0.0, 0.75}) {
                    const gfx::Point q{at.x + dx, at.y + dy};
                    nearTree = nearTree || forest.back.contains(q) || forest.front.contains(q);
                }
            }
            if (nearTree) continue;
            const auto px = strip->pixel(x, y);
            EXPECT_GT(std::min({px.r, px.g, px.b}), 225) << x << "," << y;
            ++moonPixels;
        }
    }
    EXPECT_GT(moonPixels, 0) << "the trees hide the whole moon";

    const RGB back = p[1].mix(RGB::black, 0.55);
    const RGB front = p[0].mix(RGB::black, 0.6);
    int trees = 0, samples = 0;
    for (int x = 0; x < 1440; x += 9, ++samples) {
        const auto px = strip->pixel(x, 47);
        EXPECT_GT(distance(px, p[2]), 40) << "sky showing at the bottom, x " << x;
        if (std::min(distance(px, back), distance(px, front)) < 12) ++trees;
    }
    // A firefly's glow may brighten a few of them.
    EXPECT_GE(trees, samples * 9 / 10);
}

// Aurora: bright bands over a ground darker than c0.
TEST_F(ContactSheetTest, AuroraHasBrightBandsOverADarkGround) {
    const auto p = paletteFor(SceneFamily::aurora);
    const gfx::ImageRef strip = this->strip(SceneFamily::aurora);
    ASSERT_TRUE(strip);
    int brightest = 0;
    for (int y = 0; y < 48; ++y) brightest = std::max<int>(brightest, strip->pixel(300, y).g);
    EXPECT_GT(brightest, 120);
    EXPECT_LT(distance(strip->pixel(300, 47), p[0]), 60);
}

// Lava: the wash runs from c0 at the top to c0 a quarter towards c1 at the bottom; the blobs
// are screened over it, so nothing is darker than the wash and a blob's centre glows in its
// colour (the first blob's colour is close to c1).
TEST_F(ContactSheetTest, LavaBlobsBrightenTheWashAndNeverDarkenIt) {
    const auto p = paletteFor(SceneFamily::lava);
    const gfx::ImageRef strip = this->strip(SceneFamily::lava);
    ASSERT_TRUE(strip);
    for (int y = 0; y < 48; y += 4) {
        const RGB wash = p[0].mix(p[0].mix(p[1], 0.25), (y + 0.5) / 48);
        const auto expected = gfx::PixelRGBA8::fromColor(wash.color());
        for (int x = 0; x < 1440; x += 16) {
            const auto px = strip->pixel(x, y);
            EXPECT_GE(px.r + 3, expected.r) << x << "," << y;
            EXPECT_GE(px.g + 3, expected.g) << x << "," << y;
            EXPECT_GE(px.b + 3, expected.b) << x << "," << y;
        }
    }
    // The first blob's centre, where it is opaque at 0.95.
    const double cx =
        hash01(0, 301, 0) * kW + 0.08 * kW * std::sin((hash01(0, 302, 0) + 0.6) * 0.18 * kT);
    const double cy = (0.5 + 0.75 * std::sin((hash01(0, 303, 0) + 0.5) * 0.45 * kT)) * kH;
    if (cy >= 0 && cy < kH && cx >= 0 && cx < kW) {
        const auto centre =
            strip->pixel(static_cast<int>(cx * kScale), static_cast<int>(cy * kScale));
        EXPECT_GT(centre.r, 220) << "blob at " << cx << "," << cy;
        EXPECT_GT(centre.r, centre.b + 100);
    }
}

// Equaliser: a white-ish bar stands 2 pt above the bottom in the middle band.
TEST_F(ContactSheetTest, EqualizerBarsStandTwoPointsAboveTheBottom) {
    const gfx::ImageRef strip = this->strip(SceneFamily::equalizer);
    ASSERT_TRUE(strip);
    const gfx::Rect bar = EqualizerView::bar(0, kW, kH, kT);
    const auto px = strip->pixel(static_cast<int>(bar.midX() * kScale),
                                 static_cast<int>((bar.maxY() - 1) * kScale));
    EXPECT_GT(std::min({px.r, px.g, px.b}), 180);
    const auto below = strip->pixel(static_cast<int>(bar.midX() * kScale), 47);
    EXPECT_LT(std::min({below.r, below.g, below.b}), 180);
}

}  // namespace
}  // namespace tessaline

namespace tessaline {
namespace {

// The four shapes with every layer on, one under another, to look at.
TEST(BarContentTest, EveryShapeWithEveryLayer) {
    const std::vector<RGB> palette = {RGB::fromHex(0x0B1030), RGB::fromHex(0x2A2060),
                                      RGB::fromHex(0x7A3A70), RGB::fromHex(0xFFD27A)};
    auto sheet = gfx::BitmapContext::make({720, 4 * 30}, 2, gfx::PixelFormat::RGBA8Premultiplied,
                                          gfx::Origin::TopLeft);
    sheet->paint(gfx::Color::grey(0.5));
    const BarShape shapes[] = {BarShape::full, BarShape::pill, BarShape::islands, BarShape::line};
    for (int i = 0; i < 4; ++i) {
        BarContent content;
        content.spec = SceneSpec{
            .palette = palette,
            .style = RenderStyle::city,
            .effects = {Effect::sparkles, Effect::sheen, Effect::glow, Effect::rim},
            .progress = 0.7,
            .shimmer = true,
        };
        content.t = 1.2;  // the sheen is crossing
        content.shape = shapes[i];
        content.veil = Veil{true, 0.35};
        const gfx::ImageRef bar = content.render({720, 24}, 2);
        ASSERT_TRUE(bar);
        sheet->drawImage(*bar, {0, 30.0 * i, 720, 24});
        if (shapes[i] == BarShape::full) {
            // The top rim brightens the first row over the sky; the remainder veil darkens
            // the part past the progress.
            const auto top = bar->pixel(300, 0);
            EXPECT_GT(top.r + top.g + top.b, 3 * 40);
            const auto rest = bar->pixel(1300, 30);
            const auto reached = bar->pixel(700, 30);
            EXPECT_LT(rest.r + rest.g + rest.b, reached.r + reached.g + reached.b + 30);
        }
    }
    ASSERT_TRUE(
        gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("render") / "fallback-bar.png")
            .ok());
}

}  // namespace
}  // namespace tessaline
