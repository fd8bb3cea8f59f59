// The application window's root view: the sidebar on the left and, on the right, the page the
// window shows or the theme editor while a theme is edited. It holds the window's navigation
// (AppWindowNav) as view-local state and turns every request (a sidebar click, a page's
// callback, the "TessalineAppWindowGo" notification) into one change of it. Also the sidebar
// and the page header the pages share. Views; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main/window/AppPage.h"
#include "main/window/AppWindowNav.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

views::View makeAppWindowView(BarModel& model, AppPage start,
                              AppEditTab startTab = AppEditTab::bar);

namespace AppSidebar {
inline constexpr double kWidth = 240;
// The page whose sidebar row is highlighted while `shown` is shown: the edit page has no row
// of its own and highlights the looks row.
AppPage rowOf(AppPage shown);
// The sidebar for the page shown; `go` asks the window for another page.
views::View make(BarModel& model, AppPage shown, std::function<void(AppPage)> go);
}  // namespace AppSidebar

// The title block of a page: a large title, an optional subtitle, trailing controls.
views::View appPageHeader(const std::string& title, const std::optional<std::string>& subtitle,
                          views::View trailing = {});
// A page of one module under a header, in a scrolling column at most 640 wide.
views::View appColumnPage(const std::string& title, const std::string& subtitle,
                          views::View module);

// What the pages may ask of the window.
struct AppPageActions {
    std::function<void(AppEditTab)> openEdit;       // the edit page at a tab
    std::function<void(AppPage)> go;                // another page
    std::function<void(ThemeDraft)> editTheme;      // the theme editor over the page
    AppEditTab tab = AppEditTab::bar;               // the edit page's current tab
};

// The title and subtitle of a column page (localisation keys; empty for the pages that draw
// their own header).
struct AppPageTexts {
    const char* title = "";
    const char* subtitle = "";
};
AppPageTexts appPageTexts(AppPage page);

// The page of the window for a page (the window's page table).
views::View appWindowContent(BarModel& model, AppPage page, const AppPageActions& actions);

}  // namespace tessaline
