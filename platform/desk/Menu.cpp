#include "platform/desk/Menu.h"

namespace desk {

bool Menu::performAction(std::size_t index) const {
    if (index >= items_.size()) return false;
    const MenuItem& item = items_[index];
    if (item.separator || !item.enabled || !item.action) return false;
    // The action may rebuild this menu; keep the item alive while it runs.
    MenuItem copy = item;
    copy.action(copy);
    return true;
}

std::optional<std::size_t> Menu::indexOf(const std::string& title) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].separator && items_[i].title == title) return i;
    }
    return std::nullopt;
}

}  // namespace desk
