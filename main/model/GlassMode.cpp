/*
 * Supplies the raw values and two sets of titles for the glass modes. All three arrays are indexed
 * by the case's position, so a new or moved case must change each of them in the same way.
 */
#include "main/model/GlassMode.h"

namespace tessaline {

const std::array<std::string_view, GlassMode::kCount>& GlassMode::raws() {
    static constexpr std::array<std::string_view, kCount> raw{"off", "clear", "frosted"};
    return raw;
}

std::string_view GlassMode::title() const {
    static constexpr std::array<std::string_view, kCount> titles{"Нет", "Стекло", "Матовое"};
    return titles[position()];
}

std::string_view GlassMode::panelTitle() const {
    static constexpr std::array<std::string_view, kCount> titles{"Без стекла", "Прозрачное",
                                                                 "Матовое"};
    return titles[position()];
}

}  // namespace tessaline
