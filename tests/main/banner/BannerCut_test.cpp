// Cutting the banner into letters: a space gets no actor, the letters are indexed left to right,
// every pixel of every plane goes to exactly one letter (the cut banner looks exactly like the
// planes drawn whole, in every style), the actors pivot at their ink's foot, and a build that
// cannot be cut says so.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/banner/BannerCut.h"
#include "main/banner/BannerPlanes.h"
#include "main/banner/BannerRender.h"
#include "main/banner/BannerStyles.h"
#include "platform/layers/Renderer.h"
#include "tests/main/banner/BannerFixture.h"

namespace tessaline::testing {
namespace {

using namespace BannerArt;

// Builds a banner's input by hand, cuts it and inspects the actors. make derives the style's
// planes and the raw glyphs from one font, pad and magnification, cutOf hands that build to cut,
// and picture draws layers back into an image, so that a cut banner can be compared with its uncut
// planes. The pixel grid, its size in points and the planes have to agree; the last test breaks
// that agreement on purpose.
constexpr double kScale = 2;

// The planes of a style for a text at 16 points, as the banner makes them (no animations).
struct Build {
    std::string text;
    StyleArt look;
    std::vector<RawGlyph> glyphs;
    gfx::ImageRef art;
    gfx::Size artSize;
};

// The pixel style is rendered at one pixel per point and then doubled, the others straight at
// kScale. A failed render is reported with EXPECT and an early return, because gtest's ASSERT
// cannot be used in a function that returns a value.
Build make(BannerStyle style, const std::string& text) {
    const text::Font font = BannerStyles::font(style, 16, text);
    const double pad = padFor(style);
    const bool pixel = style == BannerStyle::pixel;
    const double m = pixel ? 2 : 1;
    const double r = pixel ? 1 : kScale;
    Build b{.text = text};
    b.art = render(text, font, r, {.fill = gfx::Color::white(), .pad = pad, .antialias = !pixel});
    EXPECT_TRUE(b.art);
    if (!b.art) return b;
    // Pixels back to points, then magnified: 40 px of art are 40 / 1 * 2 = 80 points in the pixel
    // style and 40 / 2 * 1 = 20 points in the others.
    b.artSize = {b.art->width() / r * m, b.art->height() / r * m};
    const double descent = attributed(text, font).descent();
    // The text starts pad in from the left and descent + pad above the bottom, with the same pad
    // the bitmap was rendered with, so that outlines and pixels line up.
    b.glyphs = rawGlyphs(text, font, {pad, descent + pad}, m, 0);
    b.look = styleArt({.style = style,
                       .text = text,
                       .font = font,
                       .scale = kScale,
                       .art = b.art,
                       .artSize = b.artSize,
                       .magnification = m,
                       .barHeight = 24,
                       .reduced = true});
    return b;
}

// b.art must be set, as its size is read here. The place is off the origin, so mixing up the art's
// own coordinates with letter space would show.
std::optional<Cut> cutOf(const Build& b, bool nearest = false) {
    return cut({.planes = b.look.planes,
                .glyphs = b.glyphs,
                .W = b.art->width(),
                .H = b.art->height(),
                .artSize = b.artSize,
                .scale = kScale,
                .nearest = nearest,
                .place = {100, 3}});
}

// The art drawn from `layers` on a layer of the art's size.
gfx::ImageRef picture(const Build& b, const std::vector<layers::LayerRef>& layers) {
    auto root = std::make_shared<layers::Layer>();
    root->setBounds({{0, 0}, b.artSize});
    for (const auto& layer : layers) root->addSublayer(layer);
    return layers::Renderer::renderImage(*root, kScale, {.animations = false});
}

// The text has four characters but three letters: c is character 3 of the string, yet its index
// and its actor's raw are both 2, so neither can be used to index the text.
TEST(BannerCut, ASpaceGetsNoActorAndTheLettersAreIndexedLeftToRight) {
    const Build b = make(BannerStyle::retro, "ab c");
    const auto letters = cutOf(b);
    ASSERT_TRUE(letters);
    ASSERT_EQ(letters->actors.size(), 3u);
    ASSERT_EQ(letters->glyphs.size(), 3u);
    const char* characters[] = {"a", "b", "c"};
    for (int k = 0; k < 3; ++k) {
        const BannerGlyph& glyph = letters->glyphs[static_cast<std::size_t>(k)];
        const GlyphActor& actor = *letters->actors[static_cast<std::size_t>(k)];
        EXPECT_EQ(glyph.index, k);
        EXPECT_EQ(glyph.character, characters[k]);
        EXPECT_EQ(actor.raw, k);
        EXPECT_EQ(glyph.ink, actor.ink.offsetBy(actor.base.x, actor.base.y)) << "letter space";
        if (k > 0) {
            EXPECT_GT(glyph.ink.minX(), letters->glyphs[static_cast<std::size_t>(k) - 1].ink.minX());
        }
    }
    EXPECT_EQ(letters->lab.size(),
              static_cast<std::size_t>(b.art->width()) * static_cast<std::size_t>(b.art->height()));
}

TEST(BannerCut, TheSlicesTogetherAreThePlanesPixelForPixel) {
    for (const BannerStyle style : BannerStyle::allCases()) {
        const Build b = make(style, "ab c");
        // nearest has to agree with the flag given to planeLayers below, or the two pictures would
        // be sampled differently.
        const auto letters = cutOf(b, style == BannerStyle::pixel);
        ASSERT_TRUE(letters) << style.id();
        EXPECT_EQ(letters->actors.size(), 3u) << style.id();
        std::vector<layers::LayerRef> outers;
        // Taken from stacking, not from actors: the order of drawing decides how overlapping
        // letters look.
        for (const auto& actor : letters->stacking) outers.push_back(actor->outer);
        const auto cutPicture = picture(b, outers);
        const auto whole =
            picture(b, planeLayers(b.look.planes, kScale, style == BannerStyle::pixel));
        ASSERT_TRUE(cutPicture && whole);
        EXPECT_EQ(differingPixels(*cutPicture, *whole), 0) << style.id();
        // Two blank pictures would not differ either, so the planes must show some ink.
        EXPECT_GT(inkedPixels(*whole), 100) << style.id() << " draws";
    }
}

TEST(BannerCut, EachActorStandsAtHomeAndPivotsAtTheFootOfItsInk) {
    const Build b = make(BannerStyle::hand, "Hey");
    const auto letters = cutOf(b);
    ASSERT_TRUE(letters);
    for (const auto& actor : letters->actors) {
        EXPECT_EQ(actor->outer->position(), actor->home);
        const gfx::Rect inner = actor->inner->frame();
        // The position of inner is the pivot, yet its frame starts at 0, 0, so the anchor point
        // has to move with the pivot. With ink from x 4 to 14 in a layer 20 wide, the pivot is 9
        // and the anchor 9 / 20 = 0.45, which puts the left edge at 9 - 0.45 * 20 = 0.
        EXPECT_NEAR(inner.minX(), 0, 1e-9) << "the pivot leaves the letter in place";
        EXPECT_NEAR(inner.minY(), 0, 1e-9);
        EXPECT_NEAR(inner.width(), actor->outer->bounds().width(), 1e-9);
        EXPECT_NEAR(inner.height(), actor->outer->bounds().height(), 1e-9);
        const gfx::Point pivot{actor->ink.midX(), actor->ink.minY()};
        EXPECT_EQ(actor->inner->position(), pivot);
        // The place given in cutOf is added to the origin: {12, 2} becomes {112, 5}.
        EXPECT_EQ(actor->base, (gfx::Point{actor->origin.x + 100, actor->origin.y + 3}));
        EXPECT_FALSE(actor->slices.empty());
        EXPECT_TRUE(actor->path);
        EXPECT_FALSE(actor->offHome);
    }
}

TEST(BannerCut, PixelSlicesKeepHardEdgesAndTheOthersTheScreenScale) {
    const Build pixel = make(BannerStyle::pixel, "ab");
    const auto hard = cutOf(pixel, true);
    ASSERT_TRUE(hard);
    for (const auto& slice : hard->actors.front()->slices)
        EXPECT_EQ(slice->magnificationFilter(), layers::ContentsFilter::Nearest);
    const Build meme = make(BannerStyle::meme, "AB");
    const auto soft = cutOf(meme);
    ASSERT_TRUE(soft);
    for (const auto& slice : soft->actors.front()->slices)
        EXPECT_DOUBLE_EQ(slice->contentsScale(), kScale);
}

TEST(BannerCut, ABuildThatCannotBeCutSaysSo) {
    const Build b = make(BannerStyle::neon, "ab");
    EXPECT_FALSE(cut({.planes = b.look.planes,
                      .glyphs = {},
                      .W = b.art->width(),
                      .H = b.art->height(),
                      .artSize = b.artSize}))
        << "no glyphs";
    EXPECT_FALSE(cut({.planes = {},
                      .glyphs = b.glyphs,
                      .W = b.art->width(),
                      .H = b.art->height(),
                      .artSize = b.artSize}))
        << "no planes";
    // Doubling the size in points halves the grid's density while the planes keep theirs: 80 px
    // over 40 points are 2 px per point, over 80 points just 1.
    EXPECT_FALSE(cut({.planes = b.look.planes,
                      .glyphs = b.glyphs,
                      .W = b.art->width(),
                      .H = b.art->height(),
                      .artSize = {b.artSize.width * 2, b.artSize.height * 2}}))
        << "planes of another pixel density than the grid";
}

}  // namespace
}  // namespace tessaline::testing
