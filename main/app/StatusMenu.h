// The status menu: a right click or a Control-click on the status item opens it instead of the
// control panel. It is built fresh from the model at each opening, attached to the item for one
// click and detached again, so a left click keeps toggling the panel. Entry tags index the
// actions of the menu last built. One shared instance; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace desk {
class Menu;
class StatusItem;
}  // namespace desk

namespace tessaline {

class BarModel;

class StatusMenu {
  public:
    static StatusMenu& shared();

    // Builds the menu from `model` and pops it up at `item`; nothing without an item.
    // `openPanel` opens or closes the control panel. Returns the menu built (none without an
    // item), which the desktop keeps while it is open.
    std::shared_ptr<desk::Menu> show(desk::StatusItem* item, BarModel& model,
                                     std::function<void()> openPanel);
    // Runs the action of the entry with that tag; a tag outside the stored actions is ignored.
    void run(int tag);

    std::size_t actionCount() const { return actions_.size(); }

  private:
    std::vector<std::function<void()>> actions_;
};

}  // namespace tessaline
