// The kit's style: the accent chosen from a palette (vivid colours only, two distinct hues,
// tuned values and saturations), the stored panel look, the colours of both schemes and the
// contrast, the weak-GPU switch behind the animation functions and the lite flag, and the card
// background's hairline.
#include <gtest/gtest.h>

#include <cmath>

#include "main/kit/CC.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/render/BarEngine.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

// All three parts run from 0 to 1, hue included, so a hue of 0.5 is half a turn.
RGB hsvColour(double h, double s, double v) { return RGB::fromHSV(h, s, v); }

// Three ways to have nothing vivid: no colours, greys and a near-black, and two colours that each
// sit exactly on one bound, saturation 0.12 or value 0.12, while passing the other easily.
TEST(UI2AccentTest, APaletteWithoutVividColoursGivesExactlyTheFallback) {
    const std::vector<std::vector<RGB>> palettes = {
        {},
        {RGB{0.5, 0.5, 0.5}, RGB{0.9, 0.9, 0.9}, RGB{0.05, 0.05, 0.05}},
        {hsvColour(0.3, 0.12, 0.9), hsvColour(0.6, 0.9, 0.12)},  // both bounds are strict
    };
    for (const auto& palette : palettes) {
        const UI2Accent a = UI2Accent::from(palette);
        EXPECT_EQ(a.c1, RGB::fromHex(0x5B6BFF));
        EXPECT_EQ(a.c2, RGB::fromHex(0xE04FB0));
        EXPECT_EQ(a.c1.hex(), "#5B6BFF");
        EXPECT_EQ(a.c2.hex(), "#E04FB0");
    }
}

struct TuneCase {
    const char* sentence;
    HSV in;
    double wantS;
    double wantV;
};
const TuneCase kTuneCases[] = {
    {"a bright green comes out at value 0.78", {0.33, 0.8, 1.0}, 0.8, 0.78},
    {"a bright blue comes out at value 0.95", {0.6, 0.8, 1.0}, 0.8, 0.95},
    {"a dark colour of value 0.2 is raised to 0.62", {0.0, 0.8, 0.2}, 0.8, 0.62},
    {"a full saturation is lowered to 0.92", {0.6, 1.0, 0.8}, 0.92, 0.8},
    {"a saturation of 0.2 is raised to 0.5", {0.6, 0.2, 0.8}, 0.5, 0.8},
    {"a green already below 0.78 keeps its value", {0.33, 0.8, 0.7}, 0.8, 0.7},
};

TEST(UI2AccentTest, EachColourIsTunedIntoReadableValuesAndSaturations) {
    for (const auto& c : kTuneCases) {
        // With a palette of one colour there is no ranking to do, so c1 is that colour after
        // tuning. The small tolerance absorbs the trip from HSV to RGB and back.
        const UI2Accent a = UI2Accent::from({hsvColour(c.in.h, c.in.s, c.in.v)});
        const HSV out = a.c1.hsv();
        EXPECT_NEAR(out.h, c.in.h, 1e-6) << c.sentence;
        EXPECT_NEAR(out.s, c.wantS, 1e-6) << c.sentence;
        EXPECT_NEAR(out.v, c.wantV, 1e-6) << c.sentence;
    }
}

TEST(UI2AccentTest, ALoneHueGetsASecondColourShiftedByATwelfthWrapped) {
    const UI2Accent a = UI2Accent::from({hsvColour(0.95, 0.8, 0.8)});
    // The shift is 0.12 of a turn: 0.95 + 0.12 = 1.07, which wraps to 0.07. Saturation and value
    // are carried over unchanged.
    EXPECT_NEAR(a.c2.hsv().h, 0.07, 1e-6);
    EXPECT_NEAR(a.c2.hsv().s, 0.8, 1e-6);
    EXPECT_NEAR(a.c2.hsv().v, 0.8, 1e-6);
}

TEST(UI2AccentTest, HuesCloserThanTheThresholdCountAsOne) {
    // The second colour is 0.05 away: not distinct, so the first is shifted instead.
    const UI2Accent a = UI2Accent::from({hsvColour(0.60, 0.8, 0.8), hsvColour(0.65, 0.6, 0.7)});
    // 0.60 + 0.12 = 0.72. Had the close colour been accepted, the hue here would be 0.65.
    EXPECT_NEAR(a.c2.hsv().h, 0.72, 1e-6);
    // A third colour far away is taken as the second.
    const UI2Accent b = UI2Accent::from(
        {hsvColour(0.60, 0.8, 0.8), hsvColour(0.65, 0.6, 0.7), hsvColour(0.0, 0.6, 0.7)});
    EXPECT_NEAR(b.c2.hsv().h, 0.0, 1e-6);
}

TEST(UI2AccentTest, TheMostVividColourLeadsAndEqualScoresKeepPaletteOrder) {
    // The second colour is higher in both saturation and value, so it has to lead however the
    // score weighs the two, and its later place in the palette must not hold it back.
    const UI2Accent a = UI2Accent::from({hsvColour(0.3, 0.6, 0.7), hsvColour(0.8, 0.9, 0.9)});
    EXPECT_NEAR(a.c1.hsv().h, 0.8, 1e-6) << "the more vivid colour comes first";
    const UI2Accent b = UI2Accent::from({hsvColour(0.1, 0.7, 0.8), hsvColour(0.5, 0.7, 0.8)});
    EXPECT_NEAR(b.c1.hsv().h, 0.1, 1e-6) << "equal scores: the earlier one";
    EXPECT_NEAR(b.c2.hsv().h, 0.5, 1e-6);
}

TEST(UI2AccentTest, TheSecondColourWeighsHueDistance) {
    // Same vividness; the farther hue wins the second place.
    const UI2Accent a = UI2Accent::from(
        {hsvColour(0.0, 0.9, 0.9), hsvColour(0.2, 0.7, 0.8), hsvColour(0.5, 0.7, 0.8)});
    EXPECT_NEAR(a.c2.hsv().h, 0.5, 1e-6);
}

TEST(UI2AccentTest, InkIsADarkerMoreSaturatedFirstColour) {
    // Built directly and not through from(), so the saturation of 0.3 is not raised to 0.5 first.
    // The ink keeps the hue, while saturation goes from 0.3 to 0.55 and value from 0.9 to 0.62.
    const UI2Accent a{hsvColour(0.6, 0.3, 0.9), hsvColour(0.1, 0.5, 0.5)};
    const HSV ink = a.ink().hsv();
    EXPECT_NEAR(ink.h, 0.6, 1e-6);
    EXPECT_NEAR(ink.s, 0.55, 1e-6);
    EXPECT_NEAR(ink.v, 0.62, 1e-6);
}

class UI2LookTest : public testing_support::ManualTimeTest {};

TEST_F(UI2LookTest, OnlyLightAndSystemReadAsSuchEverythingElseIsDark) {
    struct Case {
        std::optional<std::string> stored;
        UI2::Look want;
    };
    const Case cases[] = {{std::nullopt, UI2::Look::dark}, {"", UI2::Look::dark},
                          {"Light", UI2::Look::dark},      {"bright", UI2::Look::dark},
                          {"light", UI2::Look::light},     {"system", UI2::Look::system},
                          {"dark", UI2::Look::dark}};
    auto& d = base::UserDefaults::standard();
    for (const auto& c : cases) {
        // A missing key and an empty string are separate cases. The key is removed for the first,
        // so that no value stored earlier can stand in for it.
        if (c.stored)
            d.set(UI2::lookKey, *c.stored);
        else
            d.remove(UI2::lookKey);
        EXPECT_EQ(UI2::look(), c.want) << c.stored.value_or("(missing)");
    }
    d.set(UI2::lookKey, "Light");
    EXPECT_EQ(UI2::appearance(UI2::look()), std::optional<std::string>("NSAppearanceNameDarkAqua"))
        << "a capitalised raw value gives the dark flag and the dark appearance";
    // The parser reports an unknown word as no value, and it is look() that turns this into dark.
    // Matching is case-sensitive.
    EXPECT_EQ(UI2::lookFromRaw("Light"), std::nullopt);
    EXPECT_EQ(UI2::lookFromRaw("system"), UI2::Look::system);
    // No name means that no appearance is forced, which lets the system's own show through.
    EXPECT_EQ(UI2::appearance(UI2::Look::system), std::nullopt);
}

TEST(UI2StyleTest, TheGPUCountsAsWeakSoNoFunctionAnimates) {
    EXPECT_EQ(UI2::weakGPU(), !BarEngine::strongGPU);
    // This pins the engine's flag itself. The empty results below depend on it, so a change to
    // that flag breaks this test first.
    EXPECT_TRUE(UI2::weakGPU());
    EXPECT_FALSE(UI2::spring(false).has_value());
    EXPECT_FALSE(UI2::spring(true, 1.0, 0.1).has_value());
    EXPECT_FALSE(UI2::ease(0.3).has_value());
    EXPECT_FALSE(UI2::smooth(false).has_value());
    const views::Environment none;
    EXPECT_EQ(ui2Lite(none), !BarEngine::strongGPU) << "lite follows the engine by default";
    EXPECT_EQ(ui2Accent(none), UI2Accent::fallback());
    // The environment's value is optional: left unset, lite follows the engine, while an explicit
    // false wins even on a weak GPU.
    EXPECT_FALSE(ui2Lite(none.with(ui2env::lite, std::optional<bool>(false))));
}

TEST(UI2StyleTest, WithAStrongGPUTheFunctionsSpringOrEaseOutAndReduceMotionEasesOutQuickly) {
    struct Case {
        const char* sentence;
        std::optional<views::Animation> got;
        views::Animation want;
    };
    // The override is shared state read at the moment of each call, so the whole table has to be
    // built between this line and the reset; a function called after the reset would return no
    // animation.
    UI2::setWeakGPUForTesting(false);
    const Case cases[] = {
        {"spring gives the spring of its response and damping", UI2::spring(false, 0.42, 0.48),
         views::Animation::spring(0.42, 0.48)},
        {"spring's defaults are 0.42 and 0.62", UI2::spring(false), views::Animation::spring(0.42, 0.62)},
        {"spring with reduce motion is a 0.18 s ease-out", UI2::spring(true, 1.0, 0.1),
         views::Animation::easeOut(0.18)},
        {"ease is an ease-out of its duration", UI2::ease(0.3), views::Animation::easeOut(0.3)},
        {"smooth is a well-damped spring", UI2::smooth(false), views::Animation::spring(0.42, 0.88)},
        {"smooth with reduce motion is a 0.18 s ease-out", UI2::smooth(true), views::Animation::easeOut(0.18)},
    };
    UI2::setWeakGPUForTesting(std::nullopt);
    // Comparing optionals makes a missing animation a plain failure instead of an unchecked
    // dereference.
    for (const Case& c : cases) EXPECT_EQ(c.got, std::optional(c.want)) << c.sentence;
    EXPECT_TRUE(UI2::weakGPU()) << "the engine's word again";
}

TEST(UI2StyleTest, FontsAndRadiiAreTheKitsNumbers) {
    EXPECT_EQ(UI2::title().size, 15.5);
    EXPECT_EQ(UI2::title().weight, text::Weight::Heavy);
    EXPECT_EQ(UI2::header().weight, text::Weight::Semibold);
    EXPECT_EQ(UI2::caption().size, 11.5);
    EXPECT_EQ(UI2::rCard, 20);
    EXPECT_EQ(UI2::rSmall, 11);
}

TEST(UI2ColorsTest, OnlyTheLineFollowsTheContrast) {
    using views::ColorScheme;
    using views::Contrast;
    EXPECT_DOUBLE_EQ(UI2Colors(ColorScheme::Dark).line().a, 0.10);
    EXPECT_DOUBLE_EQ(UI2Colors(ColorScheme::Light).line().a, 0.10);
    EXPECT_DOUBLE_EQ(UI2Colors(ColorScheme::Dark, Contrast::Increased).line().a, 0.28);
    EXPECT_DOUBLE_EQ(UI2Colors(ColorScheme::Light, Contrast::Increased).line().a, 0.32);
    // The line's opacity rises with contrast, from 0.10 to 0.28 in dark and 0.32 in light, while
    // the card's fill must stay the same.
    EXPECT_EQ(UI2Colors(ColorScheme::Dark, Contrast::Increased).card(),
              UI2Colors(ColorScheme::Dark).card());
    EXPECT_EQ(UI2Colors(ColorScheme::Dark).solid(), gfx::Color::rgba(22.0 / 255, 19.0 / 255, 33.0 / 255));
    EXPECT_EQ(UI2Colors(ColorScheme::Light).glass(), gfx::Color::rgba(1, 1, 1));
    EXPECT_EQ(UI2Colors(ColorScheme::Light).track(), UI2Colors(ColorScheme::Dark).track());
}

TEST(UI2ColorsTest, TextWidthIsWholePointsAndZeroForNothing) {
    EXPECT_EQ(UI2::textWidth("", 13), 0);
    const double w = UI2::textWidth("Тема", 13);
    EXPECT_GT(w, 15);
    // A width equal to its own ceiling has no fraction.
    EXPECT_EQ(w, std::ceil(w));
    // Both widths are whole numbers, so being greater than the regular width less 1 means at least
    // as wide; bold may round up to the same number.
    EXPECT_GT(UI2::textWidth("Тема", 13, text::Weight::Bold), UI2::textWidth("Тема", 13) - 1);
    EXPECT_GT(UI2::textWidth("Тема Тема", 13), w);
}

class UI2AccentModelTest : public testing_support::ManualTimeTest {};

// The mode selects where the palette comes from: the chosen preset, the scene for the time of day,
// or the music preset. The expected values are read from the model itself, so the test does not
// depend on particular colours.
TEST_F(UI2AccentModelTest, TheCurrentAccentFollowsWhatTheBarShows) {
    BarModel model;
    model.setMode(Mode::theme);
    EXPECT_EQ(UI2Accent::current(model), UI2Accent::from(model.preset().colors));
    model.setMode(Mode::timeOfDay);
    EXPECT_EQ(shownPalette(model), model.scene().palette);
    model.setMode(Mode::music);
    EXPECT_EQ(shownPalette(model), model.musicPreset().colors);
}

// Draws a 40 × 40 card on black and reads the hairline at its left edge, 0.5 pt in.
double hairlineAt(views::Contrast contrast) {
    using namespace views;
    // Scheme, contrast and scale are fixed here so that the result does not follow the machine's
    // settings. At scale 1 a point is a pixel, and the first column is centred at 0.5 pt.
    Environment env = Environment{}
                          .with(env::colorScheme, ColorScheme::Dark)
                          .with(env::contrast, contrast)
                          .with(env::displayScale, 1.0);
    // The content is fully transparent, so the pixel gets its light from the card's own fill and
    // line alone.
    View card = ccGlass(Fill(gfx::Color::rgba(0, 0, 0, 0)).frame(40, 40), Rectangle(), false);
    Host host(ZStack({Fill(gfx::Color::rgba(0, 0, 0)), card}), HostOptions{.environment = env});
    host.setSize({40, 40});
    host.update();
    auto image = host.render(1);
    // Row 20 is halfway down the edge, away from the corners. White over black gives equal
    // channels, so red is enough. A failed render gives -1, which no brightness can match.
    return image ? image->color(0, 20).r : -1;
}

TEST(CCGlassTest, TheCardsBorderIsTheContrastLine) {
    // white 0.055 fill plus white 0.28 (or 0.10) line over black
    EXPECT_NEAR(hairlineAt(views::Contrast::Increased), 0.055 + 0.28 * (1 - 0.055), 0.02);
    EXPECT_NEAR(hairlineAt(views::Contrast::Standard), 0.055 + 0.10 * (1 - 0.055), 0.02);
    EXPECT_FALSE(CC::snapshotPlain);
    EXPECT_EQ(CC::panelWidth, 364);
    EXPECT_EQ(CC::pad, 14);
}

}  // namespace
