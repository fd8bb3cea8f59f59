/*
 * Locates the resource folder and looks up files and information values for the bundle. main()
 * fixes the folder on first use; resource() joins checked relative paths to it, and iconFile()
 * goes through resource(). Missing entries give an empty optional.
 */
#include "platform/base/Bundle.h"

#include <cstdlib>
#include <system_error>

namespace base {

namespace {

std::filesystem::path defaultResourcePath() {
    if (const char* env = std::getenv("TESSALINE_RESOURCES"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto dir = ec ? std::filesystem::current_path(ec) : exe.parent_path();
    // For /opt/app/bin/x, dir is /opt/app/bin and /opt/app/Resources is tried first.
    auto beside = dir.parent_path() / "Resources";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    return dir / "Resources";
}

}  // namespace

Bundle& Bundle::main() {
    // Runs on the first call only, so changing the environment variable later has no effect.
    static Bundle bundle = [] {
        Bundle b;
        b.resourcePath = defaultResourcePath();
        return b;
    }();
    return bundle;
}

std::optional<Value> Bundle::infoValue(const std::string& key) const {
    if (const Value* v = info.find(key)) return *v;
    return std::nullopt;
}

std::optional<std::filesystem::path> Bundle::resource(const std::filesystem::path& relative) const {
    // Only paths inside the bundle: an absolute or climbing path is not a resource.
    if (relative.empty() || relative.is_absolute()) return std::nullopt;
    // Whole components are compared: "a..b" passes, but "Pets/../x" is refused even though it
    // stays inside.
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    auto full = resourcePath / relative;
    std::error_code ec;
    if (!std::filesystem::exists(full, ec)) return std::nullopt;
    return full;
}

std::optional<std::filesystem::path> Bundle::iconFile(int pixels) const {
    auto file = resource("Icons/AppIcon-" + std::to_string(pixels) + ".png");
    if (!file) return std::nullopt;
    std::error_code ec;
    // resourcePath may be relative; the current directory then completes it.
    auto absolute = std::filesystem::absolute(*file, ec);
    if (ec) return std::nullopt;
    return absolute.lexically_normal();
}

}  // namespace base
