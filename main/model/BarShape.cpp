/*
 * Keeps the names, Russian titles and engine numbers of the shapes in parallel tables in
 * declaration order, so adding or moving a case means changing all three alike.
 */
#include "main/model/BarShape.h"

namespace tessaline {

const std::array<std::string_view, BarShape::kCount>& BarShape::raws() {
    static constexpr std::array<std::string_view, kCount> raw{"full", "pill", "islands", "line"};
    return raw;
}

std::string_view BarShape::titleRU() const {
    static constexpr std::array<std::string_view, kCount> titles{"Полоса", "Капсула", "Острова",
                                                                 "Линия"};
    return titles[position()];
}

std::string BarShape::title() const {
    return keyedTitle("shape.", rawValue(), titleRU());
}

int BarShape::index() const {
    // Islands, at position 2, gives 3, and line, at position 3, gives 2.
    static constexpr std::array<int, kCount> indexes{0, 1, 3, 2};
    return indexes[position()];
}

}  // namespace tessaline
