/*
 * Builds the window's left column from a model, the page shown and a callback, and keeps no
 * navigation state itself. make packs these into a Sidebar, whose body takes colours and accent
 * from the environment and stacks header, page rows and settings. A row click plays a sound and
 * calls the callback; the highlight moves only when a sidebar is built with another page. The
 * header switch bypasses that path and writes straight to the model.
 */
#include <functional>

#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Sound.h"
#include "main/infra/Localization.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/panel/PlainButton.h"
#include "main/window/AppWindowView.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace tessaline::AppSidebar {

namespace {

using namespace views;

const gfx::Color kFestiveRed = gfx::Color::rgba(0.91, 0.29, 0.37);

struct Row {
    // Both the target of the click and, as its raw value, the identity of the row's view.
    AppPage page;
    const char* symbol;
    const char* title;
};

constexpr Row kMainRow{AppPage::looks, "square.stack.3d.up.fill", "Наборы"};
// The order here is the order on screen. The size is written out: a seventh row needs 7, or the
// array does not compile, while a size too large would leave rows with null symbol and title.
constexpr std::array<Row, 6> kMoreRows = {{
    {AppPage::logo, "seal.fill", "Эмблемы"},
    {AppPage::barLook, "slider.horizontal.3", "Вид бара"},
    {AppPage::music, "waveform", "Музыка"},
    {AppPage::text, "textformat", "Надпись на баре"},
    {AppPage::notch, "rectangle.topthird.inset.filled", "Вырез"},
    {AppPage::icons, "eye.slash", "Спрятать значки"},
}};
constexpr Row kSettingsRow{AppPage::settings, "gearshape", "Настройки"};

struct Sidebar {
    // Not owned. The header switch keeps this pointer in its closures, so the model must outlive
    // the views built from it.
    BarModel* model;
    AppPage shown;
    std::function<void(AppPage)> go;

    // The action copies the callback and the page instead of capturing this, so it stays valid
    // after the Sidebar value that made it is gone. An empty callback would fail only at the
    // click, not while the row is built.
    std::function<void()> click(AppPage page) const {
        return [go = go, page] {
            UI2Sound::play(UI2Sound::Kind::select);
            go(page);
        };
    }

    View item(const Row& row, const UI2Colors& c, const UI2Accent& accent) const {
        // Goes through rowOf so that the edit page lights the looks row: shown = edit gives looks,
        // which equals that row's page. Clicking the lit row then still asks for looks and so
        // leaves the edit page.
        const bool on = rowOf(shown) == row.page;
        // White on a faint white plate reads only on the dark sidebar; the light one marks the
        // row with its own text colour on a faint dark plate.
        const bool dark = c.dark;
        // Reads as (on && dark) ? white : text colour, so an unselected row on the dark sidebar
        // keeps the ordinary text colour.
        const gfx::Color ink = on && dark ? gfx::Color::white() : c.tx();
        const gfx::Color plate = dark ? gfx::Color::white().withAlpha(0.11)
                                      : gfx::Color::black().withAlpha(0.07);
        View content =
            HStack({SystemImage(row.symbol).font(FontSpec{13, text::Weight::Semibold})
                        .frame(20, std::nullopt),
                    LocalizedText(row.title)
                        .font(FontSpec{13.5, on ? text::Weight::Semibold : text::Weight::Medium})
                        .lineLimit(1)
                        .minimumScaleFactor(0.8),
                    Spacer(0)},
                   VAlign::Center, 10)
                .foregroundStyle(ink)
                .padding(EdgeInsets{0, 10, 0, 10})
                .frame(std::nullopt, 34)
                .background(RoundedRectangle(9).fill(on ? plate : gfx::Color::clear()));
        // The accent mark is laid over the row, not placed in its stack, so the icon and title do
        // not shift when the row becomes selected.
        if (on)
            content = content.overlay(Fill(accent.horizontal())
                                          .clipShape(Capsule())
                                          .frame(3, 18)
                                          .offset(-1, 0),
                                      Alignment::leading());
        // An unselected row has a clear plate, so the content shape makes the full rectangle
        // clickable, including the empty stretch after the title.
        return plainButton(content.contentShape(Rectangle()).id(std::string(rawValue(row.page))),
                           click(row.page));
    }

    // Shows two independent states: the fill and border tell whether the New Year page is open,
    // the badge whether the mode is on in the model. With the music page open and the mode on, the
    // row is pale but its badge is gold. A click opens the page and does not switch the mode.
    View festiveItem(const UI2Colors& c) const {
        const bool on = shown == AppPage::newYear;
        // White reads on the solid red and on the dark sidebar; the light sidebar's pale red
        // row takes a deeper red.
        const gfx::Color ink = on || c.dark ? gfx::Color::white()
                                                    : gfx::Color::rgba(0.62, 0.12, 0.2);
        const bool festive = model->festive();
        // The badge sets its own dark text colour inside, so the row's ink, applied further out,
        // does not reach it.
        View badge = Text(festive ? tr("ВКЛ") : tr("ВЫКЛ"))
                         .font(FontSpec{9.5, text::Weight::Heavy})
                         .foregroundStyle(gfx::Color::rgba(0.11, 0.04, 0.05))
                         .padding(EdgeInsets{2, 6, 2, 6})
                         .background(Fill(festive ? gfx::Color::rgba(1.0, 0.82, 0.4)
                                                  : gfx::Color::white().withAlpha(0.6))
                                         .clipShape(Capsule()));
        // The title may shrink further than in the other rows because it shares the width with the
        // badge: 240 less 20 of column padding, 20 of row padding, 20 for the icon and three gaps
        // of 10 leaves 150 for both.
        View content =
            HStack({SystemImage("snowflake").font(FontSpec{13, text::Weight::Semibold})
                        .frame(20, std::nullopt),
                    LocalizedText("Новогодний режим")
                        .font(FontSpec{13.5, text::Weight::Semibold})
                        .lineLimit(1)
                        .minimumScaleFactor(0.75),
                    Spacer(0), badge},
                   VAlign::Center, 10)
                .foregroundStyle(ink)
                .padding(EdgeInsets{0, 10, 0, 10})
                .frame(std::nullopt, 34)
                .background(Fill(on ? kFestiveRed : kFestiveRed.withAlpha(0.22))
                                .clipShape(RoundedRectangle(9)))
                .overlay(RoundedRectangle(9).strokeBorder(
                    on ? kFestiveRed.withAlpha(0) : kFestiveRed.withAlpha(0.55), 1));
        return plainButton(content.contentShape(RoundedRectangle(9)).id("newYear"),
                           click(AppPage::newYear));
    }

    View title(const UI2Colors& c, const UI2Accent& accent) const {
        // The switch's closures capture this copy of the pointer rather than the Sidebar, which
        // need not live as long as they do.
        BarModel* m = model;
        return HStack({Fill(accent.gradient()).clipShape(RoundedRectangle(8)).frame(34, 34),
                       VStack({Text("Tessaline").font(FontSpec{15, text::Weight::Bold})
                                   .foregroundStyle(c.tx()),
                               Text(m->enabled() ? tr("Включён") : tr("Выключен"))
                                   .font(UI2::small())
                                   .foregroundStyle(c.tx2())},
                              HAlign::Leading, 1),
                       Spacer(4),
                       ui2Switch(LocalizedText("Tessaline"),
                                 Binding<bool>([m] { return m->enabled(); },
                                               [m](bool on) { m->setEnabled(on); }))},
                      VAlign::Center, 10)
            .padding(EdgeInsets{38, 6, 16, 6});
    }

    View body(Ctx<Sidebar>& ctx) const {
        const UI2Colors c = UI2Colors::of(ctx.environment());
        const UI2Accent accent = ctx.environment().get(ui2env::accent);
        std::vector<View> rows{title(c, accent), item(kMainRow, c, accent), festiveItem(c),
                               LocalizedText("ДОПОЛНИТЕЛЬНО")
                                   .font(FontSpec{10.5, text::Weight::Bold})
                                   .tracking(0.8)
                                   .foregroundStyle(c.tx2())
                                   .padding(EdgeInsets{16, 10, 4, 10})};
        for (const Row& row : kMoreRows) rows.push_back(item(row, c, accent));
        // Takes up the spare height, which pushes the settings row to the bottom; in a short
        // window at least 10 points remain.
        rows.push_back(Spacer(10));
        rows.push_back(item(kSettingsRow, c, accent).padding(EdgeInsets{0, 0, 12, 0}));
        // The padding comes before the fixed width, so the column is kWidth wide with its padding
        // included.
        return VStack(std::move(rows), HAlign::Leading, 3)
            .padding(EdgeInsets{0, 10, 0, 10})
            .frame(kWidth, std::nullopt)
            .frame(FrameSpec{.maxHeight = kInfinity})
            .background(Fill(c.solid().withAlpha(0.5)));
    }
};

}  // namespace

// Any page but edit maps to itself, so a new page without a sidebar row needs a case here or no
// row is lit.
AppPage rowOf(AppPage shown) {
    return shown == AppPage::edit ? AppPage::looks : shown;
}

views::View make(BarModel& model, AppPage shown, std::function<void(AppPage)> go) {
    return views::View(Sidebar{.model = &model, .shown = shown, .go = std::move(go)});
}

}  // namespace tessaline::AppSidebar
