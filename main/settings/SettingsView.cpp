/*
 * Builds the settings page as a column of cards, most of them made by a free function that takes
 * the model, the palette or a handle to the page's state. Controls work through bindings: some
 * call the model's getters and setters, others go to a stored key or to the statistics service.
 * body fills the menu centre and the language choice once and keeps them in the state, then
 * assembles the cards from current values on each pass. Language and welcome actions change that
 * state through the handle. Shortcut conflicts appear only after a source has been assigned
 * through takenHotKeys.
 */
#include "main/settings/SettingsView.h"

#include <algorithm>
#include <utility>

#include "main/infra/AppLanguage.h"
#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Menu.h"
#include "main/kit/UI2PanelBackground.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2Segmented.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/model/Welcome.h"
#include "main/sensing/AXMenus.h"
#include "main/settings/Feedback.h"
#include "main/settings/Updates.h"
#include "main/settings/UsageStatistics.h"
#include "platform/desk/Application.h"
#include "platform/desk/Workspace.h"
#include "platform/base/Files.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"
#include "platform/views/Storage.h"

namespace tessaline {

namespace settingsPage {

using namespace views;

constexpr const char* kAccessibilityPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

// A Russian text shown in the interface language.
View trText(std::string_view russian) {
    return Text(tr(russian));
}

View bodyText(const std::string& russian, const UI2Colors& c) {
    return trText(russian).font(UI2::body()).foregroundStyle(c.tx());
}

// The vertical fixed size lets long text wrap to its full height instead of being cut off, while
// the width still follows the container.
View smallText(const std::string& russian, const UI2Colors& c) {
    return trText(russian).font(UI2::small()).foregroundStyle(c.tx2()).fixedSize(false, true);
}

View hint(const std::string& russian) {
    return View(UI2Hint(trText(russian)));
}

// The button keeps its ideal size, so in a tight row it is the text beside it that has to wrap.
View secondary(const std::string& russian, std::function<void()> action) {
    return buttonStyle(Button(trText(russian), std::move(action)),
                       UI2SecondaryButtonStyle{.height = 28, .full = false})
        .fixedSize();
}

// A title, a spacer and the row's content, on the first text baseline.
View row(const std::string& russian, View content, const UI2Colors& c) {
    return HStack({bodyText(russian, c), Spacer(8), std::move(content)}, VAlign::FirstTextBaseline,
                  10);
}

// A title with its explanation, then the action's button at its ideal size.
View actionRow(const std::string& title, const std::string& explanation, View button,
               const UI2Colors& c) {
    return HStack({VStack({bodyText(title, c), smallText(explanation, c)}, HAlign::Leading, 2),
                   Spacer(8), std::move(button)},
                  VAlign::Center, 10);
}

View toggle(const char* title, std::optional<std::string_view> subtitle, Binding<bool> on) {
    return View(UI2ToggleRow(title, subtitle, std::move(on)));
}

View mediumText(std::string verbatim, gfx::Color color) {
    return Text(std::move(verbatim))
        .font(FontSpec{12.5, text::Weight::Medium})
        .foregroundStyle(color);
}

View looksCard() {
    // The segments are identified by the looks' raw values, the same strings that are stored under
    // this key. With nothing stored, "dark" is selected.
    const Binding<std::string> look = storage<std::string>(UI2::lookKey, "dark");
    std::vector<UI2Segmented<std::string>::Item> items;
    // The looks' titles come translated already: set after the item, which would translate again.
    for (const UI2::Look l : UI2::allLooks) items.emplace_back(std::string(UI2::rawValue(l)), "");
    // Titles are matched by position: item i was made from allLooks[i] just above, so the two
    // loops must keep the same order.
    for (std::size_t i = 0; i < items.size(); ++i) items[i].title = UI2::title(UI2::allLooks[i]);
    const Binding<bool> stored = storage<bool>(UI2Sound::key, true);
    // Wraps the stored flag so that switching the sounds on also plays a sample, while switching
    // them off stays silent.
    const Binding<bool> sounds([stored] { return stored.get(); },
                               [stored](bool on) {
                                   // Stored before the sample plays, so the setting is already on
                                   // when preview runs.
                                   stored.set(on);
                                   if (on) UI2Sound::preview();
                               });
    return VStack({View(UI2Segmented<std::string>{.items = std::move(items),
                                                  .selection = look,
                                                  .height = 34,
                                                  .stacked = false}),
                   toggle("Звуки интерфейса",
                          "Тихий щелчок при выборе, включении и раскрытии разделов. Молчат, если "
                          "в macOS выключены звуки интерфейса.",
                          sounds)},
                  HAlign::Leading, 12);
}

View startupCard(BarModel& model) {
    // The binding's closures keep this pointer after the function returns, so the model has to
    // outlive the page. The other cards that capture the model rely on the same rule.
    BarModel* m = &model;
    return toggle("Открывать при входе в систему", std::nullopt,
                  Binding<bool>([m] { return m->launchAtLogin(); },
                                [m](bool on) { m->setLaunchAtLogin(on); }));
}

// Expects either "system" or a language code. The system choice also names the language it stands
// for, so the closed dropdown shows which one that is.
std::string languageTitle(const std::string& choice) {
    if (choice == "system") return L("Как в системе (%@)", AppLanguage::systemName());
    return AppLanguage::nativeName(choice);
}

View languageCard(const std::string& choice, StateHandle<SettingsView::State> state,
                  const UI2Colors& c) {
    // The dropdown receives a function rather than a finished list. It holds its own copies of the
    // choice and the state handle, because it can run after this function has returned. The check
    // mark goes to the item whose id equals the choice copied here.
    auto items = [choice, state] {
        std::vector<UI2MenuItem> out;
        auto item = [&](const std::string& id, std::string title) {
            out.push_back({.id = id,
                           .title = std::move(title),
                           .checked = choice == id,
                           .action = [state, id] {
                               // The page's copy has to change along with the application's
                               // choice: body asks AppLanguage only while that copy is empty, so
                               // without this line the dropdown would go on showing the old
                               // language.
                               state.update([&](SettingsView::State& s) { s.langChoice = id; });
                               AppLanguage::choose(id);
                           }});
        };
        item("system", languageTitle("system"));
        for (const auto& code : AppLanguage::codes()) item(code, AppLanguage::nativeName(code));
        return out;
    };
    std::vector<View> rows{HStack(
        {VStack({bodyText("Язык Tessaline", c),
                 smallText("Только для Tessaline: macOS и другие программы не меняются.", c)},
                HAlign::Leading, 2),
         Spacer(6),
         View(UI2Dropdown{.id = "lang", .title = languageTitle(choice), .items = items})},
        VAlign::Center, 10)};
    // The restart row depends on the choice now shown, so picking a language that needs no restart
    // makes it disappear again.
    if (AppLanguage::needsRestart(choice)) {
        // One closure serves both the button and the default-action key, so a click and the key
        // press do the same thing.
        const auto restart = [] { AppLanguage::relaunch(true); };
        rows.push_back(HStack(
            {smallText("Язык сменится после перезапуска Tessaline.", c), Spacer(6),
             buttonStyle(Button(trText("Перезапустить"), restart),
                         UI2PrimaryButtonStyle{.height = 30, .full = false})
                 .fixedSize()
                 .keyboardShortcut(KeyEquivalent::defaultAction(), restart)},
            VAlign::Center, 10));
    }
    return VStack(std::move(rows), HAlign::Leading, 12);
}

View menuBarCard(BarModel& model, const UI2Colors& c) {
    BarModel* m = &model;
    std::vector<UI2Segmented<std::string>::Item> modes;
    for (const MenuTextMode mode : MenuTextMode::allCases()) {
        // The raw value is the segment's identifier. The selection binding below returns the same
        // string for the current mode and turns a picked one back into a mode.
        modes.emplace_back(std::string(mode.rawValue()), "");
        modes.back().title = mode.title();
    }
    // The warning matters only while the colour is found automatically. With an unreadable
    // wallpaper and a colour picked by hand, the ordinary hint is shown.
    const bool warn = model.menuTextUnreadable() && model.menuText() == MenuTextMode::automatic;
    View note = warn ? trText("Обои лежат там, куда Tessaline не заглядывает без "
                                     "разрешения (Загрузки, Рабочий стол, iCloud). Если цвет "
                                     "бара не подходит к тексту меню — выберите цвет вручную.")
                           .font(UI2::small())
                           .foregroundStyle(c.warn())
                           .fixedSize(false, true)
                     : hint("Подсказка для Tessaline: каким цветом macOS сейчас пишет меню. "
                            "«Авто» узнаёт его по значку Tessaline в строке меню.");
    return VStack(
        {toggle("Читаемость текста меню",
                "Под буквами тема приглушается; когда macOS пишет меню чёрным — бар в дневном "
                "виде.",
                Binding<bool>([m] { return m->autoContrast(); },
                              [m](bool on) { m->setAutoContrast(on); })),
         VStack({bodyText("Цвет текста меню", c),
                 View(UI2Segmented<std::string>{
                     .items = std::move(modes),
                     .selection = Binding<std::string>(
                         [m] { return std::string(m->menuText().rawValue()); },
                         [m](const std::string& raw) {
                             m->setMenuText(fromRawOrFirst<MenuTextMode>(raw));
                         }),
                     .height = 32,
                     .stacked = false}),
                 std::move(note)},
                HAlign::Leading, 6),
         VStack({bodyText("Как прятать значки", c),
                 hint("Включите «Спрятать значки» внизу панели, затем, удерживая ⌘, перетащите "
                      "лишние значки левее черты │. Показать: стрелка ‹ или ⌃⌥⌘H.")},
                HAlign::Leading, 3)},
        HAlign::Leading, 12);
}

View energyCard(BarModel& model) {
    BarModel* m = &model;
    return toggle("Пауза в режиме энергосбережения",
                  "Бар, питомец, украшения и надпись замирают, пока Mac бережёт батарею.",
                  Binding<bool>([m] { return m->pauseOnBattery(); },
                                [m](bool on) { m->setPauseOnBattery(on); }));
}

View accessCard(BarModel& model, const UI2Colors& c) {
    // Either a plain "granted" label or a button is built here, depending on the trust value at
    // this moment. A permission granted later shows once the page is built again.
    View state = model.axTrusted()
                     ? HStack({SystemImage("checkmark.circle.fill"), trText("Разрешено")},
                              VAlign::Center, 4)
                           .font(FontSpec{12, text::Weight::Semibold})
                           .foregroundStyle(c.good())
                     : secondary("Разрешить…", [] {
                           // Asking does not grant anything by itself: on macOS the user has to
                           // switch the access on in System Settings, so the matching pane is
                           // opened too.
                           AXMenus::requestAccess();
                           desk::openURL(kAccessibilityPane);
                       });
    return HStack(
        {VStack({bodyText("Универсальный доступ — по желанию", c),
                 hint("Точные края меню для «островов»; питомец и надпись не заходят на меню; "
                      "каждое уведомление в пачке — отдельно. Записи экрана Tessaline не "
                      "просит.")},
                HAlign::Leading, 2),
         Spacer(6), std::move(state).fixedSize()},
        VAlign::Center, 10);
}

View shortcutsCard(const UI2Colors& c) {
    const auto source = SettingsView::takenHotKeys();
    // The source may be unset, and calling an empty std::function throws, so that case becomes an
    // empty set and no shortcut is marked. The set is fetched once and shared by all the lines
    // below.
    const std::set<std::uint32_t> taken = source ? source() : std::set<std::uint32_t>{};
    std::vector<View> lines;
    for (const auto& line : SettingsView::shortcuts()) {
        const bool busy = SettingsView::isTaken(line, taken);
        // The row's id comes from the plain keys, not from the text shown, so the row keeps its
        // identity when the "taken" note appears or goes away.
        lines.push_back(row(line.title,
                            mediumText(SettingsView::keysText(line, taken), busy ? c.warn() : c.tx2()),
                            c)
                            .id(std::string("shortcut.") + line.keys));
    }
    // These keys are not in shortcuts() and have no ids to look up, so this line is never marked
    // as taken.
    lines.push_back(row("В панели: вкладки и настройки", mediumText("⌘1  ⌘2  ⌘3  ⌘4  ·  ⌘,", c.tx2()), c));
    return VStack(std::move(lines), HAlign::Leading, 10);
}

// Once the welcome is queued, the button changes its title and is disabled, and the explanation
// tells the user where the welcome will appear.
View welcomeRow(bool queued, StateHandle<SettingsView::State> state, const UI2Colors& c) {
    View button = secondary(queued ? "Готово" : "Показать", [state] {
                      // Welcome::pending treats a missing key as nothing to show, so false has to
                      // be stored explicitly; removing the key would not queue the welcome.
                      storage<bool>(Welcome::doneKey, true).set(false);
                      // The state flag is what switches this row to its queued look, since the row
                      // does not read the stored key.
                      state.update([](SettingsView::State& s) { s.welcomeQueued = true; });
                  }).disabled(queued);
    return actionRow("Приветствие",
                     queued ? "Откроется в панели при следующем щелчке по значку."
                            : "Три шага: вид, питомец, запуск.",
                     std::move(button), c);
}

// The statistics switch shows the service's own value; the stored key makes the page hear of
// changes made elsewhere.
Binding<bool> statisticsBinding() {
    // Writing goes through the service instead of straight to the stored key, so the service
    // itself handles the change.
    return Binding<bool>(
        [] {
            (void)storage<bool>(Usage::enabledKey, true).get();
            return Usage::shared().enabled();
        },
        [](bool on) { Usage::shared().setEnabled(on); });
}

void revealLog() {
    const auto log = Log::url();
    if (!log || !base::files::exists(*log)) return;
    desk::openURL("file://" + log->parent_path().string());
}

View aboutCard(BarModel& model, bool queued, StateHandle<SettingsView::State> state,
               const UI2Colors& c) {
    // Kept by the feedback button's action, which reads the model when clicked, so the report
    // describes the bar as it is then.
    BarModel* m = &model;
    return VStack(
        {row("Версия", mediumText(Feedback::versionText(), c.tx2()), c),
         actionRow("Обновления",
                   "Раз в сутки Tessaline сам смотрит, есть ли новая версия. Ставит — только если "
                   "вы согласны.",
                   secondary("Проверить обновления…", [] { Updates::shared().checkNow(); }), c),
         toggle("Отправлять анонимную статистику",
                "Раз в день: какие темы, украшения, эквалайзеры, питомцы, стили надписи и режимы "
                "были включены и сколько минут, как часто вы открывали некоторые функции "
                "(например, панель, карточку в вырезе, «Погладить» и «Мои наборы»), версии "
                "Tessaline и macOS, тип Mac и язык. Ни имени, ни адреса, ни текста надписи, ни "
                "названий треков.",
                statisticsBinding()),
         actionRow("Идея или ошибка?",
                   "Откроется письмо с версией macOS и моделью Mac — их можно стереть. Ничего не "
                   "уходит само.",
                   secondary("Написать разработчику…", [m] { Feedback::compose(*m); }), c),
         welcomeRow(queued, state, c),
         HStack({secondary("Показать журнал", revealLog), Spacer(),
                 secondary("Завершить Tessaline", [] { desk::Application::shared().terminate(); })
                     .keyboardShortcut(KeyEquivalent{.character = "q"})})
             .padding(EdgeInsets{2, 0, 0, 0})},
        HAlign::Leading, 12);
}

// The title is translated here, and SettingsCard shows it as given. The id is built from the icon
// name, so it stays the same in every language, but two cards with the same icon would share an
// id.
View card(const char* icon, const std::vector<gfx::Color>& tint, const char* title, View content) {
    return View(SettingsCard{.icon = icon, .tint = tint, .title = tr(title), .content = std::move(content)})
        .id(std::string("settings.card.") + icon);
}

}  // namespace settingsPage

using namespace views;
using namespace settingsPage;

View SettingsCard::body(Ctx<SettingsCard>& ctx) const {
    const UI2Colors c(ctx.env(env::colorScheme));
    // The unlimited maximum width stretches each card across the column with its content at the
    // leading edge, so a card with one short row is as wide as the rest.
    return ui2Card(VStack({HStack({View(UI2IconSquare{.symbol = icon, .colors = tint, .size = 28,
                                                      .icon3D = std::string()}),
                                   Text(title)
                                       .font(UI2::header())
                                       .foregroundStyle(c.tx())
                                       .accessibilityAddTraits(kAxHeader),
                                   Spacer(0)},
                                  VAlign::Center, 11),
                           content},
                          HAlign::Leading, 12)
                       .padding(14)
                       .frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment::leading()}));
}

// The ids are compared with those from takenHotKeys, so both sides must use the same numbers. One
// line may cover several hot keys, as the theme line does with 2 and 3. The key text is for
// display and for row ids; it registers nothing.
const std::vector<SettingsView::Shortcut>& SettingsView::shortcuts() {
    static const std::vector<Shortcut> lines{
        {"Открыть панель", "⌃⌥⌘P", {5}},
        {"Включить / выключить", "⌃⌥⌘B", {1}},
        {"Следующая / предыдущая тема", "⌃⌥⌘→ / ←", {2, 3}},
        {"Показать спрятанные значки", "⌃⌥⌘H", {4}},
    };
    return lines;
}

// One taken id is enough to mark the whole line: with {3} taken, the theme line counts as busy
// although 2 is free. A line without ids would never be busy.
bool SettingsView::isTaken(const Shortcut& line, const std::set<std::uint32_t>& taken) {
    return std::any_of(line.ids.begin(), line.ids.end(),
                       [&](std::uint32_t id) { return taken.count(id) != 0; });
}

// The note follows the complete key text, so for a line with two hot keys it does not tell which
// of them is taken.
std::string SettingsView::keysText(const Shortcut& line, const std::set<std::uint32_t>& taken) {
    if (!isTaken(line, taken)) return line.keys;
    return L("%@ — занято другой программой", std::string(line.keys));
}

// Returns a reference to the one shared source, so the same call serves to assign it and to read
// it. It starts empty, and readers must check it before calling.
std::function<std::set<std::uint32_t>()>& SettingsView::takenHotKeys() {
    static std::function<std::set<std::uint32_t>()> source;
    return source;
}

View SettingsView::body(Ctx<SettingsView>& ctx) const {
    State& state = ctx.state();
    // Created on the first pass only. A new centre on each rebuild would lose track of a menu that
    // is open at the time.
    if (!state.menu) state.menu = std::make_shared<UI2MenuCenter>();
    // Read once, then changed only by the language menu's action, so later passes show what the
    // user picked on this page.
    if (!state.langChoice) state.langChoice = AppLanguage::choice();
    const UI2Colors c(ctx.env(env::colorScheme));
    const auto handle = ctx.handle();
    // The model is dereferenced without a check, so it must be set before the page is built.
    BarModel& m = *model;
    View page =
        VStack({card("paintbrush.fill", UI2Icon::theme(), "Оформление панели", looksCard()),
                card("power", UI2Icon::green(), "Запуск", startupCard(m)),
                card("globe", UI2Icon::look(), "Язык", languageCard(*state.langChoice, handle, c)),
                card("menubar.rectangle", UI2Icon::notch(), "Строка меню", menuBarCard(m, c)),
                card("leaf.fill", UI2Icon::green(), "Энергия", energyCard(m)),
                card("hand.raised.fill", UI2Icon::react(), "Доступ", accessCard(m, c)),
                card("command", UI2Icon::gray(), "Сочетания клавиш", shortcutsCard(c)),
                card("info.circle.fill", {ui2Hex(0x7B6BFF), ui2Hex(0xE04FB0)}, "О программе",
                     aboutCard(m, state.welcomeQueued, handle, c))},
               HAlign::Center, UI2::gap)
            .padding(inWindow ? 0 : 16);
    // Scrolling gives the page a fixed viewport of kWidth by height. Otherwise it has the same
    // width but takes the full height of its cards, leaving the size to whoever hosts it.
    if (scroll) {
        page = ScrollView(std::move(page)).frame(kWidth, height);
    } else {
        page = std::move(page).frame(kWidth, std::nullopt).fixedSize(false, true);
    }
    // Outside a window the page brings its own solid background, along with the 16-point padding
    // set above. Inside a window it adds neither.
    if (!inWindow) page = ZStack({View(UI2PanelBackground{.solid = true}), std::move(page)});
    // The menu host goes around the finished page, outside the scroll view and the background, and
    // uses the centre kept in the state.
    return ui2Root(ui2MenuHost(page, state.menu), m);
}

}  // namespace tessaline
