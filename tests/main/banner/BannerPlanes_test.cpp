// The seven style recipes: which planes each style makes (images, masked gradients), where they
// lie, the colours they draw in on dark and light bars, the gradients behind the masks, the
// halo of the glowing styles, the neon backing shade, and the layers that show planes whole.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "main/banner/BannerPlanes.h"
#include "main/banner/BannerText.h"
#include "platform/layers/GradientLayer.h"
#include "tests/main/banner/BannerFixture.h"

namespace tessaline::testing {
namespace {

using namespace BannerArt;
using gfx::Color;

// Builds the input for one fixed text, passes it to styleArt and checks the planes, the halo and
// the backing that come back for the seven styles. The text is rendered once in white; that image
// is the mask of the gradient styles and sets the size the image planes must have. A plane is
// either a finished image, whose pixels the tests read, or a mask with a function that makes
// gradient layers for a given rectangle, which the tests call and search by name. planeLayers
// turns planes into layers, and its results are checked for animation, contents, mask and scaling.
constexpr double kPlanesScale = 2;
constexpr double kSize = 16;
const std::string kText = "Hi Iris";

// The input the banner layer would give for the test text in DejaVu Sans Bold at 16 pt.
StyleInput inputFor(BannerStyle style, bool lightBar = false, bool alt = false) {
    const bool pixel = style == BannerStyle::pixel;
    // Pixel art is drawn small, at 8 pt and one pixel per point, and shown twice as large; the
    // other styles are drawn at two pixels per point and shown as they are. An image 100 pixels
    // wide is thus 100 / 1 * 2 = 200 points wide in pixel style and 100 / 2 * 1 = 50 in the
    // others.
    const double m = pixel ? 2 : 1;
    const double r = pixel ? 1 : kPlanesScale;
    const text::Font font = dejaVu(pixel ? 8 : kSize, true);
    auto art = render(kText, font, r,
                      {.fill = Color::white(), .pad = padFor(style), .antialias = !pixel});
    EXPECT_TRUE(art);
    // artBottom -7 puts the art's lower edge 7 points below the bar, so the bar begins at y = 7 in
    // the art's own coordinates. The test of the neon backing expects just that.
    return {.style = style,
            .text = kText,
            .font = font,
            .scale = kPlanesScale,
            .art = art,
            .artSize = {art->width() / r * m, art->height() / r * m},
            .magnification = m,
            .lightBar = lightBar,
            .altNeon = alt,
            .barHeight = 24,
            .artBottom = -7};
}

std::string kinds(const StyleArt& art) {
    std::string out;
    for (const Plane& p : art.planes) out += std::holds_alternative<ImagePlane>(p) ? "I" : "M";
    return out;
}

TEST(BannerPlanes, EachStyleMakesItsPlanes) {
    struct Row {
        BannerStyle style;
        const char* planes;
        bool halo;
        bool backingOnDark;
    };
    const Row rows[] = {
        {BannerStyle::neon, "II", true, true},     {BannerStyle::rainbow, "IM", false, false},
        {BannerStyle::chrome, "IM", false, false}, {BannerStyle::retro, "IM", false, false},
        {BannerStyle::meme, "I", false, false},    {BannerStyle::pixel, "II", false, false},
        {BannerStyle::hand, "I", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.style.id()));
        const StyleInput dark = inputFor(row.style);
        const StyleArt art = styleArt(dark);
        EXPECT_EQ(kinds(art), row.planes);
        // The halo is a function that may be unset; the cast asks only whether there is one and
        // does not call it.
        EXPECT_EQ(static_cast<bool>(art.halo), row.halo);
        EXPECT_EQ(art.backing != nullptr, row.backingOnDark);
        EXPECT_EQ(styleArt(inputFor(row.style, true)).backing, nullptr) << "never on a light bar";
        for (const Plane& p : art.planes) {
            if (const auto* masked = std::get_if<MaskedPlane>(&p)) {
                // Compares pointers: the plane must share the input's image, not hold a copy of
                // it.
                EXPECT_EQ(masked->mask, dark.art) << "the art is the mask";
                continue;
            }
            // Images have the art's pixel density, so they can be cut along the owner grid.
            const auto& image = std::get<ImagePlane>(p);
            // Turns pixels back into points with the same density and magnification that inputFor
            // used for artSize.
            EXPECT_NEAR(image.image->width() * dark.magnification /
                            (row.style == BannerStyle::pixel ? 1 : kPlanesScale),
                        dark.artSize.width, 1e-9);
            EXPECT_EQ(image.frame.size, dark.artSize);
        }
    }
}

// The unit is the font size over a divisor of the style, at most 1.2. For chrome, 15 / 16.8 is
// about 0.89 and stays as it is, while 40 / 16.8 is about 2.38 and is cut to 1.2.
TEST(BannerPlanes, SizeUnitPerStyleIsCappedAtOnePointTwo) {
    struct Row {
        BannerStyle style;
        double d;
    };
    const Row rows[] = {{BannerStyle::neon, 19.8},   {BannerStyle::meme, 19.8},
                        {BannerStyle::rainbow, 18.6}, {BannerStyle::hand, 19.5},
                        {BannerStyle::chrome, 16.8}, {BannerStyle::retro, 16.8},
                        {BannerStyle::pixel, 16.8}};
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(sizeUnit(row.style, 15), 15 / row.d) << row.style.id();
        EXPECT_DOUBLE_EQ(sizeUnit(row.style, 40), 1.2) << row.style.id();
    }
    EXPECT_EQ(padFor(BannerStyle::neon), 12);
    EXPECT_EQ(padFor(BannerStyle::hand), 8);
}

// Retro's shadow and pixel's shadow are the only planes drawn offset.
TEST(BannerPlanes, ShadowsAreOffsetDownTheRight) {
    const StyleArt retro = styleArt(inputFor(BannerStyle::retro));
    // At 16 pt the unit is 16 / 16.8, about 0.95; three times that rounds to 3, and half of it is
    // 1.5 points. Rounding before halving keeps the offset on whole device pixels at scale 2.
    const double s = std::round(3 * sizeUnit(BannerStyle::retro, kSize)) * 0.5;
    EXPECT_EQ(planeFrame(retro.planes[0]).origin, (gfx::Point{s, -s}));
    EXPECT_EQ(planeFrame(retro.planes[1]).origin, (gfx::Point{0, 0}));
    const StyleArt pixel = styleArt(inputFor(BannerStyle::pixel));
    // The offset equals the magnification of 2, so the shadow lies exactly on the grid of the
    // blocks.
    EXPECT_EQ(planeFrame(pixel.planes[0]).origin, (gfx::Point{2, -2})) << "one block";
    EXPECT_EQ(planeFrame(pixel.planes[1]).origin, (gfx::Point{0, 0}));
    for (BannerStyle style : {BannerStyle::neon, BannerStyle::chrome, BannerStyle::meme})
        for (const Plane& p : styleArt(inputFor(style)).planes)
            EXPECT_EQ(planeFrame(p).origin, (gfx::Point{0, 0})) << style.id();
}

// The colour in the middle of the first I's stem of an image plane.
Color stemColour(const StyleInput& in, const ImagePlane& plane) {
    // The glyphs are laid out again with the padding that inputFor rendered with; any other
    // padding would make the sample miss the stem.
    const double pad = padFor(in.style);
    const double r = in.style == BannerStyle::pixel ? 1 : kPlanesScale;
    const auto glyphs = rawGlyphs(kText, in.font, {pad, attributed(kText, in.font).descent() + pad},
                                  1, 0);
    const gfx::Rect i = glyphs[2].ink;  // H, i, I
    const int x = static_cast<int>(i.midX() * r);
    // Ink is measured with y up, image rows count from the top. In an image 60 pixels high at two
    // pixels per point, a middle at y = 12 is row 60 - 1 - 24 = 35.
    const int y = plane.image->height() - 1 - static_cast<int>(i.midY() * r);
    return plane.image->color(x, y);
}

TEST(BannerPlanes, ImagePlanesDrawInTheStylesColours) {
    struct Row {
        BannerStyle style;
        bool light;
        bool alt;
        // Index from the lowest plane up, so for retro and pixel 0 is the shadow.
        std::size_t plane;
        Color colour;
    };
    const Row rows[] = {
        {BannerStyle::neon, false, false, 1, Color::rgba(1, 0.9, 0.97)},
        {BannerStyle::neon, false, false, 0, Color::rgba(1, 0.32, 0.82)},
        {BannerStyle::neon, false, true, 1, Color::rgba(0.88, 0.99, 1)},
        {BannerStyle::neon, true, false, 1, Color::rgba(0.55, 0.04, 0.42)},
        {BannerStyle::neon, true, true, 0, Color::rgba(0.04, 0.44, 0.66)},
        {BannerStyle::retro, false, false, 0, Color::rgba(0.25, 0.1, 0.05, 0.95)},
        {BannerStyle::meme, false, false, 0, Color::white()},
        {BannerStyle::pixel, false, false, 1, Color::rgba(1, 0.95, 0.75)},
        {BannerStyle::pixel, true, false, 1, Color::rgba(0.17, 0.13, 0.32)},
        {BannerStyle::pixel, true, false, 0, Color::rgba(0.98, 0.58, 0.22, 0.9)},
        {BannerStyle::hand, false, false, 0, Color::white()},
        {BannerStyle::hand, true, false, 0, Color::rgba(0.1, 0.11, 0.18)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.style.id()) + (row.light ? " light" : " dark") +
                     (row.alt ? " alt" : "") + " plane " + std::to_string(row.plane));
        const StyleInput in = inputFor(row.style, row.light, row.alt);
        const StyleArt art = styleArt(in);
        const Color c = stemColour(in, std::get<ImagePlane>(art.planes[row.plane]));
        // 0.02 is about five steps of an 8-bit channel, enough for rounding but far less than the
        // difference between the dark and light colours.
        EXPECT_NEAR(c.r, row.colour.r, 0.02);
        EXPECT_NEAR(c.g, row.colour.g, 0.02);
        EXPECT_NEAR(c.b, row.colour.b, 0.02);
        EXPECT_NEAR(c.a, row.colour.a, 0.02);
    }
}

TEST(BannerPlanes, NeonPlanesCarryTheSignAnimation) {
    StyleInput in = inputFor(BannerStyle::neon);
    auto sign = std::make_shared<layers::BasicAnimation>("opacity");
    in.signAnimation = sign;
    const StyleArt art = styleArt(in);
    // Both planes must hold the very same animation object, so that they flicker together.
    for (const Plane& p : art.planes) EXPECT_EQ(std::get<ImagePlane>(p).anim, sign);
    const auto layers = planeLayers(art.planes, kPlanesScale, false);
    // planeLayers attaches a plane's animation under the key "life".
    for (const auto& layer : layers) EXPECT_NE(layer->animation("life"), nullptr);
    // Without one (reduced motion) the planes stand still.
    for (const Plane& p : styleArt(inputFor(BannerStyle::neon)).planes)
        EXPECT_EQ(std::get<ImagePlane>(p).anim, nullptr);
}

// Returns null both when no layer has the name and when the one that has it is no gradient, so
// callers assert on the result before they use it.
std::shared_ptr<layers::GradientLayer> gradientIn(const std::vector<layers::LayerRef>& layers,
                                                  const std::string& name) {
    for (const auto& layer : layers)
        if (layer->name() == name) return std::dynamic_pointer_cast<layers::GradientLayer>(layer);
    return nullptr;
}

// Gradients are placed for the piece of the plane they fill, so they run on across letters.
TEST(BannerPlanes, RainbowRunsTwoHueCyclesOverThreeArtWidths) {
    const StyleInput in = inputFor(BannerStyle::rainbow);
    const StyleArt art = styleArt(in);
    const auto& masked = std::get<MaskedPlane>(art.planes[1]);
    // The rectangle is a piece of the plane in art coordinates, such as the part that one letter
    // shows.
    const auto layers = masked.content({10, 2, 20, 5});
    ASSERT_EQ(layers.size(), 1u);
    const auto rainbow = gradientIn(layers, "rainbow");
    ASSERT_TRUE(rainbow);
    // The frame is the whole gradient seen from the piece's corner: a piece at (10, 2) puts it at
    // (-10, -2). Each piece thus shows its own part of one common gradient.
    EXPECT_EQ(rainbow->frame(), gfx::Rect(-10, -2, 3 * in.artSize.width, in.artSize.height));
    // Two cycles of eight steps plus a closing stop make 17 colours, so red comes back at 0, 8 and
    // 16. Over three art widths, one cycle spans one and a half.
    ASSERT_EQ(rainbow->colors().size(), 17u);
    for (std::size_t i : {0u, 8u, 16u}) {
        EXPECT_NEAR(rainbow->colors()[i].r, 1, 1e-9) << "red at " << i;
        EXPECT_NEAR(rainbow->colors()[i].g, 0.22, 1e-9);
    }
    EXPECT_EQ(rainbow->colors()[1], rainbow->colors()[9]) << "the second cycle repeats the first";
    EXPECT_EQ(rainbow->startPoint(), (gfx::Point{0, 0.5}));
    EXPECT_EQ(rainbow->endPoint(), (gfx::Point{1, 0.5}));
}

TEST(BannerPlanes, ChromeBandsFollowTheLettersAndASheenWaitsBesideThem) {
    for (bool light : {false, true}) {
        const StyleInput in = inputFor(BannerStyle::chrome, light);
        const StyleArt art = styleArt(in);
    const auto& masked = std::get<MaskedPlane>(art.planes[1]);
        const auto layers = masked.content({0, 0, in.artSize.width, in.artSize.height});
        const auto metal = gradientIn(layers, "chrome");
        const auto sheen = gradientIn(layers, "sheen");
        ASSERT_TRUE(metal && sheen);
        ASSERT_EQ(layers.back(), sheen) << "the sheen lies above the metal";
        const auto& at = metal->locations();
        ASSERT_EQ(at.size(), 6u);
        ASSERT_EQ(metal->colors().size(), 6u);
        // Gradient stops have to rise from one to the next, and a font with unusual metrics could
        // otherwise make two bands meet or cross.
        for (std::size_t i = 1; i < at.size(); ++i) EXPECT_GT(at[i], at[i - 1]);
        EXPECT_GT(at.front(), 0);
        EXPECT_LT(at.back(), 1);
        // The darkest band sits at the middle of the x-height, just under the bright top.
        const double base = attributed(kText, in.font).descent() + 8;
        const double x = in.font.metrics().xHeight;
        // Stops count from the top while the baseline is measured from the bottom, hence the
        // subtraction. With art 40 high, a baseline at 12 and an x-height of 9, the band lies at
        // (40 - 12 - 4.23) / 40, about 0.59.
        EXPECT_NEAR(at[2], (in.artSize.height - base - 0.47 * x) / in.artSize.height, 1e-9);
        EXPECT_EQ(metal->colors().front(), light ? Color::rgba(0.8, 0.84, 0.91) : Color::white());
        // Starting at -0.5 widths and 0.35 wide, the sheen ends at -0.15, wholly to the left of
        // the letters while it waits.
        EXPECT_EQ(sheen->frame(),
                  gfx::Rect(-0.5 * in.artSize.width, 0, 0.35 * in.artSize.width, in.artSize.height));
        EXPECT_EQ(sheen->colors()[1], Color::grey(1, 0.9));
    }
}

TEST(BannerPlanes, RetroHasThreeFlatBands) {
    const StyleInput in = inputFor(BannerStyle::retro);
    const StyleArt art = styleArt(in);
    const auto layers = std::get<MaskedPlane>(art.planes[1]).content({5, 0, 9, 9});
    const auto bands = gradientIn(layers, "retro");
    ASSERT_TRUE(bands);
    // Each band has the same colour at both its ends, so it is flat; the blends between bands take
    // only 2 percent of the height, from 0.4 to 0.42 and from 0.66 to 0.68.
    EXPECT_EQ(bands->locations(), (std::vector<double>{0, 0.4, 0.42, 0.66, 0.68, 1}));
    EXPECT_EQ(bands->colors()[0], bands->colors()[1]);
    EXPECT_EQ(bands->colors()[2], bands->colors()[3]);
    EXPECT_EQ(bands->colors()[4], bands->colors()[5]);
    EXPECT_EQ(bands->frame().origin, (gfx::Point{-5, 0}));
}

TEST(BannerPlanes, NeonBackingShadesTheBarBehindTheSign) {
    const StyleInput in = inputFor(BannerStyle::neon);
    const StyleArt art = styleArt(in);
    ASSERT_TRUE(art.backing);
    EXPECT_EQ(art.backing->frame(), gfx::Rect(0, 7, in.artSize.width, 24)) << "the bar's height";
    EXPECT_EQ(art.backing->zPosition(), -1);
    // The pool below is larger than the bar on every side, so without clipping it would darken the
    // screen outside the bar.
    EXPECT_TRUE(art.backing->masksToBounds());
    ASSERT_EQ(art.backing->sublayers().size(), 1u);
    const auto pool =
        std::dynamic_pointer_cast<layers::GradientLayer>(art.backing->sublayers().front());
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->kind(), layers::GradientKind::Radial);
    // The frame is relative to the backing, which itself starts at y = 7; -7 brings the pool back
    // to the art's lower edge. It also reaches 6 points past the art on the left and right.
    EXPECT_EQ(pool->frame(), gfx::Rect(-6, -7, in.artSize.width + 12, in.artSize.height));
    EXPECT_EQ(pool->colors().front(), Color::rgba(0, 0, 0, 0.25));
    EXPECT_EQ(pool->colors().back().a, 0);
}

TEST(BannerPlanes, HaloRerendersTheGlowingPlanesWhileTheBannerLives) {
    // The halo's function must not keep its owner alive: after the reset at the end it has to
    // return nothing, although the inputs and the art still exist.
    auto banner = std::make_shared<int>(0);
    StyleInput neon = inputFor(BannerStyle::neon);
    neon.owner = banner;
    const StyleArt art = styleArt(neon);
    const auto images = art.halo({});
    ASSERT_EQ(images.size(), 2u);
    const auto& tube = std::get<ImagePlane>(art.planes[0]).image;
    EXPECT_EQ(images[0]->rgbaBytes(), tube->rgbaBytes()) << "all letters: the plane itself";
    // Restricting the halo to letter 0 renders the same plane with fewer inked pixels.
    EXPECT_LT(inkedPixels(*art.halo({.only = 0})[0]), inkedPixels(*images[0]));

    StyleInput hand = inputFor(BannerStyle::hand);
    hand.owner = banner;
    // Leaving out a letter changes what is drawn, not how many images come back: hand has one
    // plane and still gives one.
    EXPECT_EQ(styleArt(hand).halo({.skip = 1}).size(), 1u);

    banner.reset();
    EXPECT_TRUE(art.halo({}).empty()) << "the banner is gone";
}

TEST(BannerPlanes, PlaneLayersShowThePlanesWhole) {
    const StyleInput chrome = inputFor(BannerStyle::chrome);
    const StyleArt art = styleArt(chrome);
    const auto shown = planeLayers(art.planes, kPlanesScale, false);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->contents(), std::get<ImagePlane>(art.planes[0]).image);
    EXPECT_EQ(shown[0]->contentsScale(), kPlanesScale);
    EXPECT_EQ(shown[0]->frame(), planeFrame(art.planes[0]));
    ASSERT_TRUE(shown[1]->mask());
    EXPECT_EQ(shown[1]->mask()->contents(), chrome.art);
    // A mask is placed in the coordinates of the layer it masks, so it starts at zero.
    EXPECT_EQ(shown[1]->mask()->frame(), gfx::Rect({0, 0}, chrome.artSize));
    EXPECT_EQ(shown[1]->sublayers().size(), 2u) << "metal and sheen";

    const StyleArt pixel = styleArt(inputFor(BannerStyle::pixel));
    for (const auto& layer : planeLayers(pixel.planes, kPlanesScale, true)) {
        // Nearest filtering keeps the edges of the blocks hard when the small image is shown twice
        // as large; smoothing would blur them.
        EXPECT_EQ(layer->magnificationFilter(), layers::ContentsFilter::Nearest);
        EXPECT_EQ(layer->contentsScale(), 1) << "one image pixel is one block";
    }
}

}  // namespace
}  // namespace tessaline::testing
