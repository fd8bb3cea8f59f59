/*
 * Supplies the raw text of each pet kind, in the same order as the Case enumerators.
 */
#include "main/model/PetKind.h"

namespace tessaline {

const std::array<std::string_view, PetKind::kCount>& PetKind::raws() {
    static constexpr std::array<std::string_view, kCount> raw{
        "off",    "cat",    "capybara", "ducks", "santa", "fox",
        "dragon", "rumpel", "krampus",  "robot", "alien"};
    return raw;
}

}  // namespace tessaline
