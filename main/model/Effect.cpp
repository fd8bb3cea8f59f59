/*
 * Keeps the data of the effects in one table and answers every accessor by indexing it with the
 * case's position. The raw values used for text matching come from the same rows.
 */
#include "main/model/Effect.h"

namespace tessaline {

namespace {

struct EffectRow {
    std::string_view raw;
    int bit;
    std::string_view icon;
    std::string_view title;
    std::string_view hint;
};

// Rows must follow the order of Effect::Case, since nothing but position ties them together. Each
// bit is a separate power of two, so combined effects stay distinguishable: sparkles with rim is 2
// | 8 = 10.
constexpr std::array<EffectRow, Effect::kCount> kRows{{
    {"sparkles", 2, "sparkles", "Искры", "Искры"},
    {"sheen", 4, "sun.max", "Отблеск", "Отблеск: иногда по бару пробегает полоса света"},
    {"rim", 8, "capsule", "Контур", "Контур: тонкая светлая кромка по краю формы"},
    {"glow", 16, "rays", "Подсветка", "Подсветка: бар светлеет под курсором"},
    {"react", 32, "hand.tap", "Рябь", "Рябь: волна от щелчка по бару и от уведомлений"},
}};

}  // namespace

const std::array<std::string_view, Effect::kCount>& Effect::raws() {
    // The rows are listed by hand; an effect added to the table needs its entry here too, or its
    // raw value would be empty.
    static constexpr std::array<std::string_view, kCount> raw{
        kRows[0].raw, kRows[1].raw, kRows[2].raw, kRows[3].raw, kRows[4].raw};
    return raw;
}

int Effect::bit() const {
    return kRows[position()].bit;
}
std::string_view Effect::icon() const {
    return kRows[position()].icon;
}
std::string_view Effect::title() const {
    return kRows[position()].title;
}
std::string_view Effect::hint() const {
    return kRows[position()].hint;
}

}  // namespace tessaline
