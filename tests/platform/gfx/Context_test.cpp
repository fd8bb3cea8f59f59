// Graphics state, blend modes, layers, origins and images drawn into contexts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gfx/BitmapContext.h"
#include "tests/platform/gfx/GfxTestSupport.h"

using namespace gfx;
using gfx_test::near;
using gfx_test::rgba;

namespace {

// Each test draws into a small in-memory context and probes single pixels, comparing them with
// values worked out by hand, with a second context drawn another way, or with what is left after
// bad input. The probes read premultiplied colours and count pixel rows from the top, while
// drawing uses points whose y grows upwards unless a test asks for a top-left origin, so a probe's
// row is usually the height minus the point's y. The blend table feeds one parameterised test. The
// later picture tests share a table of drawing ways and a helper that fills a green square
// afterwards, which shows whether the context still draws.
struct BlendCase {
    const char* name;
    BlendMode mode;
    Color below;
    Color above;
    PixelRGBA8 expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

class Blend : public ::testing::TestWithParam<BlendCase> {};

// Fills the whole context with one colour, then a centred square with the other under the tested
// mode. The first fill must come before setBlendMode, so that the backdrop is laid down in the
// default mode.
TEST_P(Blend, ProbeMatchesTheModesFormula) {
    const BlendCase& c = GetParam();
    auto ctx = BitmapContext::makePixels(8, 8);
    ASSERT_TRUE(ctx);
    ctx->setFillColor(c.below);
    ctx->fillRect(ctx->bounds());
    ctx->setBlendMode(c.mode);
    ctx->setFillColor(c.above);
    ctx->fillRect({2, 2, 4, 4});
    EXPECT_TRUE(near(ctx->pixel(4, 4), c.expected, 1)) << c.name;
    // Outside the shape the destination stays as it was, whatever the mode.
    EXPECT_TRUE(near(ctx->pixel(0, 0), PixelRGBA8::fromColor(c.below), 1)) << c.name;
}

// Expected values are premultiplied and rounded to bytes. Screen gives 1 - 0.5 × 0.5 = 0.75, which
// is 191; plus-lighter gives 0.6 + 0.6, capped at 1, and 0.2 + 0.2 = 0.4, which is 102;
// destination-out keeps 1 - 0.75 = 0.25 of the blue, which is 64 in both blue and alpha. Tests are
// named by index because GoogleTest allows no spaces or punctuation in a parameterised test's
// name.
INSTANTIATE_TEST_SUITE_P(
    Modes, Blend,
    ::testing::Values(
        BlendCase{"screen of two 50% greys is 75%", BlendMode::Screen, Color::grey(0.5),
                  Color::grey(0.5), rgba(191, 191, 191)},
        BlendCase{"multiply of two 50% greys is 25%", BlendMode::Multiply, Color::grey(0.5),
                  Color::grey(0.5), rgba(64, 64, 64)},
        BlendCase{"plus-lighter saturates", BlendMode::PlusLighter, Color::rgba(0.6, 0.2, 0.9),
                  Color::rgba(0.6, 0.2, 0.3), rgba(255, 102, 255)},
        BlendCase{"normal at half alpha", BlendMode::Normal, Color::black(),
                  Color::rgba(1, 1, 1, 0.5), rgba(128, 128, 128)},
        BlendCase{"source-in keeps the destination's alpha", BlendMode::SourceIn,
                  Color::rgba(0, 0, 1, 0.5), Color::rgba(1, 0, 0, 1), rgba(128, 0, 0, 128)},
        BlendCase{"source-atop paints over opaque parts only", BlendMode::SourceAtop,
                  Color::rgba(0, 0, 1, 1), Color::rgba(1, 0, 0, 1), rgba(255, 0, 0)},
        BlendCase{"destination-out erases", BlendMode::DestinationOut, Color::rgba(0, 0, 1, 1),
                  Color::rgba(1, 0, 0, 0.75), rgba(0, 0, 64, 64)},
        BlendCase{"copy replaces", BlendMode::Copy, Color::rgba(0, 0, 1, 1),
                  Color::rgba(1, 0, 0, 0.5), rgba(128, 0, 0, 128)}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(Context, TransparencyLayerCompositesAsOnePicture) {
    auto ctx = BitmapContext::makePixels(20, 10);
    ASSERT_TRUE(ctx);
    // The alpha has to be set before the layer begins: it then applies once, to the finished
    // group, while the shapes inside are drawn at full strength.
    ctx->setAlpha(0.5);
    ctx->beginTransparencyLayer();
    ctx->setFillColor(Color::black());
    ctx->fillRect({0, 0, 12, 10});
    ctx->fillRect({8, 0, 12, 10});  // overlaps 8..12
    ctx->endTransparencyLayer();
    // Without a layer the overlap would be 75% opaque; as one picture it is 50% everywhere.
    EXPECT_EQ(ctx->pixel(10, 5).a, 128);
    // If the outer alpha also applied to the shapes inside, a spot covered once would read 0.5 ×
    // 0.5 = 0.25, or 64, instead of 128.
    EXPECT_EQ(ctx->pixel(2, 5).a, 128);
    EXPECT_EQ(ctx->pixel(18, 5).a, 128);
}

TEST(Context, LayerShadowFollowsTheGroupNotEachShape) {
    auto ctx = BitmapContext::makePixels(40, 20);
    ASSERT_TRUE(ctx);
    // An offset of 10 with no blur keeps the shadow's edges sharp: the square covers x 0 to 10 and
    // its shadow exactly 10 to 20.
    ctx->setShadow({{10, 0}, 0, Color::rgba(1, 0, 0, 1)});
    ctx->beginTransparencyLayer();
    ctx->setFillColor(Color::rgba(0, 0, 1, 1));
    ctx->fillRect({0, 0, 10, 20});
    ctx->endTransparencyLayer();
    EXPECT_TRUE(near(ctx->pixel(5, 10), rgba(0, 0, 255), 1));
    EXPECT_TRUE(near(ctx->pixel(15, 10), rgba(255, 0, 0), 1)) << "shadow shifted 10 to the right";
    // Guards against a shadow cast twice. If the rectangle cast its own inside the layer, the
    // group would span 0 to 20 and its shadow would reach 30, colouring this pixel.
    EXPECT_EQ(ctx->pixel(25, 10).a, 0);
}

// Pixel rows count from the top in both contexts; only the drawing coordinates differ. A strip at
// y 0 to 2 therefore lands in rows 8 and 9 with the bottom-left origin and in rows 0 and 1 with
// the top-left one.
TEST(Context, OriginsPutTheSameRectangleAtOppositeEdges) {
    auto up = BitmapContext::make({10, 10}, 1, PixelFormat::RGBA8Premultiplied, Origin::BottomLeft);
    auto down = BitmapContext::make({10, 10}, 1, PixelFormat::RGBA8Premultiplied, Origin::TopLeft);
    ASSERT_TRUE(up && down);
    for (auto* c : {up.get(), down.get()}) {
        c->setFillColor(Color::black());
        c->fillRect({0, 0, 10, 2});
    }
    EXPECT_EQ(up->pixel(5, 9).a, 255);
    EXPECT_EQ(up->pixel(5, 0).a, 0);
    EXPECT_EQ(down->pixel(5, 0).a, 255);
    EXPECT_EQ(down->pixel(5, 9).a, 0);
}

TEST(Context, ImagesComeOutUprightInBothOrigins) {
    // Two rows: red on top, blue below.
    std::vector<std::uint8_t> rgbaBytes = {255, 0, 0, 255, 0, 0, 255, 255};
    ImageRef img = Image::fromRGBA(1, 2, rgbaBytes.data(), 4, AlphaMode::Straight);
    ASSERT_TRUE(img);
    for (Origin o : {Origin::BottomLeft, Origin::TopLeft}) {
        auto ctx = BitmapContext::make({4, 8}, 1, PixelFormat::RGBA8Premultiplied, o);
        ASSERT_TRUE(ctx);
        // With no interpolation each source row becomes a flat band four pixels high, so the
        // colours can be compared with a tolerance of zero.
        ctx->setInterpolation(Interpolation::None);
        ctx->drawImage(*img, ctx->bounds());
        EXPECT_TRUE(near(ctx->pixel(2, 1), rgba(255, 0, 0), 0));
        EXPECT_TRUE(near(ctx->pixel(2, 6), rgba(0, 0, 255), 0));
    }
}

// Enlarges part of a strip with a filter that reads neighbouring source pixels. The red pixels
// just outside the source rectangle must not mix into its left edge.
TEST(Context, DrawImageSourceRectangleDoesNotBleed) {
    std::vector<std::uint8_t> bytes;
    for (int x = 0; x < 4; ++x) {
        const bool red = x < 2;
        bytes.insert(bytes.end(),
                     {std::uint8_t(red ? 255 : 0), 0, std::uint8_t(red ? 0 : 255), 255});
    }
    ImageRef strip = Image::fromRGBA(4, 1, bytes.data(), 16, AlphaMode::Straight);
    auto ctx = BitmapContext::makePixels(20, 4);
    ctx->setInterpolation(Interpolation::High);
    // Two source pixels are stretched to 20, ten each. The probe at x = 0 is the critical one, as
    // it lies nearest the red pixel that was left out.
    ctx->drawImage(*strip, {0, 0, 20, 4}, {2, 0, 2, 1});  // only the blue half
    for (int x : {0, 10, 19}) EXPECT_TRUE(near(ctx->pixel(x, 2), rgba(0, 0, 255), 1)) << x;
}

TEST(Context, ClipSaveRestoreAndAlpha) {
    auto ctx = BitmapContext::makePixels(10, 10);
    ctx->save();
    ctx->clip(Rect{0, 0, 5, 10});
    ctx->setAlpha(0.5);
    // The paint covers whatever the clip lets through, so x 0 to 5 gets half-opaque black and the
    // rest stays clear.
    ctx->paint(Color::black());
    ctx->restore();
    EXPECT_EQ(ctx->pixel(2, 5).a, 128);
    EXPECT_EQ(ctx->pixel(7, 5).a, 0);
    ctx->paint(Color::black());  // alpha and clip restored
    EXPECT_EQ(ctx->pixel(7, 5).a, 255);
}

TEST(Context, EvenOddLeavesAHole) {
    auto ctx = BitmapContext::makePixels(20, 20);
    Path ring;
    ring.addRect({0, 0, 20, 20});
    ring.addRect({5, 5, 10, 10});
    ctx->setFillColor(Color::black());
    // The even-odd fill has to come first, because the second fill paints over the same pixels and
    // would hide the hole. The centre lies inside both rectangles: a count of two is even, hence
    // outside, but it is a winding of two, hence inside for NonZero.
    ctx->fill(ring, FillRule::EvenOdd);
    EXPECT_EQ(ctx->pixel(10, 10).a, 0);
    EXPECT_EQ(ctx->pixel(2, 10).a, 255);
    ctx->fill(ring, FillRule::NonZero);  // both subpaths run the same way: no hole
    EXPECT_EQ(ctx->pixel(10, 10).a, 255);
}

TEST(Context, AntialiasOffGivesHardEdges) {
    auto ctx = BitmapContext::makePixels(10, 10);
    ctx->setAntialias(false);
    ctx->setFillColor(Color::black());
    // A radius of 3.3 makes the outline cut through many pixels, which antialiasing would give
    // partial alpha.
    ctx->fill(Path::circle({5, 5}, 3.3));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const int a = ctx->pixel(x, y).a;
            EXPECT_TRUE(a == 0 || a == 255) << x << "," << y;
        }
}

// The call made last acts on the point first. (10, 0) is doubled to (20, 0), turned to (0, 20) and
// moved to (50, 70). The result is in points: the context's scale of 2 is not part of transform().
TEST(Context, TransformsComposeInUserSpace) {
    auto ctx = BitmapContext::make({100, 100}, 2);
    ctx->translate(50, 50);
    ctx->rotate(std::numbers::pi / 2);
    ctx->scaleBy(2, 2);
    const AffineTransform t = ctx->transform();
    const Point p = t.apply(Point{10, 0});  // x axis rotated onto y, doubled
    EXPECT_NEAR(p.x, 50, 1e-9);
    EXPECT_NEAR(p.y, 70, 1e-9);
    ctx->setFillColor(Color::black());
    // The square maps to x 48 to 52 and y 68 to 72 in points. At scale 2 in a 200-pixel-high
    // context that is columns 96 to 104 and rows 56 to 64 from the top, with the probe in the
    // middle.
    ctx->fillRect({9, -1, 2, 2});  // lands around (50, 70) in points: pixel (100, 60)
    EXPECT_EQ(ctx->pixel(100, 60).a, 255);
}

TEST(Context, GreyContextStartsBlackAndReadsLuminance) {
    auto ctx = BitmapContext::makePixels(4, 4, 1, PixelFormat::Grey8);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->greyBytes()[0], 0);
    ctx->setFillColor(Color::grey(0.5));
    ctx->fillRect({0, 0, 2, 4});
    const auto grey = ctx->greyBytes();
    EXPECT_EQ(grey[0], 128);
    EXPECT_EQ(grey[3], 0);
    ImageRef img = ctx->makeImage();
    // A picture made from a grey context repeats the grey in all three channels and is opaque
    // everywhere, even where nothing was painted.
    EXPECT_TRUE(near(img->pixel(0, 0), rgba(128, 128, 128), 0));
    EXPECT_TRUE(near(img->pixel(3, 0), rgba(0, 0, 0), 0));
}

// Zero, negative, NaN and excessively large sizes, as well as a zero scale, yield a null result
// that callers have to test before drawing.
TEST(Context, InvalidSizesGiveNoContext) {
    EXPECT_FALSE(BitmapContext::make({0, 10}));
    EXPECT_FALSE(BitmapContext::make({10, -1}));
    EXPECT_FALSE(BitmapContext::make({NAN, 10}));
    EXPECT_FALSE(BitmapContext::make({10, 10}, 0));
    EXPECT_FALSE(BitmapContext::make({1e6, 1e6}));
    EXPECT_FALSE(BitmapContext::makePixels(-4, 4));
    auto ok = BitmapContext::make({10.25, 3}, 2);
    ASSERT_TRUE(ok);
    // 10.25 points at scale 2 make 20.5 pixels, and the width comes out as 21 whole pixels.
    EXPECT_EQ(ok->pixelWidth(), 21);
    EXPECT_EQ(ok->pixelHeight(), 6);
}

// Cairo puts a context into a lasting error state when given a negative dash length or dashes that
// are all zero, and then ignores further drawing. Both kinds are tried here, and the stroke that
// follows must still appear as a solid line.
TEST(Context, BadDashIsIgnoredNotFatal) {
    auto ctx = BitmapContext::makePixels(10, 4);
    ctx->setLineDash(0, {-1, 2});
    ctx->setLineDash(0, {0, 0});
    ctx->setStrokeColor(Color::black());
    ctx->setLineWidth(2);
    Path line;
    line.moveTo({0, 2});
    line.lineTo({10, 2});
    ctx->stroke(line);
    // A line of width 2 centred on y = 2 covers y 1 to 3, which is rows 1 and 2 of the four.
    EXPECT_EQ(ctx->pixel(5, 1).a, 255);
}

TEST(Context, MeshGradientCornersTakeTheirColours) {
    auto ctx = BitmapContext::makePixels(40, 40);
    // Points and colours run in parallel, row by row, starting at y = 0. The third pair is
    // therefore the top-left corner on screen, pixel (0, 0).
    const std::vector<Point> pts = {{0, 0}, {40, 0}, {0, 40}, {40, 40}};
    const std::vector<Color> cols = {Color::rgba(1, 0, 0), Color::rgba(0, 1, 0),
                                     Color::rgba(0, 0, 1), Color::rgba(1, 1, 1)};
    ctx->drawMeshGradient(MeshGradient::grid(2, 2, pts, cols));
    // Bottom-left origin: point (0, 0) is the bottom-left pixel.
    EXPECT_TRUE(near(ctx->pixel(0, 39), rgba(255, 0, 0), 12));
    EXPECT_TRUE(near(ctx->pixel(39, 39), rgba(0, 255, 0), 12));
    EXPECT_TRUE(near(ctx->pixel(0, 0), rgba(0, 0, 255), 12));
    EXPECT_TRUE(near(ctx->pixel(39, 0), rgba(255, 255, 255), 12));
    // The centre is the mean of the four corners: each channel is 1 in two of them and 0 in the
    // other two, giving 0.5. The tolerance allows for probes sitting half a pixel away from the
    // exact points.
    EXPECT_TRUE(near(ctx->pixel(20, 20), rgba(128, 128, 128), 12));
}

TEST(Context, ClearRectIgnoresBlendAndAlpha) {
    auto ctx = BitmapContext::makePixels(10, 10);
    ctx->paint(Color::black());
    // Were this alpha honoured, clearing would take away only a tenth of the black instead of
    // leaving the left half fully transparent.
    ctx->setAlpha(0.1);
    ctx->setBlendMode(BlendMode::Multiply);
    ctx->clearRect({0, 0, 5, 10});
    EXPECT_EQ(ctx->pixel(2, 5).a, 0);
    EXPECT_EQ(ctx->pixel(7, 5).a, 255);
}

TEST(Context, ReducedDetailMeshMatchesTheFullOne) {
    // A bar-shaped mesh with wandering inner points, drawn exactly and at a quarter resolution.
    const double w = 300, h = 24;
    std::vector<Point> pts;
    std::vector<Color> cols;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const bool inner = r == 1 && (c == 1 || c == 2);
            // Columns stand at x 0, 100, 200 and 300, rows at y 0, 12 and 24. Only the two inner
            // points move, to (120, 16) and (220, 16), so the outline stays a plain rectangle and
            // the corner checks below remain valid.
            pts.push_back({w * c / 3 + (inner ? 20 : 0), h * r / 2 + (inner ? 4 : 0)});
            cols.push_back(
                Color::hex(c % 2 ? 0x6692e0 : 0xffc3ca).mix(Color::hex(0x4dbfcd), r / 2.0));
        }
    const MeshGradient mesh = MeshGradient::grid(4, 3, pts, cols);
    auto exact = BitmapContext::make({w, h}, 2);
    auto rough = BitmapContext::make({w, h}, 2);
    exact->drawMeshGradient(mesh);
    rough->drawMeshGradient(mesh, 0.25);
    // Cairo's own mesh rasteriser is approximate too; the two agree closely almost everywhere.
    int worst = 0, close = 0, total = 0;
    for (int y = 0; y < exact->pixelHeight(); ++y)
        for (int x = 0; x < exact->pixelWidth(); ++x) {
            const PixelRGBA8 a = exact->pixel(x, y), b = rough->pixel(x, y);
            // A pixel counts by its worst channel, alpha included, so an error in one channel
            // cannot be averaged away by the others.
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                                    std::abs(a.a - b.a)});
            worst = std::max(worst, d);
            close += d <= 6 ? 1 : 0;
            ++total;
        }
    EXPECT_LE(worst, 16);
    // Two limits work together: no pixel may be off by more than 16, and over 90% of the 600 × 48
    // pixels must be within 6. The first catches a local break, the second a slight shift over the
    // whole area.
    EXPECT_GT(close, total * 90 / 100);
    EXPECT_EQ(rough->pixel(0, 0).a, 255) << "the reduced field still reaches the edges";
    EXPECT_EQ(rough->pixel(rough->pixelWidth() - 1, rough->pixelHeight() - 1).a, 255);
}

// Feeds NaN and infinity to the transform, line and path calls. In Cairo an invalid matrix is a
// lasting error, so such values have to be dropped before they reach it.
TEST(Context, NonFiniteInputLeavesTheContextUsable) {
    auto ctx = BitmapContext::makePixels(10, 10);
    ctx->translate(NAN, 1);
    ctx->scaleBy(INFINITY, 1);
    ctx->rotate(NAN);
    ctx->concat({NAN, 0, 0, 1, 0, 0});
    ctx->setLineWidth(NAN);
    ctx->setLineDash(NAN, {2, 2});
    Path bad;
    bad.moveTo({0, 0});
    bad.lineTo({NAN, 5});
    bad.lineTo({5, 5});
    ctx->setFillColor(Color::black());
    ctx->fill(bad);
    ctx->stroke(bad);
    ctx->clip(bad);  // an empty clip: nothing drawn until restored
    ctx->fillRect({0, 0, 10, 10});
    EXPECT_EQ(ctx->pixel(5, 5).a, 0);
    // The empty clip hides everything in the first context, so a second one is needed to show that
    // drawing goes on after a bad transform. It sets no fill colour and relies on the default
    // being opaque.
    auto fresh = BitmapContext::makePixels(10, 10);
    fresh->translate(NAN, 1);
    fresh->fillRect({0, 0, 10, 10});
    EXPECT_EQ(fresh->pixel(5, 5).a, 255) << "the bad transform was ignored";
}

// A layer acts as a barrier in the stack of saved states: restore() inside it cannot undo what was
// set outside, and ending it drops the states still open inside.
TEST(Context, UnbalancedSavesAndRestoresAroundLayers) {
    auto ctx = BitmapContext::makePixels(10, 10);
    ctx->restore();  // nothing saved: ignored
    ctx->setAlpha(0.5);
    ctx->beginTransparencyLayer();
    ctx->restore();  // may not cross the layer
    ctx->save();
    ctx->clip(Rect{0, 0, 5, 10});
    ctx->setFillColor(Color::black());
    ctx->fillRect({0, 0, 10, 10});
    ctx->endTransparencyLayer();  // closes the open save as well
    EXPECT_EQ(ctx->pixel(2, 5).a, 128);
    EXPECT_EQ(ctx->pixel(7, 5).a, 0);
    ctx->paint(Color::black());  // the clip from inside the layer is gone
    // Half opaque proves two things at once: the clip to x 0 to 5 no longer applies, and the alpha
    // of 0.5 set before the layer is in force again.
    EXPECT_EQ(ctx->pixel(7, 5).a, 128);
}

// A picture drawn off the pixel grid, shrunk or turned covers each edge pixel as much as a
// rectangle filled in its place does: no lost or doubled half pixels along the sides, the
// inside fully opaque, nothing outside.
TEST(Context, APictureOffThePixelGridCoversItsEdgesAsAFilledRectangle) {
    struct Case {
        const char* name;
        Rect rect;  // where the 8 × 8 picture goes
        double turn;
        double alpha;
        // Largest alpha difference allowed in any pixel, in steps of 255. The turned case gets
        // more room because its slanted edges are approximated differently by the two ways of
        // drawing.
        int tolerance;
    };
    const Case cases[] = {
        {"moved by a fraction of a pixel", {3.5, 4.25, 8, 8}, 0, 1, 2},
        {"moved by a fraction, half faded", {3.5, 4.25, 8, 8}, 0, 0.5, 2},
        {"shrunk to half, off the grid", {7.3, 7.6, 4, 4}, 0, 1, 3},
        {"turned a little", {4.5, 4.5, 8, 8}, 0.3, 1, 16},
    };
    ImageRef white = Image::filled(8, 8, Color::white());
    ASSERT_TRUE(white);
    for (const Case& c : cases) {
        auto drawn = BitmapContext::makePixels(20, 20);
        auto filled = BitmapContext::makePixels(20, 20);
        ASSERT_TRUE(drawn && filled);
        for (BitmapContext* ctx : {drawn.get(), filled.get()}) {
            // The three calls turn the drawing about the centre (10, 10) instead of the origin,
            // which keeps the turned picture inside the context.
            ctx->translate(10, 10);
            ctx->rotate(c.turn);
            ctx->translate(-10, -10);
            ctx->setAlpha(c.alpha);
        }
        drawn->setInterpolation(Interpolation::Medium);
        // For the first case x runs from 3.5 to 11.5, so columns 3 and 11 are half covered and
        // should come out near alpha 128 along the sides, as they do for the filled rectangle.
        drawn->drawImage(*white, c.rect);
        filled->setFillColor(Color::white());
        filled->fillRect(c.rect);
        int worst = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                worst = std::max(worst, std::abs(drawn->pixel(x, y).a - filled->pixel(x, y).a));
        EXPECT_LE(worst, c.tolerance) << c.name;
        // Premultiplied white has the same value in all four channels: at alpha 0.5 it is 127.5,
        // rounded to 128.
        const int inside = static_cast<int>(std::lround(255 * c.alpha));  // premultiplied
        EXPECT_TRUE(near(drawn->pixel(10, 10), rgba(inside, inside, inside, inside), 1)) << c.name;
        EXPECT_EQ(drawn->pixel(0, 0).a, 0) << c.name;
    }
}

// Another context drawn straight from its pixels lands exactly as a picture copied from it: on
// the grid, off it and faded, shrunk, and a context drawn into itself or from a grey one (both
// copied first).
TEST(Context, AContextDrawnFromItsPixelsMatchesItsPictureDrawn) {
    struct Case {
        const char* name;
        Rect rect;
        double alpha;
        PixelFormat format;
        // When set, the destination is its own source: its 20 × 16 pixels are shrunk into the
        // rectangle while it is being drawn on.
        bool itself;
    };
    const Case cases[] = {
        {"on the grid", {2, 3, 12, 10}, 1, PixelFormat::RGBA8Premultiplied, false},
        {"off the grid, half faded", {2.5, 3.25, 12, 10}, 0.5, PixelFormat::RGBA8Premultiplied, false},
        {"shrunk", {1.3, 2.6, 7, 5}, 1, PixelFormat::RGBA8Premultiplied, false},
        {"grey source", {2.5, 3, 12, 10}, 1, PixelFormat::Grey8, false},
        {"into itself", {4.5, 2.25, 12, 10}, 0.8, PixelFormat::RGBA8Premultiplied, true},
    };
    for (const Case& c : cases) {
        auto source = BitmapContext::makePixels(12, 10, 1, c.format);
        ASSERT_TRUE(source) << c.name;
        // The source mixes clear, translucent and opaque areas, so that errors in alpha handling
        // show as well as errors in position.
        source->setFillColor(Color::rgba(0.9, 0.2, 0.1, 0.7));
        source->fillEllipse({1, 1, 10, 8});
        source->setFillColor(Color::rgba(0.1, 0.5, 1, 1));
        source->fillRect({6, 0, 3, 10});
        auto direct = BitmapContext::makePixels(20, 16);
        auto copied = BitmapContext::makePixels(20, 16);
        // Receives only the backdrop and never the picture. It is the reference for telling
        // whether the drawing changed anything.
        auto under = BitmapContext::makePixels(20, 16);
        ASSERT_TRUE(direct && copied && under) << c.name;
        for (BitmapContext* ctx : {direct.get(), copied.get(), under.get()}) {
            ctx->setFillColor(Color::rgba(0.2, 0.8, 0.3, 0.5));
            ctx->fillRect({0, 0, 9, 16});
            // Set after the backdrop, so that it fades the picture alone.
            ctx->setAlpha(c.alpha);
        }
        // For the self-drawing case the picture has to be taken before anything is drawn over the
        // backdrop. At this point `copied` and `direct` hold the same pixels, so either would
        // serve.
        ImageRef picture = c.itself ? copied->makeImage() : source->makeImage();
        ASSERT_TRUE(picture) << c.name;
        direct->drawBitmap(c.itself ? *direct : *source, c.rect);
        copied->drawImage(*picture, c.rect);
        int differing = 0, drawn = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 20; ++x) {
                differing += near(direct->pixel(x, y), copied->pixel(x, y), 0) ? 0 : 1;
                drawn += near(direct->pixel(x, y), under->pixel(x, y), 0) ? 0 : 1;
            }
        }
        EXPECT_EQ(differing, 0) << c.name;
        // Two contexts left untouched would match perfectly. Requiring more than 20 changed pixels
        // rules out that empty success.
        EXPECT_GT(drawn, 20) << c.name;
    }
}

// The ways a picture is put down: drawn, drawn straight from the pixels of a context holding it
// (none when no context can hold it), and used as a mask for the fill colour (red).
struct PictureDrawing {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*draw)(BitmapContext& ctx, const Image& picture, const Rect& rect);
};
const PictureDrawing kPictureDrawings[] = {
    {"drawn", [](BitmapContext& ctx, const Image& picture,
                 const Rect& rect) { ctx.drawImage(picture, rect); }},
    {"drawn from a context",
     [](BitmapContext& ctx, const Image& picture, const Rect& rect) {
         auto source = BitmapContext::makePixels(picture.width(), picture.height());
         if (!source) return;
         // The helper context has one unit per picture pixel, so this copy is made at natural size
         // and any shrinking is left to drawBitmap.
         source->drawImage(picture, source->bounds());
         ctx.drawBitmap(*source, rect);
     }},
    {"used as a mask",
     [](BitmapContext& ctx, const Image& picture, const Rect& rect) {
         ctx.setFillColor(Color::rgba(1, 0, 0));
         ctx.fillMask(picture, rect);
     }},
};

// Puts `picture` down over `rect` one way, then fills the 3 × 3 points at (6, 6) green: the
// pixel (7, 2) of the 10 × 10 context shows whether that was drawn.
std::unique_ptr<BitmapContext> drawnThenFilled(const PictureDrawing& way, const Image& picture,
                                               const Rect& rect, double turn = 0) {
    auto ctx = BitmapContext::makePixels(10, 10);
    if (!ctx) return nullptr;
    // The save and restore confine the turn to the picture. Without them the green square would be
    // turned too and could miss the probed pixel.
    ctx->save();
    ctx->rotate(turn);
    way.draw(*ctx, picture, rect);
    ctx->restore();
    ctx->setFillColor(Color::rgba(0, 1, 0));
    // Points 6 to 9 upwards are rows 1 to 3 from the top, clear of the rectangles passed by the
    // tests below.
    ctx->fillRect({6, 6, 3, 3});
    return ctx;
}

// A picture squeezed to a sliver of a pixel (a nine-part picture's middle left a rounding
// error wide) shows nothing, and the context goes on drawing what comes after it.
TEST(Context, APictureSqueezedBelowAPixelLeavesTheContextDrawing) {
    struct Case {
        const char* name;
        Rect rect;
        double turn;
    };
    const Case cases[] = {
        {"a rounding error wide, off the pixel grid", {3.3, 1.1, 2.2e-16, 4}, 0},
        {"a rounding error wide, on the pixel grid", {3, 1, 3.6e-15, 4}, 0},
        {"a rounding error high", {1.3, 2.1, 4, 3.6e-15}, 0},
        {"a ten-thousandth of a pixel wide", {3.3, 1.1, 1e-4, 4}, 0},
        {"a millionth of a pixel wide and turned", {3.3, 1.1, 1e-6, 4}, 0.3},
    };
    // At 30 pixels wide, a target of 1e-4 means a scale of about 3.3e-6. Its inverse, 300000, is
    // beyond the range of the 16.16 fixed-point matrix that Cairo's sampler uses.
    const ImageRef picture = Image::filled(30, 30, Color::rgba(1, 0, 0));
    ASSERT_TRUE(picture);
    for (const PictureDrawing& way : kPictureDrawings) {
        for (const Case& c : cases) {
            auto ctx = drawnThenFilled(way, *picture, c.rect, c.turn);
            ASSERT_TRUE(ctx);
            EXPECT_TRUE(near(ctx->pixel(7, 2), rgba(0, 255, 0), 0))
                << way.name << ", " << c.name << ": what comes after it is drawn";
            int shown = 0;
            // Only red is searched, as the green square that is drawn afterwards has none. The
            // largest value over the whole context is kept, so a stray mark anywhere would be
            // found.
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) shown = std::max<int>(shown, ctx->pixel(x, y).r);
            EXPECT_LE(shown, 1) << way.name << ", " << c.name << ": the sliver shows nothing";
        }
    }
}

// A picture shrunk further than the sampler reaches in one go (30000 pixels drawn 0.8 pixels
// long) still covers its part of the pixel in its colour; one longer than Cairo takes at all is
// left out. Either way the context goes on drawing.
TEST(Context, APictureShrunkFurtherThanTheSamplerReachesStillShows) {
    struct Case {
        const char* name;
        int width, height;
        Rect rect;
        int probeX, probeY;
        PixelRGBA8 expected;
    };
    // The row covers x 4.1 to 4.9, that is 0.8 of column 4, and 0.8 × 255 = 204 in both red and
    // alpha. The column does the same in y, which is row 5 from the top. Shrinking 30000 pixels to
    // 0.8 means 37500 source pixels per pixel, past the 32767 that 16.16 fixed point can hold;
    // 40000 exceeds Cairo's limit on image size itself.
    const Case cases[] = {
        {"a long row", 30000, 2, {4.1, 2, 0.8, 3}, 4, 6, rgba(204, 0, 0, 204)},
        {"a tall column", 2, 30000, {1, 4.1, 3, 0.8}, 2, 5, rgba(204, 0, 0, 204)},
        {"a row longer than Cairo takes", 40000, 2, {4.1, 2, 0.8, 3}, 4, 6, rgba(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        const ImageRef picture = Image::filled(c.width, c.height, Color::rgba(1, 0, 0));
        ASSERT_TRUE(picture) << c.name;
        for (const PictureDrawing& way : kPictureDrawings) {
            auto ctx = drawnThenFilled(way, *picture, c.rect);
            ASSERT_TRUE(ctx);
            // All three ways must give the same result, since an opaque red picture and a red fill
            // through an opaque mask cover the pixel equally.
            EXPECT_TRUE(near(ctx->pixel(c.probeX, c.probeY), c.expected, 8))
                << way.name << ", " << c.name;
            EXPECT_TRUE(near(ctx->pixel(7, 2), rgba(0, 255, 0), 0))
                << way.name << ", " << c.name << ": what comes after it is drawn";
        }
    }
}

}  // namespace
