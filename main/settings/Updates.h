// The update checker: decides when the updater starts, answers the updater as its delegate,
// reports a fresh installation's first launch through the first feed request (the query
// "first=1" on the maker's service), keeps developer builds from checking on their own, and
// offers the user's own check ("Проверить обновления…" in the status menu, the settings page).
// The application delegate calls start() once during launch. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "main/settings/Updater.h"
#include "platform/base/UserDefaults.h"
#include "platform/base/Value.h"
#include "platform/base/WeakFactory.h"

namespace tessaline {

// What the checker reads from the world; empty members take the process's own.
struct UpdatesEnvironment {
    base::UserDefaults* defaults = nullptr;
    std::optional<base::Dict> info;               // the information dictionary
    std::optional<std::filesystem::path> devDir;  // developer builds; Log::devDir() unset
    bool devDirSet = false;                       // take devDir as it stands (none too)
    std::function<void()> activate;               // brings the application to the front
    UpdaterEnvironment updater;                   // handed to the updater
};

class Updates : public UpdaterDelegate {
  public:
    // User-defaults key: the first launch has been reported (or is known not to be one).
    static constexpr const char* firstLaunchKey = "firstLaunchReported";
    // Where the first-launch feed request goes, below the service's base address (the
    // information dictionary's "TLUsageService", "https://host[:port]").
    static constexpr const char* firstLaunchPath = "/v1/appcast?first=1";
    static constexpr const char* serviceKey = "TLUsageService";

    using Environment = UpdatesEnvironment;

    static Updates& shared();
    // Tests: replace the shared checker (null: a fresh one on next use).
    static void setShared(std::unique_ptr<Updates> updates);

    explicit Updates(Environment env = {});
    ~Updates() override;
    Updates(const Updates&) = delete;
    Updates& operator=(const Updates&) = delete;

    // Writes what the start-up hand-over decided into the run log and, once this version has
    // run for a while, confirms its start (UpdateHandOver). Then marks the first launch where
    // that applies and starts the updater once when the signing key is valid; logs the
    // outcome. Later calls after a start do nothing.
    void start();
    // Starts the updater when it is not yet, brings the application to the front and asks
    // for a check the user started.
    void checkNow();
    bool started() const { return controller_ != nullptr; }
    UpdaterController* controller() const { return controller_.get(); }
    // The updater's version text.
    static std::string version() { return Updater::version; }
    // The first-launch feed address; none when the service address is missing or refused.
    std::optional<std::string> firstLaunchURL() const;

    // ---- UpdaterDelegate
    std::optional<UpdateError> mayPerformUpdateCheck(Updater&, UpdateCheck kind) override;
    bool shouldPromptForPermissionToCheckForUpdates(Updater&) override;
    std::optional<std::string> feedURLString(Updater&) override;
    void didFinishLoading(Updater&, const UpdateFeed&) override;
    void didFinishUpdateCycle(Updater&, UpdateCheck kind,
                              const std::optional<UpdateError>& error) override;

  private:
    bool isDev() const;
    std::optional<base::Value> info(const char* key) const;
    void markFirstLaunch();
    void logStart();
    void reportHandOver();

    Environment env_;
    base::UserDefaults& defaults_;
    std::unique_ptr<UpdaterController> controller_;
    bool handOverReported_ = false;
    base::WeakFactory<Updates> weak_{this};
};

}  // namespace tessaline
