// ThemeCategory: the shelves of the theme lists, in shelf order. A user theme is always on
// `custom`; a built-in theme on the shelf stored with it.
#pragma once

#include "main/model/EnumText.h"

namespace tessaline {

class ThemeCategory : public TextEnum<ThemeCategory, 7> {
  public:
    enum Case : std::uint8_t { scenes, gradients, abstract, calm, pixel, music, custom };

    constexpr ThemeCategory(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();

    std::string title() const;
    std::string_view titleRU() const;
};

}  // namespace tessaline
