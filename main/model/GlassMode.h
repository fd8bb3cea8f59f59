// GlassMode: the glass backdrop behind the bar. Its titles are shown as they are, untranslated.
#pragma once

#include "main/model/EnumText.h"

namespace tessaline {

class GlassMode : public TextEnum<GlassMode, 3> {
  public:
    enum Case : std::uint8_t { off, clear, frosted };

    constexpr GlassMode(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();

    std::string_view title() const;
    std::string_view panelTitle() const;
};

}  // namespace tessaline
