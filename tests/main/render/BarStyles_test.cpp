// Every render style on the GPU: each compiles and draws a picture of its own; each links with
// every bar layer on; a contact sheet beside the fallback renderer's picture of the same style;
// the shapes leave their outside clear; the equaliser's bar quads meet the strips without a
// seam; the music styles follow the beat lanes; each bar effect shows only when its bit is set;
// the line shape draws the same line whichever style it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "main/model/Hash01.h"
#include "main/model/RenderStyle.h"
#include "main/render/BarEngine.h"
#include "main/render/FallbackBar.h"
#include "main/render/StyleRenderer.h"
#include "platform/gfx/ImageIO.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"
#include "platform/text/Font.h"
#include "platform/text/TextDrawing.h"
#include "tests/main/render/EngineFixture.h"
#include "tests/main/render/ScenePalettes.h"

namespace tessaline::testing {
namespace {

SceneSpec specFor(RenderStyle style, EffectSet effects = {}) {
    return SceneSpec{contactSheetPalette(sceneFamily(style)),
                     style,
                     1,
                     std::move(effects),
                     {},
                     false,
                     0,
                     true,
                     {},
                     {}};
}

// The pixels of a picture, for comparing pictures as wholes.
std::vector<std::uint32_t> pixels(const gfx::Image& img) {
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(img.width() * img.height()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const auto p = img.pixel(x, y);
            out.push_back(static_cast<std::uint32_t>(p.r) << 24 | p.g << 16 | p.b << 8 | p.a);
        }
    return out;
}

int luma(gfx::PixelRGBA8 p) {
    return (299 * p.r + 587 * p.g + 114 * p.b) / 1000;
}

class BarStylesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        writeSource(shaderSource());
        makeEngine();
        settle();
        ASSERT_TRUE(engine->hasLibrary());
    }
    void TearDown() override {
        BarEngine::debug() = {};
        EngineTest::TearDown();
    }
    // Draws the still at scale 2, compiling its pipeline first when it is not yet.
    gfx::ImageRef still(const SceneSpec& spec, gfx::Size size, double t = 3, int shape = 0,
                        double dayFraction = 0.5) {
        return stillAt(spec, size, 2, t, shape, dayFraction);
    }
    // The same at any scale, the notch at 0.55 of the width.
    gfx::ImageRef stillAt(const SceneSpec& spec, gfx::Size size, double scale, double t,
                          int shape = 0, double dayFraction = 0.5) {
        auto draw = [&] {
            return engine->renderStill(spec, size, scale, t, 0.55 * size.width, shape, 0,
                                       dayFraction);
        };
        if (auto img = draw()) return img;
        settle();
        return draw();
    }
};

// Checks one style's preview-size picture: mostly drawn and not one flat colour.
void expectAPicture(const gfx::Image& img, const std::string& name) {
    ASSERT_EQ(img.width(), 240) << name;
    ASSERT_EQ(img.height(), 48) << name;
    int visible = 0, darkest = 255, lightest = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 240; ++x) {
            const auto p = img.pixel(x, y);
            if (p.a == 0) continue;
            ++visible;
            darkest = std::min(darkest, luma(p));
            lightest = std::max(lightest, luma(p));
        }
    EXPECT_GT(visible, 240 * 48 / 2) << name << " is mostly empty";
    EXPECT_GT(lightest - darkest, 24) << name << " is one flat colour";
}

bool anyVisible(const gfx::Image& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y).a != 0) return true;
    return false;
}

// A palette of three colours other than the sheet's, for the preview stills.
SceneSpec previewSpec(RenderStyle style) {
    return SceneSpec{
        .palette = {RGB::fromHex(0x3a7bd5), RGB::fromHex(0xf4a261), RGB::fromHex(0x2a9d8f)},
        .style = style};
}

// Every style compiles and draws a picture of its own at 240 × 48 px (no two alike), and
// something at preview size with another palette and time; then two strips per style, the GPU
// above the fallback renderer, each labelled, go into a contact sheet to look at, and a few
// preview stills are kept. One test, so every style is compiled once: compiling all of them
// is most of what the render tests cost on a cold shader cache.
TEST_F(BarStylesTest, EveryStyleDrawsAPictureOfItsOwnBesideTheFallbackRenderer) {
    for (RenderStyle style : RenderStyle::allCases()) engine->pipeline(style.index());
    settle();
    constexpr double kW = 720, kH = 24, kScale = 2, kT = 3;
    constexpr int kRow = static_cast<int>(kH * kScale);
    constexpr int kLabel = 26, kGap = 4, kBlock = kLabel + 2 * kRow + kGap + 10;
    const auto styles = RenderStyle::allCases();
    const int n = static_cast<int>(styles.size());
    auto sheet =
        gfx::BitmapContext::makePixels(static_cast<int>(kW * kScale), n * kBlock, 1,
                                       gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::grey(0.18));
    const text::Font font = text::Font::system(18);
    std::map<std::vector<std::uint32_t>, std::string> seen;
    for (int i = 0; i < n; ++i) {
        const RenderStyle style = styles[static_cast<std::size_t>(i)];
        const std::string name(style.rawValue());
        ASSERT_TRUE(engine->pipeline(style.index())) << name << " did not compile";
        const auto small = still(specFor(style), {120, 24}, kT);
        ASSERT_TRUE(small) << name;
        expectAPicture(*small, name);
        const auto [it, fresh] = seen.emplace(pixels(*small), name);
        EXPECT_TRUE(fresh) << name << " draws the same picture as " << it->second;
        const auto preview = still(previewSpec(style), {120, 24}, 4);
        ASSERT_TRUE(preview) << name;
        EXPECT_EQ(preview->width(), 240) << name;
        EXPECT_EQ(preview->height(), 48) << name;
        EXPECT_TRUE(anyVisible(*preview)) << name;

        const double top = i * kBlock;
        const std::string label = std::to_string(style.index()) + "  " + name + "  (" +
                                  std::string(sceneFamilyName(sceneFamily(style))) +
                                  ")   GPU above, fallback below";
        text::drawText(*sheet, label, font, {8, top + 20}, gfx::Color::grey(0.92));
        const auto gpuStrip = still(specFor(style), {kW, kH}, kT);
        ASSERT_TRUE(gpuStrip) << name;
        sheet->drawImage(*gpuStrip, {0, top + kLabel, kW * kScale, kRow});
        BarContent content;
        content.spec = specFor(style);
        content.t = kT;
        const auto fallback = content.render({kW, kH}, kScale);
        ASSERT_TRUE(fallback);
        sheet->drawImage(*fallback, {0, top + kLabel + kRow + kGap, kW * kScale, kRow});
    }
    const auto dir = testing_support::shotsDir("render");
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(), dir / "gpu-styles.png").ok());
    for (RenderStyle style : {RenderStyle::liquid, RenderStyle::starfield, RenderStyle::equalizer,
                              RenderStyle::city, RenderStyle::pxNeonRain}) {
        const auto img = still(previewSpec(style), {300, 24}, 7);
        ASSERT_TRUE(img) << style.rawValue();
        EXPECT_TRUE(
            gfx::writePNG(*img, dir / ("still-" + std::string(style.rawValue()) + ".png")).ok());
    }
}

// A bar pass's viewport reaches far above and below the target so that no strip is clipped;
// the picture is the one a pass of just the target's size draws, within a level per channel.
TEST_F(BarStylesTest, AViewportReachingBeyondTheTargetDrawsTheSamePicture) {
    struct Case {
        RenderStyle style;
        int shape;
        const char* what;
        double time = 3;
    };
    const Case cases[] = {
        {RenderStyle::flow, 0, "a style drawn in column strips"},
        {RenderStyle::liquid, 1, "the mesh gradient in a pill"},
        {RenderStyle::starfield, 0, "a night scene, its stars and shooting star its items'"},
        {RenderStyle::fogForest, 1, "a night scene in a pill while its shooting star flies", 5.4},
        {RenderStyle::city, 0, "the city with its skyline columns and star quads"},
        {RenderStyle::comet, 0, "the comet with its star and tail quads"},
        {RenderStyle::lava, 1, "the lava's pieces in a pill"},
        {RenderStyle::eqPeaks, 1, "the peaks' pieces in a pill"},
        {RenderStyle::aurora3d, 0, "the 3D aurora, its stars its items'"},
        {RenderStyle::fireflies, 1, "the firefly forest's pieces in a pill"},
        {RenderStyle::jellyfish, 0, "the jellyfish's pieces"},
        {RenderStyle::sunsetSea, 3, "a sunset in islands"},
        {RenderStyle::aquarium, 1, "the aquarium in a pill, its fish and bubbles its items'"},
        {RenderStyle::underwater, 0, "underwater, its bubbles its items'"},
        {RenderStyle::pond, 3, "the pond in islands, its lily pads its items'"},
    };
    gpu::Device& device = *engine->device();
    auto queue = device.makeCommandQueue();
    constexpr int kW = 600, kH = 48;
    for (const Case& c : cases) {
        const BarUniforms u =
            engine->stillUniforms(specFor(c.style), kW / 2.0, kW, kH, 2, c.time, 165, c.shape, 0, 0.5);
        const int layers = barLayers(u);
        if (!engine->pipeline(c.style.index(), layers)) settle();
        const auto pipe = engine->pipeline(c.style.index(), layers);
        ASSERT_TRUE(pipe) << c.what;
        const auto items = hasBarItems(c.style.index(), layers)
                               ? engine->pipeline(c.style.index(), layers | BarLayer::items)
                               : nullptr;
        auto draw = [&](bool reaching) -> gfx::ImageRef {
            auto target = device.makeTexture(kW, kH);
            auto buffer = queue->makeCommandBuffer();
            gpu::RenderPass pass{
                .target = target.get(), .pipeline = pipe.get(), .uniforms = &u,
                .uniformSize = sizeof u};
            pass.vertexCount = barVertices(c.style.index(), layers, u);
            if (!(reaching ? engine->encodeBar(*buffer, pass) : buffer->encode(pass)))
                return nullptr;
            if (items && !reaching) {
                pass.clear = false;
                pass.pipeline = items.get();
                pass.vertexCount = barItemVertices(c.style.index(), layers, u);
                if (!buffer->encode(pass)) return nullptr;
            }
            buffer->commit();
            return target->readBack();
        };
        const auto reaching = draw(true), plain = draw(false);
        ASSERT_TRUE(reaching && plain) << c.what;
        int differing = 0, visible = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const auto a = reaching->pixel(x, y), b = plain->pixel(x, y);
                visible += a.a > 0;
                if (std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 ||
                    std::abs(a.b - b.b) > 1 || std::abs(a.a - b.a) > 1)
                    ++differing;
            }
        EXPECT_EQ(differing, 0) << c.what;
        EXPECT_GT(visible, kW * kH / 4) << c.what << " draws the bar";
    }
}

// The react effect's code is left out of the bar while no click ripple or notification wave
// shows: the bar drawn without it is the one drawn with it, pixel for pixel (it only adds light
// then, none). A ripple brings the code back, and with it a picture of its own.
TEST_F(BarStylesTest, TheReactCodeLeftOutWhileNothingShowsKeepsThePicture) {
    gpu::Device& device = *engine->device();
    auto queue = device.makeCommandQueue();
    constexpr int kW = 600, kH = 48;
    const auto draw = [&](int style, int layers, const BarUniforms& u) -> gfx::ImageRef {
        if (!engine->pipeline(style, layers)) settle();
        const auto pipe = engine->pipeline(style, layers);
        if (!pipe) return nullptr;
        auto target = device.makeTexture(kW, kH);
        auto buffer = queue->makeCommandBuffer();
        gpu::RenderPass pass{.target = target.get(),
                             .pipeline = pipe.get(),
                             .uniforms = &u,
                             .uniformSize = sizeof u};
        if (!engine->encodeBar(*buffer, pass)) return nullptr;
        buffer->commit();
        return target->readBack();
    };
    for (const RenderStyle style : {RenderStyle::aiGlow, RenderStyle::rainForest}) {
        const std::string name(style.rawValue());
        for (const double t : {3.0, 7.25, 41.5}) {
            BarUniforms u =
                engine->stillUniforms(specFor(style), kW / 2.0, kW, kH, 2, t, 165, 0, 0, 0.5);
            u.style.y = static_cast<float>(BarLayer::react);
            const int idle = barLayers(u);
            ASSERT_EQ(idle & BarLayer::react, 0) << name << " leaves the code out";
            const auto without = draw(style.index(), idle, u);
            const auto with = draw(style.index(), idle | BarLayer::react, u);
            ASSERT_TRUE(without && with) << name;
            EXPECT_EQ(pixels(*without), pixels(*with)) << name << " at " << t << " s";
            u.rip0 = {150, 0.3f, -1, -1};
            ASSERT_EQ(barLayers(u), idle | BarLayer::react) << name << " while a ripple runs";
            const auto rippled = draw(style.index(), idle | BarLayer::react, u);
            ASSERT_TRUE(rippled) << name;
            EXPECT_NE(pixels(*rippled), pixels(*without)) << name << " shows the ripple";
            if (t == 3.0) {
                const auto shots = testing_support::shotsDir("render");
                EXPECT_TRUE(gfx::writePNG(*without, shots / ("react-idle-" + name + ".png")));
                EXPECT_TRUE(gfx::writePNG(*rippled, shots / ("react-ripple-" + name + ".png")));
            }
        }
    }
}

// Every style's program links with the bar layers on all at once, in a capsule (the line shape
// and the art pass draw no scene): the fullest style's varyings and the layers' must fit in the
// device's slots together. Linking finds an overflow without drawing; a draw would make the
// device compile every program to machine code, at many times the price.
TEST_F(BarStylesTest, EveryStyleLinksWithEveryLayerOverItsScene) {
    const EffectSet effects(Effect::allCases().begin(), Effect::allCases().end());
    const int every = BarLayer::capsule | effectBits(effects) | BarLayer::progress |
                      BarLayer::festive | BarLayer::lightRamp | BarLayer::crossFade |
                      BarLayer::tone | BarLayer::veil | BarLayer::dayTint;
    auto device = systemDevice();
    ASSERT_TRUE(device);
    auto library = gpu::Library::fromSource(*device, shaderSource());
    ASSERT_TRUE(library) << library.error();
    for (RenderStyle style : RenderStyle::allCases()) {
        auto pipeline =
            (*library)->makePipeline("bar_vertex", "bar_fragment", style.index(), every);
        EXPECT_TRUE(pipeline) << style.rawValue() << " does not link with every layer on: "
                              << (pipeline ? "" : pipeline.error().substr(0, 300));
        // Nor does the pass drawing its items over it, where it has one.
        if (!hasBarItems(style.index(), every)) continue;
        auto items = (*library)->makePipeline("bar_vertex", "bar_fragment", style.index(),
                                              every | BarLayer::items);
        EXPECT_TRUE(items) << style.rawValue() << "'s items do not link with every layer on: "
                           << (items ? "" : items.error().substr(0, 300));
    }
}

enum class Expect { clear, faint, opaque };

struct ShapeProbe {
    const char* what;
    int shape;
    double x, y;  // points in a 300 × 24 bar
    Expect expect;
};

TEST_F(BarStylesTest, PixelsOutsideTheShapeAreTransparent) {
    // Islands of the still: 6…90 and 210…294 (0.3 and 0.7 of the width, 6 pt from the ends).
    const ShapeProbe probes[] = {
        {"pill: left inset", 1, 2, 12, Expect::clear},
        {"pill: top inset", 1, 150, 1, Expect::clear},
        {"pill: bottom inset", 1, 150, 23, Expect::clear},
        {"pill: outside the rounded end", 1, 7, 4, Expect::clear},
        {"pill: middle", 1, 150, 12, Expect::opaque},
        {"pill: inside the rounded end", 1, 12, 12, Expect::opaque},
        {"line: top of the bar, above the glow", 2, 150, 0.5, Expect::faint},
        {"line: the line along the bottom", 2, 150, 23.5, Expect::opaque},
        {"islands: between the islands", 3, 150, 12, Expect::clear},
        {"islands: before the left island", 3, 2, 12, Expect::clear},
        {"islands: after the right island", 3, 298, 12, Expect::clear},
        {"islands: above the left island", 3, 50, 1, Expect::clear},
        {"islands: inside the left island", 3, 50, 12, Expect::opaque},
        {"islands: inside the right island", 3, 250, 12, Expect::opaque},
        {"full: a corner", 0, 0.5, 0.5, Expect::opaque},
    };
    for (RenderStyle style : {RenderStyle::city, RenderStyle::liquid, RenderStyle::pxNeonRain}) {
        for (const ShapeProbe& p : probes) {
            const auto img = still(specFor(style, {Effect::rim}), {300, 24}, 3, p.shape);
            ASSERT_TRUE(img);
            const auto px = img->pixel(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
            switch (p.expect) {
                case Expect::clear:
                    EXPECT_EQ(px.a, 0) << style.rawValue() << ", " << p.what;
                    break;
                case Expect::faint:  // the line's glow fades out towards the top
                    EXPECT_LT(px.a, 16) << style.rawValue() << ", " << p.what;
                    break;
                case Expect::opaque:
                    EXPECT_GT(px.a, 200) << style.rawValue() << ", " << p.what;
                    break;
            }
        }
    }
}

struct ArtGrid {
    int shape;
    const char* what;
    int originX, originY;  // device pixels: where the scene starts
    int side;              // device pixels of one art pixel
    bool everyStyle;       // else two styles stand for them (each shape is a pipeline to build)
};

// Counts the art pixels (side × side blocks from the scene's origin, every pixel of them
// opaque) and those among them whose device pixels are not all alike.
std::pair<int, int> artBlocks(const gfx::Image& img, const ArtGrid& g) {
    int blocks = 0, mixed = 0;
    for (int by = g.originY; by + g.side <= img.height(); by += g.side)
        for (int bx = g.originX; bx + g.side <= img.width(); bx += g.side) {
            bool opaque = true, alike = true;
            const auto first = img.pixel(bx, by);
            for (int y = by; y < by + g.side; ++y)
                for (int x = bx; x < bx + g.side; ++x) {
                    const auto p = img.pixel(x, y);
                    opaque = opaque && p.a == 255;
                    alike = alike && p.r == first.r && p.g == first.g && p.b == first.b;
                }
            if (!opaque) continue;
            ++blocks;
            if (!alike) ++mixed;
        }
    return {blocks, mixed};
}

// The pixel styles look pixelated at their art pixel (a fifteenth of the scene's height,
// rounded: 2 pt in a 24 pt bar, 1 pt in the pill's 19 pt), on a grid from the scene's corner.
TEST_F(BarStylesTest, PixelStylesDrawWholeArtPixelsOnTheScenesGrid) {
    const ArtGrid grids[] = {
        {0, "full bar", 0, 0, 4, true},
        {1, "pill, inset 5 × 2.5 pt", 10, 5, 2, false},
    };
    int pixelStyles = 0;
    for (RenderStyle style : RenderStyle::allCases()) {
        if (!style.isPixel() || style == RenderStyle::pxWinter) continue;  // pxWinter: smooth art
        ++pixelStyles;
        for (const ArtGrid& g : grids) {
            if (!g.everyStyle && style != RenderStyle::pxCity && style != RenderStyle::eqLED)
                continue;
            const auto img = still(specFor(style), {300, 24}, 3, g.shape);
            ASSERT_TRUE(img) << style.rawValue();
            const auto [blocks, mixed] = artBlocks(*img, g);
            EXPECT_GT(blocks, 600) << style.rawValue() << ", " << g.what;
            EXPECT_EQ(mixed, 0) << style.rawValue() << ", " << g.what << ": art pixels split";
            // One device pixel off the grid, the blocks straddle art pixels.
            ArtGrid off = g;
            ++off.originX;
            ++off.originY;
            EXPECT_GT(artBlocks(*img, off).second, 20) << style.rawValue() << ", " << g.what;
        }
    }
    EXPECT_EQ(pixelStyles, 10);
}

// The number of pixels left undrawn where a scene drawn in pieces must cover the bar: all over
// a full bar (shape 0), along a pill's middle row between its ends.
int holes(const gfx::Image& img, int shape) {
    const bool pill = shape != 0;
    const int h = img.height(), w = img.width();
    const int firstRow = pill ? h / 2 : 0, lastRow = pill ? h / 2 : h - 1;
    const int inset = pill ? h : 0;
    int count = 0;
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = inset; x < w - inset; ++x) count += img.pixel(x, y).a != 255;
    return count;
}

// The pixels of the top `rows` rows that differ by more than a level between two pictures.
int differingAtTop(const gfx::Image& a, const gfx::Image& b, int rows) {
    int count = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < a.width(); ++x) {
            const auto p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(p.r - q.r) > 1 || std::abs(p.g - q.g) > 1 || std::abs(p.b - q.b) > 1)
                ++count;
        }
    return count;
}

// The equaliser's bars are quads of their own covering the middle of the scene, the strips
// the rest: together they leave no pixel undrawn, and the mesh runs on smoothly where they
// meet (the top row, which no bar reaches, changes by a few levels at most from pixel to
// pixel), whatever the bar's size and shape.
TEST_F(BarStylesTest, TheEqualisersBarsAndTheStripsUnderThemMeetWithoutASeam) {
    struct Case {
        RenderStyle style;
        gfx::Size size;
        int shape;
        const char* what;
    };
    const Case cases[] = {
        {RenderStyle::equalizer, {300, 24}, 0, "the equaliser on a short bar"},
        {RenderStyle::equalizer, {720, 24}, 0, "the equaliser on a wide bar"},
        {RenderStyle::eqSparks, {1512, 37}, 0, "eqSparks on a tall bar"},
        {RenderStyle::equalizer, {720, 24}, 1, "the equaliser in a pill"},
    };
    BarEngine::debug().beat = std::array<float, 4>{-1, 0.1f, 112, 7};
    for (const Case& c : cases) {
        const auto img = still(specFor(c.style), c.size, 3, c.shape);
        ASSERT_TRUE(img) << c.what;
        EXPECT_EQ(holes(*img, c.shape), 0) << c.what;
        if (c.shape != 0) continue;
        const int w = img->width();
        int jump = 0, at = 0;
        for (int x = 1; x < w; ++x) {
            const auto a = img->pixel(x - 1, 0), b = img->pixel(x, 0);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (d > jump) {
                jump = d;
                at = x;
            }
        }
        EXPECT_LE(jump, 8) << c.what << ": a seam at " << at;
    }
}

// eqPeaks draws its scene in pieces of 40 pt cells in the strips' place: they cover the bar
// from end to end, however wide it is, at either scale and in a pill.
TEST_F(BarStylesTest, ThePeaksPiecesCoverTheWholeBar) {
    struct Case {
        gfx::Size size;
        double scale;
        int shape;
        const char* what;
    };
    const Case cases[] = {
        {{300, 24}, 2, 0, "a short bar"},
        {{1512, 37}, 2, 0, "a full bar"},
        {{1203, 24}, 1, 0, "a bar at scale 1 ending within a cell"},
        {{720, 24}, 2, 1, "a pill, along its middle row"},
    };
    for (const Case& c : cases) {
        const auto drawn = stillAt(specFor(RenderStyle::eqPeaks), c.size, c.scale, 3, c.shape);
        ASSERT_TRUE(drawn) << c.what;
        EXPECT_EQ(holes(*drawn, c.shape), 0) << c.what;
    }
}

TEST_F(BarStylesTest, MusicStylesFollowTheBeatLanes) {
    for (RenderStyle style : RenderStyle::allCases()) {
        if (!style.isMusic()) continue;
        BarEngine::debug().beat = std::array<float, 4>{-1, 0.1f, 112, 7};
        const auto quiet = still(specFor(style), {300, 24});
        BarEngine::debug().beat = std::array<float, 4>{-1, 1, 112, 7};
        const auto loud = still(specFor(style), {300, 24});
        ASSERT_TRUE(quiet && loud) << style.rawValue();
        EXPECT_NE(pixels(*quiet), pixels(*loud)) << style.rawValue() << " ignores the music";
    }
    // The equaliser's bars stand taller when the music is louder.
    auto barPixels = [&](float level) {
        BarEngine::debug().beat = std::array<float, 4>{-1, level, 112, 7};
        const auto img = still(specFor(RenderStyle::equalizer), {300, 24});
        int bright = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = static_cast<int>(0.36 * 600); x < static_cast<int>(0.66 * 600); ++x)
                if (luma(img->pixel(x, y)) > 200) ++bright;
        return bright;
    };
    EXPECT_GT(barPixels(1), barPixels(0.1f) + 200);
}

// The mirrored equaliser's bars reach up and down from the middle row by the music's energy:
// loud, many reach into the upper quarter of the 48 px scene, lighter there than the dimmed
// strip; quiet, none comes near it.
TEST_F(BarStylesTest, TheMirroredBarsReachTheUpperQuarterOnlyWhenTheMusicIsLoud) {
    auto upperQuarter = [&](float level) {
        BarEngine::debug().beat = std::array<float, 4>{-1, level, 112, 7};
        return still(specFor(RenderStyle::eqMirror), {300, 24});
    };
    const auto quiet = upperQuarter(0.1f);
    const auto loud = upperQuarter(1);
    ASSERT_TRUE(quiet && loud);
    int lighter = 0, darker = 0;
    for (int y = 1; y < 12; ++y)
        for (int x = 0; x < 600; ++x) {
            const int d = luma(loud->pixel(x, y)) - luma(quiet->pixel(x, y));
            if (d > 12) ++lighter;
            if (d < -12) ++darker;
        }
    EXPECT_GT(lighter, 300) << "the loud bars reach the upper quarter";
    EXPECT_EQ(darker, 0) << "the quiet bars do not";
}

struct EffectCase {
    Effect effect;
    int shape;
    const char* what;
};

TEST_F(BarStylesTest, EachEffectShowsOnlyWhenItsBitIsSet) {
    const EffectCase cases[] = {
        {Effect::sparkles, 0, "sparkles"},     {Effect::sheen, 0, "sheen"},
        {Effect::glow, 0, "glow line"},        {Effect::rim, 0, "top rim of the full bar"},
        {Effect::rim, 1, "bezel of the pill"}, {Effect::rim, 3, "bezel of the islands"},
    };
    const EffectSet all = {Effect::sparkles, Effect::sheen, Effect::glow, Effect::rim};
    for (const EffectCase& c : cases) {
        EffectSet without = all;
        without.erase(c.effect);
        // t = 1.2: the sheen is crossing the bar and several sparkles are lit.
        const auto off = still(specFor(RenderStyle::liquid, without), {300, 24}, 1.2, c.shape);
        const auto on = still(specFor(RenderStyle::liquid, all), {300, 24}, 1.2, c.shape);
        const auto offAgain = still(specFor(RenderStyle::liquid, without), {300, 24}, 1.2, c.shape);
        ASSERT_TRUE(off && on && offAgain);
        EXPECT_NE(pixels(*off), pixels(*on)) << c.what << " does not show when set";
        EXPECT_EQ(pixels(*off), pixels(*offAgain)) << c.what;
    }
    // No bit at all: the bare scene, the same as with every bit of an effect that is not on.
    const auto bare = still(specFor(RenderStyle::liquid), {300, 24}, 1.2, 0);
    const auto react = still(specFor(RenderStyle::liquid, {Effect::react}), {300, 24}, 1.2, 0);
    EXPECT_EQ(pixels(*bare), pixels(*react)) << "a still has no ripples to show";
}

// The stars of a picture's upper rows: pixels far lighter than the pixels two to either side
// (a star is a square of one point), counted in each of `parts` stretches of the width.
std::vector<int> starsAcross(const gfx::Image& img, int rows, int parts) {
    std::vector<int> count(static_cast<std::size_t>(parts), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 2; x + 2 < img.width(); ++x) {
            const int l = luma(img.pixel(x, y));
            if (l > luma(img.pixel(x - 2, y)) + 50 && l > luma(img.pixel(x + 2, y)) + 50)
                ++count[static_cast<std::size_t>(x * parts / img.width())];
        }
    return count;
}

struct StarRows {
    RenderStyle style;
    int rows;  // the upper rows (px of the 48) where its stars stand over the sky
};

// The plain city styles and the starfield draw their stars in small shapes of their own (quads,
// triangles): the stars show all along a wide bar, with the column strips (the glow line) as
// without; so do a night scene's over the starfield, which hashes them at every pixel.
TEST_F(BarStylesTest, TheStarsOfTheirOwnShapesShowAllAlongAWideBar) {
    constexpr int kParts = 10;
    const StarRows cases[] = {
        // The city's stars stand in the upper 45 % of the scene's 24 pt (48 px).
        {RenderStyle::city, 22},
        {RenderStyle::nightCity, 22},
        {RenderStyle::rainCity, 22},
        // The night scenes' stars stand anywhere; their upper 10 pt are sky.
        {RenderStyle::starfield, 20},
        {RenderStyle::castles, 20},
    };
    for (const StarRows& c : cases) {
        for (const EffectSet& effects : {EffectSet{}, EffectSet{Effect::glow}}) {
            const auto img = still(specFor(c.style, effects), {1800, 24}, 3);
            ASSERT_TRUE(img) << c.style.rawValue();
            const auto stars = starsAcross(*img, c.rows, kParts);
            for (int i = 0; i < kParts; ++i)
                EXPECT_GE(stars[static_cast<std::size_t>(i)], 3)
                    << c.style.rawValue() << (effects.empty() ? "" : " with the glow line")
                    << ": few stars in part " << i << " of " << kParts;
        }
    }
}

// The 3D aurora's star of cell q as the shader hashes it (rnd4(q, 21)): where it stands
// (points), its radius and its alpha at time t.
struct AuroraStar {
    double x, y, r, alpha;
};
AuroraStar auroraStar(int q, double h, double t) {
    std::uint32_t k = static_cast<std::uint32_t>(q) * 0x9E3779B1u + 21u * 0x85EBCA77u;
    k ^= k >> 15;
    k *= 0x2C1B3C6Du;
    k ^= k >> 12;
    const auto byte = [k](int i) { return ((k >> (8 * i)) & 0xFFu) / 256.0 + 1 / 512.0; };
    const auto wave = [](double v) {
        const double a = std::abs((v - std::floor(v)) * 2 - 1);
        return 1 - 2 * a * a * (3 - 2 * a);
    };
    const double w = byte(3), v = 16 * w;
    const double twinkle = 0.5 + 0.5 * wave(w + (0.13 + 0.35 * (v - std::floor(v))) * t);
    return {(q + 0.2 + 0.6 * byte(0)) * 10, byte(1) * 0.5 * h, 0.3 + 0.5 * byte(2),
            (0.2 + 0.8 * twinkle) * 0.6};
}

// The 3D aurora draws its stars in triangles of its items pass, one for each 10 pt cell: at
// scale 1, 2 and 3 the brighter ones shine where their cells put them, brighter than the sky
// (and the curtains over it) a few pixels to either side, all along the bar; with the glow
// line's column strips as without.
TEST_F(BarStylesTest, TheAuroraStarsShineWhereTheirCellsPutThem) {
    constexpr double kW = 720, kH = 24, kT = 3;
    for (const EffectSet& effects : {EffectSet{}, EffectSet{Effect::glow}}) {
        for (double scale : {2.0, 1.0, 3.0}) {
            const std::string what = "at scale " + std::to_string(static_cast<int>(scale)) +
                                     (effects.empty() ? "" : " with the glow line");
            const auto img = stillAt(specFor(RenderStyle::aurora3d, effects), {kW, kH}, scale, kT);
            ASSERT_TRUE(img) << what;
            constexpr int kParts = 4;
            std::array<int, kParts> bright{}, shining{};
            for (int q = 0; q < static_cast<int>(kW / 10); ++q) {
                const AuroraStar s = auroraStar(q, kH, kT);
                if (s.alpha < 0.3 || s.r < 0.5) continue;
                const int x = static_cast<int>(s.x * scale), y = static_cast<int>(s.y * scale);
                const int side = static_cast<int>(std::ceil(3 * scale));
                const int l = luma(img->pixel(x, y));
                const auto part = static_cast<std::size_t>(x * kParts / img->width());
                ++bright[part];
                if (l >= luma(img->pixel(x - side, y)) + 3 && l >= luma(img->pixel(x + side, y)) + 3)
                    ++shining[part];
            }
            for (std::size_t i = 0; i < kParts; ++i) {
                EXPECT_GT(bright[i], 0) << what << ": part " << i;
                EXPECT_GE(shining[i] * 5, bright[i] * 4)
                    << what << ": " << shining[i] << " of the " << bright[i]
                    << " brighter stars shine in part " << i;
            }
        }
    }
}

// The synthwave's wave line i at x (points along a scene h tall) at time t, as the shader's.
double synthLine(int i, double x, double h, double t) {
    const double speed = (0.9 + 0.35 * i) * (i == 1 ? -1 : 1), lambda = 150 + 70 * i;
    return (0.35 + 0.2 * i) * h +
           (0.13 - 0.025 * i) * h * std::sin(2 * std::numbers::pi * x / lambda + speed * t + i);
}

// The synthwave's strips are drawn in two pieces, the sky's and the ground's (the items pass's),
// cut at a row between the sun and the horizon: together they draw every pixel of the bar, at
// scale 1, 2 and 3, on a short bar and a tall one and along a pill's middle row; the sun's disc
// stands above the cut, yellow over the notch 0.16 h down and not a disc's width to its side;
// the crests of the lines on both sides of the cut (the second line's reaches across it, the
// third's lies below) stand out from the fills a point and a half above and below them.
TEST_F(BarStylesTest, TheSynthwavesPiecesDrawTheWholeBarWithItsSunAndLines) {
    struct Case {
        const char* what;
        gfx::Size size;
        double scale;
        int shape;
    };
    const Case cases[] = {
        {"a 24 pt bar at scale 2", {720, 24}, 2, 0},
        {"a 24 pt bar at scale 1", {720, 24}, 1, 0},
        {"a 24 pt bar at scale 3", {720, 24}, 3, 0},
        {"a 37 pt bar at scale 2", {720, 37}, 2, 0},
        {"a 37 pt bar at scale 1", {720, 37}, 1, 0},
        {"a pill at scale 2", {720, 24}, 2, 1},
        {"a pill at scale 1", {720, 24}, 1, 1},
    };
    constexpr double kT = 3, kNotch = 0.55;
    for (const Case& c : cases) {
        const auto img = stillAt(specFor(RenderStyle::synthwave), c.size, c.scale, kT, c.shape);
        ASSERT_TRUE(img) << c.what;
        EXPECT_EQ(holes(*img, c.shape), 0) << c.what;
        // The scene's frame in points: the pill's stands 5 pt in and 2.5 pt down.
        const bool pill = c.shape != 0;
        const double left = pill ? 5 : 0, top = pill ? 2.5 : 0;
        const double w = c.size.width - 2 * left, h = c.size.height - 2 * top;
        const auto at = [&](double x, double y) {
            return img->pixel(static_cast<int>((x + left) * c.scale),
                              static_cast<int>((y + top) * c.scale));
        };
        // The sun stands at the notch's x counted in the scene.
        const double sunX = kNotch * c.size.width;
        const auto disc = at(sunX, 0.16 * h), beside = at(sunX + 0.5 * h, 0.16 * h);
        EXPECT_TRUE(disc.r > 200 && disc.g > 150 && disc.b < 140)
            << c.what << ": the sun's disc is " << int(disc.r) << ", " << int(disc.g) << ", "
            << int(disc.b);
        EXPECT_LT(beside.g, 150) << c.what << ": the sun reaches too far";
        const auto apart = [](gfx::PixelRGBA8 a, gfx::PixelRGBA8 b) {
            return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 20;
        };
        for (int line : {1, 2}) {
            int probes = 0, shining = 0;
            for (double x = 0.1 * w; x < 0.9 * w; x += 23) {
                const double y = synthLine(line, x, h, kT);
                ++probes;
                const auto crest = at(x, y);
                if (apart(crest, at(x, y - 1.5)) && apart(crest, at(x, y + 1.5))) ++shining;
            }
            EXPECT_GE(shining * 5, probes * 4)
                << c.what << ": line " << line << "'s crest shines at " << shining << " of "
                << probes << " places";
        }
    }
}

// The window's time of day draws the stars its pane shows in triangles of their own (those
// beyond the pane have none): at midnight the pane, 3.6 h wide about the notch (at 0.55 of the
// bar here) and 0.76 h tall about the middle, shows stars over the dark sky, with the column
// strips (the glow line) as without.
TEST_F(BarStylesTest, TheWindowsPaneShowsItsStarsAtNight) {
    constexpr double kW = 600, kH = 24, kMidnight = 0;
    const int x0 = static_cast<int>((0.55 * kW - 1.8 * kH + 2) * 2);
    const int x1 = static_cast<int>((0.55 * kW + 1.8 * kH - 2) * 2);
    const int y0 = static_cast<int>((0.12 * kH + 1) * 2), y1 = static_cast<int>((0.88 * kH - 1) * 2);
    for (const EffectSet& effects : {EffectSet{}, EffectSet{Effect::glow}}) {
        const std::string what = effects.empty() ? "todWindow" : "todWindow with the glow line";
        const auto img = still(specFor(RenderStyle::todWindow, effects), {kW, kH}, 3, 0, kMidnight);
        ASSERT_TRUE(img) << what;
        int lit = 0;  // pixels brighter than both their neighbours two pixels away, as a star's
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int l = luma(img->pixel(x, y));
                if (l > luma(img->pixel(x - 2, y)) + 50 && l > luma(img->pixel(x + 2, y)) + 50) ++lit;
            }
        EXPECT_GE(lit, 3) << what << ": no stars in the pane";
    }
}

// The shooting star is drawn over the whole bar, star triangles and all: while it flies its head
// shows where the fallback renderer draws it, bright over the night sky, and the sky there is
// dark again once it has passed.
TEST_F(BarStylesTest, TheShootingStarShowsWhereItFlies) {
    constexpr double kW = 600, kH = 24;
    // At t = 5.4 the shooting star of the period from 5 s has flown for 0.4 s: its head is at
    // (0.7 H(1, 7) w + 0.1 w + 180 · 0.4, 0.9 h · 0.4).
    const double x = hash01(1, 7, 0) * 0.7 * kW + 0.1 * kW + 180 * 0.4, y = 0.9 * kH * 0.4;
    for (const EffectSet& effects : {EffectSet{}, EffectSet{Effect::glow}}) {
        const std::string what = effects.empty() ? "starfield" : "starfield with the glow line";
        const auto flying = still(specFor(RenderStyle::starfield, effects), {kW, kH}, 5.4);
        const auto passed = still(specFor(RenderStyle::starfield, effects), {kW, kH}, 6.4);
        ASSERT_TRUE(flying && passed) << what;
        const int px = static_cast<int>(x * 2), py = static_cast<int>(y * 2);
        EXPECT_GT(luma(flying->pixel(px, py)), 220) << what << ": no head where it flies";
        EXPECT_LT(luma(passed->pixel(px, py)), 140) << what << ": light after it has passed";
    }
}

// The plain city styles draw their skyline in columns of their own, as wide as a building of
// the near row or less, each with the buildings over it (see the shader's cityQuad): every
// pixel of the bar is drawn, at scale 1 as at 2, and on a bar twice as tall, whose widest
// columns (a building of 42 pt) are two triangles each and the others one; with the glow
// line's column strips the columns are cut at the strips' edges too, and the scene above the
// line's reach (its top 4 pt, where the tallest buildings, the stars and the masts stand) is
// the same picture.
TEST_F(BarStylesTest, TheCitysColumnsDrawTheWholeSkyline) {
    constexpr double kW = 720, kH = 24, kT = 3;
    const auto draw = [&](const SceneSpec& spec, double scale, double height) {
        return stillAt(spec, {kW, height}, scale, kT);
    };
    struct Size {
        double height, scale;
    };
    for (RenderStyle style : {RenderStyle::city, RenderStyle::nightCity, RenderStyle::rainCity}) {
        for (const Size size : {Size{kH, 2}, Size{kH, 1}, Size{2 * kH, 2}}) {
            const auto img = draw(specFor(style), size.scale, size.height);
            ASSERT_TRUE(img) << style.rawValue();
            EXPECT_EQ(holes(*img, 0), 0) << style.rawValue() << " " << size.height
                                         << " pt tall at scale " << size.scale;
        }
        const auto plain = draw(specFor(style), 2, kH),
                   strips = draw(specFor(style, {Effect::glow}), 2, kH);
        ASSERT_TRUE(plain && strips) << style.rawValue();
        EXPECT_EQ(differingAtTop(*plain, *strips, 8), 0)
            << style.rawValue() << " with the glow line's column strips";
    }
}

// The forests with two rows of pines (fireflies, fogForest, rainForest): the firefly forest is
// drawn in pieces of its own in place of the one triangle, each as wide as a stretch of the
// back row's pines (see the shader's fireflyPiece). Every forest draws every pixel of the bar,
// at scale 1, 2 and 3, and in a pill every pixel of its middle row; with the glow line's column
// strips (which the pieces then take their column values from) the scene above the line is the
// same.
TEST_F(BarStylesTest, TheForestsPiecesDrawTheWholeBar) {
    constexpr double kW = 720, kH = 24, kT = 3;
    const auto draw = [&](const SceneSpec& spec, double scale, int shape) {
        return stillAt(spec, {kW, kH}, scale, kT, shape);
    };
    for (RenderStyle style :
         {RenderStyle::fireflies, RenderStyle::fogForest, RenderStyle::rainForest}) {
        for (int shape : {0, 1}) {
            for (double scale : {2.0, 1.0, 3.0}) {
                const auto img = draw(specFor(style), scale, shape);
                ASSERT_TRUE(img) << style.rawValue() << " at scale " << scale;
                EXPECT_EQ(holes(*img, shape), 0) << style.rawValue() << " at scale " << scale
                                                 << (shape == 0 ? "" : " in a pill");
            }
        }
        const auto plain = draw(specFor(style), 2, 0),
                   strips = draw(specFor(style, {Effect::glow}), 2, 0);
        ASSERT_TRUE(plain && strips) << style.rawValue();
        EXPECT_EQ(differingAtTop(*plain, *strips, 8), 0)
            << style.rawValue() << " with the glow line's column strips";
    }
}

// A pine of a forest's row as the shader works it out from its cell's hash: where its middle
// stands, how tall it is and whether it is kept (its width needs no check here: a pine is
// 0.6 pt wide or more from 3 pt below its apex).
struct ForestPine {
    double x, height;
    bool kept;
};
struct ForestRow {
    double pitch, place, spread, low, high, keep;  // heights as shares of the scene's
    std::uint32_t seed;
    ForestPine at(std::int64_t cell, double sceneHeight) const {
        auto k = static_cast<std::uint32_t>(cell) * 0x9E3779B1u + seed * 0x85EBCA77u;
        k ^= k >> 15;
        k *= 0x2C1B3C6Du;
        k ^= k >> 12;
        const double step = (high - low) * sceneHeight / 256;
        return {(static_cast<double>(cell) + place + spread * (k & 0xFFu)) * pitch,
                low * sceneHeight + step * (0.5 + ((k >> 8) & 0xFFu)),
                (k >> 24) <= keep * 256 - 0.5};
    }
};

// The fog and rain forests' pines stand where their cells' hashes put them: under a white
// palette (the rows darker than the sky, the fog and the rain light), each back-row pine that
// stands 3 pt above its neighbours (both rows' within 20 pt) shows where its cell's hash puts
// it, 3 pt below its apex darker on its middle than 3 pt either side, all along a wide bar.
TEST_F(BarStylesTest, TheForestsPinesStandWhereTheirCellsPutThem) {
    constexpr double kW = 2400, kH = 24;
    const ForestRow back{11, 0.41, 0.18 / 256, 0.55, 0.9, 1, 81};
    const ForestRow front{19, 0.41, 0.18 / 256, 0.4, 0.85, 0.65, 84};
    for (RenderStyle style : {RenderStyle::fogForest, RenderStyle::rainForest}) {
        SceneSpec spec = specFor(style);
        spec.palette = {RGB{1, 1, 1}, RGB{1, 1, 1}, RGB{1, 1, 1}};
        const auto img = still(spec, {kW, kH}, 3);
        ASSERT_TRUE(img) << style.rawValue();
        int probes = 0;
        for (std::int64_t cell = 2; cell < static_cast<std::int64_t>(kW / back.pitch) - 2; ++cell) {
            const ForestPine pine = back.at(cell, kH);
            bool highest = back.at(cell - 1, kH).height < pine.height - 3 &&
                           back.at(cell + 1, kH).height < pine.height - 3;
            const auto near = static_cast<std::int64_t>(std::floor(pine.x / front.pitch));
            for (std::int64_t other = near - 1; other <= near + 1; ++other) {
                const ForestPine f = front.at(other, kH);
                highest = highest && (!f.kept || f.height < pine.height - 3);
            }
            if (!highest) continue;
            const int y = static_cast<int>((kH + 1 - pine.height + 3) * 2);
            const auto at = [&](double x) { return luma(img->pixel(static_cast<int>(x * 2), y)); };
            EXPECT_LT(at(pine.x) + 15, (at(pine.x - 3) + at(pine.x + 3)) / 2)
                << style.rawValue() << ": the pine of cell " << cell << " at " << pine.x << " pt";
            ++probes;
        }
        EXPECT_GE(probes, 8) << style.rawValue();
    }
}

// The jellyfish are drawn in pieces of their own, one to each jellyfish's cell (see the
// shader's jellyPiece): every pixel of the bar is drawn, at scale 1, 2 and 3, and in a pill
// every pixel of its middle.
TEST_F(BarStylesTest, TheJellyfishPiecesDrawTheWholeBar) {
    constexpr double kW = 720, kH = 24, kT = 3;
    for (int shape : {0, 1}) {
        for (double scale : {2.0, 1.0, 3.0}) {
            const auto img = stillAt(specFor(RenderStyle::jellyfish), {kW, kH}, scale, kT, shape);
            ASSERT_TRUE(img) << "at scale " << scale;
            // The pill's middle: 10 pt in from its ends, its middle row.
            const int y0 = shape == 0 ? 0 : img->height() / 2, y1 = shape == 0 ? img->height() : y0 + 1;
            const int x0 = shape == 0 ? 0 : static_cast<int>(10 * scale);
            int undrawn = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < img->width() - x0; ++x) undrawn += img->pixel(x, y).a < 255;
            EXPECT_EQ(undrawn, 0) << "at scale " << scale << (shape == 0 ? "" : " in a pill");
        }
    }
}

// Whether the palm cell `cell` (220 pt) of the beach and miami has a palm: its hash's top
// 24 bits above 45 % of their range.
bool palmIn(int cell) {
    auto x = static_cast<std::uint32_t>(cell) * 0x9E3779B1u + 3u * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return (x >> 8) > 7549747u;
}

// The sunset styles draw their palms and glints in small quads of their own: a palm's crown
// darkens the sky in every palm cell along a wide bar that has one and in no other, and the
// glints shine below the horizon on both sides of the sun, with the column strips (the glow
// line) as without.
TEST_F(BarStylesTest, TheSunsetsPalmsAndGlintsShowAllAlongAWideBar) {
    constexpr double kW = 1800, kScale = 2, kCell = 220 * kScale;
    for (RenderStyle style : {RenderStyle::beach, RenderStyle::miami}) {
        for (const EffectSet& effects : {EffectSet{}, EffectSet{Effect::glow}}) {
            const auto img = still(specFor(style, effects), {kW, 24}, 3);
            ASSERT_TRUE(img) << style.rawValue();
            // The sky down to the horizon: 12 pt on the beach, 15 pt on miami.
            const int sky = style == RenderStyle::beach ? 22 : 28;
            for (int cell = 0; (cell + 1) * kCell <= img->width(); ++cell) {
                int dark = 0;
                for (int y = 4; y < sky; ++y)
                    for (int x = static_cast<int>(cell * kCell); x < (cell + 1) * kCell; ++x)
                        if (luma(img->pixel(x, y)) < 35) ++dark;
                EXPECT_EQ(dark > 40, palmIn(cell))
                    << style.rawValue() << (effects.empty() ? "" : " with the glow line")
                    << ": palm cell " << cell << " has " << dark << " dark pixels";
            }
        }
    }
    for (RenderStyle style : {RenderStyle::sunsetSea, RenderStyle::goldenSunset}) {
        for (const EffectSet& effects : {EffectSet{}, EffectSet{Effect::glow}}) {
            const auto img = still(specFor(style, effects), {kW, 24}, 3);
            ASSERT_TRUE(img) << style.rawValue();
            // The sea below the horizon (15 pt); the sun stands at 0.55 of the width.
            const int sun = static_cast<int>(0.55 * kW * kScale);
            int left = 0, right = 0;
            for (int y = 32; y < img->height(); ++y)
                for (int x = sun - 200; x < sun + 200; ++x)
                    if (luma(img->pixel(x, y)) > 120) ++(x < sun ? left : right);
            const std::string what =
                std::string(style.rawValue()) + (effects.empty() ? "" : " with the glow line");
            EXPECT_GT(left, 20) << what << ": few glints left of the sun";
            EXPECT_GT(right, 20) << what << ": few glints right of the sun";
        }
    }
}

// The aquarium draws its fish in small quads of their own over the waves scene: they show all
// along a wide bar, and nothing else differs from the plain waves but the bubbles.
TEST_F(BarStylesTest, TheAquariumsFishShowAllAlongAWideBar) {
    constexpr int kParts = 10;
    const auto fish = still(specFor(RenderStyle::aquarium), {1800, 24}, 3);
    const auto waves = still(specFor(RenderStyle::waves), {1800, 24}, 3);
    ASSERT_TRUE(fish && waves);
    ASSERT_EQ(fish->width(), waves->width());
    std::vector<int> differing(kParts, 0);
    for (int y = 0; y < fish->height(); ++y)
        for (int x = 0; x < fish->width(); ++x)
            if (std::abs(luma(fish->pixel(x, y)) - luma(waves->pixel(x, y))) > 1)
                ++differing[static_cast<std::size_t>(x * kParts / fish->width())];
    const int partPixels = fish->width() / kParts * fish->height();
    for (int i = 0; i < kParts; ++i) {
        // A fish is some 11 × 4 pt (about 150 pixels at scale 2); there are a few in each
        // part, and bubbles, but they take a small share of it.
        EXPECT_GE(differing[static_cast<std::size_t>(i)], 150) << "few fish in part " << i;
        EXPECT_LT(differing[static_cast<std::size_t>(i)], partPixels / 6)
            << "the water differs in part " << i;
    }
}

// The shader's integer hash of element i and stream s: 32 bits.
std::uint32_t mixedBits(std::int64_t i, std::uint32_t s) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 0x9E3779B1u + s * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x;
}
// Its number in [0, 1) (the shader's rnd), and byte k of it (rnd4's).
double rnd(std::int64_t i, std::uint32_t s) {
    return static_cast<double>(mixedBits(i, s) >> 8) / 16777216.0;
}
double rndByte(std::int64_t i, std::uint32_t s, int k) {
    return static_cast<double>((mixedBits(i, s) >> (8 * k)) & 0xFFu) / 256.0 + 1.0 / 512.0;
}
double fract(double x) {
    return x - std::floor(x);
}

// The lightest and the darkest pixel of `img` whose centre lies between `from` and `to` points
// from (x, y) points, at `scale` pixels a point.
std::pair<int, int> lumaRange(const gfx::Image& img, double scale, double x, double y,
                              double from, double to) {
    int lightest = 0, darkest = 255;
    for (int py = 0; py < img.height(); ++py)
        for (int px = 0; px < img.width(); ++px) {
            const double d = std::hypot((px + 0.5) / scale - x, (py + 0.5) / scale - y);
            if (d < from || d > to) continue;
            lightest = std::max(lightest, luma(img.pixel(px, py)));
            darkest = std::min(darkest, luma(img.pixel(px, py)));
        }
    return {lightest, darkest};
}

// Underwater draws its bubbles in the items pass: each column of 11 pt that has one shows a
// light ring where the bubble rises at this moment, around the water at its middle.
TEST_F(BarStylesTest, UnderwatersBubblesRiseWhereTheirColumnsSay) {
    constexpr double kW = 300, kH = 24, kT = 3, kScale = 2;
    const auto img = still(specFor(RenderStyle::underwater), {kW, kH}, kT);
    ASSERT_TRUE(img);
    int bubbles = 0;
    for (int q = 0; (q + 1) * 11 <= kW; ++q) {
        if (rndByte(q, 2, 2) < 0.6) continue;
        const double x = (q + 0.5) * 11;
        const double y =
            fract(-kT * 0.12 * (0.5 + rndByte(q, 2, 0)) + rndByte(q, 2, 1)) * (kH + 4) - 2;
        if (y < 2 || y > kH - 2) continue;
        ++bubbles;
        const int ring = lumaRange(*img, kScale, x, y, 1.0, 1.4).first;
        const int middle = lumaRange(*img, kScale, x, y, 0, 0.4).second;
        EXPECT_GT(ring, middle + 25) << "the bubble of column " << q << " at " << y << " pt";
    }
    EXPECT_GE(bubbles, 5);
}

// The pond draws its lily pads in the items pass: each 90 pt cell that has one shows its green
// leaf left of the pad's middle, where the pads have drifted to, and no other cell shows one;
// its rings come from the column strips, three cells a strip: a ring old enough shows lighter
// than the water either side of it, at scale 2 and at scale 1 on a wide bar, whose strips (76 pt)
// may meet three cells.
TEST_F(BarStylesTest, ThePondsLilyPadsAndRingsShowWhereTheirCellsSay) {
    constexpr double kH = 24, kT = 7;
    const auto leafGreen = [](gfx::PixelRGBA8 p) {
        return std::abs(p.r - 51) + std::abs(p.g - 128) + std::abs(p.b - 64) < 24;
    };
    struct Case {
        double w, scale;
    };
    for (const Case c : {Case{1200, 2}, Case{2400, 1}}) {
        const auto img = stillAt(specFor(RenderStyle::pond), {c.w, kH}, c.scale, kT);
        ASSERT_TRUE(img) << c.w;
        const std::string what = std::to_string(static_cast<int>(c.w)) + " pt at scale " +
                                 std::to_string(static_cast<int>(c.scale));
        const auto at = [&](double x, double y) {
            return img->pixel(static_cast<int>(x * c.scale), static_cast<int>(y * c.scale));
        };
        // wave(0.02 t): 1 − 2 a² (3 − 2 a), a = |2 fract(0.02 t) − 1|.
        const double a = std::abs(2 * fract(0.02 * kT) - 1);
        const double drift = 8 * (1 - 2 * a * a * (3 - 2 * a));
        int pads = 0;
        for (int cell = 0; (cell + 1) * 90 <= c.w; ++cell) {
            const bool pad = rnd(cell, 8) >= 0.4;
            pads += pad;
            EXPECT_EQ(leafGreen(at((cell + 0.5) * 90 + drift - 3, 0.62 * kH)), pad)
                << what << ": the lily pad of cell " << cell;
        }
        EXPECT_GE(pads, 2) << what;
        int rings = 0;
        for (int cell = 0; (cell + 1) * 60 <= c.w; ++cell) {
            const double r = rnd(cell, 1), age = fract(kT * 0.25 + r), radius = age * 28;
            const double x = (cell + 0.2 + 0.6 * fract(r * 16)) * 60 + radius;
            const double y = kH * (0.3 + 0.4 * fract(r * 256));
            if (age < 0.15 || age > 0.5 || x >= (cell + 1) * 60 - 3) continue;
            // (not where a lily pad may lie over it)
            const double padX = fract((x - drift) / 90) * 90;
            if (std::abs(y - 0.62 * kH) < 4 && std::abs(padX - 45) < 12) continue;
            ++rings;
            // The water either side, one of them clear of any crest line.
            const int water = std::min(luma(at(x - 2.5, y)), luma(at(x + 2.5, y)));
            EXPECT_GT(luma(at(x, y)), water + 8)
                << what << ": the ring of cell " << cell << " at " << x << " pt";
        }
        EXPECT_GE(rings, 3) << what;
    }
}

// The shader's value noise along a line at v (its noise1): the program's integer hash of the
// lattice points either side (with 7), smoothly between them.
double valueNoise(double v) {
    const auto rnd = [](std::int64_t i) {
        std::uint32_t k = static_cast<std::uint32_t>(i) * 0x9E3779B1u + 7u * 0x85EBCA77u;
        k ^= k >> 15;
        k *= 0x2C1B3C6Du;
        k ^= k >> 12;
        return static_cast<double>(k >> 8) / 16777216.0;
    };
    const double i = std::floor(v), u = v - i;
    const auto n = static_cast<std::int64_t>(i);
    return rnd(n) + (rnd(n + 1) - rnd(n)) * u * u * (3 - 2 * u);
}

// The mountains' front ridge line at x (points along the scene), as the shader works it out:
// two octaves of value noise.
double frontRidge(double x) {
    const double v = (x + 194) * 0.028;
    return 0.7 * valueNoise(v) + 0.3 * valueNoise(v * 2.7 + 13);
}

// The mountains take their ridge lines from a column profile worked out once a frame: the
// front ridge's rock stands exactly where its line says, in the full bar and in the pill's
// inset scene, all along the bar.
TEST_F(BarStylesTest, TheMountainsRidgesStandWhereTheirLinesSay) {
    struct Frame {
        const char* what;
        int shape;
        double left, top, height;  // the scene's frame in the still, points
    };
    for (const Frame f : {Frame{"full bar", 0, 0, 0, 24}, Frame{"pill", 1, 5, 2.5, 19}}) {
        const auto img = still(specFor(RenderStyle::mountains), {300, 24}, 3, f.shape);
        ASSERT_TRUE(img) << f.what;
        std::vector<gfx::PixelRGBA8> rock, above;
        for (int px = 60; px < 540; px += 7) {
            const double x = (px + 0.5) / 2 - f.left;
            const double line = f.height * (0.65 + 0.3 * frontRidge(x)) + f.top;
            rock.push_back(img->pixel(px, static_cast<int>((line + 0.75) * 2)));
            above.push_back(img->pixel(px, static_cast<int>((line - 0.75) * 2)));
        }
        const auto near = [](gfx::PixelRGBA8 a, gfx::PixelRGBA8 b) {
            return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6;
        };
        for (std::size_t i = 0; i < rock.size(); ++i) {
            EXPECT_TRUE(near(rock[i], rock[0])) << f.what << ": the rock is one colour, probe " << i;
            EXPECT_FALSE(near(above[i], rock[0])) << f.what << ": no rock above its line, probe " << i;
        }
    }
}

// The fjord takes its mountains' rise from a column profile worked out once a frame: over the
// outer 0.3 of the bar at either end, from the water's edge (0.62 h) up by 0.55 h at the ends,
// smoothly less towards the middle and shaped by value noise every 20 pt; the rock stands
// exactly where that line says, at both ends of the bar.
TEST_F(BarStylesTest, TheFjordsMountainsStandWhereTheirLineSays) {
    constexpr double kW = 600, kH = 24, kSky = 0.62 * kH;
    const auto img = still(specFor(RenderStyle::fjord), {kW, kH}, 3);
    ASSERT_TRUE(img);
    std::vector<gfx::PixelRGBA8> rock, above;
    for (int px = 10; px < 2 * kW - 10; px += 9) {
        const double x = (px + 0.5) / 2;
        const double s = std::clamp(std::min(x, kW - x) / (0.3 * kW), 0.0, 1.0);
        const double rise = (1 - s * s * (3 - 2 * s)) * (0.6 + 0.4 * valueNoise(x * 0.05));
        const double line = kSky - 0.55 * kH * rise;
        if (line > kSky - 2) continue;
        rock.push_back(img->pixel(px, static_cast<int>((line + 0.75) * 2)));
        above.push_back(img->pixel(px, static_cast<int>((line - 0.75) * 2)));
    }
    ASSERT_GT(rock.size(), 40u);
    const auto near = [](gfx::PixelRGBA8 a, gfx::PixelRGBA8 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6;
    };
    for (std::size_t i = 0; i < rock.size(); ++i) {
        EXPECT_TRUE(near(rock[i], rock[0])) << "the rock is one colour, probe " << i;
        EXPECT_FALSE(near(above[i], rock[0])) << "no rock above its line, probe " << i;
    }
}

// The plain city styles draw their aircraft in pieces of the items pass: its red light shows
// where it flies, 1.5 art pixels behind its middle, and not once it has flown on. In a 300 pt
// bar at t = 13 it is halfway over: (340 · 0.5 − 20, 0.16 · 24) pt.
TEST_F(BarStylesTest, TheCitysAircraftShowsWhereItFlies) {
    for (RenderStyle style : {RenderStyle::city, RenderStyle::nightCity, RenderStyle::rainCity}) {
        const auto over = still(specFor(style), {300, 24}, 13);
        const auto away = still(specFor(style), {300, 24}, 0.5);
        ASSERT_TRUE(over && away) << style.rawValue();
        // The red light: 3 pt (1.5 art pixels of 2 pt) behind the middle at x = 150.
        const auto red = over->pixel(2 * 147, static_cast<int>(2 * 3.84));
        const auto none = away->pixel(2 * 147, static_cast<int>(2 * 3.84));
        EXPECT_GT(red.r - std::max(red.g, red.b), 60) << style.rawValue() << ": no red light";
        EXPECT_LT(none.r - std::max(none.g, none.b), 30) << style.rawValue() << ": red left behind";
    }
}

// A building of the plain city styles' near row as the shader lays it out in a scene 24 pt
// tall, whose art pixel is 2 pt: building slot `slot` is the first or the second of cell
// slot / 2 of 14 art pixels (shifted by 2), split by its cell's hash (the program's integer
// hash of the cell and 51, a byte for the split, whether there are two, and each one's height).
struct NearBuilding {
    double left, width, height;  // points
    int id;
    bool real;  // false: the cell holds one building only, this slot none
    bool mast;  // a mast on the roof, its light 3 art pixels above the roof in the middle
};
NearBuilding nearBuilding(int slot) {
    constexpr double kH = 24, kPx = 2;
    const int cell = slot / 2;
    const bool second = slot % 2 == 1;
    auto x = static_cast<std::uint32_t>(cell) * 0x9E3779B1u + 51u * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    const auto byte = [x](int k) { return ((x >> (8 * k)) & 0xFFu) / 256.0 + 1.0 / 512.0; };
    const double split = std::floor((0.35 + 0.3 * byte(0)) * 14);
    const bool two = byte(1) > 0.3;
    const double own = second ? byte(3) : byte(2);
    NearBuilding b{};
    b.left = (cell * 14 + (second ? split : 0) - 2) * kPx;
    b.width = (two ? (second ? 14 - split : split) : 14) * kPx;
    b.height = std::floor((0.25 + 0.5 * own) * kH / kPx + 0.5) * kPx;
    b.id = 2 * cell + (second ? 1 : 0);
    b.real = !second || two;
    b.mast = b.real && own * 16 - std::floor(own * 16) > 0.82 && b.height > 0.5 * kH;
    return b;
}

// A time at which building `id`'s mast light is on (`on`) or off: it is on while
// sin(id + 3 t) > 0.3, most of all where id + 3 t is a quarter turn, and off half a turn later.
double mastTime(int id, bool on) {
    const double turn = 2 * std::numbers::pi, phase = std::fmod(0.25 - id / turn + (on ? 0 : 0.5), 1.0);
    return (phase < 0 ? phase + 1 : phase) * turn / 3;
}

// The plain city styles draw their masts in quads of the items pass: each mast's red light
// shows in the middle of its building, 3 art pixels above the roof (its bulb there, its glow
// fainter an art pixel off each way), while it blinks on, and not while it is off; no
// building without a mast shows one there. Along a 1000 pt bar, away
// from the aircraft's way at its start.
TEST_F(BarStylesTest, TheCitysMastLightsShowWhereTheyStandAndBlink) {
    constexpr double kW = 1000;
    const auto redness = [](gfx::PixelRGBA8 p) { return p.r - std::max(p.g, p.b); };
    for (RenderStyle style : {RenderStyle::city, RenderStyle::nightCity, RenderStyle::rainCity}) {
        int masts = 0, plain = 0;
        for (int slot = 0; slot < 2 * static_cast<int>(kW / 28); ++slot) {
            const NearBuilding b = nearBuilding(slot);
            if (!b.real || b.left < 100 || (!b.mast && plain == 8)) continue;
            // The light's middle, a pixel's corner: the pixel below and right of it lies within
            // its bulb.
            const int x = static_cast<int>(2 * (b.left + std::floor(b.width / 2 + 0.5)));
            const int y = static_cast<int>(2 * (24 - b.height - 6));
            const auto on = still(specFor(style), {kW, 24}, mastTime(b.id, true));
            ASSERT_TRUE(on) << style.rawValue();
            const std::string what = std::string(style.rawValue()) + ", building " +
                                     std::to_string(b.id) + " at " + std::to_string(b.left);
            if (!b.mast) {
                ++plain;
                EXPECT_LT(redness(on->pixel(x, y)), 30) << what << ": a light but no mast";
                continue;
            }
            ++masts;
            const auto off = still(specFor(style), {kW, 24}, mastTime(b.id, false));
            ASSERT_TRUE(off) << what;
            const int bulb = redness(on->pixel(x, y));
            EXPECT_GT(bulb, 60) << what << ": no light while on";
            for (const auto& [dx, dy] : {std::pair{4, 0}, {-4, 0}, {0, 4}, {0, -4}})
                EXPECT_GT(bulb, redness(on->pixel(x + dx, y + dy)) + 30)
                    << what << ": the bulb is not in the middle of its light, (" << dx << ", " << dy << ")";
            EXPECT_LT(redness(off->pixel(x, y)), 30) << what << ": a light while off";
        }
        EXPECT_GE(masts, 2) << style.rawValue() << ": too few masts to see";
        EXPECT_EQ(plain, 8) << style.rawValue() << ": too few buildings without a mast";
    }
}

// Comet k of the comets scene at time t in a scene w × h pt: its tail's end and its head.
struct Comet {
    double endX, endY, headX, headY;
};
Comet cometAt(int k, double w, double h, double t) {
    const double phase = std::fmod(t / (7 + 2 * k) + 0.37 * k, 1.0);
    const double headX = (phase * 1.3 - 0.15) * w;
    const double headY = h * (0.25 + 0.25 * k) + 0.15 * h * std::sin(0.7 * t + k);
    return {headX - (120 + 40 * k), headY + 0.1 * h, headX, headY};
}

// The comets are drawn in pieces of the items pass over the starfield, which draws the same
// sky, stars and shooting star: each comet on the bar shows its bright head where it flies and
// its tail lit along the way behind it, across its width (1.5 pt above and below its line
// three quarters of the way), and the two pictures are the same farther than 7 pt from every
// comet.
TEST_F(BarStylesTest, TheCometsShowWhereTheyFlyOverTheStarfield) {
    constexpr double kW = 600, kH = 24;
    for (const double t : {3.0, 8.5}) {
        const auto comets = still(specFor(RenderStyle::comets), {kW, kH}, t);
        const auto sky = still(specFor(RenderStyle::starfield), {kW, kH}, t);
        ASSERT_TRUE(comets && sky);
        const auto brighter = [&](double x, double y) {
            const int px = static_cast<int>(2 * x), py = static_cast<int>(2 * y);
            return luma(comets->pixel(px, py)) - luma(sky->pixel(px, py));
        };
        std::vector<Comet> shown;
        for (int k = 0; k < 3; ++k) {
            const Comet c = cometAt(k, kW, kH, t);
            if (c.headX < 1 || c.headX > kW - 1) continue;
            shown.push_back(c);
            const std::string what = "t = " + std::to_string(t) + ", comet " + std::to_string(k);
            EXPECT_GT(brighter(c.headX, c.headY), 80) << what << ": no head";
            for (const auto& [a, off] : {std::pair{0.5, 0.0}, {0.75, 0.0}, {0.75, 1.5}, {0.75, -1.5}}) {
                const double x = c.endX + a * (c.headX - c.endX);
                if (x < 1) continue;
                EXPECT_GT(brighter(x, c.endY + a * (c.headY - c.endY) + off), 15)
                    << what << ": no tail at " << a << " of its way, " << off << " pt off its line";
            }
        }
        EXPECT_FALSE(shown.empty()) << "t = " << t << ": no comet on the bar";
        const auto farFromAll = [&](double x, double y) {
            for (int k = 0; k < 3; ++k) {
                const Comet c = cometAt(k, kW, kH, t);
                const double dx = c.headX - c.endX, dy = c.headY - c.endY;
                const double a = std::clamp(((x - c.endX) * dx + (y - c.endY) * dy) /
                                                (dx * dx + dy * dy), 0.0, 1.0);
                if (std::hypot(x - c.endX - a * dx, y - c.endY - a * dy) < 7) return false;
            }
            return true;
        };
        int differing = 0;
        for (int py = 0; py < comets->height(); ++py)
            for (int px = 0; px < comets->width(); ++px)
                if (farFromAll((px + 0.5) / 2, (py + 0.5) / 2) &&
                    std::abs(luma(comets->pixel(px, py)) - luma(sky->pixel(px, py))) > 1)
                    ++differing;
        EXPECT_EQ(differing, 0) << "t = " << t << ": the sky differs away from the comets";
    }
}

// The mean of blue less red over a picture's pixels.
double blueOverRed(const gfx::Image& img) {
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) sum += img.pixel(x, y).b - img.pixel(x, y).r;
    return sum / (img.width() * img.height());
}

// A theme's day tint colours the scene by day (most at noon) and not at night; its hue shows.
TEST_F(BarStylesTest, TheDayTintShowsItsHueByDayOnly) {
    const auto tinted = [](double hue) {
        SceneSpec spec = specFor(RenderStyle::city);
        spec.dayHue = DayHue{hue, 0.12};
        return spec;
    };
    const SceneSpec plain = specFor(RenderStyle::city);
    constexpr double kNoon = 0.5, kMidnight = 0.0;
    const auto plainNoon = still(plain, {300, 24}, 3, 0, kNoon);
    const auto blueNoon = still(tinted(250), {300, 24}, 3, 0, kNoon);
    const auto orangeNoon = still(tinted(50), {300, 24}, 3, 0, kNoon);
    const auto plainNight = still(plain, {300, 24}, 3, 0, kMidnight);
    const auto blueNight = still(tinted(250), {300, 24}, 3, 0, kMidnight);
    ASSERT_TRUE(plainNoon && blueNoon && orangeNoon && plainNight && blueNight);
    EXPECT_NE(pixels(*plainNoon), pixels(*blueNoon)) << "no tint by day";
    EXPECT_EQ(pixels(*plainNight), pixels(*blueNight)) << "a tint at night";
    EXPECT_GT(blueOverRed(*blueNoon), blueOverRed(*orangeNoon) + 10) << "the hue does not show";
}

// The glow styles take the mesh from its middle row in points (the others in the scene's
// heights) and the blinds take it at 0.6 of its light from the vertex stage: where the beam
// through the slats does not reach (beyond 0.95 of the bar, past the strip it ends in), the
// blinds are the liquid mesh at 0.6 of its light, row by row, above and below its middle row.
TEST_F(BarStylesTest, BeyondTheirBeamTheBlindsAreTheMeshAtSixTenthsOfItsLight) {
    constexpr gfx::Size kBar{1000, 24};
    const auto liquid = still(previewSpec(RenderStyle::liquid), kBar);
    const auto blinds = still(previewSpec(RenderStyle::blinds), kBar);
    ASSERT_TRUE(liquid && blinds);
    int probes = 0, darkest = 255, lightest = 0;
    for (int px = 2 * 985; px < 2 * 1000; px += 3)
        for (int py = 0; py < 48; ++py) {
            const auto m = liquid->pixel(px, py), b = blinds->pixel(px, py);
            for (const auto& [mesh, shaded] : {std::pair{m.r, b.r}, {m.g, b.g}, {m.b, b.b}})
                EXPECT_NEAR(shaded, 0.6 * mesh, 1.5) << "at (" << px << ", " << py << ")";
            darkest = std::min(darkest, luma(m));
            lightest = std::max(lightest, luma(m));
            ++probes;
        }
    EXPECT_GT(probes, 200);
    EXPECT_GT(lightest - darkest, 10) << "the mesh changes down the bar, so its rows are compared";
}

struct VeilProbe {
    const char* where;
    double x;     // points in a 300 pt bar, at a pixel's centre
    double veil;  // how much of the veil's grey covers the scene there
};

// The text veil at 0.8 covers the menus (the first 30 % of the bar) and the status items (from
// 70 %), fading out over 6 % of the bar towards the middle, black or white as the text wants.
TEST_F(BarStylesTest, TheTextVeilCoversTheMenusAndStatusItemsAndFadesTowardsTheMiddle) {
    const SceneSpec spec = specFor(RenderStyle::flow);
    auto draw = [&](int textMode) {
        auto render = [&] {
            return engine->renderStill(spec, {300, 24}, 2, 3, 165, 0, textMode, 0.5);
        };
        if (auto img = render()) return img;
        settle();
        return render();
    };
    const auto plain = draw(0), dark = draw(1), light = draw(2);
    ASSERT_TRUE(plain && dark && light);
    const VeilProbe probes[] = {
        {"under the menus", 40.25, 0.8},
        {"a little past the middle of the menus' fade", 99.25, 0.8 * (1 - 9.25 / 18)},
        {"between the menus and the status items", 150.25, 0},
        {"a little short of the middle of the status items' fade", 200.75, 0.8 * 8.75 / 18},
        {"under the status items", 260.25, 0.8},
    };
    for (const VeilProbe& p : probes) {
        const int x = static_cast<int>(p.x * 2), y = 24;
        const auto scene = plain->pixel(x, y), black = dark->pixel(x, y), white = light->pixel(x, y);
        const int channels[][3] = {{scene.r, black.r, white.r},
                                   {scene.g, black.g, white.g},
                                   {scene.b, black.b, white.b}};
        for (const auto& c : channels) {
            EXPECT_NEAR(c[1], c[0] * (1 - p.veil), 2) << p.where << ": the dark veil";
            EXPECT_NEAR(c[2], c[0] * (1 - p.veil) + 255 * p.veil, 2) << p.where << ": the light veil";
        }
        EXPECT_EQ(black.a, 255) << p.where;
        EXPECT_EQ(white.a, 255) << p.where;
    }
}

// The line shape draws the palette's glowing line and nothing of the style's scene: a style
// that dims or tints the flow strip under its own scene (the ribbons, the mirrored equaliser,
// the AI glow) draws the same line as the flow and the mesh styles, within a level.
TEST_F(BarStylesTest, TheLineShapeIsTheSameLineWhicheverStyleItShows) {
    constexpr int kLine = 2;
    const auto flow = still(previewSpec(RenderStyle::flow), {300, 24}, 3, kLine);
    ASSERT_TRUE(flow);
    for (RenderStyle style : {RenderStyle::ribbon, RenderStyle::eqMirror, RenderStyle::aiGlow,
                              RenderStyle::liquid}) {
        const auto line = still(previewSpec(style), {300, 24}, 3, kLine);
        ASSERT_TRUE(line) << style.rawValue();
        EXPECT_EQ(differingAtTop(*line, *flow, line->height()), 0) << style.rawValue();
    }
}

// Under a palette of one colour the prism's mesh is that colour everywhere, so its picture is
// its bands' and its beam's alone, whose phase runs along 2.5 (x − 0.8 y) / w: the bands lean
// back, each pixel the same as the one 16 pt to its right and 20 pt below it, and they change
// along the bar.
TEST_F(BarStylesTest, ThePrismsBandsLeanBackEightTenthsOfAPointAPointUp) {
    constexpr double kW = 720;
    SceneSpec spec = specFor(RenderStyle::absPrism);
    spec.palette = {RGB{0.25, 0.35, 0.5}, RGB{0.25, 0.35, 0.5}, RGB{0.25, 0.35, 0.5}};
    const auto img = still(spec, {kW, 24}, 3);
    ASSERT_TRUE(img);
    constexpr int kTop = 4, kDown = 40, kRight = 32;  // device pixels: 20 pt down, 16 pt right
    int darkest = 255, lightest = 0;
    for (int x = 8; x + kRight < img->width() - 8; x += 7) {
        const auto p = img->pixel(x, kTop), q = img->pixel(x + kRight, kTop + kDown);
        EXPECT_NEAR(p.r, q.r, 2) << "at " << x / 2.0 << " pt";
        EXPECT_NEAR(p.g, q.g, 2) << "at " << x / 2.0 << " pt";
        EXPECT_NEAR(p.b, q.b, 2) << "at " << x / 2.0 << " pt";
        darkest = std::min(darkest, luma(p));
        lightest = std::max(lightest, luma(p));
    }
    EXPECT_GT(lightest - darkest, 40) << "the bands and the beam do not show";
}

// Under a palette of one colour c the ink's paper is c 70 % of the way to its white, the
// ink 0.6 c laid over it at 0.85 where it is thickest; both show along a wide bar.
TEST_F(BarStylesTest, TheInkLiesOnPaperTintedByThePalette) {
    const RGB c{0.2, 0.5, 0.8};
    SceneSpec spec = specFor(RenderStyle::absInk);
    spec.palette = {c, c, c};
    const auto img = still(spec, {1440, 24}, 3);
    ASSERT_TRUE(img);
    const double white[] = {0.96, 0.94, 0.9}, colour[] = {c.r, c.g, c.b};
    int lightest[3] = {0, 0, 0}, darkest[3] = {255, 255, 255};
    for (int y = 0; y < img->height(); y += 3)
        for (int x = 0; x < img->width(); x += 3) {
            const auto p = img->pixel(x, y);
            const int at[] = {p.r, p.g, p.b};
            for (int k = 0; k < 3; ++k) {
                lightest[k] = std::max(lightest[k], at[k]);
                darkest[k] = std::min(darkest[k], at[k]);
            }
        }
    for (int k = 0; k < 3; ++k) {
        const double paper = 0.3 * colour[k] + 0.7 * white[k];
        const double ink = paper + (0.6 * colour[k] - paper) * 0.85;
        EXPECT_NEAR(lightest[k], 255 * paper, 2) << "channel " << k << ": the paper";
        EXPECT_NEAR(darkest[k], 255 * ink, 2) << "channel " << k << ": the ink";
    }
}

}  // namespace
}  // namespace tessaline::testing
