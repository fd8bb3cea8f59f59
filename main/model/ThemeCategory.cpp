/*
 * Names the theme shelves through two arrays indexed by position, so both must follow the order of
 * Case.
 */
#include "main/model/ThemeCategory.h"

namespace tessaline {

const std::array<std::string_view, ThemeCategory::kCount>& ThemeCategory::raws() {
    static constexpr std::array<std::string_view, kCount> raw{
        "scenes", "gradients", "abstract", "calm", "pixel", "music", "custom"};
    return raw;
}

std::string_view ThemeCategory::titleRU() const {
    // An entry left out would compile and leave the last shelf with an empty title.
    static constexpr std::array<std::string_view, kCount> titles{
        "Сцены", "Градиенты", "Абстракция", "Спокойные", "Пиксели", "Музыка", "Свои"};
    return titles[position()];
}

std::string ThemeCategory::title() const {
    return keyedTitle("category.", rawValue(), titleRU());
}

}  // namespace tessaline
