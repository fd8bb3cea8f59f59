// The fallback bar's quicker frame (the bezel from a kept picture, a rounded shape's layers drawn
// together on a kept surface and clipped to the capsule once) against the same frame with every
// layer drawn straight and clipped on its own: a table of effects and shapes, at scale 2 and at
// scale 1 (where the pill's inset falls on half a pixel), drawn into a clear top-down canvas and
// into a y-up layer context flipped to run top-down, at media times with and without the sheen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/render/FallbackBar.h"
#include "main/render/FallbackBarLayers.h"
#include "main/render/StyleRenderer.h"
#include "tests/support/PictureRows.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

const std::vector<RGB> kKeptPalette = {RGB::fromHex(0x0B1030), RGB::fromHex(0x2A2060),
                                       RGB::fromHex(0x7A3A70), RGB::fromHex(0xFFD27A)};

struct KeptCase {
    std::string name;
    std::function<void(BarContent&)> setUp;
};

BarContent keptBar(const KeptCase& c, double t) {
    BarContent content;
    content.spec =
        SceneSpec{.palette = kKeptPalette, .style = RenderStyle::city, .veilDark = false};
    content.t = t;
    c.setUp(content);
    return content;
}

void everyEffect(BarContent& c) {
    c.spec.effects = {Effect::sparkles, Effect::sheen, Effect::glow, Effect::rim};
    c.spec.progress = 0.6;
    c.spec.shimmer = true;
    c.veil = Veil{true, 0.3};
}

const std::vector<KeptCase>& keptCases() {
    static const std::vector<KeptCase> cases = {
        {"plain full", [](BarContent&) {}},
        {"every effect, full", everyEffect},
        {"plain pill", [](BarContent& c) { c.shape = BarShape::pill; }},
        {"pill with its bezel",
         [](BarContent& c) {
             c.shape = BarShape::pill;
             c.spec.effects = {Effect::rim};
         }},
        {"every effect, pill",
         [](BarContent& c) {
             everyEffect(c);
             c.shape = BarShape::pill;
         }},
        {"every effect, islands, half opacity",
         [](BarContent& c) {
             everyEffect(c);
             c.shape = BarShape::islands;
             c.opacity = 0.5;
         }},
        {"pill, liquid scene, fireworks and a flash",
         [](BarContent& c) {
             c.shape = BarShape::pill;
             c.spec.style = RenderStyle::liquid;
             c.spec.effects = {Effect::rim, Effect::glow};
             c.fireworks = 0.9;
             c.spec.flash = 0.3;
         }},
        {"line", [](BarContent& c) { c.shape = BarShape::line; }},
    };
    return cases;
}

// One frame on a clear canvas of `size` at `scale`: top-down, or a y-up context flipped to run
// top-down as the bar's own layer draws.
gfx::ImageRef keptFrame(const BarContent& content, gfx::Size size, double scale, bool direct,
                        bool flipped) {
    auto ctx = gfx::BitmapContext::make(size, scale, gfx::PixelFormat::RGBA8Premultiplied,
                                        flipped ? gfx::Origin::BottomLeft : gfx::Origin::TopLeft);
    if (!ctx) return nullptr;
    if (flipped) {
        ctx->translate(0, size.height);
        ctx->scaleBy(1, -1);
    }
    const SceneCanvas canvas{*ctx, size.width, size.height, scale};
    if (direct) {
        content.drawDirect(canvas);
    } else {
        content.draw(canvas);
    }
    return ctx->makeImage();
}

// The pixels the capsule of a rounded shape covers only partly: its anti-aliased outline.
std::vector<bool> outlineOf(BarShape shape, gfx::Size size, double scale) {
    auto ctx = gfx::BitmapContext::make(size, scale, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    std::vector<bool> outline(static_cast<std::size_t>(ctx->pixelWidth()) * ctx->pixelHeight());
    if (shape != BarShape::pill && shape != BarShape::islands) return outline;
    const gfx::Rect frame = BarContent::stackFrame(shape, size);
    ctx->translate(frame.origin.x, frame.origin.y);
    ctx->setFillColor(gfx::Color::white());
    ctx->fill(capsule({{0, 0}, frame.size}));
    for (int y = 0; y < ctx->pixelHeight(); ++y)
        for (int x = 0; x < ctx->pixelWidth(); ++x) {
            const int a = ctx->pixel(x, y).a;
            outline[static_cast<std::size_t>(y) * ctx->pixelWidth() + x] = a > 0 && a < 255;
        }
    return outline;
}

struct KeptDifference {
    int inside = 0;   // the largest channel difference off the capsule's outline
    int outline = 0;  // on it
    int outlinePixels = 0;
};

KeptDifference compareKept(const gfx::Image& a, const gfx::Image& b,
                           const std::vector<bool>& outline) {
    KeptDifference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const gfx::PixelRGBA8 p = a.pixel(x, y), q = b.pixel(x, y);
            const int diff = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g),
                                       std::abs(p.b - q.b), std::abs(p.a - q.a)});
            if (outline[static_cast<std::size_t>(y) * a.width() + x]) {
                d.outline = std::max(d.outline, diff);
                ++d.outlinePixels;
            } else {
                d.inside = std::max(d.inside, diff);
            }
        }
    return d;
}

struct KeptCanvas {
    std::string name;
    gfx::Size size;
    double scale;
    bool flipped;
    int tolerance;  // the largest channel difference off the capsule's outline
};

// At scale 2 only the rounding of laying a kept picture or the kept surface over the canvas,
// and the glows shrunk from their kept pictures, differ (one or two levels). At scale 1 the pill's
// top and bottom fall on half pixels: there the scene's sub-pixel stars are anti-aliased against a
// rectangle's half-covered rows instead of against the capsule, a few levels apart.
const std::vector<KeptCanvas>& keptCanvases() {
    static const std::vector<KeptCanvas> canvases = {
        {"full bar at scale 2", {1512, 37}, 2, false, 2},
        {"narrow bar at scale 1", {300, 37}, 1, false, 8},
        {"flipped layer at scale 2", {400, 37}, 2, true, 2},
    };
    return canvases;
}

// The sheen crosses in the first 45 % of each 7 s cycle: on at the first two, off at the last.
const std::vector<double> kKeptTimes = {812'345'678.0, 812'345'679.4, 812'345'683.9};

TEST(FallbackKeptTest, TheQuickerFrameIsTheFrameOfEveryLayerDrawnStraight) {
    for (const KeptCanvas& canvas : keptCanvases()) {
        for (const KeptCase& c : keptCases()) {
            for (const double t : kKeptTimes) {
                SCOPED_TRACE(canvas.name + ", " + c.name + ", t = " + std::to_string(t));
                const BarContent content = keptBar(c, t);
                const auto direct =
                    keptFrame(content, canvas.size, canvas.scale, true, canvas.flipped);
                const auto kept =
                    keptFrame(content, canvas.size, canvas.scale, false, canvas.flipped);
                ASSERT_TRUE(direct && kept);
                const KeptDifference d = compareKept(
                    *direct, *kept, outlineOf(content.shape, canvas.size, canvas.scale));
                EXPECT_LE(d.inside, canvas.tolerance);
            }
        }
    }
}

// On the capsule's anti-aliased outline the layers drawn straight took its coverage twice (the
// scene's own layer was clipped, then laid through the clip again): an opaque scene's edge
// pixels came out c² instead of c. Clipped once, the edge is the capsule's coverage. (At scale
// 1 the scene's own fills also cover the half pixels of the pill's top and bottom rows by half.)
TEST(FallbackKeptTest, TheCapsuleOutlineCarriesTheCapsuleCoverageOnce) {
    for (const KeptCanvas& canvas : keptCanvases()) {
        if (canvas.scale != 2) continue;
        SCOPED_TRACE(canvas.name);
        const BarContent content = keptBar(keptCases()[2], kKeptTimes[0]);  // the plain pill
        ASSERT_EQ(content.shape, BarShape::pill);
        const auto direct = keptFrame(content, canvas.size, canvas.scale, true, canvas.flipped);
        const auto kept = keptFrame(content, canvas.size, canvas.scale, false, canvas.flipped);
        auto coverage = gfx::BitmapContext::make(
            canvas.size, canvas.scale, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
        const gfx::Rect frame = BarContent::stackFrame(content.shape, canvas.size);
        coverage->translate(frame.origin.x, frame.origin.y);
        coverage->setFillColor(gfx::Color::white());
        coverage->fill(capsule({{0, 0}, frame.size}));
        int outline = 0, below = 0;
        for (int y = 0; y < kept->height(); ++y)
            for (int x = 0; x < kept->width(); ++x) {
                const int c = coverage->pixel(x, y).a;
                if (c == 0 || c == 255) continue;
                ++outline;
                ASSERT_NEAR(kept->pixel(x, y).a, c, 3) << x << "," << y;
                if (direct->pixel(x, y).a < c - 3) ++below;
            }
        EXPECT_GT(outline, 100);
        EXPECT_GT(below, outline / 2) << "the straight drawing's outline came out thinner";
    }
}

// The working surface of a blur is kept between uses: a blur of nothing right after a bright one
// of the same size (46 pt high at a third of a pixel per point: its last row only partly inside)
// leaves the canvas clear.
TEST(FallbackKeptTest, AKeptBlurSurfaceHoldsNothingOfItsLastUse) {
    const auto blurred = [](bool bright) {
        auto ctx = gfx::BitmapContext::make({120, 30}, 2, gfx::PixelFormat::RGBA8Premultiplied,
                                            gfx::Origin::TopLeft);
        drawBlurred(*ctx, {0, 0, 100, 10}, 6, 2, 1, [bright](const SceneCanvas& inner) {
            if (!bright) return;
            inner.ctx.setFillColor(gfx::Color::white());
            inner.ctx.fillRect({-30, -30, inner.w + 60, inner.h + 60});
        });
        return ctx->makeImage();
    };
    const auto first = blurred(true);
    ASSERT_GT(first->pixel(100, 10).a, 100);
    const auto second = blurred(false);
    int left = 0;
    for (int y = 0; y < second->height(); ++y)
        for (int x = 0; x < second->width(); ++x) left += second->pixel(x, y).a > 0;
    EXPECT_EQ(left, 0);
}

// One scene on a clear top-down canvas, drawn straight or from kept pictures.
gfx::ImageRef keptScene(SceneFamily family, gfx::Size size, double scale, double t, bool straight) {
    auto ctx = gfx::BitmapContext::make(size, scale, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    if (!ctx) return nullptr;
    const std::optional<StraightDrawing> on =
        straight ? std::make_optional<StraightDrawing>() : std::nullopt;
    drawScene(family, kKeptPalette, t, SceneCanvas{*ctx, size.width, size.height, scale});
    return ctx->makeImage();
}

// Every scene family with its glows (and the fireflies' forest) from kept pictures against the
// same scene drawn straight: at most three levels apart anywhere, at both scales.
TEST(FallbackKeptTest, ScenesWithKeptGlowsMatchTheirGlowsDrawnStraight) {
    for (const double scale : {1.0, 2.0}) {
        for (int f = 0; f < kSceneFamilyCount; ++f) {
            const auto family = static_cast<SceneFamily>(f);
            for (const double t : kKeptTimes) {
                SCOPED_TRACE(std::string(sceneFamilyName(family)) + " at scale " +
                             std::to_string(scale) + ", t = " + std::to_string(t));
                const auto direct = keptScene(family, {600, 37}, scale, t, true);
                const auto kept = keptScene(family, {600, 37}, scale, t, false);
                const std::vector<bool> none(static_cast<std::size_t>(direct->width()) *
                                             direct->height());
                EXPECT_LE(compareKept(*direct, *kept, none).inside, 3);
            }
        }
    }
}

// Pixels apart, magnified 16 times, in grey on black.
gfx::ImageRef keptDifference(const gfx::Image& a, const gfx::Image& b) {
    std::vector<std::uint8_t> words(static_cast<std::size_t>(a.width()) * 4 * a.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const gfx::PixelRGBA8 p = a.pixel(x, y), q = b.pixel(x, y);
            const int diff = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g),
                                       std::abs(p.b - q.b), std::abs(p.a - q.a)});
            const auto v = static_cast<std::uint32_t>(std::min(255, 16 * diff));
            const std::uint32_t word = 0xFF000000u | v << 16 | v << 8 | v;
            std::memcpy(words.data() + (static_cast<std::size_t>(y) * a.width() + x) * 4, &word, 4);
        }
    return gfx::Image::make(a.width(), a.height(), std::move(words), a.width() * 4);
}

// A sheet to look at: for each case, the frame drawn straight, the quicker frame, and where
// they differ (magnified), on the flipped 400 pt layer at scale 2; and a second sheet of each
// scene family the same way.
TEST(FallbackKeptTest, SheetOfStraightAndQuickerFrames) {
    const KeptCanvas& canvas = keptCanvases()[2];
    std::vector<std::vector<gfx::ImageRef>> rows;
    const auto addRows = [&rows](const gfx::ImageRef& direct, const gfx::ImageRef& kept) {
        ASSERT_TRUE(direct && kept);
        rows.push_back({direct});
        rows.push_back({kept});
        rows.push_back({keptDifference(*direct, *kept)});
    };
    for (const KeptCase& c : keptCases()) {
        const BarContent content = keptBar(c, kKeptTimes[1]);
        addRows(keptFrame(content, canvas.size, canvas.scale, true, canvas.flipped),
                keptFrame(content, canvas.size, canvas.scale, false, canvas.flipped));
    }
    const auto path = testing_support::shotsDir("render") / "fallback-kept.png";
    EXPECT_EQ(testing_support::writePictureRows(rows, path, 4), "") << path;

    // The scenes 200 pt wide, each in a row: straight, quicker, difference.
    std::vector<std::vector<gfx::ImageRef>> scenes;
    for (int f = 0; f < kSceneFamilyCount; ++f) {
        const auto family = static_cast<SceneFamily>(f);
        const auto direct = keptScene(family, {200, 37}, 2, kKeptTimes[1], true);
        const auto kept = keptScene(family, {200, 37}, 2, kKeptTimes[1], false);
        ASSERT_TRUE(direct && kept);
        scenes.push_back({direct, kept, keptDifference(*direct, *kept)});
    }
    const auto scenesPath = testing_support::shotsDir("render") / "fallback-kept-scenes.png";
    EXPECT_EQ(testing_support::writePictureRows(scenes, scenesPath, 4), "") << scenesPath;
}

}  // namespace
}  // namespace tessaline
