/*
 * Joins prefix and raw value into a translation key, so "mode." and "music" look up "mode.music".
 */
#include "main/model/EnumText.h"

#include "main/infra/Localization.h"

namespace tessaline {

std::string keyedTitle(std::string_view prefix, std::string_view raw, std::string_view russian) {
    std::string key(prefix);
    key += raw;
    return trk(key, russian);
}

}  // namespace tessaline
