/*
 * Gives each time-of-day look its names and its render style, through three arrays indexed by
 * position that must all follow the order of Case.
 */
#include "main/model/TodVariant.h"

namespace tessaline {

const std::array<std::string_view, TodVariant::kCount>& TodVariant::raws() {
    static constexpr std::array<std::string_view, kCount> raw{"valley", "window", "dial"};
    return raw;
}

std::string_view TodVariant::titleRU() const {
    static constexpr std::array<std::string_view, kCount> titles{"Долина", "Окно", "Часы"};
    return titles[position()];
}

std::string TodVariant::title() const {
    return keyedTitle("tod.", rawValue(), titleRU());
}

RenderStyle TodVariant::style() const {
    // An entry left out would still compile and fall back to Case 0, liquid.
    static constexpr std::array<RenderStyle::Case, kCount> styles{
        RenderStyle::todValley, RenderStyle::todWindow, RenderStyle::todDial};
    return styles[position()];
}

}  // namespace tessaline
