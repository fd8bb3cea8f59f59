

/*
 * Builds the popover's view tree and picks which of its screens to show. Each evaluation of the
 * body makes sure the state has its menu centre and popover observers, asks `choose` for the
 * screen, builds it and wraps it in a shared background and root. The view state carries the
 * welcome step, the menu centre and the last auto-hide reading between evaluations, while the
 * welcome flag comes from storage each time. Button actions hold a pointer to the model, so the
 * model must outlive the views built here. The setup has to run before the main page is built,
 * because that page uses the menu centre and the auto-hide reading made there.
 */
#include "main/infra/Localization.h"
#include "main/kit/CC.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Menu.h"
#include "main/kit/UI2PanelBackground.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2Sound.h"
#include "main/menubar/MenuBar27.h"
#include "main/model/BarModel.h"
#include "main/panel/NowShowcase.h"
#include "main/panel/PanelHeader.h"
#include "main/panel/PanelNotices.h"
#include "main/popover/ControlPanel.h"
#include "main/sensing/MenuBarZones.h"
#include "main/settings/UsageNoticeLine.h"
#include "main/settings/WelcomeFlow.h"
#include "main/themes/Welcome.h"
#include "main/window/AppFestive.h"
#include "main/window/QuickLooks.h"
#include "main/window/SettingsWindow.h"
#include "main/window/ThemeEditor.h"
#include <algorithm>
#include "platform/desk/Popover.h"
#include "platform/views/Animation.h"
#include "platform/views/Storage.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

constexpr const char* kTabKey = "panelTab";

// The style returns the label alone, so the pill label supplies the button's whole look.
views::View plain(views::View button) {
    return views::buttonStyle(button, [](const views::ButtonConfiguration& c) { return c.label; });
}

std::string hideIconsTooltip(bool hidden) {
    // This wording serves both states, so `hidden` has no effect on this branch.
    if (MenuBarZones::macOS27()) {
        return L("Выберите, какие значки прятать. Нажмите стрелку в строке меню, чтобы показать "
                 "их снова.");
    }
    if (hidden) {
        return L("Значки левее черты │ спрятаны. Перетащите с ⌘ — выбрать какие. Показать: "
                 "стрелка ‹ или ⌃⌥⌘H");
    }
    return L("Прятать лишние значки строки меню: всё, что левее черты │");
}

// The label, tooltip and accessibility value show the setting as it was when the pill was built,
// so they change only when the view is built again.
views::View hideIconsPill(BarModel& model) {
    const bool hidden = model.hideIcons();
    BarModel* shared = &model;
    return plain(views::Button(views::View(UI2PillLabel{.symbol = "eye.slash",
                                                        .title = tr("Спрятать значки"),
                                                        .on = hidden}),
                               [shared] {
                                   // Read again at the click rather than taken from `hidden`, so
                                   // the toggle flips the current setting even if it changed after
                                   // the pill was built.
                                   const bool now = shared->hideIcons();
                                   // `now` is the value before the flip: true means the setting is
                                   // about to go off, hence the off sound.
                                   UI2Sound::play(now ? UI2Sound::Kind::off : UI2Sound::Kind::on);
                                   views::withAnimation(
                                       UI2::spring(shared->reduceMotion(), 0.3, 0.8),
                                       [&] { shared->setHideIcons(!now); });
                               }))
        .fixedSize()
        .help(hideIconsTooltip(hidden))
        .accessibilityLabel(tr("Спрятать значки"))
        .accessibilityValue(hidden ? tr("включено") : tr("выключено"));
}

views::View roundPill(const char* symbol, const std::string& label, std::function<void()> action) {
    return plain(views::Button(views::View(UI2PillLabel{.symbol = symbol}),
                               [action = std::move(action)] {
                                   UI2Sound::play(UI2Sound::Kind::tap);
                                   // An empty action is allowed: the click then only plays the
                                   // sound.
                                   if (action) action();
                               }))
        .help(label)
        .accessibilityLabel(label);
}

views::View footer(BarModel& model, const std::function<void()>& onQuit) {
    std::vector<views::View> pills;
    // Before macOS 27 the pill is always there; from 27 on it needs the `MenuBar27` service to be
    // available.
    if (!MenuBarZones::macOS27() || MenuBar27::shared().available()) {
        pills.push_back(hideIconsPill(model));
    }
    // Added even when the hide-icons pill is left out, so the quit and settings pills keep their
    // place at the end of the row.
    pills.push_back(views::Spacer(4));
    pills.push_back(roundPill("power", tr("Завершить Tessaline"), onQuit)
                        .keyboardShortcut(views::KeyEquivalent{.character = "q"}));
    BarModel* shared = &model;
    pills.push_back(roundPill("gearshape", tr("Настройки"),
                              [shared] { SettingsWindow::show(*shared); }));
    return views::HStack(std::move(pills), views::VAlign::Center, 7);
}

views::View openAppButton(BarModel& model) {
    BarModel* shared = &model;
    // One closure serves both the click and the ⌘, shortcut, so the two play the same sound and
    // open the same page.
    const auto open = [shared] {
        UI2Sound::play(UI2Sound::Kind::tap);
        AppWindow::show(*shared, AppPage::looks);
    };
    return views::buttonStyle(
               views::Button(views::HStack({views::Text(tr("Открыть Tessaline")),
                                            views::Text("⌘,").opacity(0.75)},
                                           views::VAlign::Center, 6),
                             open),
               UI2PrimaryButtonStyle{.height = 36, .full = true})
        .keyboardShortcut(views::KeyEquivalent{.character = ","}, open);
}

// The looks worn with one click; dimmed while the decoration is off. "Все →" opens the
// window's looks page.
views::View quickLooks(BarModel& model) {
    BarModel* shared = &model;
    // Only the opacity follows the switch; nothing here disables the row while it is dimmed.
    return views::View(QuickLooks{.model = shared,
                                  .openAll = [shared] { AppWindow::show(*shared, AppPage::looks); }})
        .opacity(model.enabled() ? 1 : 0.55);
}

// The card's chips open the application window's edit page at their tab.
std::function<void(PanelTab)> showcaseRoute(BarModel& model) {
    BarModel* shared = &model;
    return [shared](PanelTab tab) {
        AppWindow::show(*shared, AppPage::edit, ControlPanel::editTabFor(tab));
    };
}

// Made with the panel's state: its menu centre and the popover notifications it follows.
void watchPopovers(ControlPanel::State& state, views::StateHandle<ControlPanel::State> handle) {
    // Setting `menu` also marks the state as set up: `body` calls this function only while it is
    // null, which keeps the observers from being registered again at each evaluation.
    state.menu = std::make_shared<UI2MenuCenter>();
    state.autoHide = PanelNotices::menuBarAutoHides();
    // The observer holds the menu centre weakly, so the registration does not keep it alive.
    std::weak_ptr<UI2MenuCenter> menu = state.menu;
    auto& center = base::NotificationCenter::shared();
    state.closed = std::make_shared<base::ObserverToken>(
        center.addObserver(desk::kPopoverDidClose, [menu](auto&) {
            if (auto open = menu.lock()) open->close();
        }));
    // Only a reading that differs is written: a write re-runs the whole panel, and every
    // popover about to show (the panel's own among them) reads the setting again.
    auto last = std::make_shared<bool>(*state.autoHide);
    state.showing = std::make_shared<base::ObserverToken>(
        center.addObserver(desk::kPopoverWillShow, [handle, last](auto&) {
            const bool now = PanelNotices::menuBarAutoHides();
            if (now == *last) return;
            *last = now;
            // Goes through the handle, since this runs long after the `state` reference of the
            // setup call should be relied on.
            handle.update([now](ControlPanel::State& s) { s.autoHide = now; });
        }));
}

}  // namespace

ControlPanel::Choice ControlPanel::choose(std::optional<PanelTab> forcedTab,
                                          std::optional<int> forcedWelcome, bool welcomeDone,
                                          bool forcedEditor) {
    if (forcedEditor) return {Screen::editor, std::nullopt};
    // A forced step outranks a forced tab: with both given, this test fails and the last line
    // returns the welcome screen.
    if (!forcedWelcome && (forcedTab || welcomeDone)) return {Screen::main, std::nullopt};
    if (!forcedWelcome) return {Screen::welcome, std::nullopt};
    // Turns the step counted from 1 into an index and clamps it: 1 gives 0, 0 gives −1 and so 0,
    // and anything above `stepCount` gives the last step.
    return {Screen::welcome, std::max(0, std::min(*forcedWelcome - 1, Welcome::stepCount - 1))};
}

bool ControlPanel::welcomeDone() {
    // With true as the default, the flow appears unforced only once false has been stored under
    // this key.
    return views::storage<bool>(Welcome::doneKey, true).get();
}

// Writes stored values only; the step kept in the view state is reset by the caller in `body`.
void ControlPanel::finishWelcome() {
    views::storage<bool>(Welcome::doneKey, true).set(true);
    views::storage<std::string>(kTabKey, "bar").set(std::string(PanelTab(PanelTab::bar).rawValue()));
}

AppEditTab ControlPanel::editTabFor(PanelTab tab) {
    if (tab == PanelTab::pet) return AppEditTab::pet;
    if (tab == PanelTab::extras) return AppEditTab::decor;
    // Every tab other than pet and extras lands on the bar editor.
    return AppEditTab::bar;
}

views::View ControlPanel::body(views::Ctx<ControlPanel>& ctx) const {
    UI2Trace::body("ControlPanel");
    State& state = ctx.state();
    if (!state.menu) watchPopovers(state, ctx.handle());
    const Choice choice = choose(forcedTab, forcedWelcome, welcomeDone(), forcedEditor);
    views::View screen;
    if (choice.screen == Screen::editor) {
        // Kept in the state so that later evaluations hand the editor this draft instead of
        // starting again from the preset.
        if (!state.forcedDraft) state.forcedDraft = ThemeDraft::from(model->preset(), true);
        screen = views::View(ThemeEditor{.model = model, .draft = *state.forcedDraft, .onClose = [] {}});
    } else if (choice.screen == Screen::welcome) {
        auto handle = ctx.handle();
        // A forced step is a constant binding, so the flow cannot move off it. Otherwise the
        // getter returns the step captured at this evaluation, and a write goes to the state,
        // whose change runs the body again and makes a binding with the new step.
        const views::Binding<int> step =
            choice.fixedStep ? views::Binding<int>::constant(*choice.fixedStep)
                             : views::Binding<int>([at = state.welcomeStep] { return at; },
                                                   [handle](int next) {
                                                       handle.update([next](State& s) { s.welcomeStep = next; });
                                                   });
        screen = views::View(WelcomeFlow{.model = model, .step = step, .finish = [handle] {
                                             // Stored before the state update, so the evaluation
                                             // that update causes already finds the flow done and
                                             // chooses the main page. With a forced step, `choose`
                                             // keeps returning the welcome screen regardless.
                                             finishWelcome();
                                             handle.update([](State& s) { s.welcomeStep = 0; });
                                         }});
    } else {
        // The host gets the same menu centre that the popover's close observer closes, so a
        // dropdown left open does not survive into the next opening.
        screen = ui2MenuHost(
            views::VStack({views::View(PanelHeader{.model = model, .icon = icon}),
                           views::View(NowShowcase{.model = model,
                                                   .go = showcaseRoute(*model),
                                                   .stills = stills}),
                           views::View(UsageNoticeLine{}),
                           views::View(PanelNotices{.model = model,
                                                    .autoHide = state.autoHide.value_or(false)}),
                           views::View(QuickFestiveRow{.model = model}), quickLooks(*model),
                           openAppButton(*model), footer(*model, onQuit)},
                          views::HAlign::Center, UI2::gap)
                .padding(CC::pad)
                .frame(CC::panelWidth, std::nullopt),
            state.menu);
    }
    return ui2Root(views::ZStack({views::View(UI2PanelBackground{}), std::move(screen)}), *model);
}

}  // namespace tessaline
