// MenuTextMode: how the colour of the menu text is decided: automatically, or fixed light
// (white text) or fixed dark (black text).
#pragma once

#include "main/model/EnumText.h"

namespace tessaline {

class MenuTextMode : public TextEnum<MenuTextMode, 3> {
  public:
    enum Case : std::uint8_t { automatic, light, dark };

    constexpr MenuTextMode(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();

    std::string title() const;
    std::string_view titleRU() const;
};

}  // namespace tessaline
