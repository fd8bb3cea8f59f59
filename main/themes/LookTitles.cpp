/*
 * Turns a pet or decoration into its localised name, using the enum case as an index into a table
 * of Russian defaults, and joins such names into one line.
 */
#include "main/themes/LookTitles.h"

#include <array>
#include <string_view>

namespace tessaline::LookTitles {

namespace {

// The order must follow PetKind::Case, since pet() indexes by the case value. A missing entry at
// the end would compile and leave an empty name.
constexpr std::array<std::string_view, PetKind::kCount> kPetNames{
    "Нет",     "Кот",   "Капибара", "Утки", "Санта-Клаус", "Лиса", "Дракон", "Румпельштильцхен",
    "Крампус", "Робот", "Пришелец"};

// Follows the order of BarDecor::Case in the same way.
constexpr std::array<std::string_view, BarDecor::kCount> kDecorNames{
    "Нет",      "Неон", "Провода", "Плазма",   "Сканер", "Пиксели", "Гирлянда", "Огоньки",
    "Лампочки", "Шары", "Звёзды",  "Сосульки", "Флажки", "Сакура",  "Листопад"};

}  // namespace

std::string pet(PetKind kind) {
    const auto index = static_cast<std::size_t>(static_cast<PetKind::Case>(kind));
    return keyedTitle("pet.", kind.rawValue(), kPetNames[index]);
}

std::string decor(BarDecor decor) {
    const auto index = static_cast<std::size_t>(static_cast<BarDecor::Case>(decor));
    return keyedTitle("decor.", decor.rawValue(), kDecorNames[index]);
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        // Written only once something precedes it, so leading empty parts leave no stray
        // separator.
        if (!out.empty()) out += " · ";
        out += part;
    }
    return out;
}

}  // namespace tessaline::LookTitles
