// The application window's navigation: the page it shows, the tab of its edit page and the
// theme being edited, and every way they change (a sidebar click, a page's callback, a
// request). Owned by the window's root view as view-local state; main thread only.
#pragma once

#include <optional>

#include "main/window/AppPage.h"
#include "main/window/AppWindowGo.h"
#include "main/themes/ThemeDraft.h"

namespace tessaline {

struct AppWindowNav {
    AppPage start = AppPage::looks;        // shown until a page is chosen
    AppEditTab startTab = AppEditTab::bar;  // used until a tab is chosen
    std::optional<AppPage> page;
    std::optional<AppEditTab> tab;
    std::optional<ThemeDraft> editing;  // while set, the theme editor replaces the page

    AppPage currentPage() const { return page.value_or(start); }
    AppEditTab currentTab() const { return tab.value_or(startTab); }

    // Every page change: closes the theme editor (also for the page already shown).
    void go(AppPage next) {
        editing.reset();
        page = next;
    }
    // The looks and New Year pages' "open the edit page at this tab".
    void openEdit(AppEditTab at) {
        tab = at;
        go(AppPage::edit);
    }
    // A request: the tab first, so an edit page that comes up shows it at once; then the page.
    // A part that could not be read changes nothing (an open editor stays open).
    void receive(const AppWindowRequest& request) {
        if (request.tab) tab = request.tab;
        if (request.page) go(*request.page);
    }
};

}  // namespace tessaline
