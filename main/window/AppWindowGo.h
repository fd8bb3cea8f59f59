// The request that carries a page (and maybe an edit-page tab) into the application window's
// root view: the notification "TessalineAppWindowGo" on the shared notification centre. Its
// information holds the page's raw value under "object" and, only when a tab is asked for, the
// dictionary {"tab": raw value} under "userInfo". The window view is its only observer; a part
// it cannot read (not a string, not a known raw value) is left out of the request. Main thread.
#pragma once

#include <optional>

#include "main/window/AppPage.h"
#include "platform/base/NotificationCenter.h"

namespace tessaline {

inline constexpr const char* kAppWindowGo = "TessalineAppWindowGo";

// A request as the window reads it.
struct AppWindowRequest {
    std::optional<AppPage> page;
    std::optional<AppEditTab> tab;
};

// The notification's information for a page and an optional tab.
base::Dict appWindowGoInfo(AppPage page, std::optional<AppEditTab> tab);
// Posts the request on the shared centre (delivered at once on the main thread).
void postAppWindowGo(AppPage page, std::optional<AppEditTab> tab);
// The page and tab that a notification names; either is none when absent or unreadable.
AppWindowRequest readAppWindowGo(const base::Notification& note);

}  // namespace tessaline
