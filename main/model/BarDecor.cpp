/*
 * Supplies the raw names of the decorations, in the order of the enum's cases, and turns a stored
 * name back into a case.
 */
#include "main/model/BarDecor.h"

namespace tessaline {

const std::array<std::string_view, BarDecor::kCount>& BarDecor::raws() {
    static constexpr std::array<std::string_view, kCount> raw{
        "none",   "neon",    "cables", "plasma",  "scanner", "pixels", "garland", "fairy",
        "edison", "baubles", "stars",  "icicles", "bunting", "sakura", "leaves"};
    return raw;
}

BarDecor BarDecor::restore(const std::optional<std::string>& stored) {
    if (!stored) return none;
    // Retired names are matched before the lookup, which would otherwise give `none`.
    if (*stored == "pearls") return fairy;
    if (*stored == "hearts") return stars;
    return fromRaw(*stored).value_or(none);
}

}  // namespace tessaline
