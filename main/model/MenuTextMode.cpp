/*
 * Supplies raw values and titles for the menu text modes, both indexed by case position.
 */
#include "main/model/MenuTextMode.h"

namespace tessaline {

const std::array<std::string_view, MenuTextMode::kCount>& MenuTextMode::raws() {
    static constexpr std::array<std::string_view, kCount> raw{"auto", "light", "dark"};
    return raw;
}

std::string_view MenuTextMode::titleRU() const {
    static constexpr std::array<std::string_view, kCount> titles{"Авто", "Белый", "Чёрный"};
    return titles[position()];
}

std::string MenuTextMode::title() const {
    // The key uses the raw value, not the case name: `automatic` looks up "menutext.auto".
    return keyedTitle("menutext.", rawValue(), titleRU());
}

}  // namespace tessaline
