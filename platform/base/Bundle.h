// The application bundle: identifier, version, the resource folder and the information
// dictionary (an optional developer directory under "QVDebugLogDir" switches developer
// features on). The executable fills it at start; tests set what they need.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Value.h"

namespace base {

class Bundle {
public:
    static Bundle& main();

    std::string identifier = "dev.quorvel.tessaline";
    std::string version = "1.0";
    std::string build = "1";
    // The folder that holds Pets/, Decor/, Fonts/ ...: $TESSALINE_RESOURCES when set, else
    // <folder of the executable>/../Resources when it exists, else <folder>/Resources.
    std::filesystem::path resourcePath;
    Dict info;                           // the information dictionary
    // The executable the user started when a newer installed version runs in its place (the
    // start-up hand-over sets it); empty when the running executable is the one started.
    std::filesystem::path launcher;

    std::optional<Value> infoValue(const std::string& key) const;
    // resourcePath / relative, when the file exists and `relative` stays inside the folder.
    std::optional<std::filesystem::path> resource(const std::filesystem::path& relative) const;
    // The application icon the build draws, `pixels` wide ("Icons/AppIcon-<pixels>.png"), as
    // an absolute path; none when the bundle lacks that size.
    std::optional<std::filesystem::path> iconFile(int pixels = 256) const;
};

}  // namespace base
