// TodVariant: the look of the time-of-day mode, each drawn by its own render style.
#pragma once

#include "main/model/EnumText.h"
#include "main/model/RenderStyle.h"

namespace tessaline {

class TodVariant : public TextEnum<TodVariant, 3> {
  public:
    enum Case : std::uint8_t { valley, window, dial };

    constexpr TodVariant(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();

    std::string title() const;
    std::string_view titleRU() const;
    // todValley, todWindow or todDial.
    RenderStyle style() const;
};

}  // namespace tessaline
