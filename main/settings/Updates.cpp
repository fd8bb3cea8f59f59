/*
 * Starts the updater once the signing key proves valid, answers it as its delegate and logs the
 * outcome. start() keeps a fixed order: hand-over notes, first-launch mark, key check, controller.
 * After that the updater calls back: feedURLString picks the address and didFinishLoading sets the
 * first-launch flag, which sends later checks to the ordinary feed. The flag lives in the same
 * user defaults as the updater's records, so an installation that has already checked can be told
 * from a fresh one.
 */
#include "main/settings/Updates.h"

#include <cmath>

#include "main/infra/Log.h"
#include "main/settings/UpdateHandOver.h"
#include "main/settings/UsageStatistics.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Application.h"

namespace tessaline {

namespace {

constexpr const char* kPrefix = "updates: ";

std::unique_ptr<Updates>& sharedSlot() {
    static std::unique_ptr<Updates> slot;
    return slot;
}

const char* flag(bool on) {
    return on ? "true" : "false";
}

}  // namespace

Updates& Updates::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<Updates>();
    return *slot;
}

// The checker held until now is destroyed here, so references taken from shared() before the call
// end with it.
void Updates::setShared(std::unique_ptr<Updates> updates) {
    sharedSlot() = std::move(updates);
}

Updates::Updates(Environment env)
    : env_(std::move(env)),
      defaults_(env_.defaults ? *env_.defaults : base::UserDefaults::standard()) {
    // Checker and updater must share one store: markFirstLaunch looks there for the updater's last
    // check.
    if (!env_.updater.defaults) env_.updater.defaults = &defaults_;
    if (!env_.updater.info) env_.updater.info = env_.info;
    if (!env_.updater.terminate)
        env_.updater.terminate = [] { desk::Application::shared().terminate(); };
}

Updates::~Updates() {
    // The confirmation posted by reportHandOver may still be waiting in the run loop; after this
    // it no longer reaches the object.
    weak_.invalidate();
}

bool Updates::isDev() const {
    return (env_.devDirSet ? env_.devDir : Log::devDir()).has_value();
}

std::optional<base::Value> Updates::info(const char* key) const {
    // A supplied dictionary replaces the bundle's entirely: a key it lacks is none, with no
    // fall-back.
    if (env_.info) {
        const base::Value* value = env_.info->find(key);
        return value ? std::optional<base::Value>(*value) : std::nullopt;
    }
    return base::Bundle::main().infoValue(key);
}

std::optional<std::string> Updates::firstLaunchURL() const {
    const auto service = info(serviceKey);
    const auto text = service ? service->asString() : std::nullopt;
    if (!text) return std::nullopt;
    auto url = Usage::serviceURL(*text, firstLaunchPath);
    if (!url || !url->starts_with("https://")) return std::nullopt;
    return *url;
}

// Only when nothing at all is stored: a stored false stays until a feed has loaded.
void Updates::markFirstLaunch() {
    if (defaults_.object(firstLaunchKey)) return;
    // A recorded check means the installation is not fresh. This has to run before the updater
    // starts, as a check by this run could leave the same record.
    if (isDev() || Updater::hasLastCheck(defaults_)) defaults_.set(firstLaunchKey, true);
}

// The hand-over's lines, written before the run log was reset, go into this run's log; a
// version that was handed over confirms its start once it has run for a while.
void Updates::reportHandOver() {
    if (handOverReported_) return;
    // start() can run again through checkNow when the key was refused; the flag keeps the notes
    // and the confirmation to one round.
    handOverReported_ = true;
    for (const std::string& line : UpdateHandOver::takeNotes()) Log::write(line);
    const std::string running = Updater::runningVersion(env_.updater);
    if (const auto launcher = UpdateHandOver::handedOverBy())
        Log::write(std::string(kPrefix) + "running " + running + ", handed over by " +
                   launcher->string());
    // Posted before the key is looked at, so a build whose updater does not start still confirms
    // its own start.
    base::RunLoop::main().post(weak_.bind([running](Updates& u) {
        if (UpdateHandOver::forgetStarts(u.defaults_, running))
            Log::write(std::string(kPrefix) + "start of " + running + " confirmed");
    }),
                               UpdateHandOver::kConfirmAfter);
}

void Updates::start() {
    if (controller_) return;
    reportHandOver();
    markFirstLaunch();
    const auto entry = info(UpdaterKeys::publicKey);
    const auto text = entry ? entry->asString() : std::nullopt;
    if (!text) {
        Log::write(std::string(kPrefix) + "no " + UpdaterKeys::publicKey +
                   " text in the information dictionary, updater not started");
        return;
    }
    if (auto key = UpdateChecks::signingKey(*text); !key) {
        Log::write(std::string(kPrefix) + UpdaterKeys::publicKey + " " + key.error() +
                   ", updater not started");
        return;
    }
    // The updater starts inside this constructor, so delegate calls may come while controller_ is
    // still null; the delegate methods must not rely on it.
    controller_ = std::make_unique<UpdaterController>(true, *this, env_.updater);
    logStart();
}

void Updates::logStart() {
    Updater* updater = controller_ ? &controller_->updater() : nullptr;
    const auto feed = updater ? updater->feedURL() : std::nullopt;
    const double every = updater ? std::trunc(updater->updateCheckInterval()) : 0;
    Log::write(std::string(kPrefix) + "started " + version() + " | dev=" + flag(isDev()) +
               " | feed=" + feed.value_or("—") +
               " | autoCheck=" + flag(updater && updater->automaticallyChecksForUpdates()) +
               " | autoInstall=" + flag(updater && updater->automaticallyDownloadsUpdates()) +
               " | every=" + std::to_string(static_cast<long long>(every)) + "s | key=set");
}

void Updates::checkNow() {
    if (!controller_) start();
    if (env_.activate) {
        env_.activate();
    } else {
        desk::Application::shared().activate();
    }
    // start() may have left no controller; the application then comes forward without a check.
    if (controller_) controller_->checkForUpdates();
}

std::optional<UpdateError> Updates::mayPerformUpdateCheck(Updater&, UpdateCheck kind) {
    if (!isDev() || kind == UpdateCheck::userInitiated) return std::nullopt;
    // The updater ends the cycle with this error, so didFinishUpdateCycle adds a second line,
    // "updates: check 1 finished | Background update checks are off in the developer build".
    Log::write(std::string(kPrefix) + "dev build, background check skipped");
    return UpdateError{.domain = "Tessaline.Updates",
                       .code = 1,
                       .description = "Background update checks are off in the developer build"};
}

bool Updates::shouldPromptForPermissionToCheckForUpdates(Updater&) {
    return !isDev();
}

std::optional<std::string> Updates::feedURLString(Updater&) {
    if (isDev() || defaults_.boolValue(firstLaunchKey).value_or(false)) return std::nullopt;
    // The flag stays unset until a feed has loaded, so a failed first request is repeated by the
    // next check; none here leaves the choice to the information dictionary.
    return firstLaunchURL();
}

void Updates::didFinishLoading(Updater&, const UpdateFeed&) {
    if (defaults_.boolValue(firstLaunchKey).value_or(false)) return;
    defaults_.set(firstLaunchKey, true);
    Log::write(std::string(kPrefix) + "first launch reported");
}

void Updates::didFinishUpdateCycle(Updater&, UpdateCheck kind,
                                   const std::optional<UpdateError>& error) {
    std::string line = std::string(kPrefix) + "check " +
                       std::to_string(static_cast<int>(kind)) + " finished";
    if (error) line += " | " + error->description;
    Log::write(line);
}

}  // namespace tessaline
