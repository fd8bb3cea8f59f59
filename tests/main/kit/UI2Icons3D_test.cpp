// The 3D icon loader (densities found on disk, one read per variant, hit or miss), the mood set
// of the square icons, and the glow cache: its image size, stretchable centre, a halo around a
// clear shape, shared keys and the emptying above 120 entries.
#include <gtest/gtest.h>

#include "main/kit/UI2Icons3D.h"
#include "main/kit/UI2GlowCache.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

// Each test runs against an empty temporary bundle, so the loader finds nothing but the files a
// test writes with putIcon. The loader keeps its results in static state, hence the reset on both
// sides of a test.
class UI2Icons3DTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = bundle_.path();
        std::filesystem::create_directories(bundle_.path() / "Icons");
        // The reset follows the new path, so no picture or miss remembered from another folder
        // answers for this one.
        UI2Icons3D::resetForTesting();
    }
    void TearDown() override {
        UI2Icons3D::resetForTesting();
        base::Bundle::main().resourcePath = saved_;
        ManualTimeTest::TearDown();
    }
    // A plain square picture of `pixels` under Icons/.
    void putIcon(const std::string& file, int pixels) {
        auto ctx = gfx::BitmapContext::makePixels(pixels, pixels);
        ctx->paint(gfx::Color::rgba(0.2, 0.4, 0.9));
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // the file.
        ASSERT_TRUE(gfx::writePNG(*ctx->makeImage(), bundle_.path() / "Icons" / file).ok());
    }
    testing_support::TempDir bundle_;
    std::filesystem::path saved_;
};

TEST_F(UI2Icons3DTest, OnlyTheDarkDoubleDensityFileGivesADarkImageOfOneRepresentation) {
    putIcon("orb-dark@2x.png", 72);
    auto dark = UI2Icons3D::image("orb", true);
    ASSERT_TRUE(dark);
    ASSERT_EQ(dark->representations.size(), 1u);
    EXPECT_EQ(dark->representations[0]->width(), 72);
    // The size is in points: 72 pixels at double density make 36.
    EXPECT_EQ(dark->size, (gfx::Size{36, 36}));
    EXPECT_EQ(dark->best(1), dark->representations[0]) << "the only density serves both";
    EXPECT_FALSE(UI2Icons3D::image("orb", false));
    // Files that appear later are not looked for again: no second disk read, hit or miss.
    putIcon("orb-light.png", 36);
    // Now both looks have a single-density file on disk, so a fresh read would turn the remembered
    // miss into a hit and give the dark image a second representation.
    putIcon("orb-dark.png", 36);
    EXPECT_FALSE(UI2Icons3D::image("orb", false));
    EXPECT_EQ(UI2Icons3D::image("orb", true), dark);
    EXPECT_EQ(UI2Icons3D::image("orb", true)->representations.size(), 1u);
}

TEST_F(UI2Icons3DTest, BothDensitiesBecomeRepresentationsInOrder) {
    putIcon("orb-light.png", 36);
    putIcon("orb-light@2x.png", 72);
    // The unnamed stream is destroyed at the end of the statement, so the bytes are on disk before
    // the loader looks.
    std::ofstream(bundle_.path() / "Icons" / "orb-dark.png") << "not a png";
    auto light = UI2Icons3D::image("orb", false);
    ASSERT_TRUE(light);
    ASSERT_EQ(light->representations.size(), 2u);
    EXPECT_EQ(light->best(1)->width(), 36);
    EXPECT_EQ(light->best(2)->width(), 72);
    EXPECT_EQ(light->best(3)->width(), 72);
    EXPECT_FALSE(UI2Icons3D::image("orb", true)) << "an undecodable file is skipped";
}

TEST_F(UI2Icons3DTest, TheMoodSquareFollowsTheChosenSet) {
    auto& d = base::UserDefaults::standard();
    EXPECT_EQ(UI2Icons3D::squareName("theatermasks.fill"), "mask");
    d.set(UI2Icons3D::moodKey, "paw");
    EXPECT_EQ(UI2Icons3D::squareName("theatermasks.fill"), "paw");
    // The stored name is matched by exact case, so "Paw" is unknown and falls back to the mask.
    d.set(UI2Icons3D::moodKey, "Paw");
    EXPECT_EQ(UI2Icons3D::squareName("theatermasks.fill"), "mask");
    EXPECT_EQ(UI2Icons3D::squareName("paintpalette.fill"), "theme");
    EXPECT_EQ(UI2Icons3D::squareName("cpu"), std::nullopt) << "a chip symbol is no square";
    EXPECT_EQ(UI2Icons3D::showChip().at("circle.lefthalf.filled"), "theme");
    EXPECT_EQ(UI2Icons3D::pill().at("eye.slash"), "eye");
}

// Reads the 3D switch in its body, as the icon squares, chips and pill labels do.
struct Soft3DReader {
    // Reading the switch while the body runs is what ties this view to it; a value read earlier
    // and passed in would not follow a change.
    views::View body(views::Ctx<Soft3DReader>&) const {
        return views::Text(UI2Icons3D::shown() ? "объёмные" : "плоские");
    }
};

TEST_F(UI2Icons3DTest, AMissingSwitchReadsAsOnAndAViewThatReadsItFollowsAChangeAtOnce) {
    auto& d = base::UserDefaults::standard();
    // Removing the key tests an absent value, which is not the same as a stored false.
    d.remove(UI2Icons3D::key);
    EXPECT_TRUE(UI2Icons3D::isOn(d));
    EXPECT_TRUE(UI2Icons3D::shown());
    views::Host host{views::View(Soft3DReader{})};
    host.setSize({200, 40});
    host.update();
    EXPECT_NE(host.accessibility().find("объёмные"), nullptr);
    d.set(UI2Icons3D::key, false);
    EXPECT_FALSE(UI2Icons3D::isOn(d));
    // Nothing but the defaults was written, so the new text shows that the write alone marked the
    // view for rebuilding.
    host.update();
    EXPECT_NE(host.accessibility().find("плоские"), nullptr) << host.accessibility().dump();
    d.set(UI2Icons3D::key, true);
    host.update();
    EXPECT_NE(host.accessibility().find("объёмные"), nullptr);
}

TEST_F(UI2Icons3DTest, EveryTablePictureShipsInTheBuildsResources) {
    // Points the loader from the empty temporary folder to the build's own resources; SetUp has
    // just emptied the cache and TearDown restores the path.
    base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
    for (const auto* table : {&UI2Icons3D::square(), &UI2Icons3D::chip(), &UI2Icons3D::pill(),
                              &UI2Icons3D::tabs(), &UI2Icons3D::showChip()}) {
        for (const auto& [symbol, picture] : *table) {
            for (bool dark : {false, true}) {
                auto icon = UI2Icons3D::image(picture, dark);
                ASSERT_TRUE(icon) << picture << (dark ? "-dark" : "-light");
                EXPECT_EQ(icon->representations.size(), 2u) << picture;
            }
        }
    }
}

// The cache is static, so it is emptied before each test to make the counts start from zero.
class UI2GlowCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { UI2GlowCache::resetForTesting(); }
    void TearDown() override { UI2GlowCache::resetForTesting(); }
};

TEST_F(UI2GlowCacheTest, AHaloAroundAClearShapeJustBigEnoughForItsCorners) {
    const RGB violet{0.6, 0.3, 1.0};
    // The side in points is 2 × (2 × 10 + 14) + 2 = 70: on each side 20 for the halo and 14 for
    // the corner, with 2 points to stretch between them. At scale 2 that is 140 pixels.
    auto glow = UI2GlowCache::image(violet, 10, 14, 0.8);
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->image->width(), 140);
    EXPECT_EQ(glow->image->height(), 140);
    // The stretchable part starts after halo and corner, 20 + 14 = 34 points, given as a fraction
    // of the 70.
    EXPECT_DOUBLE_EQ(glow->center.origin.x, 34.0 / 70);
    EXPECT_DOUBLE_EQ(glow->center.origin.y, 34.0 / 70);
    EXPECT_DOUBLE_EQ(glow->center.size.width, 2.0 / 70);
    EXPECT_DOUBLE_EQ(glow->center.size.height, 2.0 / 70);
    EXPECT_EQ(glow->scale, 2);
    // The shape covers pixels 40...100: clear inside, the violet halo just outside, fading out.
    EXPECT_EQ(glow->image->pixel(70, 70).a, 0) << "the shape itself is cut out";
    // Pixel 36 lies 2 points outside the shape's left edge at 40, where the halo is strong; pixel
    // 4 below is 18 points away.
    const gfx::Color near = glow->image->color(36, 70);
    EXPECT_GT(near.a, 0.2);
    EXPECT_GT(near.b / near.a, near.g / near.a) << "violet";
    EXPECT_LT(glow->image->color(4, 70).a, near.a / 4) << "fades towards the edge";
    EXPECT_LT(glow->image->color(1, 1).a, 0.02);
}

TEST_F(UI2GlowCacheTest, ASquareCornerDrawsAtLeastOnePointOfCorner) {
    auto glow = UI2GlowCache::image(RGB{1, 0, 0}, 5, 0, 1);
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->image->width(), 48) << "S = 4 + 4 × 5 points";
    EXPECT_DOUBLE_EQ(glow->center.origin.x, 11.0 / 24);
}

TEST_F(UI2GlowCacheTest, ValuesThatRoundAlikeShareOneImage) {
    // Both calls round to red 0.123, then 10.0, 14.0 and 0.80.
    auto a = UI2GlowCache::image(RGB{0.1234, 0.5, 0.5}, 10.04, 14, 0.801);
    auto b = UI2GlowCache::image(RGB{0.1231, 0.5, 0.5}, 9.96, 14.01, 0.799);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->image, b->image);
    EXPECT_EQ(UI2GlowCache::countForTesting(), 1u);
    auto c = UI2GlowCache::image(RGB{0.125, 0.5, 0.5}, 10, 14, 0.8);
    EXPECT_NE(c->image, a->image);
}

TEST_F(UI2GlowCacheTest, TheCacheIsEmptiedWholeAbove120Glows) {
    for (int i = 0; i < 121; ++i) {
        // Reds from 0.000 to 0.120 in steps of a thousandth give 121 different keys.
        ASSERT_TRUE(UI2GlowCache::image(RGB{i / 1000.0, 0, 0}, 1, 2, 1));
    }
    EXPECT_EQ(UI2GlowCache::countForTesting(), 121u) << "the 121st found 120 and only added";
    // Red 0.5 is outside the loop's range, so this is a miss. The size is checked before the new
    // glow is added, hence 1 remains and not 0.
    ASSERT_TRUE(UI2GlowCache::image(RGB{0.5, 0, 0}, 1, 2, 1));
    EXPECT_EQ(UI2GlowCache::countForTesting(), 1u) << "the 122nd found 121 and emptied it";
}

}  // namespace
