// The kit's own dropdown menus. `UI2Dropdown` is the compact button that shows the current
// choice; pressing it opens a floating panel of rows (`UI2MenuItem`) over the window or panel
// that hosts it. Which menu is open, and with which rows, lives in one `UI2MenuCenter` per host
// (the control panel, the application window and the settings page each keep their own in view
// state); the host's root applies `ui2MenuHost`, which hands the center down (`ui2Menu`) and
// draws the open menu (`UI2MenuOverlay`) against the pressed dropdown, whose bounds the dropdown
// publishes under `UI2MenuAnchorKey` while its menu is open. While a menu is open a transparent
// catcher covers the host: a click outside the panel, on the dropdown itself or on any other
// control, only closes it; so does Escape. `UI2MenuPlacement` is the pure placing of the panel
// (width, height, side, scrolling, centre). Views and observable state of the kit; main thread
// only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Observation.h"
#include "platform/views/Component.h"
#include "platform/views/Environment.h"
#include "platform/views/View.h"

namespace tessaline {

// One row of a menu.
struct UI2MenuItem {
    std::string id;  // identity within the menu (rows are keyed and hovered by it)
    std::string title;
    std::optional<std::string> detail;  // secondary text at the right
    bool checked = false;               // the current choice: semibold, check mark, selected
    std::function<void()> action;       // run when the row is chosen
};

// Which menu of a host is open. Observers are told of each change of `openID` (an equal write
// tells nobody) and of every write of `items`.
class UI2MenuCenter {
  public:
    UI2MenuCenter() = default;
    UI2MenuCenter(const UI2MenuCenter&) = delete;
    UI2MenuCenter& operator=(const UI2MenuCenter&) = delete;

    // The id of the dropdown whose menu is open; none while every menu is closed.
    const std::optional<std::string>& openID() const { return openID_.get(); }
    // The rows of the open menu, as they were when it opened.
    const std::vector<UI2MenuItem>& items() const { return items_.get(); }

    // Closes the menu of `id` when it is the open one (its rows are kept); otherwise takes
    // `items` and opens `id`, which switches directly from another open menu.
    void toggle(const std::string& id, std::vector<UI2MenuItem> items);
    void close();

  private:
    base::Observed<std::optional<std::string>> openID_;
    base::Observed<std::vector<UI2MenuItem>> items_;
};

// The environment value `ui2Menu`: the center of the enclosing host. Read it with ui2Menu().
inline const views::EnvKey<std::shared_ptr<UI2MenuCenter>> UI2MenuKey{nullptr};
// The host's center; outside any host, one shared center made on first use (dropdowns there
// toggle it, and nothing draws it).
std::shared_ptr<UI2MenuCenter> ui2Menu(const views::Environment& env);

// The open dropdown's bounds; the first published anchor wins.
inline const views::PreferenceKey<std::optional<views::Anchor>> UI2MenuAnchorKey{
    std::nullopt,
    [](std::optional<views::Anchor>& value, const std::optional<views::Anchor>& next) {
        if (!value && next) value = next;
    }};

// Where the panel of a menu goes in its host.
struct UI2MenuPlacement {
    double width = 0;
    double height = 0;
    bool below = true;     // under the dropdown, else above it
    bool scrolls = false;  // the rows are taller than the panel
    views::Point center;   // the panel's centre in host coordinates

    // `anchor` is the dropdown in host coordinates; `measures` the widths of each row's title
    // and detail, in order. The panel is at least 200 wide (or the dropdown's width) and 8 pt
    // inside the host; it goes below when there is room for it (or for 240 pt of a taller
    // one) or more room than above, and is never cut below min(full height, 100).
    static UI2MenuPlacement of(const views::Rect& anchor, views::Size host,
                               const std::vector<double>& measures);
    // The width of a row's title and detail in the rows' font (12.5 medium), whole points.
    static double measure(const UI2MenuItem& item);
    views::Rect frame() const;

    friend bool operator==(const UI2MenuPlacement&, const UI2MenuPlacement&) = default;
};

// The open menu over its host: the catcher, the panel of rows and the Escape key.
struct UI2MenuOverlay {
    struct State {
        std::optional<std::string> hover;  // the row under the pointer
    };

    std::shared_ptr<UI2MenuCenter> menu;
    views::Rect rect;  // the open dropdown in host coordinates
    views::Size size;  // the host's size

    UI2MenuPlacement placement() const;
    // How the panel comes and goes: with reduce motion a fade; otherwise a fade and a scale
    // from 0.88 about the panel's trailing corner next to the dropdown, as a point of the
    // host (which the overlay covers).
    static views::Transition transition(bool reduce, const UI2MenuPlacement& at, views::Size host);
    // The hovered row after the pointer enters or leaves row `id`: leaving clears it only
    // when it still names that row, so a late exit from the previous row keeps the new one.
    static std::optional<std::string> hoverAfter(const std::optional<std::string>& hover,
                                                 const std::string& id, bool inside);

    views::View body(views::Ctx<UI2MenuOverlay>& ctx) const;

  private:
    views::View row(const UI2MenuItem& item, bool hovered, views::Ctx<UI2MenuOverlay>& ctx) const;
    views::View panel(const UI2MenuPlacement& at, views::Ctx<UI2MenuOverlay>& ctx) const;
};

// The host's part: sets `ui2Menu` for the content and shows the open menu over it.
struct UI2MenuHost {
    views::View content;
    std::shared_ptr<UI2MenuCenter> menu;

    views::View body(views::Ctx<UI2MenuHost>& ctx) const;
};

// Applied once to the root view of a host with the center the host keeps.
views::View ui2MenuHost(const views::View& root, std::shared_ptr<UI2MenuCenter> menu);

// The button that shows the current choice and opens its menu.
struct UI2Dropdown {
    struct State {
        bool hover = false;
    };

    std::string id;
    std::string title;  // the current choice, shown as given
    std::optional<std::string> symbol;
    std::optional<std::string> help;
    std::function<std::vector<UI2MenuItem>()> items;  // called when the menu opens

    views::View body(views::Ctx<UI2Dropdown>& ctx) const;
};

}  // namespace tessaline
