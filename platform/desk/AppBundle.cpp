/*
 * Reads another application's folder into a plain struct, straight from disk. open() takes
 * Info.plist and the Resources listing in one pass. stringsTable() goes back to disk later with
 * the stored path, so it sees the folder as it is at that moment. Both load through readDict(),
 * which gives the same empty result for an unreadable file, bytes that do not parse and a root
 * that is not a dictionary.
 */
#include "platform/desk/AppBundle.h"

#include <algorithm>

#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"

namespace desk {

namespace {

constexpr std::string_view kLproj = ".lproj";

std::optional<base::Dict> readDict(const std::filesystem::path& file) {
    auto bytes = base::files::readBytes(file);
    if (!bytes) return std::nullopt;
    auto value = base::plist::parse(*bytes);
    if (!value || !value->dict()) return std::nullopt;
    return *value->dict();
}

}  // namespace

std::optional<AppBundle> AppBundle::open(const std::filesystem::path& path) {
    if (!base::files::isDirectory(path)) return std::nullopt;
    auto info = readDict(path / "Contents" / "Info.plist");
    if (!info) return std::nullopt;
    AppBundle bundle{.path = path, .info = std::move(*info)};
    for (const std::string& name : base::files::list(path / "Contents" / "Resources")) {
        // The size test drops a folder named just ".lproj", which would leave an empty name;
        // "de.lproj" gives "de".
        if (name.size() > kLproj.size() && name.ends_with(kLproj)) {
            bundle.localizations.push_back(name.substr(0, name.size() - kLproj.size()));
        }
    }
    std::sort(bundle.localizations.begin(), bundle.localizations.end());
    // A missing, non-string or empty region leaves the field unset, and the bundle still opens.
    if (const base::Value* region = bundle.info.find("CFBundleDevelopmentRegion")) {
        if (const std::string* text = region->string(); text && !text->empty()) {
            bundle.developmentLocalization = *text;
        }
    }
    return bundle;
}

std::optional<base::Dict> AppBundle::stringsTable(const std::string& table,
                                                  const std::string& localization) const {
    // Names come from the bundle's own folder listing or the caller; refuse anything that
    // would step outside the bundle.
    for (const std::string& part : {table, localization}) {
        if (part.empty() || part.find('/') != std::string::npos || part == "..") {
            return std::nullopt;
        }
    }
    return readDict(path / "Contents" / "Resources" / (localization + std::string(kLproj)) /
                    (table + ".strings"));
}

}  // namespace desk
