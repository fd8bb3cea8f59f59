/*
 * Builds the status item's menu and routes a chosen entry back to its action. Each show replaces
 * the stored actions, and an entry carries just a tag, which run turns back into the action at
 * that index. Opening the menu works by lending it to the item for one simulated click.
 */
#include "main/app/StatusMenu.h"

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/settings/SettingsServices.h"
#include "main/window/SettingsWindow.h"
#include "platform/desk/Application.h"
#include "platform/desk/Menu.h"
#include "platform/desk/StatusItem.h"

namespace tessaline {

StatusMenu& StatusMenu::shared() {
    static StatusMenu menu;
    return menu;
}

std::shared_ptr<desk::Menu> StatusMenu::show(desk::StatusItem* item, BarModel& model,
                                             std::function<void()> openPanel) {
    if (item == nullptr || item->button() == nullptr) return nullptr;
    actions_.clear();
    auto menu = std::make_shared<desk::Menu>();
    auto add = [&](std::string title, const char* key, bool checked, std::function<void()> fn) {
        // The tag is the list size before the push, so it equals the action's index: 0 opens the
        // panel, 5 quits. Separators bypass this helper and take no tag.
        const int tag = static_cast<int>(actions_.size());
        actions_.push_back(std::move(fn));
        menu->addItem(
            {.title = std::move(title),
             .keyEquivalent = key,
             .checked = checked,
             .tag = tag,
             .action = [](const desk::MenuItem& chosen) { StatusMenu::shared().run(chosen.tag); }});
    };
    // The stored actions outlive this call and keep this pointer, so the model must live as long
    // as they can run.
    BarModel* m = &model;
    add(tr("Открыть панель"), "", false, std::move(openPanel));
    // The check mark shows the value at building time, while the action reads it afresh when
    // chosen.
    add(tr("Tessaline включён"), "", model.enabled(), [m] { m->setEnabled(!m->enabled()); });
    menu->addItem(desk::MenuItem::makeSeparator());
    add(tr("Настройки…"), ",", false, [m] { SettingsWindow::show(*m); });
    add(tr("Написать разработчику…"), "", false, [m] { Feedback::compose(*m); });
    add(tr("Проверить обновления…"), "", false, [] { Updates::shared().checkNow(); });
    menu->addItem(desk::MenuItem::makeSeparator());
    add(tr("Завершить Tessaline"), "q", false, [] { desk::Application::shared().terminate(); });
    // The menu must be attached before the click, since the click is what opens it.
    item->setMenu(menu);
    item->button()->performClick();
    item->setMenu(nullptr);
    return menu;
}

void StatusMenu::run(int tag) {
    if (tag < 0 || static_cast<std::size_t>(tag) >= actions_.size()) return;
    // A copy: the action may rebuild the menu (and so the list) while it runs.
    const auto action = actions_[static_cast<std::size_t>(tag)];
    if (action) action();
}

}  // namespace tessaline
