// SettingsView: the settings page, eight cards (`SettingsCard`) in a column 480 pt wide: the
// panel look and sounds, launch at login, the interface language, the menu text, the energy
// saver pause, Accessibility access, the global shortcuts and the "about" card (version,
// update check, statistics switch, feedback mail, the welcome flow again, the run log, Quit).
// Every control acts at once; the page keeps only the language it shows, whether the welcome
// was asked for again and its dropdown menu centre as view state, and reads everything else
// from the model, three stored keys ("welcomeDone", "panelLook", "panelSounds") and the
// statistics and update services. The application window shows it as its settings page; the
// settings capture renders it offscreen. A view; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;
class UI2MenuCenter;

// One card of the page: an icon square, a title and the card's rows.
struct SettingsCard {
    std::string icon;               // system symbol name
    std::vector<gfx::Color> tint;   // the icon square's two colours
    std::string title;              // already translated
    views::View content;

    views::View body(views::Ctx<SettingsCard>& ctx) const;
};

struct SettingsView {
    BarModel* model = nullptr;  // the shared model, which outlives every view
    double height = 640;        // of the scroll area, when `scroll`
    bool scroll = false;        // the page sits in a scroll view of its own
    bool inWindow = false;      // embedded in the application window: no padding, no backdrop

    static constexpr double kWidth = 480;

    struct State {
        bool welcomeQueued = false;
        std::optional<std::string> langChoice;  // from AppLanguage::choice() when first shown
        std::shared_ptr<UI2MenuCenter> menu;
    };

    // One line of the shortcuts card: its title, its keys and the ids of its global hot keys.
    struct Shortcut {
        const char* title;
        const char* keys;
        std::vector<std::uint32_t> ids;
    };
    static const std::vector<Shortcut>& shortcuts();
    // A line is taken when another application holds any of its ids.
    static bool isTaken(const Shortcut& line, const std::set<std::uint32_t>& taken);
    // The keys as the line shows them: verbatim, or with " — занято другой программой".
    static std::string keysText(const Shortcut& line, const std::set<std::uint32_t>& taken);
    // The ids another application holds. The application shell, which owns the hot keys,
    // installs the source at launch; without one nothing is taken.
    static std::function<std::set<std::uint32_t>()>& takenHotKeys();

    views::View body(views::Ctx<SettingsView>& ctx) const;
};

}  // namespace tessaline
