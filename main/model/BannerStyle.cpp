/*
 * Supplies the raw name stored for each banner style, listed in the same order as the enum's
 * cases.
 */
#include "main/model/BannerStyle.h"

namespace tessaline {

const std::array<std::string_view, BannerStyle::kCount>& BannerStyle::raws() {
    static constexpr std::array<std::string_view, kCount> raw{"neon", "rainbow", "chrome", "retro",
                                                              "meme", "pixel",   "hand"};
    return raw;
}

}  // namespace tessaline
