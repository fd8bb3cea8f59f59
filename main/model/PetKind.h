// PetKind: which pet lives on the bar; `off` means none. The settings model stores the raw
// value; the stage, the pet's brain and the interface read it. Atlases and titles belong to the
// stage and are added there.
#pragma once

#include "main/model/EnumText.h"

namespace tessaline {

class PetKind : public TextEnum<PetKind, 11> {
  public:
    enum Case : std::uint8_t {
        off,
        cat,
        capybara,
        ducks,
        santa,
        fox,
        dragon,
        rumpel,
        krampus,
        robot,
        alien
    };

    constexpr PetKind(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();
};

}  // namespace tessaline
