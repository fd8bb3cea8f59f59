/*
 * Decides at process start whether a newer installed version should run instead, and replaces the
 * process with it. atProcessStart gathers the facts into a Launch; atLaunch surveys the versions
 * folder, lets choose pick among the results, counts the start in the user defaults and then
 * replaces the process. The count has to be written first, since after a successful replacement
 * nothing here runs any more; forgetStarts takes it back. Notes gather in a buffer behind a mutex
 * until takeNotes empties it.
 */
#include "main/settings/UpdateHandOver.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "main/settings/UpdateFeed.h"
#include "main/settings/Updater.h"
#include "platform/base/Base64.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/SystemLog.h"
#include "platform/base/Tar.h"

namespace tessaline::UpdateHandOver {

namespace {

constexpr const char* kPrefix = "updates: ";
// A Base64 Ed25519 signature is 88 characters; a line feed or two may follow.
constexpr std::size_t kMaxSignatureText = 128;

struct Held {
    std::mutex mutex;
    std::vector<std::string> notes;
};

// Built on first use, so notes work this early in the process whatever the order in which globals
// are initialised.
Held& held() {
    static Held state;
    return state;
}

// Written to the system log now and kept for the run log.
void note(const std::string& line) {
    // Replacing the process discards its memory and the kept notes with it, so the system log must
    // have the line before that.
    base::systemLog(line);
    std::lock_guard lock(held().mutex);
    held().notes.push_back(line);
}

// A view, not a copy: the bytes must outlive it.
std::string_view text(const base::Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Puts the newest first. Candidates have already compared greater than the running version, so
// both sides parse and the sort gets a consistent order.
bool newer(const Installed* a, const Installed* b) {
    return UpdateChecks::compareVersions(a->version, b->version).value_or(0) > 0;
}

base::Result<base::Bytes> readSignature(const std::filesystem::path& file) {
    auto bytes = base::files::readBytes(file, kMaxSignatureText);
    if (!bytes) return base::fail("its signature cannot be read: " + bytes.error());
    std::string_view line = text(*bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    auto signature = base::base64Decode(line);
    if (!signature) return base::fail("its signature is not Base64");
    return std::move(*signature);
}

}  // namespace

Choice choose(std::string_view running, bool handedOver, const std::vector<Installed>& installed,
              const std::map<std::string, std::int64_t>& failedStarts) {
    Choice choice;
    if (handedOver) return choice;
    std::vector<const Installed*> candidates;
    for (const Installed& version : installed) {
        if (UpdateChecks::compareVersions(version.version, running).value_or(0) > 0)
            candidates.push_back(&version);
    }
    std::sort(candidates.begin(), candidates.end(), newer);
    for (const Installed* candidate : candidates) {
        const std::string passedOver =
            std::string(kPrefix) + "installed " + candidate->version + " not started: ";
        if (!candidate->verified) {
            choice.notes.push_back(passedOver + candidate->verified.error());
            continue;
        }
        const auto starts = failedStarts.find(candidate->version);
        // A version without an entry has no failed starts. Counts of 0 and 1 still pass; 2 does
        // not.
        if (starts != failedStarts.end() && starts->second >= kMostFailedStarts) {
            choice.notes.push_back(passedOver + "it failed to start " +
                                   std::to_string(starts->second) + " times");
            continue;
        }
        choice.target = *candidate;
        break;
    }
    return choice;
}

base::Status verify(const std::filesystem::path& versionsFolder, const std::string& version,
                    const base::Bytes& key) {
    const auto folder = versionsFolder / version;
    const auto executable = folder / kExecutable;
    if (!base::files::exists(executable) || base::files::isDirectory(executable))
        return base::fail("its executable is missing");
    auto archive = base::files::readBytes(versionsFolder / (version + kArchiveSuffix),
                                          static_cast<std::size_t>(UpdateChecks::kMaxArchiveBytes));
    if (!archive) return base::fail("its signed archive cannot be read: " + archive.error());
    auto signature = readSignature(versionsFolder / (version + kSignatureSuffix));
    if (!signature) return base::fail(signature.error());
    // checkArchive also compares lengths. No announced length is at hand here, so the archive's
    // own size goes in and the signature alone decides.
    const UpdateRelease release{.version = version,
                                .length = static_cast<std::int64_t>(archive->size()),
                                .signature = std::move(*signature)};
    if (auto signed_ = UpdateChecks::checkArchive(text(*archive), release, key); !signed_)
        return signed_;
    // The signature covers the archive, not the unpacked files. This comparison extends it to what
    // will really run, and so has to follow the signature check.
    if (auto same = base::matchesTar(text(*archive), folder); !same)
        return base::fail("the installed files are not the signed ones: " + same.error());
    return {};
}

std::vector<Installed> survey(const std::filesystem::path& versionsFolder, std::string_view running,
                              const base::Result<base::Bytes>& key) {
    std::vector<Installed> out;
    for (const std::string& name : base::files::list(versionsFolder)) {
        // Archives, signatures and unpacking left-overs are no version folders.
        if (!UpdateChecks::versionNumbers(name) || !base::files::isDirectory(versionsFolder / name))
            continue;
        // Dropped before verify, which reads a whole archive into memory, so old versions do not
        // slow the launch.
        if (UpdateChecks::compareVersions(name, running).value_or(0) <= 0) continue;
        // A version that fails its checks is listed too, with its error, so that choose can note
        // why it was passed over.
        out.push_back({.version = name,
                       .executable = versionsFolder / name / kExecutable,
                       .verified = key ? verify(versionsFolder, name, *key)
                                       : base::Status(base::fail("no signing key to check it: " +
                                                                 key.error()))});
    }
    return out;
}

std::map<std::string, std::int64_t> failedStarts(const base::UserDefaults& defaults) {
    std::map<std::string, std::int64_t> out;
    const auto record = defaults.dictValue(UpdaterKeys::startAttempts);
    if (!record) return out;
    for (const auto& [version, count] : *record) {
        // An entry that is no integer is left out and so counts as no failed start.
        if (const auto n = count.asInteger()) out[version] = *n;
    }
    return out;
}

Choice atLaunch(const Launch& launch) {
    // The guard means that this process was itself handed over. It keeps the launcher's path for
    // handedOverBy and returns before the survey, so versions cannot hand over to one another in a
    // loop.
    if (launch.guard) {
        base::Bundle::main().launcher = *launch.guard;
        return {};
    }
    // A missing key text becomes an empty one, which signingKey refuses. The survey still lists
    // the newer versions, but with that failure, so none can be chosen.
    const auto key = UpdateChecks::signingKey(launch.keyText.value_or(""));
    const auto installed = survey(launch.versionsFolder, launch.running, key);
    if (installed.empty()) return {};
    base::UserDefaults& defaults =
        launch.defaults ? *launch.defaults : base::UserDefaults::standard();
    Choice choice = choose(launch.running, false, installed, failedStarts(defaults));
    for (const std::string& line : choice.notes) note(line);
    if (!choice.target) return choice;

    // Counted before the start: a version that never confirms it is passed over in time.
    base::Dict record = defaults.dictValue(UpdaterKeys::startAttempts).value_or(base::Dict{});
    const auto starts = failedStarts(defaults);
    const auto previous = starts.find(choice.target->version);
    // The record keeps the other versions' counts. A first start stores 1; if it goes unconfirmed
    // the next stores 2, and the launch after that passes the version over.
    record.set(choice.target->version, (previous == starts.end() ? 0 : previous->second) + 1);
    defaults.set(UpdaterKeys::startAttempts, base::Value(std::move(record)));

    const Installed target = *choice.target;
    note(std::string(kPrefix) + "handing over from " + launch.running + " to " + target.version);
    const base::ProcessOptions command{
        .executable = target.executable.string(),
        .arguments = launch.arguments,
        .environment = {{kGuardVariable, launch.executable.string()}}};
    const base::Status replaced =
        launch.replace ? launch.replace(command) : base::replaceProcess(command);
    // Clearing the target tells the caller to go on with this executable. The start stays counted,
    // so a version that cannot be executed is given up after two tries.
    if (!replaced) {
        note(std::string(kPrefix) + "hand-over to " + target.version +
             " failed: " + replaced.error() + "; running " + launch.running);
        choice.target.reset();
    }
    return choice;
}

Choice atProcessStart(int argc, const char* const* argv, const std::string& running) {
    const auto key = base::Bundle::main().infoValue(UpdaterKeys::publicKey);
    Launch launch{.versionsFolder = Updater::defaultVersionsFolder(),
                  .running = running,
                  .keyText = key ? key->asString() : std::nullopt,
                  .executable = base::executablePath(),
                  .guard = base::takeEnvironmentVariable(kGuardVariable)};
    for (int i = 1; i < argc; ++i) launch.arguments.emplace_back(argv[i]);
    return atLaunch(launch);
}

std::vector<std::string> takeNotes() {
    std::lock_guard lock(held().mutex);
    // The exchange leaves an empty list under the same lock, so a line is handed out once and a
    // later one waits for the next call.
    return std::exchange(held().notes, {});
}

std::optional<std::filesystem::path> handedOverBy() {
    const auto& launcher = base::Bundle::main().launcher;
    return launcher.empty() ? std::nullopt : std::optional(launcher);
}

bool forgetStarts(base::UserDefaults& defaults, const std::string& version) {
    auto record = defaults.dictValue(UpdaterKeys::startAttempts);
    if (!record || !record->erase(version)) return false;
    // The last entry takes the key with it, so no empty record stays in the defaults.
    if (record->empty()) {
        defaults.remove(UpdaterKeys::startAttempts);
    } else {
        defaults.set(UpdaterKeys::startAttempts, base::Value(std::move(*record)));
    }
    return true;
}

}  // namespace tessaline::UpdateHandOver
