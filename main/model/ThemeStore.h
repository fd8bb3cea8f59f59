// ThemeStore: the user's custom themes as records. The import rules that turn an untrusted theme
// record into a custom theme, and the stored list under "customThemes" in the user defaults
// (a JSON array of {"id", "file"} entries, newest first). The settings model owns the list at
// run time; links, files and the interactive import and export join this namespace with the
// themes subsystem.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "main/model/CustomTheme.h"
#include "main/model/Preset.h"
#include "platform/base/UserDefaults.h"

namespace tessaline::ThemeStore {

inline constexpr const char* kDefaultsKey = "customThemes";

// "custom-" followed by a fresh random UUID in upper case.
std::string newID();

// The record of a theme.
ThemeFile file(const Preset& theme);

// The import rules: style aliases, a known style, readable colours (at most six), a trimmed
// name of at most 40 characters, the speed kept in 0.2...3, known effects. None when the
// record is rejected. Without `id` the theme gets a new identifier.
std::optional<Preset> preset(const ThemeFile& file, const std::optional<std::string>& id);

// What a load found, so the caller can tell a complete list from one that lost records.
struct Loaded {
    std::vector<Preset> themes;
    // The key holds something (of any type).
    bool present = false;
    // The value decoded as a list of entries and every entry became a theme.
    bool complete = false;
    // Entries in the stored list (0 when it did not decode).
    std::size_t stored = 0;
};
Loaded loadChecked(const base::UserDefaults& defaults);

// The custom themes; empty when the key is absent or the data does not decode. Records the
// import rules reject are left out.
std::vector<Preset> load(const base::UserDefaults& defaults);

// Stores the list as compact JSON data; nothing is written when it cannot be encoded.
void save(base::UserDefaults& defaults, const std::vector<Preset>& themes);

}  // namespace tessaline::ThemeStore
