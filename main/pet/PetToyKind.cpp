/*
 * Keeps one constant table with a name and physics values per toy kind and answers every lookup
 * from it. A kind's numeric value is its row index, so rows and enumerators must stay in the same
 * order. Looking up a name scans the rows and casts the matching index back to a kind.
 */
#include "main/pet/PetToyKind.h"

#include <array>

namespace tessaline {

namespace {

struct Row {
    std::string_view raw;
    PetToyKindInfo info;
};

// In the order of the enumeration. The mouse's wall bounce applies with its motor stopped;
// with the motor running it turns round instead.
constexpr std::array<Row, 10> kRows{{
    {"yarn", {.slide = 1.25, .floor = 0.42, .wall = 0.5}},
    {"yuzu", {.slide = 1.6, .floor = 0.55, .wall = 0.6}},
    {"dandelion", {.slide = 1.6, .floor = 0.55, .wall = 0.6}},
    {"gift", {.slide = 2.4, .floor = 0.3, .wall = 0.35}},
    {"mouse", {.slide = 1.8, .floor = 0.38, .wall = 0.75}},
    {"gem", {.slide = 1.4, .floor = 0.5, .wall = 0.6}},
    {"wheel", {.slide = 1.4, .floor = 0.15, .wall = 0.25}},
    {"bell", {.slide = 1.4, .floor = 0.55, .wall = 0.6}},
    {"nut", {.slide = 1.8, .floor = 0.35, .wall = 0.45}},
    {"orb", {.slide = 1.6, .floor = 0.55, .wall = 0.6}},
}};

const Row& row(PetToyKind kind) {
    return kRows[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string_view rawValue(PetToyKind kind) {
    return row(kind).raw;
}

std::optional<PetToyKind> petToyKind(std::string_view raw) {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].raw == raw) return static_cast<PetToyKind>(i);
    return std::nullopt;
}

std::optional<PetToyKind> petToyKind(PetKind pet) {
    // The pet kinds count from `off` at 0, so the toys sit one lower: index 5 gives 4, the mouse.
    const auto index = static_cast<int>(static_cast<PetKind::Case>(pet));
    if (index == 0) return std::nullopt;
    return static_cast<PetToyKind>(index - 1);
}

const PetToyKindInfo& info(PetToyKind kind) {
    return row(kind).info;
}

bool trio(PetToyKind kind) {
    // A range test on the enumeration's order: a kind inserted before gift is left out, one added
    // after it is included.
    return kind >= PetToyKind::gift;
}

bool duo(PetToyKind kind) {
    return kind == PetToyKind::wheel || kind == PetToyKind::bell;
}

}  // namespace tessaline
