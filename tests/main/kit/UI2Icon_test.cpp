// The icon square: the 3D picture's side for each square size, the mood set behind the masks
// symbol, when the flat square is shown instead (switch off, unknown symbol, missing variant),
// that a missing picture is looked for once, and that squares follow the 3D switch at once.
#include <gtest/gtest.h>

#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Icons3D.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Host.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

TEST(UI2IconSquareSideTest, PicturesFillFourFifthsOfLargeSquaresAndAtMost24PointsOfSmallOnes) {
    const std::pair<double, double> sides[] = {
        {30, 24}, {28, 24} /* 25.76 rounds to 26, capped */, {20, 18}, {36, 29}, {40, 32}};
    for (const auto& [square, picture] : sides) {
        EXPECT_EQ(UI2IconSquare::pictureSide(square), picture) << "a square of " << square;
    }
}

TEST(UI2IconTintTest, TintsAreTheirHexColoursAndMusicIsReactReversed) {
    EXPECT_EQ(UI2Icon::theme()[0], gfx::Color::rgba(123 / 255.0, 107 / 255.0, 1, 1));
    EXPECT_EQ(UI2Icon::green()[1], gfx::Color::rgba(0x1F / 255.0, 0xA2 / 255.0, 0xA8 / 255.0, 1));
    EXPECT_EQ(UI2Icon::music()[0], UI2Icon::react()[1]);
    EXPECT_EQ(UI2Icon::music()[1], UI2Icon::react()[0]);
}

class UI2IconSquareTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        saved_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = bundle_.path();
        std::filesystem::create_directories(bundle_.path() / "Icons");
        UI2Icons3D::resetForTesting();
    }
    void TearDown() override {
        base::UserDefaults::standard().remove(UI2Icons3D::key);
        base::UserDefaults::standard().remove(UI2Icons3D::moodKey);
        UI2Icons3D::resetForTesting();
        base::Bundle::main().resourcePath = saved_;
        ManualTimeTest::TearDown();
    }
    // A plain red picture at double density.
    void putIcon(const std::string& stem) {
        auto ctx = gfx::BitmapContext::makePixels(72, 72);
        ctx->paint(gfx::Color::rgba(1, 0, 0));
        ASSERT_TRUE(gfx::writePNG(*ctx->makeImage(), bundle_.path() / "Icons" / (stem + "@2x.png")).ok());
    }
    // Whether the middle of a 30-point square shows the red 3D picture.
    static bool showsPicture(views::Host& host) {
        host.update();
        const gfx::Color c = host.render(2)->color(30, 30);
        return c.r > 0.95 && c.g < 0.05 && c.b < 0.05;
    }
    static std::unique_ptr<views::Host> square(UI2IconSquare icon, bool dark = true) {
        auto host = std::make_unique<views::Host>(
            views::View(std::move(icon)),
            views::HostOptions{.environment = views::Environment{}.with(
                                   views::env::colorScheme,
                                   dark ? views::ColorScheme::Dark : views::ColorScheme::Light)});
        host->setSize({30, 30});
        return host;
    }
    testing_support::TempDir bundle_;
    std::filesystem::path saved_;
};

TEST_F(UI2IconSquareTest, TheMasksSymbolShowsTheChosenMoodSetAndAnUnknownSetReadsAsMask) {
    auto& defaults = base::UserDefaults::standard();
    EXPECT_EQ(UI2Icons3D::squareName("theatermasks.fill"), "mask") << "nothing stored";
    defaults.set(UI2Icons3D::moodKey, "paw");
    EXPECT_EQ(UI2Icons3D::squareName("theatermasks.fill"), "paw");
    defaults.set(UI2Icons3D::moodKey, "heart");
    EXPECT_EQ(UI2Icons3D::squareName("theatermasks.fill"), "mask");
    EXPECT_EQ(UI2Icons3D::squareName("sparkles"), "decor") << "other names are unchanged";
    EXPECT_EQ(UI2Icons3D::squareName("star"), std::nullopt);

    putIcon("paw-dark");
    putIcon("mask-dark");
    defaults.set(UI2Icons3D::moodKey, "paw");
    EXPECT_EQ(UI2IconSquare{.symbol = "theatermasks.fill"}.picture(true, true), "paw");
    defaults.set(UI2Icons3D::moodKey, "heart");
    EXPECT_EQ(UI2IconSquare{.symbol = "theatermasks.fill"}.picture(true, true), "mask");
}

TEST_F(UI2IconSquareTest, TheFlatSquareStandsInWhereThereIsNoPictureToShow) {
    putIcon("decor-light");
    putIcon("pet-dark");
    const UI2IconSquare sparkles{.symbol = "sparkles"};
    EXPECT_EQ(sparkles.picture(true, false), "decor") << "light look, light variant present";
    EXPECT_EQ(sparkles.picture(true, true), std::nullopt) << "dark look, no dark variant";
    EXPECT_EQ(sparkles.picture(false, false), std::nullopt) << "switch off";
    const UI2IconSquare named{.symbol = "star", .icon3D = "pet"};
    EXPECT_EQ(named.picture(true, true), "pet") << "an explicit name needs no table entry";
    EXPECT_EQ(named.picture(false, true), std::nullopt) << "but the switch off still wins";
    EXPECT_EQ((UI2IconSquare{.symbol = "star"}.picture(true, true)), std::nullopt)
        << "a symbol not in the table";

    auto light = square({.symbol = "sparkles"}, false);
    EXPECT_TRUE(showsPicture(*light));
    auto dark = square({.symbol = "sparkles"}, true);
    EXPECT_FALSE(showsPicture(*dark));
}

TEST_F(UI2IconSquareTest, AMissingPictureIsLookedForOnceAndSquaresFollowTheSwitchAtOnce) {
    auto host = square({.symbol = "pawprint.fill"});
    EXPECT_FALSE(showsPicture(*host)) << "no pet picture in the bundle";
    // The picture appears on disk while the process runs: the miss is remembered, so body runs
    // that follow (here made by flipping the switch twice) do not look again.
    putIcon("pet-dark");
    auto& defaults = base::UserDefaults::standard();
    defaults.set(UI2Icons3D::key, false);
    EXPECT_FALSE(showsPicture(*host));
    defaults.set(UI2Icons3D::key, true);
    const int passes = host->passCount();
    EXPECT_FALSE(showsPicture(*host));
    EXPECT_GT(host->passCount(), passes) << "the switch re-ran the square";
    // The next run finds it; from then on the switch turns the picture off and on at once.
    UI2Icons3D::resetForTesting();
    auto next = square({.symbol = "pawprint.fill"});
    EXPECT_TRUE(showsPicture(*next));
    defaults.set(UI2Icons3D::key, false);
    EXPECT_FALSE(showsPicture(*next)) << "switched off";
    defaults.set(UI2Icons3D::key, "yes");
    EXPECT_TRUE(showsPicture(*next)) << "a stored text is no Bool: on";
}

}  // namespace
