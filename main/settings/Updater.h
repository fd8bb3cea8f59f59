// The updater: reads the signed update feed, offers a newer version in an alert, and with the
// user's consent downloads the archive, checks its length and signature, unpacks it into the
// versions folder of the user Library and relaunches into it. The version it replaces stays
// until the new one has started once. It keeps its own settings (the user's answer to the
// automatic-check question, the time of the last check) in the user defaults, runs its own
// schedule on the main run loop, and asks its delegate before each check, for the feed address
// and whether to ask about automatic checks. The update checker (Updates) owns it through an
// UpdaterController. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "main/settings/UpdateFeed.h"
#include "platform/base/Http.h"
#include "platform/base/Process.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/base/Value.h"
#include "platform/base/WeakFactory.h"

namespace tessaline {

// Who started a check; its number is what the cycle's log line shows.
enum class UpdateCheck { userInitiated = 0, background = 1 };

struct UpdateError {
    std::string domain;
    int code = 0;
    std::string description;
};

class Updater;

class UpdaterDelegate {
  public:
    virtual ~UpdaterDelegate() = default;
    // None lets the check run; an error refuses it (the cycle ends with that error).
    virtual std::optional<UpdateError> mayPerformUpdateCheck(Updater&, UpdateCheck) { return {}; }
    virtual bool shouldPromptForPermissionToCheckForUpdates(Updater&) { return true; }
    // None: the information dictionary's feed address.
    virtual std::optional<std::string> feedURLString(Updater&) { return {}; }
    virtual void didFinishLoading(Updater&, const UpdateFeed&) {}
    virtual void didFinishUpdateCycle(Updater&, UpdateCheck, const std::optional<UpdateError>&) {}
};

// Keys of the information dictionary and of the updater's own user defaults.
namespace UpdaterKeys {
inline constexpr const char* feedURL = "TLFeedURL";                   // information dictionary
inline constexpr const char* publicKey = "TLPublicEDKey";             // information dictionary
inline constexpr const char* checkInterval = "TLScheduledCheckInterval";  // seconds
inline constexpr const char* automaticChecks = "TLEnableAutomaticChecks";  // both
inline constexpr const char* lastCheck = "TLLastCheckTime";           // user defaults (date)
inline constexpr const char* pending = "TLUpdatePending";             // user defaults
inline constexpr const char* startAttempts = "TLStartAttempts";       // user defaults
}  // namespace UpdaterKeys

// What the updater reads from the world; empty members take the process's own.
struct UpdaterEnvironment {
    base::UserDefaults* defaults = nullptr;
    std::optional<base::Dict> info;          // the bundle's information dictionary
    std::function<double()> now;             // wall seconds
    std::string currentVersion;              // the bundle's short version when empty
    std::string caFile;                      // trusted roots (tests); the system's when empty
    std::optional<std::filesystem::path> versionsFolder;  // Library/Application Support/...
    // Starts the relaunch command (a detached child); tests record it and stop there.
    std::function<base::Status(const base::ProcessOptions&)> launch;
    std::function<void()> terminate;         // the application's orderly quit
};

class Updater {
  public:
    static constexpr const char* version = "1.0";
    static constexpr double kDefaultInterval = 86400;

    Updater(UpdaterEnvironment env, UpdaterDelegate& delegate);
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Finishes an install that has now started, asks about automatic checks when that was never
    // answered, and schedules the background checks.
    void start();
    void checkForUpdates() { check(UpdateCheck::userInitiated); }
    void check(UpdateCheck kind);

    std::optional<std::string> feedURL();
    bool automaticallyChecksForUpdates() const;
    bool automaticallyDownloadsUpdates() const { return false; }
    double updateCheckInterval() const;
    std::optional<double> lastUpdateCheckDate() const;
    bool busy() const { return busy_; }
    // Whether the defaults hold the updater's record of a last check.
    static bool hasLastCheck(const base::UserDefaults& defaults);
    // The versions folder of the user Library.
    static std::filesystem::path defaultVersionsFolder();
    // The running version: `env`'s, else the information dictionary's short version, else the
    // bundle's.
    static std::string runningVersion(const UpdaterEnvironment& env);

  private:
    std::optional<base::Value> info(const char* key) const;
    base::HttpRequest request(const std::string& url, std::size_t maxBytes, double timeout) const;
    void askPermission();
    void schedule();
    void onFeed(UpdateCheck kind, const base::Bytes& key, base::HttpResponse response);
    void offer(UpdateCheck kind, const base::Bytes& key, const UpdateRelease& release);
    void onArchive(UpdateCheck kind, const base::Bytes& key, const UpdateRelease& release,
                   base::HttpResponse response);
    base::Result<std::filesystem::path> install(const UpdateRelease& release,
                                                std::string_view archive);
    void relaunch(const std::filesystem::path& executable);
    void finishPendingInstall();
    void finish(UpdateCheck kind, std::optional<UpdateError> error);
    std::string currentVersion() const;
    double now() const;

    UpdaterEnvironment env_;
    base::UserDefaults& defaults_;
    UpdaterDelegate& delegate_;
    bool busy_ = false;
    std::optional<double> lastAttempt_;  // the last background check's end, wall seconds
    base::TimerHandle timer_;
    base::HttpTask task_;
    base::WeakFactory<Updater> weak_{this};
};

// The standard controller: makes the updater, starting it at once when asked to.
class UpdaterController {
  public:
    UpdaterController(bool startUpdater, UpdaterDelegate& delegate, UpdaterEnvironment env);
    Updater& updater() { return *updater_; }
    void checkForUpdates() { updater_->checkForUpdates(); }

  private:
    std::unique_ptr<Updater> updater_;
};

}  // namespace tessaline
