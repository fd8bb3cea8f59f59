// The window's page table, the page header and the column page. The modules of the pages are
// stand-ins until their own subsystems land: each says so on the page.
#include "main/infra/Localization.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Switch.h"
#include "main/menubar/MacOS27.h"
#include "main/model/BarModel.h"
#include "main/sensing/DevSim.h"
#include "main/window/AppWindowView.h"
#include "platform/views/Component.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

struct PageHeader {
    std::string title;
    std::optional<std::string> subtitle;
    View trailing;

    View body(Ctx<PageHeader>& ctx) const {
        const UI2Colors c = UI2Colors::of(ctx.environment());
        std::vector<View> lines{LocalizedText(title)
                                    .font(FontSpec{26, text::Weight::Heavy})
                                    .foregroundStyle(c.tx())};
        if (subtitle)
            lines.push_back(LocalizedText(*subtitle)
                                .font(FontSpec{13})
                                .foregroundStyle(c.tx2())
                                .fixedSize(false, true));
        return HStack({VStack(std::move(lines), HAlign::Leading, 4), Spacer(10), trailing},
                      VAlign::Bottom, 12);
    }
};

// Icons are hidden by the system's own mechanism on macOS 27 (or its simulation), else by our
// separator item.
bool systemHidesIcons() {
    return MacOS27::on() || DevSim::icons27();
}

// Below macOS 27: one card with the switch of the separator item.
View separatorIconsCard(BarModel& model) {
    BarModel* m = &model;
    return ui2Card(View(UI2ToggleRow("Спрятать значки",
                                     "Зажмите ⌘ и перетащите лишние значки левее черты |. "
                                     "Показать: стрелка ‹ или ⌃⌥⌘H.",
                                     Binding<bool>([m] { return m->hideIcons(); },
                                                   [m](bool on) { m->setHideIcons(on); })))
                       .padding(16)
                       .id("iconsCard"));
}

struct PageText {
    const char* title;
    const char* subtitle;
};

PageText textOf(AppPage page) {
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
        default: return {"", ""};
    }
}

// Marks a module or page that its own subsystem has not built yet. The bar modules' stand-in
// keeps their way into the theme editor.
View standIn(BarModel& model, AppPage page, const AppPageActions& actions) {
    std::vector<View> lines{Text("Заглушка: " + std::string(rawValue(page))),
                            Text("Эта страница появится вместе со своим модулем.")};
    if (page == AppPage::edit)
        lines.push_back(Text("Вкладка: " + std::string(rawValue(actions.tab)))
                            .id("standIn.edit.tab." + std::string(rawValue(actions.tab))));
    if (page == AppPage::barLook || page == AppPage::music || page == AppPage::edit)
        lines.push_back(Button(Text("Изменить тему"),
                               [edit = actions.editTheme, m = &model] {
                                   edit(ThemeDraft::from(m->preset(), true));
                               })
                            .id("standIn.editTheme"));
    return VStack(std::move(lines), HAlign::Leading, 6)
        .padding(16)
        .background(RoundedRectangle(12).strokeBorder(gfx::Color::rgba(0.9, 0.6, 0.2), 2))
        .id("standIn." + std::string(rawValue(page)));
}

}  // namespace

View appPageHeader(const std::string& title, const std::optional<std::string>& subtitle,
                   View trailing) {
    return View(PageHeader{.title = title, .subtitle = subtitle, .trailing = std::move(trailing)});
}

View appColumnPage(const std::string& title, const std::string& subtitle, View module) {
    return ScrollView(
        VStack({appPageHeader(title, subtitle),
                module.frame(FrameSpec{.maxWidth = 640, .alignment = Alignment::leading()})},
               HAlign::Leading, 18)
            .padding(EdgeInsets{34, 30, 24, 30})
            .frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment::leading()}));
}

View appWindowContent(BarModel& model, AppPage page, const AppPageActions& actions) {
    switch (page) {
        case AppPage::looks:
        case AppPage::edit:
        case AppPage::newYear:
            return VStack({standIn(model, page, actions)}, HAlign::Leading).padding(EdgeInsets{34, 30, 24, 30});
        default: {
            const PageText t = textOf(page);
            if (page == AppPage::icons && !systemHidesIcons())
                return appColumnPage(t.title, t.subtitle, separatorIconsCard(model));
            return appColumnPage(t.title, t.subtitle, standIn(model, page, actions));
        }
    }
}

}  // namespace tessaline
