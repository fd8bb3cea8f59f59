// Presets: the theme catalog. The built-in themes in catalog order, the retired themes that are
// no longer offered but still resolve, the user's own themes, and the lookups that turn a stored
// theme identifier into a theme. The built-in tables never change; `custom` is replaced whole by
// the settings model, on the main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/model/Preset.h"

namespace tessaline {

class Presets {
  public:
    Presets() = delete;

    static constexpr std::string_view defaultID = "aiglow";
    static constexpr std::string_view defaultMusic = "eqclassic";

    static const std::vector<Preset>& all();
    static const std::vector<Preset>& retired();
    // Retired identifier -> the identifier that replaces it when a stored theme is restored.
    static const std::map<std::string, std::string>& replaced();
    // Theme identifier -> Russian name of the theme's day look.
    static const std::map<std::string, std::string>& dayNames();

    static const std::vector<Preset>& custom();
    static void setCustom(std::vector<Preset> themes);
    // `custom` followed by `all`.
    static std::vector<Preset> everything();

    // The theme with this identifier among custom, built-in and then retired themes (exact text
    // match); the first built-in theme when none has it.
    static Preset byID(std::string_view id);
    // As `byID`, without the fallback.
    static std::optional<Preset> anyByID(std::string_view id);
    // The themes of one shelf, in catalog order; `custom` gives the user's list as it is.
    static std::vector<Preset> list(ThemeCategory category);
    static ThemeCategory category(const Preset& preset);
    // The localised display name; `day` picks the day look's name where the theme has one.
    static std::string title(const Preset& preset, bool day);
};

}  // namespace tessaline
