// A sheet of the kit's controls in both looks: chips (on in the panel, on in the window, off;
// with a symbol and with a dot), segmented controls (in the panel, in the window, disabled),
// a slider and slider rows, rings (chosen or not, with or without their dot), the check dot
// and badge, and rows (plain, under the pointer, chosen, both). Each look is one column of
// captioned cells, and the bottom of each column is left clear for the next cell. It is written
// to shots/kit/controls.png to look at; the probes check that the chip's on fill, the
// segmented pill, the slider's fill and the chosen ring's band are drawn in the accent.
#include <gtest/gtest.h>

#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Chip.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Ring.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Segmented.h"
#include "main/kit/UI2Slider.h"
#include "main/kit/UI2Switch.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"
#include "tests/main/kit/KitGalleryFixture.h"
#include "tests/main/kit/KitMenuSample.h"

namespace {

using namespace tessaline;
using namespace views;

constexpr double kColumnWidth = 364;
constexpr double kColumnGap = 20;
// Left clear at the bottom of each column so the open menu fits below its dropdown.
constexpr double kRoomBelow = 40;

// One captioned part of a column.
struct ControlCell {
    std::string caption;
    View content;
};

View twoUp(View a, View b) { return HStack({std::move(a), std::move(b)}, VAlign::Top, 8); }

View chipCell() {
    auto chip = [](const char* title, bool on, std::optional<std::string> symbol) {
        return View(UI2Chip{.title = title, .on = on, .symbol = std::move(symbol)});
    };
    return VStack({twoUp(chip("Уведомления", true, "bell.fill").id("chip.on"), chip("Реакции", true, std::nullopt)),
                   ui2InWindow(twoUp(chip("Музыка", true, "music.note"), chip("Блики", true, std::nullopt))),
                   twoUp(chip("Сон", false, "moon.zzz.fill"), chip("Очень длинное название чипа", false, std::nullopt))},
                  HAlign::Leading, 8);
}

View segmentedCell() {
    using S = UI2Segmented<int>;
    auto control = [](int chosen) {
        return View(S{.items = {S::Item(1, "Тёмное"), S::Item(2, "Светлое"), S::Item(3, "Как в системе")},
                      .selection = Binding<int>::constant(chosen)});
    };
    return VStack({control(2).id("segmented"), ui2InWindow(control(3)), control(1).disabled()}, HAlign::Leading, 8);
}

View sliderCell() {
    auto row = [](const char* title, double value) {
        return View(UI2SliderRow{.title = title,
                                 .value = Binding<double>::constant(value),
                                 .range = {0, 100},
                                 .text = [](double v) { return std::to_string(static_cast<int>(v)) + "%"; }});
    };
    return VStack({View(UI2Slider{.value = Binding<double>::constant(0.6), .label = "Громкость"}).id("slider"),
                   row("Яркость", 40), row("Скорость", 85).disabled()},
                  HAlign::Leading, 4);
}

// A theme tile as the panels show them: an opaque gradient with its name.
View themeTile(const char* name, std::vector<gfx::Color> colours, Size size = {72, 52}) {
    return ZStack({RoundedRectangle(UI2::rTile - 2)
                       .fill(LinearGradient{gfx::Gradient::evenlySpaced(std::move(colours)), UnitPoint{0, 0},
                                            UnitPoint{1, 1}}),
                   Text(name)
                       .font(FontSpec::system(11, text::Weight::Semibold))
                       .foregroundStyle(gfx::Color::white())
                       .padding(6)},
                  Alignment::bottomLeading())
        .frame(size.width, size.height);
}

View ringCell() {
    auto ring = [](bool selected, bool check, const char* name, std::vector<gfx::Color> colours) {
        return View(UI2Ring{.selected = selected, .check = check, .content = themeTile(name, std::move(colours))});
    };
    const std::vector<gfx::Color> winter = UI2Icon::festive(), music = UI2Icon::music(), pet = UI2Icon::pet(),
                                  decor = UI2Icon::decor();
    View rings = HStack({ring(true, true, "Зима", winter).id("ring.on"), ring(false, true, "Музыка", music).id("ring.off"),
                         ring(true, false, "Питомец", pet), ring(false, false, "Декор", decor)},
                        VAlign::Center, 10);
    return rings;
}

View checkCell(const UI2Colors& colors) {
    auto specimen = [&colors](View mark, const char* name) {
        return VStack({mark.frame(56, 36), Text(name).font(UI2::small()).foregroundStyle(colors.tx2())},
                      HAlign::Center, 4);
    };
    View dotOnTile = ZStack({themeTile("", UI2Icon::react(), {56, 36}), View(UI2CheckDot{.on = true})});
    return HStack({specimen(dotOnTile, "точка"), specimen(View(UI2CheckBadge{.on = true}), "значок"),
                   specimen(View(UI2CheckBadge{.on = true, .size = 16}), "значок 16")},
                  VAlign::Top, 18);
}

View rowCell(const UI2Colors& colors) {
    auto row = [&colors](const char* title, const char* detail, bool selected, bool hover) {
        View content = HStack({View(UI2IconSquare{.symbol = "sparkles", .colors = UI2Icon::decor(), .size = 28}),
                               VStack({Text(title).font(UI2::body()).foregroundStyle(colors.tx()),
                                       Text(detail).font(UI2::small()).foregroundStyle(colors.tx2())},
                                      HAlign::Leading, 1)
                                   .frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                               View(UI2CheckBadge{.on = selected})},
                              VAlign::Center, 10)
                           .padding(EdgeInsets{.top = 7, .leading = 10, .bottom = 7, .trailing = 10});
        return ui2Row(content, selected, hover);
    };
    return VStack({row("Обычная", "в покое", false, false), row("Под указателем", "заливка ярче", false, true),
                   row("Выбранная", "свечение и две рамки", true, false),
                   row("Выбранная под указателем", "всё вместе", true, true)},
                  HAlign::Leading, 8);
}

// The cells of a column, top to bottom. A new control joins as one more entry; the room below
// the last cell is kRoomBelow. The last holds the dropdown whose menu the test opens.
std::vector<ControlCell> controlCells(const UI2Colors& colors) {
    return {{"ЧИПЫ", chipCell()},          {"СЕГМЕНТЫ", segmentedCell()}, {"ПОЛЗУНКИ", sliderCell()},
            {"КОЛЬЦА", ringCell()},        {"ОТМЕТКИ", checkCell(colors)}, {"СТРОКИ", rowCell(colors)},
            {"МЕНЮ", kit_menu_sample::sampleRows(colors).id("menu.rows")}};
}

struct ControlColumn {
    View body(Ctx<ControlColumn>& ctx) const {
        const UI2Colors colors = UI2Colors::of(ctx.environment());
        std::vector<View> parts{Text(colors.dark ? "Тёмное" : "Светлое").font(UI2::header()).foregroundStyle(colors.tx())};
        for (ControlCell& cell : controlCells(colors)) {
            parts.push_back(VStack({View(UI2Caption{cell.caption}), std::move(cell.content)}, HAlign::Leading, 6));
        }
        parts.push_back(Spacer(kRoomBelow));
        return VStack(std::move(parts), HAlign::Leading, 14)
            .padding(14)
            .frame(FrameSpec{.width = kColumnWidth, .alignment = Alignment::topLeading()})
            .background(RoundedRectangle(UI2::rCard).fill(colors.solid()));
    }
};

// A pixel in the accent: blue or pink far above green, as neither panel colour is.
bool accentLike(const gfx::Color& c) { return std::max(c.r, c.b) - c.g > 0.3 && c.a > 0.9; }

class UI2ControlGalleryTest : public KitGalleryTest {
  protected:
    // A column as tall as its cells and the room below them, in the kit's fallback accent, with
    // the last cell's menu open over the rows below its dropdown.
    Host& column(bool dark) {
        auto menu = menus_.emplace_back(std::make_shared<UI2MenuCenter>());
        Host& host = galleryHost(
            ui2MenuHost(View(ControlColumn{}).environment(ui2env::accent, UI2Accent::fallback()), menu), dark);
        host.setSize({kColumnWidth, host.sizeThatFits(Proposal{kColumnWidth, std::nullopt}).height});
        host.update();
        menu->toggle(kit_menu_sample::kDropdownID, kit_menu_sample::items());
        host.update();
        return host;
    }
    std::vector<std::shared_ptr<UI2MenuCenter>> menus_;
};

TEST_F(UI2ControlGalleryTest, EveryControlInBothLooksDrawsItsAccentParts) {
    std::vector<gfx::ImageRef> pictures;
    for (const bool dark : {true, false}) {
        Host& host = column(dark);
        const auto picture = host.render(2);
        ASSERT_TRUE(picture);
        pictures.push_back(picture);
        const char* look = dark ? "dark" : "light";
        auto pixel = [&](double x, double y) {
            return picture->color(static_cast<int>(2 * x), static_cast<int>(2 * y));
        };
        auto frame = [&](const char* id) {
            const auto f = host.frameOf(id);
            EXPECT_TRUE(f) << look << ": no " << id;
            return f.value_or(Rect{});
        };
        // The on chip's gradient, right of its title.
        const Rect chip = frame("chip.on");
        EXPECT_TRUE(accentLike(pixel(chip.maxX() - 8, chip.midY()))) << look << ": the chip's on fill";
        // The pill under the middle of three segments, above its title.
        const Rect segmented = frame("segmented");
        EXPECT_TRUE(accentLike(pixel(segmented.midX(), segmented.minY() + 6))) << look << ": the segmented pill";
        EXPECT_FALSE(accentLike(pixel(segmented.minX() + 20, segmented.minY() + 6))) << look << ": no pill there";
        // The slider's fill at its leading end, on the track's middle line.
        const Rect slider = frame("slider");
        EXPECT_TRUE(accentLike(pixel(slider.minX() + 4, slider.midY()))) << look << ": the slider's fill";
        // The chosen ring's band at its leading edge; the other ring's band is a hairline.
        const Rect on = frame("ring.on"), off = frame("ring.off");
        EXPECT_TRUE(accentLike(pixel(on.minX() + 1, on.midY()))) << look << ": the chosen ring's band";
        EXPECT_FALSE(accentLike(pixel(off.minX() + 1, off.midY()))) << look << ": the other ring's band";
        // The menu opens below its dropdown, over the rows of its card, in the panel's solid colour.
        const Rect rows = frame("menu.rows"), panel = frame("ui2.menu.panel");
        EXPECT_GT(panel.minY(), rows.minY()) << look << ": the menu is below its dropdown";
        EXPECT_LT(panel.minY(), rows.maxY() - 60) << look << ": the menu covers the rows below";
        const gfx::Color fill = pixel(panel.minX() + 3, panel.midY());
        const gfx::Color solid = UI2Colors(dark ? ColorScheme::Dark : ColorScheme::Light).solid();
        EXPECT_NEAR(fill.r, solid.r, 0.04) << look << ": the menu's fill";
        EXPECT_NEAR(fill.b, solid.b, 0.04) << look << ": the menu's fill";
    }
    ASSERT_EQ(pictures.size(), 2u);
    const int w = static_cast<int>(2 * kColumnWidth), gap = static_cast<int>(2 * kColumnGap);
    const int h = std::max(pictures[0]->height(), pictures[1]->height());
    auto page = gfx::BitmapContext::makePixels(2 * w + 3 * gap, h + 2 * gap, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                               gfx::Origin::TopLeft);
    ASSERT_TRUE(page);
    page->paint(gfx::Color::rgba(0.35, 0.4, 0.45));
    for (int i = 0; i < 2; ++i) {
        const auto& p = pictures[static_cast<std::size_t>(i)];
        page->drawImage(*p, {double(gap + i * (w + gap)), double(gap), double(p->width()), double(p->height())});
    }
    const auto file = testing_support::shotsDir("kit") / "controls.png";
    EXPECT_TRUE(gfx::writePNG(*page->makeImage(), file).ok()) << file;
}

}  // namespace
