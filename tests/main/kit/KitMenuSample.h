// A sample of the kit's dropdown menu for pictures: a panel-sized host (the panel backdrop, a
// card of settings rows, the first with a dropdown) whose dropdown's menu is open over the rows
// below it. openMenuSample(dark) renders it at scale 2; makeMenuSample() keeps the host for
// probes. Symbols come from the bundle the caller has installed (a bundle without Symbols shows
// none; KitMenuTest installs one with the source's symbols); nothing is clicked and no sound
// plays.
#pragma once

#include <memory>
#include <vector>

#include "main/kit/UI2.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Menu.h"
#include "main/kit/UI2PanelBackground.h"
#include "main/kit/UI2Switch.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace kit_menu_sample {

inline constexpr double kWidth = 364;
inline constexpr double kHeight = 330;
inline constexpr const char* kDropdownID = "sample.theme";

// The rows of the sample's menu: the first checked, two with a detail.
inline std::vector<tessaline::UI2MenuItem> items() {
    return {{.id = "neon", .title = "Неоновый город", .checked = true},
            {.id = "aurora", .title = "Северное сияние", .detail = "новое"},
            {.id = "sunset", .title = "Закат", .detail = "тёплый"},
            {.id = "ocean", .title = "Океан"},
            {.id = "pixels", .title = "Пиксели"}};
}

// A card of settings rows whose first row holds the sample's dropdown.
inline views::View sampleRows(const tessaline::UI2Colors& colors) {
    auto constant = [](bool v) { return views::Binding<bool>::constant(v); };
    const views::View themeRow = views::HStack(
        {views::Text("Тема").font(tessaline::UI2::body()).foregroundStyle(colors.tx()),
         views::Spacer(),
         views::View(tessaline::UI2Dropdown{.id = kDropdownID,
                                            .title = "Неоновый город",
                                            .symbol = "paintpalette.fill",
                                            .help = std::nullopt,
                                            .items = items})
             .layoutPriority(1)},
        views::VAlign::Center, 8);
    const views::View rows = views::VStack(
        {themeRow,
         views::View(tessaline::UI2ToggleRow("Мерцание", std::nullopt, constant(true))),
         views::View(tessaline::UI2ToggleRow(
             "Звуки панели", "Щелчки при нажатии на переключатели", constant(false))),
         views::View(tessaline::UI2ToggleRow("Снег", std::nullopt, constant(true)))},
        views::HAlign::Leading, 10);
    return tessaline::ui2Card(rows.padding(12), tessaline::UI2::rTile);
}

struct SamplePage {
    views::View body(views::Ctx<SamplePage>& ctx) const {
        const tessaline::UI2Colors colors(ctx.env(views::env::colorScheme));
        return views::VStack({views::Text("Оформление")
                                  .font(tessaline::UI2::header())
                                  .foregroundStyle(colors.tx()),
                              sampleRows(colors)},
                             views::HAlign::Leading, 10)
            .padding(14)
            .frame(kWidth, kHeight, views::Alignment::topLeading())
            .background(views::View(tessaline::UI2PanelBackground{.solid = true}));
    }
};

struct MenuSample {
    std::shared_ptr<tessaline::UI2MenuCenter> menu = std::make_shared<tessaline::UI2MenuCenter>();
    std::unique_ptr<views::Host> host;
};

// The sample in one look; its menu open when `open`.
inline MenuSample makeMenuSample(bool dark, bool open = true) {
    MenuSample sample;
    const views::Environment env =
        views::Environment{}
            .with(views::env::colorScheme,
                  dark ? views::ColorScheme::Dark : views::ColorScheme::Light)
            .with(views::env::displayScale, 2.0);
    sample.host = std::make_unique<views::Host>(
        tessaline::ui2MenuHost(views::View(SamplePage{}), sample.menu),
        views::HostOptions{.environment = env, .services = views::deskServices()});
    sample.host->setSize({kWidth, kHeight});
    sample.host->update();
    if (open) {
        sample.menu->toggle(kDropdownID, items());
        sample.host->update();
    }
    return sample;
}

// The rendered sample with its menu open, at scale 2.
inline gfx::ImageRef openMenuSample(bool dark) {
    return makeMenuSample(dark).host->render(2);
}

}  // namespace kit_menu_sample

// The sound fixture with a bundle of the build's 3D icons and the source's symbols (the check
// mark, the chevron).
class KitMenuTest : public KitIconsTest {};
