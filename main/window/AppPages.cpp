// The window's page table, the page header and the column page: the looks, edit and New Year
// pages are pages of their own; every other page is a column page around one module.
#include "main/infra/Localization.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Switch.h"
#include "main/menubar/MacOS27.h"
#include "main/menubar/MenuBar27.h"
#include "main/model/BarModel.h"
#include "main/panel/BarTab.h"
#include "main/panel/ExtrasTab.h"
#include "main/panel/NotchPeekModule.h"
#include "main/sensing/DevSim.h"
#include "main/settings/SettingsView.h"
#include "main/window/AppEditPage.h"
#include "main/window/AppFestive.h"
#include "main/window/AppLooksPage.h"
#include "main/window/AppWindowView.h"
#include "main/window/Icons27Page.h"
#include "main/window/MenuLogoPage.h"
#include "platform/views/Component.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

// A component rather than a plain function because its colours come from the environment, which is
// known when the body runs.
struct PageHeader {
    std::string title;
    std::optional<std::string> subtitle;
    View trailing;

    View body(Ctx<PageHeader>& ctx) const {
        const UI2Colors c = UI2Colors::of(ctx.environment());
        std::vector<View> lines{LocalizedText(title)
                                    .font(FontSpec{26, text::Weight::Heavy})
                                    .foregroundStyle(c.tx())};
        // Without a subtitle the title stands alone, with no gap below it. A long subtitle wraps
        // to as many lines as it needs.
        if (subtitle)
            lines.push_back(LocalizedText(*subtitle)
                                .font(FontSpec{13})
                                .foregroundStyle(c.tx2())
                                .fixedSize(false, true));
        // The spacer pushes `trailing` to the far edge and keeps at least 10 between it and the
        // texts. Bottom alignment sets the header's buttons level with the last line of text.
        return HStack({VStack(std::move(lines), HAlign::Leading, 4), Spacer(10), trailing},
                      VAlign::Bottom, 12);
    }
};

// Icons are hidden by the system's own mechanism on macOS 27 (or its simulation), else by our
// separator item.
bool systemHidesIcons() {
    // The icons page's subtitle and its module both ask this function, so the text describes the
    // mechanism that the page really shows.
    return MacOS27::on() || DevSim::icons27();
}

// Below macOS 27: one card with the switch of the separator item.
View separatorIconsCard(BarModel& model) {
    // The switch keeps no value of its own: it reads and writes the model through this pointer, so
    // the model must outlive the card.
    BarModel* m = &model;
    return ui2Card(View(UI2ToggleRow("Спрятать значки",
                                     "Зажмите ⌘ и перетащите лишние значки левее черты |. "
                                     "Показать: стрелка ‹ или ⌃⌥⌘H.",
                                     Binding<bool>([m] { return m->hideIcons(); },
                                                   [m](bool on) { m->setHideIcons(on); })))
                       .padding(16)
                       .id("iconsCard"));
}

}  // namespace

// The texts are localisation keys, translated when the header draws them. They are built on each
// call because the icons subtitle depends on the system's state.
AppPageTexts appPageTexts(AppPage page) {
    switch (page) {
        case AppPage::logo:
            return {"Эмблемы",
                    "Своя эмблема вместо яблока в левом углу строки меню. Сначала получите её, "
                    "потом выберите."};
        case AppPage::barLook: return {"Вид бара", "Форма бара, прозрачность, скорость и эффекты."};
        case AppPage::music: return {"Музыка", "Когда играет музыка, бар становится эквалайзером."};
        case AppPage::text: return {"Надпись на баре", "Ваши слова бегут по строке меню."};
        case AppPage::notch:
            return {"Вырез", "Карточка с музыкой, питомцем и темами в вырезе MacBook."};
        case AppPage::icons:
            return {"Спрятать значки",
                    systemHidesIcons() ? "Выберите, какие значки прятать. Нажмите стрелку в "
                                         "строке меню, чтобы показать их снова."
                                       : "Лишние значки уходят за черту, строка меню свободнее."};
        case AppPage::settings: return {"Настройки", "То, что меняют редко."};
        // Reached by the looks, edit and New Year pages, which draw their own headers. The default
        // also keeps the compiler quiet about a new page, which would get an empty title until it
        // has a case here.
        default: return {"", ""};
    }
}

namespace {

// The bar editor with one part, as the bar look and music pages show it.
View barModule(BarModel& model, BarTab::Part part, const AppPageActions& actions) {
    return View(BarTab{.model = &model,
                       .edit = actions.editTheme,
                       .setSticky = [](bool) {},
                       .parts = {part},
                       .gridCols = 2})
        .id(part == BarTab::Part::look ? "barTab.look" : "barTab.music");
}

// The edit page over the window's tab: choosing a tab opens the edit page at it.
View editPage(BarModel& model, const AppPageActions& actions) {
    // The binding stores nothing. Its getter returns the tab known when the page was built, and
    // its setter passes the choice to openEdit. With `bar` shown, choosing `pet` calls
    // openEdit(pet), and this binding still reads `bar` until the page is built again with the new
    // tab.
    const AppEditTab shown = actions.tab;
    // Copied out of `actions`, a reference the closures may outlive. Both callbacks are called
    // without a check, so the caller must set them.
    const auto openEdit = actions.openEdit;
    const auto go = actions.go;
    return View(AppEditPage{.model = &model,
                            .tab = Binding<AppEditTab>([shown] { return shown; },
                                                       [openEdit](AppEditTab t) { openEdit(t); }),
                            .back = [go] { go(AppPage::looks); },
                            .editTheme = actions.editTheme});
}

// The module a column page shows.
View columnModule(BarModel& model, AppPage page, const AppPageActions& actions) {
    // Cases here and in appPageTexts belong together: a column page needs its texts there and its
    // module here.
    switch (page) {
        case AppPage::icons:
            // The same test as for the subtitle: the separator's switch where the system does not
            // hide icons, else the page working on the shared MenuBar27.
            if (!systemHidesIcons()) return separatorIconsCard(model);
            return View(Icons27Page{.model = &model, .mb = &MenuBar27::shared()});
        case AppPage::logo: return View(MenuLogoPage{.model = &model});
        case AppPage::settings:
            // Its own scrolling is turned off because appColumnPage already places the module in a
            // scroll view.
            return View(SettingsView{.model = &model, .scroll = false, .inWindow = true});
        case AppPage::barLook: return barModule(model, BarTab::Part::look, actions);
        case AppPage::music: return barModule(model, BarTab::Part::music, actions);
        case AppPage::text:
            return View(ExtrasTab{.model = &model, .parts = {ExtrasTab::Part::banner}, .decorCols = 1});
        case AppPage::notch: return View(NotchPeekModule());
        default: return View();  // the pages of their own have no column module
    }
}

}  // namespace

// Shared by the column pages and the looks page, which passes its two buttons as `trailing`.
View appPageHeader(const std::string& title, const std::optional<std::string>& subtitle,
                   View trailing) {
    return View(PageHeader{.title = title, .subtitle = subtitle, .trailing = std::move(trailing)});
}

// The limit of 640 applies to the module alone; the header may run wider. The outer frame fills
// the window's width so that the column stays at the leading edge.
View appColumnPage(const std::string& title, const std::string& subtitle, View module) {
    return ScrollView(
        VStack({appPageHeader(title, subtitle),
                module.frame(FrameSpec{.maxWidth = 640, .alignment = Alignment::leading()})},
               HAlign::Leading, 18)
            .padding(EdgeInsets{34, 30, 24, 30})
            .frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment::leading()}));
}

// The entry point for a page's content. Three pages are built directly, the others as a header
// with a module below; the model is passed on by address and must outlive the result.
View appWindowContent(BarModel& model, AppPage page, const AppPageActions& actions) {
    switch (page) {
        case AppPage::edit: return editPage(model, actions);
        case AppPage::looks:
            // `go` is copied into the closure, since `actions` may be gone when the New Year card
            // is clicked, and `open` receives openEdit, so a card's part chip ends in the edit
            // page at that tab.
            return View(AppLooksPage{.model = &model,
                                     .open = actions.openEdit,
                                     .newYear = [go = actions.go] { go(AppPage::newYear); }});
        case AppPage::newYear:
            return View(AppNewYearPage{.model = &model, .open = actions.openEdit});
        // For AppPage::music this gives the title "Музыка" above the bar editor's music part. A
        // page without cases in the two switches would come out with an empty title and an empty
        // module.
        default: return appColumnPage(appPageTexts(page).title, appPageTexts(page).subtitle,
                                      columnModule(model, page, actions));
    }
}

}  // namespace tessaline
