// The kit root's environment (accent of what the bar shows, reduce, calm, lite), the window
// appearance of the panel look, the backdrop bitmap and its cache (a glow drawn at an opacity
// looks as the full one faded), the panel background in both schemes and with reduced
// transparency, and the developer-only body trace.
#include <gtest/gtest.h>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/kit/CC.h"
#include "main/kit/LayerImage.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2PanelBackground.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2WindowAppearance.h"
#include "main/model/BarModel.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

// Hands the environment its body sees to the test.
struct EnvSpy {
    // The spy is passed into the host by value and its body is const, so the result leaves through
    // a shared pointer. The caller holds the second reference and can still read it after the host
    // is gone.
    std::shared_ptr<views::Environment> seen;
    views::View body(views::Ctx<EnvSpy>& ctx) const {
        *seen = ctx.environment();
        return views::Fill(gfx::Color::rgba(0, 0, 0));
    }
};

class UI2RootTest : public testing_support::ManualTimeTest {
  protected:
    // The live preview switch is set through a static function and would outlast the test that
    // turned it off, so it goes back on here.
    void TearDown() override {
        UI2Live::setEnabled(true);
        ManualTimeTest::TearDown();
    }
    // Builds a new host per call, so a change made to `model` between two calls shows up in the
    // second result. `outer` is the host's own environment, above the root: whatever the root sets
    // is laid over it, as system settings would arrive in the application.
    views::Environment rootEnvironment(BarModel& model, views::Environment outer = {}) {
        auto seen = std::make_shared<views::Environment>();
        views::Host host(ui2Root(views::View(EnvSpy{seen}), model),
                         views::HostOptions{.environment = outer});
        host.setSize({20, 20});
        // The update has to come before `seen` is read: without a run of the spy's body it would
        // still hold the default-constructed environment.
        host.update();
        return *seen;
    }
};

TEST_F(UI2RootTest, TheRootHandsDownTheAccentOfWhatTheBarShows) {
    BarModel model;
    const views::Environment env = rootEnvironment(model);
    EXPECT_EQ(ui2Accent(env), UI2Accent::current(model));
    EXPECT_TRUE(ui2Lite(env));
    EXPECT_FALSE(ui2Reduce(env));
    EXPECT_FALSE(ui2Calm(env));
}

// Views under the root look their Russian keys up in the application's tables, so a page header
// written as a localisation key reads in the interface language.
TEST_F(UI2RootTest, LocalisationKeysBelowTheRootReadInTheInterfaceLanguage) {
    // The main bundle is shared by the whole process, so its resource path is kept for restoring.
    // Path and language are both set before the reload, which then picks up the tables of the
    // build directory in English.
    const auto saved = base::Bundle::main().resourcePath;
    base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
    base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value("en")});
    L10n::reloadForTesting();
    BarModel model;
    const views::Environment env = rootEnvironment(model);
    const auto localizer = env.get(views::env::localizer);
    ASSERT_TRUE(localizer);
    EXPECT_EQ((*localizer)("Тёмное"), "Dark");
    // A key that no table holds comes back unchanged, so text that was never translated still
    // reads as written.
    EXPECT_EQ((*localizer)("нет такого ключа"), "нет такого ключа");
    // Language and path are put back before the second reload; the other way round, later tests
    // would keep the English tables.
    base::UserDefaults::standard().remove("AppleLanguages");
    base::Bundle::main().resourcePath = saved;
    L10n::reloadForTesting();
}

// Takes the causes of calm one at a time and undoes each before the next, so that no expectation
// passes because of an earlier cause. Reduced motion sets both flags, while a switched-off bar and
// disabled live previews set calm alone.
TEST_F(UI2RootTest, CalmWhenMotionIsReducedTheBarIsOffOrLivePreviewsAreOff) {
    BarModel model;
    model.setReduceMotion(true);
    EXPECT_TRUE(ui2Reduce(rootEnvironment(model)));
    EXPECT_TRUE(ui2Calm(rootEnvironment(model)));
    model.setReduceMotion(false);
    // The model's own setting is off again here, so reduce can come only from the system flag in
    // the outer environment.
    const auto systemReduces = views::Environment{}.with(views::env::reduceMotion, true);
    EXPECT_TRUE(ui2Reduce(rootEnvironment(model, systemReduces)));
    model.setEnabled(false);
    EXPECT_FALSE(ui2Reduce(rootEnvironment(model)));
    EXPECT_TRUE(ui2Calm(rootEnvironment(model))) << "the bar is switched off";
    model.setEnabled(true);
    UI2Live::setEnabled(false);
    EXPECT_TRUE(ui2Calm(rootEnvironment(model))) << "live previews are off";
    UI2Live::setEnabled(true);
    EXPECT_FALSE(ui2Calm(rootEnvironment(model)));
}

// Stands in for a window: `target()` hands over its present state and a setter that writes back
// and counts its calls. The setter captures `this`, so the window must outlive the target.
struct FakeWindow {
    std::optional<std::string> explicitAppearance;
    bool dark = false;
    int sets = 0;
    UI2WindowAppearance::Target target() {
        return {.explicitAppearance = explicitAppearance,
                .effectiveDark = dark,
                .setAppearance = [this](std::optional<std::string> name) {
                    ++sets;
                    explicitAppearance = std::move(name);
                    // A named appearance decides what the window shows. Clearing it leaves `dark`
                    // as it was, because the fake has no system appearance to fall back to.
                    if (explicitAppearance) dark = *explicitAppearance == "NSAppearanceNameDarkAqua";
                }};
    }
};

// Follows one window through three calls: dark over an effectively dark window sets nothing, light
// sets the Aqua name and turns `dark` false, and light again finds the window already light, so
// `sets` stays at 1. The second half covers the system look, which clears an explicit name and
// leaves a window without one alone.
TEST(UI2WindowAppearanceTest, TheWindowIsTouchedOnlyWhenItShowsAnotherAppearance) {
    FakeWindow systemDark{.explicitAppearance = std::nullopt, .dark = true};
    UI2WindowAppearance::apply(UI2::Look::dark, systemDark.target());
    EXPECT_EQ(systemDark.sets, 0) << "the system is dark already";
    UI2WindowAppearance::apply(UI2::Look::light, systemDark.target());
    EXPECT_EQ(systemDark.explicitAppearance, std::optional<std::string>("NSAppearanceNameAqua"));
    UI2WindowAppearance::apply(UI2::Look::light, systemDark.target());
    EXPECT_EQ(systemDark.sets, 1) << "applying again costs nothing";

    FakeWindow forcedDark{.explicitAppearance = "NSAppearanceNameDarkAqua", .dark = true};
    UI2WindowAppearance::apply(UI2::Look::system, forcedDark.target());
    EXPECT_EQ(forcedDark.explicitAppearance, std::nullopt) << "system clears an explicit look";
    FakeWindow following{.explicitAppearance = std::nullopt, .dark = false};
    UI2WindowAppearance::apply(UI2::Look::system, following.target());
    EXPECT_EQ(following.sets, 0);
}

class UI2BackdropTest : public ::testing::Test {
  protected:
    // The cache is static and shared between tests. The counts below are exact, so each test has
    // to start from an empty one.
    void SetUp() override { UI2Backdrop::resetForTesting(); }
    void TearDown() override { UI2Backdrop::resetForTesting(); }
};

TEST_F(UI2BackdropTest, AccentsThatRoundAlikeShareOneBitmap) {
    // The two reds differ by 0.00003 and are both 0.3123 at four decimals; all the other
    // components are equal.
    const UI2Accent a{RGB{0.31234, 0.5, 0.9}, RGB{0.9, 0.3, 0.7}};
    const UI2Accent b{RGB{0.31231, 0.5, 0.9}, RGB{0.9, 0.3, 0.7}};
    auto first = UI2Backdrop::image(a, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(UI2Backdrop::image(b, true), first);
    EXPECT_EQ(UI2Backdrop::countForTesting(), 1u);
    EXPECT_NE(UI2Backdrop::image(a, false), first) << "the scheme is part of the key";
}

TEST_F(UI2BackdropTest, The26thAccentStartsTheCacheAgain) {
    // The reds run from 0.00 to 0.24 in steps of 0.01, far enough apart to stay 25 separate keys
    // after rounding.
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(UI2Backdrop::image({RGB{i / 100.0, 0, 1}, RGB{1, 0, 0}}, true));
    EXPECT_EQ(UI2Backdrop::countForTesting(), 25u);
    ASSERT_TRUE(UI2Backdrop::image({RGB{0.9, 0.9, 0}, RGB{1, 0, 0}}, true));
    // One entry, not 26 and not 25: a full cache is emptied as a whole before the new bitmap goes
    // in, rather than losing its oldest entry.
    EXPECT_EQ(UI2Backdrop::countForTesting(), 1u);
}

TEST_F(UI2BackdropTest, GlowsSitTopRightAndOnTheRightEdgeWeakerInTheLightScheme) {
    // Pure blue and pure red, so the stronger channel at a probe tells which of the two glows is
    // seen there.
    const UI2Accent accent{RGB{0, 0, 1}, RGB{1, 0, 0}};  // blue first, red second
    auto dark = UI2Backdrop::image(accent, true);
    auto light = UI2Backdrop::image(accent, false);
    ASSERT_TRUE(dark && light);
    EXPECT_EQ(dark->width(), 60);
    EXPECT_EQ(dark->height(), 120);
    // Row 0 is the top: the first glow's centre (55.2, 103.2 up) is near (55, 17).
    const gfx::Color top = dark->color(55, 17);
    EXPECT_NEAR(top.a, 0.42, 0.03);
    // Blue above 0.9 where alpha is only about 0.42 means that the colour is read without its
    // alpha multiplied in.
    EXPECT_GT(top.b, 0.9);
    const gfx::Color edge = dark->color(59, 84);  // the second glow, 36 up
    EXPECT_NEAR(edge.a, 0.36, 0.03);
    EXPECT_GT(edge.r, 0.9);
    EXPECT_LT(dark->color(10, 60).a, 0.02) << "the middle left is clear";
    // The light scheme scales the glow by 0.7: 0.42 × 0.7 = 0.294, so the tolerance of 0.03 keeps
    // it well clear of the dark value.
    EXPECT_NEAR(light->color(55, 17).a, 0.42 * 0.7, 0.03);
}

// The glow stretched over a 120 × 240 pt panel at scale 2 over white, as a picture.
gfx::ImageRef stretchedGlow(views::View glow) {
    // The white underneath makes the picture opaque, so a difference in the glow's alpha shows up
    // in the red, green and blue that the test compares.
    views::Host host(views::ZStack({views::Fill(gfx::Color::rgba(1, 1, 1)), std::move(glow)}),
                     views::HostOptions{.environment = views::Environment{}.with(
                                            views::env::displayScale, 2.0)});
    host.setSize({120, 240});
    host.update();
    return host.render(2);
}

TEST_F(UI2BackdropTest, AGlowDrawnAtAnOpacityLooksAsTheFullGlowFadedAsAWhole) {
    const UI2Accent accent{RGB{0.36, 0.42, 1}, RGB{0.95, 0.3, 0.6}};
    for (const bool dark : {true, false}) {
        for (const double opacity : {0.75, 0.9}) {
            SCOPED_TRACE(std::string(dark ? "dark" : "light") + " at " + std::to_string(opacity));
            // The view's opacity fades the full-strength bitmap here, while below the opacity is
            // passed to `image` and is already in the bitmap. Both take the same path through
            // stretching and rendering, so any difference comes from where the fading happens.
            const auto faded = stretchedGlow(
                views::View(LayerImage{.image = UI2Backdrop::image(accent, dark)}).opacity(opacity));
            const auto baked = stretchedGlow(
                views::View(LayerImage{.image = UI2Backdrop::image(accent, dark, opacity)}));
            ASSERT_TRUE(faded && baked);
            ASSERT_EQ(faded->width(), baked->width());
            int worst = 0;
            double total = 0;
            for (int y = 0; y < faded->height(); ++y) {
                for (int x = 0; x < faded->width(); ++x) {
                    const auto p = faded->pixel(x, y), q = baked->pixel(x, y);
                    const int r = std::abs(p.r - q.r), g = std::abs(p.g - q.g),
                              b = std::abs(p.b - q.b);
                    // `worst` keeps the largest difference in a single channel, while `total` adds
                    // up all three; hence the division by 3 × width × height. With 240 × 480
                    // pixels that is 345,600 values, so `total` must stay below 172,800.
                    worst = std::max({worst, r, g, b});
                    total += r + g + b;
                }
            }
            // Faded before or after its 8-bit rounding: a few levels at most, less than one on
            // the whole.
            EXPECT_LE(worst, 3);
            EXPECT_LT(total / (3.0 * faded->width() * faded->height()), 0.5);
        }
    }
    // Two schemes with the full glow, 0.75 and 0.9 make 2 × 3 = 6. The full glow is asked for
    // twice per scheme but is stored once.
    EXPECT_EQ(UI2Backdrop::countForTesting(), 6u) << "the opacity is part of the key";
}

class UI2PanelBackgroundTest : public ::testing::Test {
  protected:
    // The backdrop at scale 1, 60 × 120 points over white; the middle left, where no glow
    // reaches, and the top right.
    std::pair<gfx::Color, gfx::Color> probe(bool solid, views::ColorScheme scheme,
                                            bool reduceTransparency = false) {
        views::Environment env = views::Environment{}
                                     .with(views::env::colorScheme, scheme)
                                     .with(views::env::reduceTransparency, reduceTransparency)
                                     .with(views::env::displayScale, 1.0);
        views::Host host(views::ZStack({views::Fill(gfx::Color::rgba(1, 1, 1)),
                                        views::View(UI2PanelBackground{solid})}),
                         views::HostOptions{.environment = env});
        // At this size and scale 1 the panel has the bitmap's own 60 × 120 pixels, so the probe at
        // (55, 17) falls on the centre of the first glow.
        host.setSize({60, 120});
        host.update();
        auto image = host.render(1);
        return {image->color(10, 60), image->color(55, 17)};
    }
};

TEST_F(UI2PanelBackgroundTest, TranslucentGlassOrTheSolidColourUnderTheAccentGlow) {
    auto [glass, glow] = probe(false, views::ColorScheme::Dark);
    // The glass covers 0.42 of the white and lets 0.58 through: 0.42 × 24 / 255 + 0.58 is about
    // 0.62, far from the 0.09 of the solid colour.
    EXPECT_NEAR(glass.r, 0.42 * 24 / 255 + 0.58, 0.02) << "dark glass at 0.42 over white";
    auto [solid, solidGlow] = probe(true, views::ColorScheme::Dark);
    EXPECT_NEAR(solid.r, 22.0 / 255, 0.01);
    EXPECT_NEAR(solid.b, 33.0 / 255, 0.01);
    // The fallback accent's first colour (#5B6BFF) shows at the top right.
    EXPECT_GT(solidGlow.b, solid.b + 0.2);
    EXPECT_GT(solidGlow.b, solidGlow.r);
    // Asks for the translucent panel, yet expects the solid one's numbers: reduced transparency
    // overrides the `solid` argument.
    auto [reduced, reducedGlow] = probe(false, views::ColorScheme::Dark, true);
    EXPECT_NEAR(reduced.r, 22.0 / 255, 0.01) << "reduced transparency: opaque";
    EXPECT_NEAR(reducedGlow.b, solidGlow.b, 0.01) << "and the glow at 0.9 as when solid";
    auto [lightSolid, lightGlow] = probe(true, views::ColorScheme::Light);
    EXPECT_NEAR(lightSolid.g, 242.0 / 255, 0.01);
    // A static flag, so it is on for this one probe and cleared straight after; left on, it would
    // make later panels opaque as well.
    CC::snapshotPlain = true;
    auto [snap, snapGlow] = probe(false, views::ColorScheme::Dark);
    CC::snapshotPlain = false;
    EXPECT_NEAR(snap.r, 22.0 / 255, 0.01) << "a snapshot draws the backdrop opaque";
}

class UI2TraceTest : public testing_support::ManualTimeTest {
  protected:
    void TearDown() override {
        // The directory entry goes first, so that the reloaded log no longer finds the test's
        // temporary directory.
        base::Bundle::main().info.erase("QVDebugLogDir");
        Log::reloadForTesting();
        UI2Trace::resetForTesting();
        ManualTimeTest::TearDown();
    }
};

TEST_F(UI2TraceTest, DeveloperBuildsLogTheCountsEveryFiveSecondsOthersNothing) {
    testing_support::TempDir dev;
    UI2Trace::resetForTesting();
    // Without the developer directory nothing is counted.
    for (int i = 0; i < 3; ++i) UI2Trace::body("Tile");
    // Goes past the five-second mark, so the next call would report if the calls before it had
    // been counted.
    advance(6);
    UI2Trace::body("Tile");
    base::RunLoop::main().drain();
    base::Bundle::main().info.set("QVDebugLogDir", dev.path().string());
    // The log takes up the directory when it is reloaded, so the entry has to be in place before
    // this call.
    Log::reloadForTesting();
    // The counted calls start here: Tile comes twice now, once at exactly 5 s and once at 5.5 s,
    // Header once, which gives Tile=4 Header=1.
    UI2Trace::body("Tile");
    UI2Trace::body("Header");
    UI2Trace::body("Tile");
    advance(5);
    UI2Trace::body("Tile");  // exactly 5 s: no report yet
    advance(0.5);
    UI2Trace::body("Tile");  // the first call past 5 s reports, itself counted
    // Comes after the report, so it belongs to the next period and must not appear in the line.
    UI2Trace::body("BarTab");
    base::RunLoop::main().drain();
    advance(1);
    // Only one second into the new period: this call must not bring a second report.
    UI2Trace::body("Header");
    base::RunLoop::main().drain();
    const auto lines = testing_support::logMessages(dev.path() / "runtime.log");
    const std::vector<std::string> want = {"ui2 bodies 5s: Tile=4 Header=1"};
    // Compares the whole list, so an extra line from the uncounted calls or from the new period
    // fails the test too.
    EXPECT_EQ(lines, want);
}

}  // namespace
