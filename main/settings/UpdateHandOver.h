// The start-up hand-over: an ordinary launch runs the newest version that the updater has
// installed, as long as that version still is what was signed. Before the application exists,
// the executable looks into the versions folder; for every version newer than itself it checks
// the archive the updater kept (its Ed25519 signature under this executable's own key, and that
// the installed files are still exactly the archive's) and how often that version was started
// without the start being confirmed. The newest version that passes replaces this process
// (an exec with an argument vector, never a shell). A variable in the new process's environment
// marks it as handed over, so it never hands over again; a version that failed to start twice
// is passed over and this executable runs itself.
//
// What was decided is written to the system log at once and kept for the run log, which the
// updates checker writes once the launch has reset it. Main thread, at start-up; the choice
// itself is a pure function.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Process.h"
#include "platform/base/Result.h"
#include "platform/base/UserDefaults.h"
#include "platform/base/Value.h"

namespace tessaline::UpdateHandOver {

// Set in the environment of a handed-over process to the path of the executable that handed
// over; read and removed at its start-up.
inline constexpr const char* kGuardVariable = "TESSALINE_HANDED_OVER";
// Starts of one version that may go unconfirmed before it is passed over.
inline constexpr std::int64_t kMostFailedStarts = 2;
// How long a version must have run before its start counts as confirmed (seconds).
inline constexpr double kConfirmAfter = 5;
// What the updater keeps beside each unpacked version: the archive and its signature (Base64).
inline constexpr const char* kArchiveSuffix = ".tar";
inline constexpr const char* kSignatureSuffix = ".sig";
// The executable at the top of every version folder.
inline constexpr const char* kExecutable = "tessaline";

// One installed version newer than the running one, with the outcome of its checks.
struct Installed {
    std::string version;
    std::filesystem::path executable;
    base::Status verified;
};

struct Choice {
    std::optional<Installed> target;  // none: this executable stays
    std::vector<std::string> notes;   // why newer versions were passed over, one line each
};

// The newest installed version that passed its checks and has fewer than kMostFailedStarts
// unconfirmed starts; none when `handedOver` (this process was handed over already) or when
// no version qualifies. Versions not newer than `running` are never chosen.
Choice choose(std::string_view running, bool handedOver, const std::vector<Installed>& installed,
              const std::map<std::string, std::int64_t>& failedStarts);

// The checks of one installed version: its executable is there, its kept archive is signed
// under `key`, and the installed files are still exactly the archive's.
base::Status verify(const std::filesystem::path& versionsFolder, const std::string& version,
                    const base::Bytes& key);
// Every version folder newer than `running`, each verified (with `key`, or failing for want of
// one when it is none).
std::vector<Installed> survey(const std::filesystem::path& versionsFolder, std::string_view running,
                              const base::Result<base::Bytes>& key);

// The unconfirmed starts per version, as kept in the user defaults.
std::map<std::string, std::int64_t> failedStarts(const base::UserDefaults& defaults);

struct Launch {
    std::filesystem::path versionsFolder;
    std::string running;                     // this executable's version
    std::optional<std::string> keyText;      // the information dictionary's signing key
    base::UserDefaults* defaults = nullptr;  // the standard defaults when null
    std::filesystem::path executable;        // this executable (for the guard)
    std::vector<std::string> arguments;      // this process's arguments, without argv[0]
    std::optional<std::string> guard;        // the guard variable's value at start-up
    // Replaces the process; base::replaceProcess when empty. Tests record and stop here.
    std::function<base::Status(const base::ProcessOptions&)> replace;
};

// Chooses and, when a version is chosen, counts the start and hands over. Returns when this
// executable stays (also when the hand-over itself failed: the choice's target is then none).
// A test's `replace` that succeeds returns as if the process had been replaced: the target is
// the version handed over to.
Choice atLaunch(const Launch& launch);

// atLaunch for this process: its executable, its arguments and the guard variable (taken out
// of the environment), the versions folder of the user Library and the signing key of the
// bundle's information dictionary. The executable calls it first thing.
Choice atProcessStart(int argc, const char* const* argv, const std::string& running);

// The lines kept for the run log since the last call, oldest first.
std::vector<std::string> takeNotes();
// This process was handed over by the executable at the returned path (the bundle's launcher).
std::optional<std::filesystem::path> handedOverBy();
// The version's unconfirmed starts are forgotten: it has run long enough, or it was installed
// anew. False when there were none.
bool forgetStarts(base::UserDefaults& defaults, const std::string& version);

}  // namespace tessaline::UpdateHandOver
