// Menus: a list of items with titles, key equivalents, check marks and tags. A menu is popped
// up at a point (or by clicking a status item that has it attached); while it is open the main
// run loop tracks it and default-mode timers wait. Choosing an item runs its action.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desk/Geometry.h"

namespace desk {

struct MenuItem {
    std::string title;
    std::string keyEquivalent;  // "q" means Command-Q
    bool checked = false;
    int tag = -1;
    bool separator = false;
    bool enabled = true;
    std::function<void(const MenuItem&)> action;

    static MenuItem makeSeparator() {
        MenuItem item;
        item.separator = true;
        return item;
    }
};

class Menu {
  public:
    explicit Menu(std::string title = {}) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void addItem(MenuItem item) { items_.push_back(std::move(item)); }
    const std::vector<MenuItem>& items() const { return items_; }
    void removeAllItems() { items_.clear(); }

    // Runs the action of the item at `index` (a separator or a disabled item does nothing).
    // Returns whether an action ran.
    bool performAction(std::size_t index) const;
    // The first item with that title, as an index.
    std::optional<std::size_t> indexOf(const std::string& title) const;

  private:
    std::string title_;
    std::vector<MenuItem> items_;
};

// Opens the menu with its top-left corner at `location` (global coordinates). The desktop
// keeps the menu until an item is chosen or the menu is dismissed; the call returns at once.
void popUpMenu(std::shared_ptr<Menu> menu, Point location);

}  // namespace desk
