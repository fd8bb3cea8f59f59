// A gallery of the kit's buttons and titles in both looks: primary buttons (full, hugging,
// disabled), secondary buttons (hugging, full, disabled), a link, pill labels (3D picture or
// symbol, with and without title and chevron, on and off), round buttons, fitted titles in
// Russian and English at four widths, and a share row of three chips. It is written to
// shots/kit/buttons.png to look at; the probes check the glow under the enabled primary button
// and its absence under the disabled one, the rows each fitted title takes, and the chips'
// widths in the share row.
#include <gtest/gtest.h>

#include "tests/support/ColourGap.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2FitText.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;
using namespace views;

constexpr double kButtonSheetWidth = 440;
constexpr double kButtonSheetHeight = 560;
const double kFitWidths[] = {150, 96, 72, 44};
const std::string kFitTitles[] = {"Неоновый город ночью", "Neon city lights"};
const std::string kShareTitles[] = {"Северное сияние", "Пиксели", "Ретро-волна"};

std::string fitID(int title, int width) { return "fit" + std::to_string(title) + "-" + std::to_string(width); }

// One fitted title in a box of the given width, its bounds drawn faintly.
View fitBox(const std::string& title, double width, const std::string& id, const UI2Colors& colors) {
    return View(UI2FitText{.text = title, .size = 12.5, .weight = text::Weight::Semibold})
        .foregroundStyle(colors.tx())
        .id(id)
        .frame(FrameSpec{.width = width, .alignment = Alignment::leading()})
        .frame(std::nullopt, 34)
        .background(Rectangle().strokeBorder(colors.line(), 1));
}

// A chip of the share row: its fitted title on the control fill, telling the row its widths.
View shareChip(const std::string& title, int index, const UI2Colors& colors) {
    const double word = UI2FitText::longestWordWidth(title, 12, text::Weight::Semibold);
    const double full = UI2::textWidth(title, 12, text::Weight::Semibold);
    return ui2WordWidths(View(UI2FitText{.text = title, .size = 12, .weight = text::Weight::Semibold,
                                         .align = TextAlignment::Center})
                             .foregroundStyle(colors.tx())
                             .padding(EdgeInsets{.leading = 8, .trailing = 8})
                             .frame(FrameSpec{.maxWidth = kInfinity})
                             .frame(std::nullopt, 40)
                             .background(RoundedRectangle(UI2::rChip).fill(colors.fill()))
                             .id("share" + std::to_string(index)),
                         {word, full});
}

struct ButtonSheet {
    View body(Ctx<ButtonSheet>& ctx) const {
        const UI2Colors colors = UI2Colors::of(ctx.environment());
        auto primary = [](const std::string& title, bool full, bool enabled, const std::string& id) {
            return buttonStyle(Button(title, [] {}), UI2PrimaryButtonStyle{.full = full})
                .disabled(!enabled)
                .id(id);
        };
        auto secondary = [](const std::string& title, bool full, bool enabled) {
            return buttonStyle(Button(title, [] {}), UI2SecondaryButtonStyle{.full = full}).disabled(!enabled);
        };
        View primaries = VStack({primary("Сохранить тему", true, true, "primary"),
                                 HStack({primary("Готово", false, true, "hug"),
                                         primary("Недоступно", false, false, "disabled"), Spacer()},
                                        VAlign::Center, 12)},
                                HAlign::Leading, 14);
        View secondaries = VStack({HStack({secondary("Отмена", false, true), secondary("Позже", false, false),
                                           buttonStyle(Button("Подробнее", [] {}), UI2LinkButtonStyle{}),
                                           Spacer()},
                                          VAlign::Center, 10),
                                   secondary("Открыть настройки", true, true)},
                                  HAlign::Leading, 10);
        View pills = HStack({View(UI2PillLabel{.symbol = "gearshape"}),
                             View(UI2PillLabel{.symbol = "eye.slash", .on = true}),
                             View(UI2PillLabel{.symbol = "power", .title = "Выйти"}),
                             View(UI2PillLabel{.symbol = "eye.slash", .title = "Скрыть", .on = true,
                                               .chevron = true}),
                             Spacer()},
                            VAlign::Center, 8);
        View rounds = HStack({View(UI2RoundButton{.symbol = "backward.fill", .help = "Назад"}),
                              View(UI2RoundButton{.symbol = "play.fill", .help = "Играть", .on = true,
                                                  .size = 36}),
                              View(UI2RoundButton{.symbol = "forward.fill", .help = "Дальше"}),
                              View(UI2PillLabel{.symbol = "gearshape", .title = "Ещё", .chevron = true}),
                              Spacer()},
                             VAlign::Center, 10);
        std::vector<View> fits;
        for (int t = 0; t < 2; ++t) {
            std::vector<View> boxes;
            for (int w = 0; w < 4; ++w) boxes.push_back(fitBox(kFitTitles[t], kFitWidths[w], fitID(t, w), colors));
            fits.push_back(HStack(std::move(boxes), VAlign::Center, 6));
        }
        const UI2ShareRow share;
        View shareRow = share({shareChip(kShareTitles[0], 0, colors), shareChip(kShareTitles[1], 1, colors),
                               shareChip(kShareTitles[2], 2, colors)})
                            .frame(220, 40)
                            .id("share");
        return VStack({Text(colors.dark ? "Тёмное" : "Светлое").font(UI2::header()).foregroundStyle(colors.tx()),
                       primaries, secondaries, pills, rounds, VStack(std::move(fits), HAlign::Leading, 6),
                       shareRow},
                      HAlign::Leading, 18)
            .padding(16)
            .frame(kButtonSheetWidth, kButtonSheetHeight, Alignment::topLeading())
            .background(RoundedRectangle(UI2::rCard).fill(colors.solid()));
    }
};

class UI2ButtonGalleryTest : public KitIconsTest {
  protected:
    void TearDown() override {
        hosts_.clear();
        KitIconsTest::TearDown();
    }
    Host& sheet(bool dark) {
        auto host = std::make_unique<Host>(
            View(ButtonSheet{}),
            HostOptions{.environment = Environment{}
                                           .with(env::colorScheme, dark ? ColorScheme::Dark : ColorScheme::Light)
                                           .with(env::displayScale, 2.0),
                        .services = deskServices()});
        host->setSize({kButtonSheetWidth, kButtonSheetHeight});
        host->update();
        hosts_.push_back(std::move(host));
        return *hosts_.back();
    }
    std::vector<std::unique_ptr<Host>> hosts_;
};

// How far a pixel is from another, summed over the colour components.
TEST_F(UI2ButtonGalleryTest, ButtonsPillsFittedTitlesAndAShareRowInBothLooks) {
    const int w = static_cast<int>(kButtonSheetWidth * 2), h = static_cast<int>(kButtonSheetHeight * 2);
    auto page = gfx::BitmapContext::makePixels(2 * w + 60, h + 40, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                               gfx::Origin::TopLeft);
    ASSERT_TRUE(page);
    page->paint(gfx::Color::rgba(0.35, 0.4, 0.45));
    for (int col = 0; col < 2; ++col) {
        const bool dark = col == 0;
        const std::string where = dark ? "dark" : "light";
        Host& host = sheet(dark);
        const auto picture = host.render(2);
        ASSERT_TRUE(picture);
        page->drawImage(*picture, {20 + col * (w + 20.0), 20, double(w), double(h)});
        auto at = [&](double x, double y) {
            return picture->color(static_cast<int>(2 * x), static_cast<int>(2 * y));
        };
        const gfx::Color panel = at(8, kButtonSheetHeight - 8);
        // Under the hugging button the accent's halo, strongest a few points below its edge;
        // under the disabled one the panel alone.
        for (const auto& [id, glows] : {std::pair<std::string, bool>{"hug", true}, {"disabled", false}}) {
            const auto f = host.frameOf(id);
            ASSERT_TRUE(f) << where << " " << id;
            double shift = 0;
            for (double y = f->maxY() + 1; y < f->maxY() + 16; y += 1) {
                shift = std::max(shift, testing_support::colourGap(at(f->midX(), y), panel));
            }
            if (glows) {
                EXPECT_GT(shift, 0.05) << where << ": the glow under the enabled button";
            } else {
                EXPECT_LT(shift, 0.01) << where << ": nothing under the disabled button";
            }
        }
        // The disabled capsule is half transparent: between its accent and the panel.
        const auto off = host.frameOf("disabled");
        const auto on = host.frameOf("hug");
        const gfx::Color dim = at(off->minX() + 8, off->midY()), lit = at(on->minX() + 8, on->midY());
        EXPECT_GT(testing_support::colourGap(dim, panel), 0.1) << where;
        EXPECT_GT(testing_support::colourGap(dim, lit), 0.1) << where;
        // Fitted titles: one row where the whole title fits, two rows below that.
        for (int t = 0; t < 2; ++t) {
            const auto wide = host.frameOf(fitID(t, 0));
            const auto narrow = host.frameOf(fitID(t, 2));
            ASSERT_TRUE(wide && narrow) << where;
            EXPECT_LT(wide->size.height, 20) << where << " " << kFitTitles[t] << ": one row at 150";
            EXPECT_GT(narrow->size.height, 26) << where << " " << kFitTitles[t] << ": two rows at 72";
            EXPECT_LE(narrow->size.width, 72) << where;
        }
        // The share row: three chips filling 220 points with 7 between them.
        double sum = 0;
        for (int i = 0; i < 3; ++i) {
            const auto chip = host.frameOf("share" + std::to_string(i));
            ASSERT_TRUE(chip) << where << " chip " << i;
            sum += chip->size.width;
        }
        EXPECT_NEAR(sum, 220 - 14, 0.5) << where;
    }
    const auto file = testing_support::shotsDir("kit") / "buttons.png";
    EXPECT_TRUE(gfx::writePNG(*page->makeImage(), file).ok()) << file;
}

}  // namespace
