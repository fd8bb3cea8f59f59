// AppEditPage: the window's edit page. It edits the current settings part by part (the bar, the
// pet, the decoration) with the panel's editors in a wider layout, and records the settings as
// a saved look: into the first saved look they equal, or as a new one. The editors write
// straight into the model, so the menu bar follows at once; the page keeps no state of its own
// (the tab belongs to the window). Its title and buttons are worked out on every change of the
// model or of the saved looks. A view of the window; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/panel/PanelTab.h"
#include "main/themes/SavedLooks.h"
#include "main/themes/ThemeDraft.h"
#include "main/window/AppPage.h"
#include "platform/views/Binding.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

struct AppEditPage {
    BarModel* model = nullptr;  // the shared model, which outlives every view
    views::Binding<AppEditTab> tab;
    std::function<void()> back;                  // to the looks page
    std::function<void(ThemeDraft)> editTheme;  // the theme editor over the page
    SavedLooks* looks = nullptr;                 // none: the shared saved looks

    // The first saved look the settings equal, in saving order.
    static std::optional<SavedLook> currentLook(const BarModel& model,
                                                const std::vector<SavedLook>& looks);
    // That look's name, else the translated name of the first ready look the settings equal,
    // else "Текущий набор".
    static std::string title(const BarModel& model, const std::vector<SavedLook>& looks);
    // The tab a chip of the now-showing card opens: pet, decor for the extras, else bar.
    static AppEditTab tabFor(PanelTab tab);

    views::View body(views::Ctx<AppEditPage>& ctx) const;

  private:
    SavedLooks& store() const;
    views::View header(const std::optional<SavedLook>& current, const std::string& title,
                       bool dark) const;
    views::View tabSwitch() const;
    views::View tabContent(AppEditTab shown) const;
};

}  // namespace tessaline
