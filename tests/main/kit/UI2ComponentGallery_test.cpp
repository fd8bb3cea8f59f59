// A gallery of the kit's components in both looks, enabled and disabled: captions, hints,
// toggle rows, switches off and on, a card with a glow, icon squares (flat and 3D, at the
// sizes the panels use) and sections (closed, open, and in the application window). It is
// written to shots/kit/components.png to look at; the probes check the glow under the card and
// the knob of the switch that is on.
#include <gtest/gtest.h>

#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Icons3D.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Switch.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"
#include "tests/main/kit/KitGalleryFixture.h"

namespace {

using namespace tessaline;
using namespace views;

// The code builds one panel of components as a view, renders it four times and pastes the pictures
// into a two-by-two sheet with the light look above the dark one. ComponentSheet takes its colours
// from the host's environment and its disabled state from its own field, so one body serves the
// four variants. The ids it puts on the card's text and on the switches are how the test finds its
// probe points after layout. The probes add fixed offsets to those frames, so paddings in the body
// and offsets in the test must change together.
constexpr double kPanelWidth = 364;
constexpr double kPanelHeight = 620;
// Red exceeds blue by 0.9 here; the glow probe measures that same difference.
const RGB kGlowColour{1.0, 0.55, 0.1};

struct ComponentSheet {
    bool disabled = false;

    View body(Ctx<ComponentSheet>& ctx) const {
        const UI2Colors colors = UI2Colors::of(ctx.environment());
        const bool dark = colors.dark;
        // Nothing is clicked while the sheet is drawn, so fixed bindings are enough to hold each
        // control in its state.
        auto constant = [](bool v) { return Binding<bool>::constant(v); };
        // The id sits inside the padding, so its frame is that of the bare text and the card's
        // lower edge lies 12 points below it. The probe adds exactly that 12. The glow repeats the
        // card's corner of 14, and its offset of 5 moves the halo down to where the test looks for
        // it.
        View glowCard = ui2Card(Text("Карточка со свечением")
                                    .font(UI2::body())
                                    .foregroundStyle(colors.tx())
                                    .id("cardtext")
                                    .padding(12),
                                14)
                            .background(View(UI2Glow{.color = kGlowColour, .radius = 10, .corner = 14,
                                                     .opacity = 0.9, .y = 5}));
        std::vector<View> squares;
        // These squares vary only in size; the three after them keep the default size and vary the
        // symbol and its colours.
        for (double size : {20.0, 28.0, 30.0, 36.0, 40.0}) {
            squares.push_back(View(UI2IconSquare{.symbol = "paintpalette.fill", .size = size}));
        }
        squares.push_back(View(UI2IconSquare{.symbol = "heart.fill", .colors = UI2Icon::pet()}));
        squares.push_back(View(UI2IconSquare{.symbol = "bolt.fill", .colors = UI2Icon::react()}));
        squares.push_back(View(UI2IconSquare{.symbol = "theatermasks.fill", .colors = UI2Icon::decor()}));
        View rows = VStack({View(UI2Caption{"ПОВЕДЕНИЕ"}),
                            View(UI2ToggleRow("Звуки панели", "Щелчки при нажатии на переключатели",
                                              constant(true))),
                            View(UI2ToggleRow("Анимация", std::nullopt, constant(false))),
                            View(UI2Hint::verbatim("Подсказка: длинный поясняющий текст под "
                                                   "переключателем переносится на новые строки.")),
                            HStack({ui2Switch(Text("выкл"), constant(false)).id("off"),
                                    ui2Switch(Text("вкл"), constant(true)).id("on"),
                                    Spacer(), glowCard},
                                   VAlign::Center, 14)},
                           HAlign::Leading, 8);
        // The window section has defaultOpen = false like the first, yet its own text says it is
        // always open: the pair shows what ui2InWindow changes.
        View sections = VStack(
            {View(UI2Section{.id = "gallery.closed", .icon = "music.note", .tint = UI2Icon::music(),
                             .title = "Музыка", .defaultOpen = false, .value = Text("Авто"),
                             .content = Text("")}),
             View(UI2Section{.id = "gallery.open", .icon = "sparkles", .tint = UI2Icon::decor(),
                             .title = "Украшения", .defaultOpen = true, .value = Text("Гирлянда"),
                             .content = View(UI2ToggleRow("Мерцание", std::nullopt, constant(true)))}),
             ui2InWindow(View(UI2Section{.id = "gallery.window", .icon = "snowflake",
                                         .tint = UI2Icon::festive(), .title = "В окне",
                                         .defaultOpen = false, .value = View{},
                                         .content = View(UI2Hint::verbatim("Всегда открыт, без шеврона."))}))},
            HAlign::Leading, 8);
        // Disabling is applied to the padded content, inside the frame and the panel's fill added
        // below, so it does not wrap the background that the glow is compared with.
        View content = VStack({Text(std::string(dark ? "Тёмное" : "Светлое") + (disabled ? " · выключено" : ""))
                                   .font(UI2::header())
                                   .foregroundStyle(colors.tx()),
                               rows, HStack(std::move(squares), VAlign::Center, 8), sections},
                              HAlign::Leading, 12)
                           .padding(14)
                           .disabled(disabled);
        // The fixed frame gives the four variants one size, which the sheet's grid counts on.
        // Components added beyond 620 points of height need a larger kPanelHeight.
        return content.frame(kPanelWidth, kPanelHeight, Alignment::topLeading())
            .background(RoundedRectangle(UI2::rCard).fill(colors.solid()));
    }
};

class UI2ComponentGalleryTest : public KitGalleryTest {
  protected:
    // The size is set before the update so that the layout, and with it the frames the probes ask
    // for, belongs to the final panel.
    Host& panel(bool dark, bool disabled) {
        Host& host = galleryHost(View(ComponentSheet{disabled}), dark);
        host.setSize({kPanelWidth, kPanelHeight});
        host.update();
        return host;
    }
};

TEST_F(UI2ComponentGalleryTest, EveryComponentInBothLooksEnabledAndDisabled) {
    // Pictures are rendered at two pixels a point, so a panel is 728 × 1240 pixels.
    const int w = static_cast<int>(kPanelWidth * 2), h = static_cast<int>(kPanelHeight * 2);
    // The 60 extra pixels are two margins and one gap of 20: 20 + 728 + 20 + 728 + 20 = 1516
    // across.
    auto page = gfx::BitmapContext::makePixels(2 * w + 60, 2 * h + 60, 1,
                                               gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    ASSERT_TRUE(page);
    page->paint(gfx::Color::rgba(0.35, 0.4, 0.45));
    // Filled in loop order, so an entry's index is 2 × row + col.
    std::vector<double> knobWhite;
    for (int row = 0; row < 2; ++row) {
        const bool dark = row == 1;
        for (int col = 0; col < 2; ++col) {
            const bool disabled = col == 1;
            Host& host = panel(dark, disabled);
            const auto picture = host.render(2);
            ASSERT_TRUE(picture);
            page->drawImage(*picture, {20 + col * (w + 20.0), 20 + row * (h + 20.0), double(w), double(h)});
            const std::string where = std::string(dark ? "dark" : "light") + (disabled ? ", disabled" : "");
            // The glow under the card: orange over the panel colour.
            // Below the card (which reaches 12 points below its text) the halo, most orange
            // a few points under its edge.
            const auto text = host.frameOf("cardtext");
            // A failed ASSERT leaves the test at once and no sheet is written, while a failed
            // EXPECT still lets the picture reach the disk.
            ASSERT_TRUE(text) << where;
            // The corner pixel is only a starting value; the scan replaces it with the pixel whose
            // red exceeds blue the most.
            gfx::Color below = picture->color(0, 0);
            // The scan walks 28 points down from the card's edge under the middle of the text, so
            // the halo's peak need not sit at an exact distance.
            for (double y = text->maxY() + 12; y < text->maxY() + 40; y += 1) {
                const gfx::Color c = picture->color(static_cast<int>(2 * text->midX()), static_cast<int>(2 * y));
                if (c.r - c.b > below.r - below.b) below = c;
            }
            // The reference is 19 points in and 4 above the bottom edge, inside the content's
            // padding of 14.
            const gfx::Color panelColour = picture->color(4 * 2 + 30, 2 * (kPanelHeight - 4));
            EXPECT_GT(below.r - below.b, panelColour.r - panelColour.b + 0.1) << where << ": the glow";
            // The knob of the switch that is on: 21…41 across, 3…23 down.
            const auto on = host.frameOf("on");
            ASSERT_TRUE(on) << where;
            // The point (31, 13) is the middle of the knob's box, and (10, 13) below is on the
            // same line, 11 points left of the knob.
            const gfx::Color knob = picture->color(static_cast<int>(2 * (on->minX() + 31)),
                                                   static_cast<int>(2 * (on->minY() + 13)));
            const gfx::Color track = picture->color(static_cast<int>(2 * (on->minX() + 10)),
                                                    static_cast<int>(2 * (on->minY() + 13)));
            knobWhite.push_back(knob.r + knob.g + knob.b);
            // Each sum runs from 0 to 3, so 0.3 is a tenth of the full scale.
            EXPECT_GT(knob.r + knob.g + knob.b, track.r + track.g + track.b + 0.3)
                << where << ": the knob is whiter than the accent beside it";
            if (!disabled) {
                EXPECT_GT(knob.b, 0.97) << where;
            }
        }
    }
    // Entries 2 and 3 are the dark row, enabled and then disabled.
    EXPECT_LT(knobWhite[3], knobWhite[2] - 0.5) << "dark: the disabled knob is dimmed";
    const auto file = testing_support::shotsDir("kit") / "components.png";
    EXPECT_TRUE(gfx::writePNG(*page->makeImage(), file).ok()) << file;
}

}  // namespace
