// The simulated applications' bundles: what another application's bundle tells about the
// languages it shows its menus in and the name it gives itself in each.
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/SystemLog.h"
#include "platform/desktop/Desktop.h"

namespace desktop {

namespace {

bool writePlist(const std::filesystem::path& file, const base::Dict& dict) {
    base::Bytes bytes = base::plist::toBinary(base::Value(dict));
    auto status = base::files::writeAtomically(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!status) base::systemLog("desktop: cannot write " + file.string() + ": " + status.error());
    return status.ok();
}

}  // namespace

void Desktop::writeApplicationBundle(AppSpec& app) const {
    if (home_.empty() || app.localizations.empty()) return;
    // The bundle identifier names the folder: application names may hold any character.
    if (app.bundleIdentifier.find('/') != std::string::npos) return;
    const auto bundle = home_ / "Applications" / (app.bundleIdentifier + ".app");
    const auto resources = bundle / "Contents" / "Resources";
    base::Dict info{{"CFBundleIdentifier", app.bundleIdentifier},
                    {"CFBundleName", app.name},
                    {"CFBundleDevelopmentRegion", app.developmentRegion}};
    if (!base::files::makeDirectories(resources) || !writePlist(bundle / "Contents/Info.plist", info))
        return;
    for (const std::string& localization : app.localizations) {
        if (localization.find('/') != std::string::npos) continue;
        base::Dict strings;
        for (const auto& [where, name] : app.bundleNames) {
            if (where == localization) strings.set("CFBundleName", name);
        }
        const auto folder = resources / (localization + ".lproj");
        if (!base::files::makeDirectories(folder) || !writePlist(folder / "InfoPlist.strings", strings))
            return;
    }
    app.bundlePath = bundle;
}

}  // namespace desktop
