/*
 * Builds the base folders from environment variables, each with a fallback, and only computes
 * paths: nothing here creates or checks a folder. Library and config fall back to places under the
 * home folder.
 */
#include "platform/base/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace base {
namespace {

// An environment variable that is set, non-empty and absolute; XDG says relative values are
// to be ignored.
std::optional<std::filesystem::path> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    // A relative value counts as unset, so callers move on to their next choice.
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace

std::filesystem::path homeDirectory() {
    if (auto home = absoluteEnv("HOME")) return *home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no fixed limit.
    if (size <= 0) size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also returns 0, so found must be tested too.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return found->pw_dir;
    }
    return "/";
}

std::filesystem::path libraryDirectory() {
    // With /t this gives /t/Library, without the "tessaline" folder used below.
    if (auto home = absoluteEnv("TESSALINE_HOME")) return *home / "Library";
    if (auto data = absoluteEnv("XDG_DATA_HOME")) return *data / "tessaline" / "Library";
    return homeDirectory() / ".local" / "share" / "tessaline" / "Library";
}

std::filesystem::path temporaryDirectory() {
    if (auto tmp = absoluteEnv("TMPDIR")) return *tmp;
    return "/tmp";
}

std::filesystem::path configDirectory() {
    if (auto config = absoluteEnv("XDG_CONFIG_HOME")) return *config;
    return homeDirectory() / ".config";
}

}  // namespace base
