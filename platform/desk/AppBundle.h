// Another application's bundle, read from its folder as the platform's bundle object reads it:
// the information dictionary ("Contents/Info.plist"), the localisations it ships (one
// "Contents/Resources/<name>.lproj" folder each), its development localisation and the
// localised "strings" tables, stored as property lists. Read on demand; nothing is cached.
// Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace desk {

struct AppBundle {
    std::filesystem::path path;
    base::Dict info;
    std::vector<std::string> localizations;  // sorted
    std::optional<std::string> developmentLocalization;

    // The bundle at `path`; empty when it is not a folder or its information dictionary cannot
    // be read as a dictionary.
    static std::optional<AppBundle> open(const std::filesystem::path& path);

    // The table "<table>.strings" of one localisation; empty when it is missing or is not a
    // dictionary.
    std::optional<base::Dict> stringsTable(const std::string& table,
                                           const std::string& localization) const;
};

}  // namespace desk
