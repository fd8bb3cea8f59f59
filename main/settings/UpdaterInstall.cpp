// The updater's install: the archive's checks, the versions folder and the relaunch.
#include "main/infra/Log.h"
#include "main/settings/Updater.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/Tar.h"

namespace tessaline {

namespace {

// The executable at the top of every archive.
constexpr const char* kExecutable = "tessaline";

UpdateError installError(int code, std::string description) {
    return {.domain = "Tessaline.Updater", .code = code, .description = std::move(description)};
}

}  // namespace

std::filesystem::path Updater::defaultVersionsFolder() {
    return base::libraryDirectory() / "Application Support" / "Tessaline" / "Versions";
}

void Updater::onArchive(UpdateCheck kind, const base::Bytes& key, const UpdateRelease& release,
                        base::HttpResponse response) {
    if (auto usable = UpdateChecks::usableAnswer(response); !usable) {
        finish(kind, installError(6, "The update could not be downloaded: " + usable.error()));
        return;
    }
    if (auto checked = UpdateChecks::checkArchive(response.body, release, key); !checked) {
        Log::write("updates: archive " + release.version + " rejected: " + checked.error());
        finish(kind, installError(7, "The update was rejected: " + checked.error()));
        return;
    }
    auto executable = install(release, response.body);
    if (!executable) {
        Log::write("updates: install of " + release.version + " failed: " + executable.error());
        finish(kind, installError(8, "The update could not be installed: " + executable.error()));
        return;
    }
    Log::write("updates: installed " + release.version + " in " + executable->parent_path().string());
    finish(kind, std::nullopt);
    relaunch(*executable);
}

// Unpacks beside the versions, then moves the folder into place, so a version folder is
// always complete. The version text is digits and dots only (the feed's reader checks it).
base::Result<std::filesystem::path> Updater::install(const UpdateRelease& release,
                                                     std::string_view archive) {
    const auto folder = env_.versionsFolder.value_or(defaultVersionsFolder());
    const auto partial = folder / ("." + release.version + ".partial");
    const auto target = folder / release.version;
    (void)base::files::remove(partial);
    if (auto unpacked = base::unpackTar(archive, partial); !unpacked) {
        (void)base::files::remove(partial);
        return base::fail(unpacked.error());
    }
    if (!base::files::exists(partial / kExecutable) || base::files::isDirectory(partial / kExecutable)) {
        (void)base::files::remove(partial);
        return base::fail(std::string("the archive holds no \"") + kExecutable + "\"");
    }
    (void)base::files::remove(target);
    if (auto moved = base::files::move(partial, target); !moved) {
        (void)base::files::remove(partial);
        return base::fail(moved.error());
    }
    defaults_.set(UpdaterKeys::pending, base::Dict{{"version", release.version},
                                                   {"path", target.string()}});
    return target / kExecutable;
}

// The new version starts once this one has quit; the path reaches the shell only as a
// positional parameter, never as command text.
void Updater::relaunch(const std::filesystem::path& executable) {
    const base::ProcessOptions command{
        .executable = "/bin/sh",
        .arguments = {"-c", "sleep 1.5; exec \"$1\"", "sh", executable.string()},
    };
    const auto started = env_.launch ? env_.launch(command) : base::launchDetached(command);
    if (!started) {
        Log::write("updates: relaunch failed: " + started.error());
        return;
    }
    Log::write("updates: relaunching into " + executable.string());
    if (env_.terminate) base::RunLoop::main().post(env_.terminate, 0.3);
}

// The version installed last has started: the versions before it, and unpacking left-overs, go.
void Updater::finishPendingInstall() {
    const auto pending = defaults_.dictValue(UpdaterKeys::pending);
    if (!pending) return;
    const base::Value* version = pending->find("version");
    if (version == nullptr || version->asString() != currentVersion()) return;
    defaults_.remove(UpdaterKeys::pending);
    const auto folder = env_.versionsFolder.value_or(defaultVersionsFolder());
    for (const auto& name : base::files::list(folder)) {
        const bool leftover = name.starts_with('.') && name.ends_with(".partial");
        if (!leftover && UpdateChecks::compareVersions(name, currentVersion()).value_or(0) >= 0)
            continue;
        if (auto removed = base::files::remove(folder / name); !removed)
            Log::write("updates: cannot remove " + name + ": " + removed.error());
    }
    Log::write("updates: now running " + currentVersion());
}

}  // namespace tessaline
