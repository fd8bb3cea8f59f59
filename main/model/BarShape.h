// BarShape: the outline of the bar. `index` is the shape number the engine receives with each
// frame; it does not follow the declaration order.
#pragma once

#include "main/model/EnumText.h"

namespace tessaline {

class BarShape : public TextEnum<BarShape, 4> {
  public:
    enum Case : std::uint8_t { full, pill, islands, line };

    constexpr BarShape(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();

    std::string title() const;
    std::string_view titleRU() const;
    int index() const;
};

}  // namespace tessaline
