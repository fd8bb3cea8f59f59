/*
 * Answers questions about a kind from one constant table indexed by its case. title() adds the
 * translation lookup, ready() checks the atlas resources and then the substitute hook, and
 * choices() filters the kinds through ready().
 */
#include "main/stage/PetKindInfo.h"

#include <array>

#include "main/model/EnumText.h"
#include "main/stage/PetAtlas.h"
#include "main/stage/PetHooks.h"

namespace tessaline {

namespace {

struct KindRow {
    std::string_view atlas;  // empty: none
    std::string_view russian;
};

// Rows must stand in the order of PetKind's cases, since row() indexes by case value. A row left
// out at the end would compile as empty strings and read as a kind without an atlas.
constexpr std::array<KindRow, PetKind::kCount> kRows{{
    {"", "Нет"},
    {"cat", "Кот"},
    {"capy", "Капибара"},
    {"duck", "Утки"},
    {"santa", "Санта-Клаус"},
    {"fox", "Лиса"},
    {"dragon", "Дракон"},
    {"rumpel", "Румпельштильцхен"},
    {"krampus", "Крампус"},
    {"robot", "Робот"},
    {"alien", "Пришелец"},
}};

const KindRow& row(PetKind kind) {
    return kRows[static_cast<std::size_t>(static_cast<PetKind::Case>(kind))];
}

}  // namespace

std::string_view PetKindInfo::titleRU(PetKind kind) {
    return row(kind).russian;
}

std::string PetKindInfo::title(PetKind kind) {
    return keyedTitle("pet.", kind.id(), titleRU(kind));
}

std::optional<std::string> PetKindInfo::atlasName(PetKind kind) {
    if (row(kind).atlas.empty()) return std::nullopt;
    return std::string(row(kind).atlas);
}

bool PetKindInfo::ready(PetKind kind) {
    const auto atlas = atlasName(kind);
    if (!atlas) return true;
    if (PetAtlas::exists(*atlas)) return true;
    const auto& active = PetHooks::shared().standInActive;
    // An unset hook counts as false; calling an empty std::function would throw.
    return active && active(*atlas);
}

std::vector<PetKind> PetKindInfo::choices() {
    std::vector<PetKind> kinds;
    for (PetKind kind : PetKind::allCases())
        if (kind == PetKind::off || ready(kind)) kinds.push_back(kind);
    return kinds;
}

}  // namespace tessaline
