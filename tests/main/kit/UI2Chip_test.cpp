// The kit's chip: what a click runs and plays, what a disabled chip ignores, how VoiceOver reads
// it, the dot that stands in for a missing symbol, and that hovering shows nothing.
#include <gtest/gtest.h>

#include "main/infra/Localization.h"
#include "main/kit/UI2Chip.h"
#include "main/kit/UI2Section.h"
#include "platform/views/Host.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

class UI2ChipTest : public KitSoundTest {
  protected:
    void TearDown() override {
        host_.reset();
        KitSoundTest::TearDown();
    }
    UI2Chip chip(bool on) {
        return UI2Chip{.title = "Реакции", .on = on, .action = [this] { ++runs_; }};
    }
    // The chip, 200 × 40, at the top-left of the host.
    views::Host& host(views::View content) {
        host_ = std::make_unique<views::Host>(
            content.frame(200, 40, views::Alignment::topLeading()),
            views::HostOptions{.environment = views::Environment{}.with(
                                   views::env::colorScheme, views::ColorScheme::Dark)});
        host_->setSize({200, 40});
        host_->update();
        return *host_;
    }
    void click(views::Host& h) {
        h.mouseDown({100, 20});
        h.mouseUp({100, 20});
        h.update();
        advance(0.05);  // past the sounds' guard
    }

    int runs_ = 0;
    std::unique_ptr<views::Host> host_;
};

TEST_F(UI2ChipTest, AClickRunsTheActionOnceAndPlaysTheStateItTurnsTo) {
    click(host(views::View(chip(false))));
    EXPECT_EQ(runs_, 1);
    click(host(views::View(chip(true))));
    EXPECT_EQ(runs_, 2);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"ui_on", "ui_off"}))
        << "an off chip turns on, an on chip turns off";
}

TEST_F(UI2ChipTest, ADisabledChipNeitherRunsNorPlaysAndIsDimmed) {
    views::Host& h = host(views::View(chip(true)).disabled());
    click(h);
    EXPECT_EQ(runs_, 0);
    EXPECT_TRUE(sounds().empty());
    // The on chip's accent fill, opaque when enabled, shows at 45 %.
    const auto picture = h.render(2);
    EXPECT_NEAR(picture->color(2 * 150, 2 * 20).a, 0.45, 0.08);
}

TEST_F(UI2ChipTest, VoiceOverReadsTheTitleAndTheTranslatedState) {
    for (const bool on : {true, false}) {
        views::Host& h = host(views::View(chip(on)));
        const views::AxElement tree = h.accessibility();
        const views::AxElement* element = tree.find("Реакции");
        ASSERT_NE(element, nullptr) << tree.dump();
        EXPECT_EQ(element->value, tr(on ? "включено" : "выключено")) << tree.dump();
        EXPECT_TRUE(element->role == views::AxRole::Button || element->has(views::kAxButton))
            << tree.dump();
    }
}

TEST_F(UI2ChipTest, WithoutASymbolAnOnChipShowsAWhiteDotAndAnOffChipAFaintOne) {
    // The dot's centre: padding 11, then a 8-point circle, at mid-height.
    const auto onPicture = host(views::View(chip(true))).render(2);
    const gfx::Color onDot = onPicture->color(2 * 15, 2 * 20);
    EXPECT_GT(onDot.r, 0.9);
    EXPECT_GT(onDot.g, 0.9);
    EXPECT_GT(onDot.b, 0.9);
    const auto offPicture = host(views::View(chip(false))).render(2);
    const gfx::Color offDot = offPicture->color(2 * 15, 2 * 20);
    const gfx::Color offFill = offPicture->color(2 * 100, 2 * 5);
    EXPECT_GT(offDot.a, offFill.a + 0.2) << "the dot stands out from the fill";
    EXPECT_LT(offDot.a, 0.9) << "but is faint";
}

TEST_F(UI2ChipTest, ALongTitleTakesTheWholeRowBeforeItShrinks) {
    // In the fixed engine 22 characters at 12.5 are 165 points: more than the 154 the chip has
    // beside its dot, so the title breaks into "Реакции на" over "уведомления", 82.5 points
    // wide at full size from x 27. Offered only part of the row it would shrink to 0.9.
    host_ = std::make_unique<views::Host>(
        views::View(UI2Chip{.title = "Реакции на уведомления", .on = false}).frame(200, 40),
        views::HostOptions{.environment = views::Environment{}.with(views::env::colorScheme,
                                                                    views::ColorScheme::Dark),
                           .textEngine = views::TextEngine::fixed()});
    host_->setSize({200, 40});
    host_->update();
    const auto picture = host_->render(2);
    // The last letter's box of the second row: 102.6…108.9 across, 21.25…30 down.
    const gfx::Color last = picture->color(2 * 105, 2 * 26);
    EXPECT_GT(last.r, 0.8) << "the second row reaches x 109 at full size";
    EXPECT_GT(last.a, 0.8);
}

TEST_F(UI2ChipTest, ThePointerOverAChipChangesNothingItDraws) {
    for (const bool on : {false, true}) {
        views::Host& h = host(views::View(chip(on)));
        const auto rest = h.render(2);
        h.mouseMoved({100, 20});
        h.update();
        advance(0.5);
        h.update();
        const auto hovered = h.render(2);
        ASSERT_EQ(rest->width(), hovered->width());
        int changed = 0;
        for (int y = 0; y < rest->height(); y += 2) {
            for (int x = 0; x < rest->width(); x += 2) changed += !(rest->color(x, y) == hovered->color(x, y));
        }
        EXPECT_EQ(changed, 0) << "no hover fill and no lift, on " << on;
    }
}

TEST_F(UI2ChipTest, InTheWindowAnOnChipKeepsTheTextColourOnAFaintTint) {
    const auto panel = host(views::View(chip(true))).render(2);
    const auto window = host(ui2InWindow(views::View(chip(true)))).render(2);
    // Away from the glyphs, at the chip's right part: the panel's gradient is opaque, the
    // window's tint faint.
    EXPECT_GT(panel->color(2 * 180, 2 * 20).a, 0.95);
    EXPECT_LT(window->color(2 * 180, 2 * 20).a, 0.5);
}

}  // namespace
