// The action pill: a picture wins over a symbol and keeps its aspect at 15 points high, the
// accent look only in the control panel (a prominent pill in the application window is drawn
// plainly), a disabled host dims either look to 45 %, and the pill reads as one element named
// by its title.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main/infra/Localization.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Section.h"
#include "main/panel/ActionPill.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// Mounts one pill at a time in a host of its own and looks at the result in two ways: by the
// colour of pixels in the rendered picture and by frames in the accessibility tree. draw()
// replaces the host, so frameOf() always answers for the pill drawn last and must be called after
// the draw it belongs to.
class ActionPillTest : public KitSoundTest {
  protected:
    void TearDown() override {
        // The host and its views go before the base fixture is taken down; left to the member's
        // destructor they would outlive it.
        host_.reset();
        KitSoundTest::TearDown();
    }
    // The pill at the top-left of a 260 × 40 dark host, drawn at 2× .
    gfx::ImageRef draw(views::View pill) {
        // Top-leading alignment puts the pill's corner at the host's origin, so points inside the
        // pill are also points in the picture.
        host_ = std::make_unique<views::Host>(
            pill.frame(260, 40, views::Alignment::topLeading()),
            views::HostOptions{.environment = views::Environment{}.with(
                                   views::env::colorScheme, views::ColorScheme::Dark)});
        host_->setSize({260, 40});
        // The layout has to be brought up to date at the new size before rendering, and frameOf()
        // relies on it as well.
        host_->update();
        return host_->render(2);
    }
    views::Rect frameOf(const std::string& label) {
        const views::AxElement tree = host_->accessibility();
        const views::AxElement* e = tree.find(label);
        // EXPECT is used because ASSERT cannot return from a function with a result; the empty
        // rectangle below lets the test go on to its own failure.
        EXPECT_NE(e, nullptr) << tree.dump();
        return e ? e->frame : views::Rect{};
    }
    // Turns points into pixels of the 2× picture, so the point (20, 16) reads pixel (40, 32).
    static gfx::Color at(const gfx::ImageRef& picture, double x, double y) {
        return picture->color(static_cast<int>(2 * x), static_cast<int>(2 * y));
    }
    // The limits leave some room for blending and rounding around pure opaque green.
    static bool green(const gfx::Color& c) { return c.g > 0.8 && c.r < 0.3 && c.b < 0.3 && c.a > 0.9; }

    std::unique_ptr<views::Host> host_;
};

TEST_F(ActionPillTest, APictureIsShownInsteadOfTheSymbol) {
    const gfx::ImageRef square = gfx::Image::filled(30, 30, gfx::Color::rgba(0, 1, 0));
    const ActionPill both{.symbol = "gift", .image = square, .title = "Клубок"};
    EXPECT_EQ(both.icon(), ActionPill::Icon::image);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ((ActionPill{.symbol = "gift", .title = "Клубок"}.icon()), ActionPill::Icon::symbol);
    EXPECT_EQ((ActionPill{.title = "Клубок"}.icon()), ActionPill::Icon::none);

    // The icon starts after the 13-point margin, 15 points square, centred in the 32-point pill.
    EXPECT_TRUE(green(at(draw(views::View(both)), 13 + 7, 16)));
    // The same spot without a picture is the counter-check: the green comes from the image and not
    // from the pill or its symbol.
    EXPECT_FALSE(green(at(draw(views::View(ActionPill{.symbol = "gift", .title = "Клубок"})), 13 + 7, 16)));
}

TEST_F(ActionPillTest, APictureKeepsItsAspectAtFifteenPointsHigh) {
    // 30 by 10 pixels is an aspect of 3, so at 15 points high the picture is 45 points wide,
    // whatever its pixel size.
    EXPECT_DOUBLE_EQ(ActionPill::aspect(*gfx::Image::filled(30, 10, gfx::Color::rgba(0, 1, 0))), 3.0);
    const gfx::ImageRef wide = gfx::Image::filled(30, 10, gfx::Color::rgba(0, 1, 0));
    const auto picture = draw(views::View(ActionPill{.image = wide, .title = "Юдзу"}));
    // 45 points wide from x 13, 15 high from y 8.5.
    EXPECT_TRUE(green(at(picture, 13 + 44, 16)));
    // The right edge is at 13 + 45 = 58, so 57 is inside the picture and 59 is outside.
    EXPECT_FALSE(green(at(picture, 13 + 46, 16)));
    EXPECT_TRUE(green(at(picture, 30, 9.5)));
    // Centred in 32 points, the picture starts at (32 - 15) / 2 = 8.5, so 9.5 is on it and 7 is
    // above it.
    EXPECT_FALSE(green(at(picture, 30, 7)));
    // The pill's width: margins, the picture, the gap and the title.
    const views::Rect bare = [&] {
        // The pill without a picture is drawn and measured first, since the next draw() replaces
        // the host it is measured in.
        draw(views::View(ActionPill{.title = "Юдзу"}));
        return frameOf("Юдзу");
    }();
    draw(views::View(ActionPill{.image = wide, .title = "Юдзу"}));
    // Margins and title are the same in both pills and cancel out, leaving the 45-point picture
    // and the 6-point gap.
    EXPECT_NEAR(frameOf("Юдзу").size.width - bare.size.width, 45 + 6, 0.5);
    EXPECT_DOUBLE_EQ(frameOf("Юдзу").size.height, 32);
}

TEST_F(ActionPillTest, TheAccentLookIsForAProminentPillOutsideTheWindowOnly) {
    EXPECT_TRUE(ActionPill::accentLook(true, false));
    EXPECT_FALSE(ActionPill::accentLook(true, true));
    EXPECT_FALSE(ActionPill::accentLook(false, false));

    const ActionPill trick{.symbol = "sparkles", .title = "Показать трюк", .prominent = true};
    const gfx::Color hoverFill = UI2Colors(views::ColorScheme::Dark).fillHover();
    const auto panel = draw(views::View(trick));
    // Eight points in from the right edge lies within the 13-point margin, so the sample shows the
    // background and not a letter.
    const double right = frameOf("Показать трюк").maxX() - 8;
    const gfx::Color accented = at(panel, right, 16);
    EXPECT_GT(accented.a, 0.95) << "the accent gradient is opaque";
    EXPECT_GT(accented.b, accented.g + 0.2) << "blue to pink, not grey";

    // Two ways to the plain look: a prominent pill inside the window, and one that is not
    // prominent. Both have the same symbol and title as the accented pill, so the sample point
    // found there is used again.
    for (const views::View& plain :
         {ui2InWindow(views::View(trick)), views::View(ActionPill{.symbol = "sparkles", .title = "Показать трюк"})}) {
        const gfx::Color c = at(draw(plain), right, 16);
        // The alpha is compared with the hover fill's own, so a changed theme colour does not
        // break the test.
        EXPECT_NEAR(c.a, hoverFill.a, 0.03) << "the hover fill, translucent";
        EXPECT_NEAR(c.r, c.b, 0.05) << "grey";
    }
}

TEST_F(ActionPillTest, ADisabledHostDimsEitherLookTo45Percent) {
    for (const bool prominent : {true, false}) {
        const ActionPill pill{.symbol = "sparkles", .title = "Показать трюк", .prominent = prominent};
        const auto lit = draw(views::View(pill));
        // Read before the disabled pill is drawn, while the host still holds the lit one.
        const double right = frameOf("Показать трюк").maxX() - 8;
        const double full = at(lit, right, 16).a;
        const double dim = at(draw(views::View(pill).disabled()), right, 16).a;
        // The ratio is compared because the two looks start from different alphas: an opaque
        // gradient falls to about 0.45, a translucent fill to 0.45 of its own value.
        EXPECT_NEAR(dim / full, 0.45, 0.05) << "prominent " << prominent;
    }
}

TEST_F(ActionPillTest, ALongTitleStaysOnOneLineAndThePillReadsAsItsTitle) {
    const std::string title = "Показать самый длинный трюк из всех, какие бывают на свете";
    // The pill is offered 120 points, far less than its title needs, to show that it neither wraps
    // nor shrinks.
    draw(views::View(ActionPill{.symbol = "sparkles", .title = title}).frame(120, 40));
    const views::AxElement tree = host_->accessibility();
    // Looked up by the translated title, as the pill's label goes through the same translation.
    const views::AxElement* e = tree.find(tr(title));
    ASSERT_NE(e, nullptr) << tree.dump();
    EXPECT_TRUE(e->children.empty()) << "one element, its children ignored";
    EXPECT_DOUBLE_EQ(e->frame.size.height, 32) << "one line";
    EXPECT_GT(e->frame.size.width, 200) << "as wide as its one-line content";
    EXPECT_EQ(tr(title), title) << "an untranslated title shows the Russian source";
}

}  // namespace
