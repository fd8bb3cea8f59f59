// BarDecor: the decoration that hangs under the menu bar. The settings model stores the raw
// value, which the decoration engine also uses as the name of the sprite pack and the seed of
// its layout. Titles and hints belong to the decoration engine and are added there.
#pragma once

#include <optional>

#include "main/model/EnumText.h"

namespace tessaline {

class BarDecor : public TextEnum<BarDecor, 15> {
  public:
    enum Case : std::uint8_t {
        none,
        neon,
        cables,
        plasma,
        scanner,
        pixels,
        garland,
        fairy,
        edison,
        baubles,
        stars,
        icicles,
        bunting,
        sakura,
        leaves
    };

    constexpr BarDecor(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();

    // The kind for a stored identifier: the names of earlier versions ("pearls", "hearts") map
    // to their successors; anything unknown, or nothing, is `none`.
    static BarDecor restore(const std::optional<std::string>& stored);
};

}  // namespace tessaline
