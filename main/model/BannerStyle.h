// BannerStyle: the look of the text banner. The settings model stores the raw value; fonts,
// sizes and titles belong to the banner and are added there.
#pragma once

#include "main/model/EnumText.h"

namespace tessaline {

class BannerStyle : public TextEnum<BannerStyle, 7> {
  public:
    enum Case : std::uint8_t { neon, rainbow, chrome, retro, meme, pixel, hand };

    constexpr BannerStyle(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();
};

}  // namespace tessaline
