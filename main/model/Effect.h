// Effect: the optional effects laid over any scene. The engine receives the `bit`s of all chosen
// effects combined by bitwise or; 1 belongs to no effect.
#pragma once

#include <set>

#include "main/model/EnumText.h"

namespace tessaline {

class Effect : public TextEnum<Effect, 5> {
  public:
    enum Case : std::uint8_t { sparkles, sheen, rim, glow, react };

    constexpr Effect(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();

    int bit() const;
    // Name of a system symbol image.
    std::string_view icon() const;
    // The catalog's own Russian texts, shown as they are.
    std::string_view title() const;
    std::string_view hint() const;
};

using EffectSet = std::set<Effect>;

}  // namespace tessaline
