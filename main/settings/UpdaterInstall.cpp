// The updater's install: the archive's checks, the versions folder and the relaunch.
#include "main/infra/Log.h"
#include "main/infra/Relaunch.h"
#include "main/settings/UpdateHandOver.h"
#include "main/settings/Updater.h"
#include "platform/base/Base64.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/Tar.h"

namespace tessaline {

namespace {

using UpdateHandOver::kExecutable;

UpdateError installError(int code, std::string description) {
    return {.domain = "Tessaline.Updater", .code = code, .description = std::move(description)};
}

// The version a name of the versions folder belongs to: a version folder, or the archive or
// signature kept beside it; none for anything else.
std::optional<std::string> ownerVersion(std::string_view name) {
    for (const std::string_view suffix : {std::string_view(UpdateHandOver::kArchiveSuffix),
                                          std::string_view(UpdateHandOver::kSignatureSuffix)}) {
        if (name.ends_with(suffix)) {
            name.remove_suffix(suffix.size());
            break;
        }
    }
    if (!UpdateChecks::versionNumbers(name)) return std::nullopt;
    return std::string(name);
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

// Unpacks beside the versions, keeps the signed archive and its signature for the start-up
// checks, then moves the folder into place, so a version folder is always complete and
// checkable. The version text is digits and dots only (the feed's reader checks it).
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
    const auto signature = base::base64Encode(release.signature) + "\n";
    base::Status kept = base::files::writeAtomically(
        folder / (release.version + UpdateHandOver::kArchiveSuffix), archive);
    if (kept) {
        kept = base::files::writeAtomically(
            folder / (release.version + UpdateHandOver::kSignatureSuffix), signature);
    }
    if (!kept) {
        (void)base::files::remove(partial);
        return base::fail("the signed archive cannot be kept: " + kept.error());
    }
    (void)base::files::remove(target);
    if (auto moved = base::files::move(partial, target); !moved) {
        (void)base::files::remove(partial);
        return base::fail(moved.error());
    }
    defaults_.set(UpdaterKeys::pending, base::Dict{{"version", release.version},
                                                   {"path", target.string()}});
    // A version installed anew starts with a clean record, whatever an earlier copy did.
    (void)UpdateHandOver::forgetStarts(defaults_, release.version);
    return target / kExecutable;
}

// The new version starts, waiting until this one has quit.
void Updater::relaunch(const std::filesystem::path& executable) {
    const base::ProcessOptions command = Relaunch::command(executable.string());
    const auto started = env_.launch ? env_.launch(command) : base::launchDetached(command);
    if (!started) {
        Log::write("updates: relaunch failed: " + started.error());
        return;
    }
    Log::write("updates: relaunching into " + executable.string());
    if (env_.terminate) base::RunLoop::main().post(env_.terminate, 0.3);
}

// The version installed last has started: the versions before it (with their archives and
// signatures), and unpacking left-overs, go.
void Updater::finishPendingInstall() {
    const auto pending = defaults_.dictValue(UpdaterKeys::pending);
    if (!pending) return;
    const base::Value* version = pending->find("version");
    if (version == nullptr || version->asString() != currentVersion()) return;
    defaults_.remove(UpdaterKeys::pending);
    const auto folder = env_.versionsFolder.value_or(defaultVersionsFolder());
    for (const auto& name : base::files::list(folder)) {
        const bool leftover = name.starts_with('.') && name.ends_with(".partial");
        const auto owner = ownerVersion(name);
        const bool older =
            owner && UpdateChecks::compareVersions(*owner, currentVersion()).value_or(0) < 0;
        if (!leftover && !older) continue;
        if (auto removed = base::files::remove(folder / name); !removed)
            Log::write("updates: cannot remove " + name + ": " + removed.error());
    }
    Log::write("updates: now running " + currentVersion());
}

}  // namespace tessaline
