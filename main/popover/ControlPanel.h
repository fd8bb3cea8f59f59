// ControlPanel: the content of the popover under the status item, 364 pt wide, showing one of
// two screens: the first-launch welcome flow, or the main page (the header with the master
// switch, the now-showing card, whose chips open the window's edit page at their tab, the
// usage statistics' notice line while it is due, the notices, the button that opens the
// application window and the footer with the hide-icons, quit and settings pills). The host
// (the application shell) builds the popover and one panel once and keeps both; the panel's
// view state (the welcome step, the open dropdown menu) therefore lives from one opening to the
// next, while the stored values ("welcomeDone", "panelTab") are read afresh at every
// evaluation.
//
// The forced inputs are for developer snapshots, which make a panel of their own: a forced tab
// shows the main page even while the welcome flow is due, a forced welcome step (counted from 1,
// clamped to the flow's steps) shows the flow fixed at that step, and a forced editor shows the
// theme editor on a copy of the current theme (closing it does nothing). The forced screen
// height is accepted for the snapshot tools' sake and not used.
//
// A view; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "main/panel/PanelTab.h"
#include "main/themes/ThemeDraft.h"
#include "main/window/AppWindow.h"
#include "platform/base/NotificationCenter.h"
#include "platform/gfx/Image.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;
class UI2MenuCenter;
class UI2StripCache;

struct ControlPanel {
    BarModel* model = nullptr;  // the shared model, which outlives every view
    std::function<void()> onQuit;
    // Accepted for the host's sake; no screen of the panel asks to stay open.
    std::function<void(bool sticky)> setSticky;
    std::optional<PanelTab> forcedTab;
    std::optional<int> forcedWelcome;
    std::optional<double> forcedScreen;
    bool forcedEditor = false;
    gfx::ImageRef icon;  // the application's menu-bar icon, for the header's tile
    UI2StripCache* stills = nullptr;  // the card's strip stills; none: the shared cache

    enum class Screen { welcome, main, editor };
    struct Choice {
        Screen screen = Screen::main;
        std::optional<int> fixedStep;  // a forced welcome step, counted from 0
        friend bool operator==(const Choice&, const Choice&) = default;
    };
    // Which screen shows: the forced inputs first (the editor before all), then "welcomeDone"
    // (missing counts as done).
    static Choice choose(std::optional<PanelTab> forcedTab, std::optional<int> forcedWelcome,
                         bool welcomeDone, bool forcedEditor = false);
    // "welcomeDone" of the standard defaults; true when missing or not a Boolean.
    static bool welcomeDone();
    // Ends the welcome flow: "welcomeDone" true and "panelTab" "bar".
    static void finishWelcome();
    // The editor tab a chip of the now-showing card opens.
    static AppEditTab editTabFor(PanelTab tab);

    struct State {
        int welcomeStep = 0;
        std::shared_ptr<UI2MenuCenter> menu;
        // The menu bar's auto-hide setting as last read: when the panel is made and again each
        // time a popover is about to show.
        std::optional<bool> autoHide;
        std::shared_ptr<base::ObserverToken> closed;   // closes the menu with the popover
        std::shared_ptr<base::ObserverToken> showing;  // reads the auto-hide setting again
        std::optional<ThemeDraft> forcedDraft;  // made once, when the editor is forced
    };

    views::View body(views::Ctx<ControlPanel>& ctx) const;
};

}  // namespace tessaline
