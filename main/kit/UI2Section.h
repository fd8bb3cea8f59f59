// UI2Section: the collapsible card that groups settings in the control panel's tabs and the
// application window's pages: a header (icon square, title, an optional value, a chevron) and
// the content below it while open. In the panel the header opens and closes the section and
// the choice is remembered per section under "ui2.open." + its identifier; inside the
// application window (`ui2InWindow`, which the window sets for everything it shows) every
// section is open, its header ignores clicks and shows no chevron, and the card stays flat.
// Views of the kit; main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

namespace ui2env {
// True for controls inside the application window, false inside the control panel.
inline const views::EnvKey<bool> inWindow{false};
}  // namespace ui2env

views::View ui2InWindow(const views::View& content, bool inWindow = true);

struct UI2Section {
    struct State {
        std::optional<bool> open;  // chosen while this view lives
    };

    std::string id;
    std::string icon;
    std::vector<gfx::Color> tint;
    std::string title;  // shown as given (the caller localises it)
    bool defaultOpen = false;
    views::View value;  // at the header's right end; may be empty
    views::View content;

    // The defaults key of a section's stored open state.
    static std::string key(const std::string& id);
    // The open state: in the window always; else the local choice; else the stored Bool;
    // else the default.
    static bool isOpen(bool inWindow, std::optional<bool> local, const std::string& id,
                       bool defaultOpen);

    views::View body(views::Ctx<UI2Section>& ctx) const;

  private:
    views::View header(bool open, bool inWindow, bool reduce, const gfx::Color& titleColor,
                       const views::StateHandle<State>& state) const;
};

}  // namespace tessaline
