// Mode: what the bar shows: a theme, the music, the time of day or the battery charge. The
// settings model stores the raw value; the panels offer the cases in declaration order.
#pragma once

#include "main/model/EnumText.h"

namespace tessaline {

class Mode : public TextEnum<Mode, 4> {
  public:
    enum Case : std::uint8_t { theme, music, timeOfDay, battery };

    constexpr Mode(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();

    std::string title() const;
    std::string_view titleRU() const;
    // Name of a system symbol image.
    std::string_view icon() const;
    // Empty for `theme`, with no lookup; the others are looked up under "mode.<raw>.hint".
    std::string hint() const;
    std::string_view hintRU() const;
};

}  // namespace tessaline
