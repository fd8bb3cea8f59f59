// The kit's buttons and pill labels: a disabled primary button at half opacity without its
// glow, the widths and heights of the styles, the press scale, the link's colour in each look,
// the pill's size, icon and 3D variant, and the round button's sound, tooltip and hover.
#include <gtest/gtest.h>

#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Icons3D.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;
using namespace views;

// Where a 200 × 34 button sits in its 240 × 80 host: room around it for the glow.
constexpr double kButtonLeft = 20;
// The button ends at y 50 (16 + 34), which leaves 30 points of the 80-point host under it, where
// the halo falls, against 16 above.
constexpr double kButtonTop = 16;

// The colour at a point of a picture rendered at 2 pixels a point.
gfx::Color buttonPixel(const gfx::ImageRef& picture, double x, double y) {
    // Takes points and truncates to whole pixels, so (3.6, 5) reads pixel (7, 10). The picture has
    // to come from render(2); at another scale the same point would land elsewhere.
    return picture->color(static_cast<int>(2 * x), static_cast<int>(2 * y));
}

// Holds one host at a time for the tests that draw or click. The hosts have no backdrop, so the
// alpha of a pixel is that of the button itself: 1 where it is opaque, 0 where nothing is drawn.
class UI2ButtonTest : public KitIconsTest {
  protected:
    void TearDown() override {
        // The host goes first, while the simulated desktop and the icon bundle it was built over
        // are still in place; the base class then takes those down.
        host_.reset();
        KitIconsTest::TearDown();
    }
    // Lays the content out from the top left corner of a host of exactly this size, so view points
    // and picture points agree. Each call destroys the host of the call before, so a reference
    // from an earlier call must not be used afterwards; pictures already rendered stay usable.
    Host& host(View content, Size size, ColorScheme scheme = ColorScheme::Dark,
               std::shared_ptr<const TextEngine> engine = TextEngine::system()) {
        host_ = std::make_unique<Host>(
            content.frame(size.width, size.height, Alignment::topLeading()),
            HostOptions{.environment = Environment{}.with(env::colorScheme, scheme),
                        .textEngine = std::move(engine),
                        .services = deskServices()});
        host_->setSize(size);
        host_->update();
        return *host_;
    }
    // A primary button 200 × 34 placed with room around it.
    Host& primary(bool enabled) {
        // The default style fills the width it is offered, so the frame is what makes it 200 wide.
        // The padding comes last and only moves the finished button to (kButtonLeft, kButtonTop).
        View button = buttonStyle(Button("Сохранить", [this] { ++runs_; }), UI2PrimaryButtonStyle{})
                          .frame(200, 34)
                          .disabled(!enabled)
                          .padding(EdgeInsets{.top = kButtonTop, .leading = kButtonLeft});
        return host(button, {240, 80});
    }
    // Presses and releases at one point, then lets 0.05 pass. Tests that need a shorter gap
    // between clicks send the mouse events themselves.
    void click(Host& h, Point p) {
        h.mouseDown(p);
        h.mouseUp(p);
        h.update();
        advance(0.05);
    }

    // Counts the runs of the buttons' actions. GoogleTest makes a new fixture object for each
    // test, so it starts from 0 every time.
    int runs_ = 0;
    std::unique_ptr<Host> host_;
};

TEST_F(UI2ButtonTest, ADisabledPrimaryButtonDrawsAtHalfOpacityWithoutItsGlow) {
    Host& on = primary(true);
    EXPECT_NE(on.dump().find("UI2Glow"), std::string::npos) << on.dump();
    // Rendered before the disabled button is made, because primary(false) replaces the host that
    // `on` refers to.
    const auto lit = on.render(2);
    Host& off = primary(false);
    EXPECT_EQ(off.dump().find("UI2Glow"), std::string::npos) << "no glow in the tree: " << off.dump();
    const auto dim = off.render(2);
    // The capsule's body, away from the label's letters.
    const Point body{kButtonLeft + 12, kButtonTop + 17};
    EXPECT_GT(buttonPixel(lit, body.x, body.y).a, 0.97);
    EXPECT_NEAR(buttonPixel(dim, body.x, body.y).a, 0.5, 0.03);
    // Below the capsule (shifted down by 5 and spread by 16) only the lit button has a halo.
    const Point below{kButtonLeft + 100, kButtonTop + 34 + 6};
    EXPECT_GT(buttonPixel(lit, below.x, below.y).a, 0.05) << "the enabled glow";
    // Exactly 0, not merely small: 6 points under the capsule nothing at all may be drawn.
    EXPECT_EQ(buttonPixel(dim, below.x, below.y).a, 0) << "no glow while disabled";
}

TEST_F(UI2ButtonTest, OnlyAnEnabledButtonRunsItsAction) {
    // The disabled button goes first, so the count must still be 0 before the enabled one brings
    // it to 1.
    click(primary(false), {kButtonLeft + 100, kButtonTop + 17});
    EXPECT_EQ(runs_, 0);
    click(primary(true), {kButtonLeft + 100, kButtonTop + 17});
    EXPECT_EQ(runs_, 1);
}

TEST_F(UI2ButtonTest, APressedPrimaryButtonShrinksAroundItsCentre) {
    Host& h = primary(true);
    // 1.5 points inside the capsule's left end at mid-height; 0.97 of 200 moves that end in by 3.
    const Point edge{kButtonLeft + 1.5, kButtonTop + 17};
    EXPECT_GT(buttonPixel(h.render(2), edge.x, edge.y).a, 0.9);
    h.mouseDown({kButtonLeft + 100, kButtonTop + 17});
    h.update();
    // Pressed, the capsule is 194 wide (0.97 of 200) and its left end moves from x 20 to x 23, so
    // the probe at 21.5 is now outside it.
    EXPECT_LT(buttonPixel(h.render(2), edge.x, edge.y).a, 0.5) << "pressed: the end moved in";
    h.mouseUp({kButtonLeft + 100, kButtonTop + 17});
    h.update();
    EXPECT_GT(buttonPixel(h.render(2), edge.x, edge.y).a, 0.9) << "released";
}

// A style to wrap around the same button, and the size it should take when offered 300 points of
// width and no height.
struct ButtonSizeCase {
    const char* what;
    std::function<View(View)> styled;
    Size size;
};

TEST_F(UI2ButtonTest, StylesTakeTheirHeightAndEitherTheOfferedWidthOrTheLabelsPlusPadding) {
    // "Готово" in the fixed engine: 6 characters of 0.6 em, at 13 (primary) or 12 (secondary).
    const ButtonSizeCase cases[] = {
        {"primary, full", [](View b) { return buttonStyle(b, UI2PrimaryButtonStyle{}); }, {300, 34}},
        {"primary, hugging", [](View b) { return buttonStyle(b, UI2PrimaryButtonStyle{.height = 28, .full = false}); },
         {6 * 7.8 + 36, 28}},
        {"secondary, hugging", [](View b) { return buttonStyle(b, UI2SecondaryButtonStyle{}); }, {6 * 7.2 + 26, 30}},
        {"secondary, full", [](View b) { return buttonStyle(b, UI2SecondaryButtonStyle{.full = true}); }, {300, 30}},
    };
    for (const ButtonSizeCase& c : cases) {
        Host h(c.styled(Button("Готово", [] {})), HostOptions{.textEngine = TextEngine::fixed()});
        // The height is left open, so the one that comes back is the style's own.
        const Size s = h.sizeThatFits({300, std::nullopt});
        EXPECT_NEAR(s.width, c.size.width, 1e-6) << c.what;
        EXPECT_NEAR(s.height, c.size.height, 1e-6) << c.what;
    }
}

TEST_F(UI2ButtonTest, ADisabledSecondaryButtonShowsAtFortyFivePercent) {
    // Returns the fill's alpha at x 8, mid-height, left of the centred label. It hands back a
    // number and not the host, since the next call replaces that host.
    auto fill = [this](bool enabled, ColorScheme scheme) {
        View b = buttonStyle(Button("Отмена", [] {}), UI2SecondaryButtonStyle{.full = true})
                     .disabled(!enabled);
        return buttonPixel(host(b, {200, 30}, scheme).render(2), 8, 15).a;
    };
    // The light look's rest fill is faint (0.10), so the dark one's (0.11) is compared too.
    for (const ColorScheme scheme : {ColorScheme::Dark, ColorScheme::Light}) {
        const double lit = fill(true, scheme);
        EXPECT_GT(lit, 0.05);
        // The ratio is compared, not the alpha, because the rest fill differs between the looks:
        // 0.11 should drop to about 0.05 and 0.10 to 0.045.
        EXPECT_NEAR(fill(false, scheme) / lit, 0.45, 0.05);
    }
}

TEST_F(UI2ButtonTest, TheLinkIsTheLightenedAccentOnDarkAndItsInkOnLight) {
    // The test sets no accent, so the expected colours are worked out from the fallback one.
    const UI2Accent accent = UI2Accent::fallback();
    struct {
        ColorScheme scheme;
        RGB colour;
    } const looks[] = {{ColorScheme::Dark, accent.c1.mix(RGB::white, 0.35)},
                       {ColorScheme::Light, accent.ink()}};
    for (const auto& look : looks) {
        Host& h = host(buttonStyle(Button("Ссылка", [] {}), UI2LinkButtonStyle{}), {80, 20},
                       look.scheme, TextEngine::fixed());
        // The middle of the first letter's box (0.6…6.6 across, 1.2…9.6 down), filled in the
        // fixed engine's semibold.
        const auto picture = h.render(2);
        const gfx::Color c = buttonPixel(picture, 3.6, 5);
        EXPECT_NEAR(c.r, look.colour.r, 0.02);
        EXPECT_NEAR(c.g, look.colour.g, 0.02);
        EXPECT_NEAR(c.b, look.colour.b, 0.02);
        h.mouseDown({3.6, 5});
        h.update();
        // Pressing fades the link, so the alpha is probed here and not the colour.
        EXPECT_NEAR(buttonPixel(h.render(2), 3.6, 5).a, 0.6, 0.03) << "pressed";
        // Released outside the 80 × 20 host, which ends the press away from the link.
        h.mouseUp({100, 100});
    }
}

TEST_F(UI2ButtonTest, APillWithoutTitleOrChevronIsA32PointSquareAndATitleAddsPadding) {
    Host bare(View(UI2PillLabel{.symbol = "gearshape"}), HostOptions{.services = deskServices()});
    EXPECT_EQ(bare.idealSize(), (Size{32, 32}));
    Host titled(View(UI2PillLabel{.symbol = "gearshape", .title = "Настройки"}),
                HostOptions{.textEngine = TextEngine::fixed(), .services = deskServices()});
    const Size s = titled.idealSize();
    EXPECT_EQ(s.height, 32);
    // In numbers: 11 + 16 + 6 + 64.8 + 11 = 108.8, the title being 9 characters of 7.2 (0.6 of
    // size 12).
    EXPECT_NEAR(s.width, 11 + (19 - 3) + 6 + 9 * 7.2 + 11, 1e-6)
        << "padding 11, the picture less its negative padding, 6, the title, 11";
}

// A symbol, the state of the 3D switch and the picture name expected for them; nullopt means the
// pill falls back to the symbol.
struct PillPictureCase {
    const char* what;
    const char* symbol;
    bool soft3D;
    std::optional<std::string> picture;
};

TEST_F(UI2ButtonTest, APillShowsItsPictureOnlyWhenTheSwitchIsOnAndOneExists) {
    const PillPictureCase cases[] = {
        {"the settings gear has one", "gearshape", true, "gear"},
        {"the hidden-icons eye has one", "eye.slash", true, "eye"},
        {"with the switch off, the symbol", "gearshape", false, std::nullopt},
        {"a symbol without a picture", "star.fill", true, std::nullopt},
    };
    for (const PillPictureCase& c : cases) {
        // The name must be the same for both looks; which variant of the picture is drawn is
        // checked in the next test.
        for (const bool dark : {true, false}) {
            EXPECT_EQ(UI2PillLabel::picture(c.symbol, c.soft3D, dark), c.picture) << c.what;
        }
    }
}

TEST_F(UI2ButtonTest, AnOnPillShowsTheDarkPictureInBothLooksAndAnOffPillTheLooksOwn) {
    // The icon's middle: padding 0, a 19-point picture at -1.5 in a 32-point square.
    auto icon = [this](bool on, ColorScheme scheme) {
        return buttonPixel(
            host(View(UI2PillLabel{.symbol = "eye.slash", .on = on}).frame(32, 32), {32, 32}, scheme).render(2),
            16, 16);
    };
    // An "on" pill has to give the same middle pixel whatever the look, so the two are compared
    // with each other and not with a fixed colour.
    const gfx::Color onDark = icon(true, ColorScheme::Dark), onLight = icon(true, ColorScheme::Light);
    EXPECT_NEAR(onDark.r, onLight.r, 0.01);
    EXPECT_NEAR(onDark.g, onLight.g, 0.01);
    EXPECT_NEAR(onDark.b, onLight.b, 0.01);
    const gfx::Color offDark = icon(false, ColorScheme::Dark), offLight = icon(false, ColorScheme::Light);
    EXPECT_GT(std::abs(offDark.r - offLight.r) + std::abs(offDark.g - offLight.g) +
                  std::abs(offDark.b - offLight.b),
              0.05)
        << "off, each look shows its own variant";
    // With the switch off the pill draws the symbol in the text colour instead.
    base::UserDefaults::standard().set(UI2Icons3D::key, false);
    Host& flat = host(View(UI2PillLabel{.symbol = "eye.slash", .on = false}).frame(32, 32), {32, 32});
    EXPECT_EQ(flat.dump().find("UI2Icon3D"), std::string::npos) << flat.dump();
}

TEST_F(UI2ButtonTest, RoundButtonClicksRunEveryTimeButSoundOnceWithinTheGuard) {
    Host& h = host(View(UI2RoundButton{.symbol = "play.fill", .help = "Играть", .action = [this] { ++runs_; }}),
                   {28, 28});
    // Sent by hand because click() would add 0.05 between the presses. The clicks fall at 0, 0.02
    // and 0.07: the second runs the action silently, the third sounds again.
    h.mouseDown({14, 14});
    h.mouseUp({14, 14});
    advance(0.02);
    h.mouseDown({14, 14});
    h.mouseUp({14, 14});
    EXPECT_EQ(runs_, 2);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_tap"}));
    advance(0.05);
    h.mouseDown({14, 14});
    h.mouseUp({14, 14});
    // The log keeps every sound since the test began, so the second entry belongs to the third
    // click.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_tap", "ui_tap"}));
}

TEST_F(UI2ButtonTest, RoundButtonIsReadAndTippedByItsHelpAndIgnoresThePointer) {
    Host& h = host(View(UI2RoundButton{.symbol = "forward.fill", .help = "Дальше"}), {28, 28});
    // Kept in a variable because find() returns a pointer that is used in the lines below.
    const AxElement tree = h.accessibility();
    const AxElement* element = tree.find("Дальше");
    ASSERT_NE(element, nullptr) << tree.dump();
    EXPECT_TRUE(element->role == AxRole::Button || element->has(kAxButton)) << tree.dump();
    // Taken before the pointer arrives, as the reference for the hovered picture.
    const auto rest = h.render(2);
    h.mouseMoved({14, 14});
    h.update();
    // Leaves the pointer resting long enough for the tooltip to come up; the update after it lets
    // the host show it.
    advance(1.5);
    h.update();
    EXPECT_EQ(h.tooltip(), std::optional<std::string>("Дальше"));
    const auto hovered = h.render(2);
    // Probes near the left edge, in the middle and towards the right, at y 22, below the centre.
    // In a 28-point circle x 3 is about 13.6 from the centre, just inside the radius of 14.
    for (const double x : {3.0, 14.0, 24.0}) {
        const gfx::Color a = buttonPixel(rest, x, 22), b = buttonPixel(hovered, x, 22);
        EXPECT_EQ(a.a, b.a) << "the fill stays at rest under the pointer, x " << x;
        EXPECT_EQ(a.r, b.r) << x;
    }
}

}  // namespace
