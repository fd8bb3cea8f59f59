// The updater's checks: permission, schedule, the feed and the offer.
#include "main/settings/Updater.h"

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/desk/Services.h"

namespace tessaline {

namespace {

constexpr double kFeedTimeout = 30;
constexpr double kMinimumInterval = 3600;

// The codes tell the causes apart: 2 is the signing key, 3 the feed address, 4 a feed that did not
// load and 5 a feed that was rejected.
UpdateError updateError(int code, std::string description) {
    return {.domain = "Tessaline.Updater", .code = code, .description = std::move(description)};
}

}  // namespace

// Members are initialised in the order of their declaration, so env_ has to be declared before
// defaults_, which reads it. By then the parameter `env` has been moved from.
Updater::Updater(UpdaterEnvironment env, UpdaterDelegate& delegate)
    : env_(std::move(env)),
      defaults_(env_.defaults ? *env_.defaults : base::UserDefaults::standard()),
      delegate_(delegate) {}

// Bound callbacks are cut off before the request and the timer are stopped, so a late one cannot
// reach an updater that is being destroyed.
Updater::~Updater() {
    weak_.invalidate();
    task_.cancel();
    if (timer_) timer_->invalidate();
}

// An injected dictionary replaces the bundle's completely: a key it lacks is none and is not
// looked up in the bundle.
std::optional<base::Value> Updater::info(const char* key) const {
    if (env_.info) {
        const base::Value* value = env_.info->find(key);
        if (value == nullptr) return std::nullopt;
        return *value;
    }
    return base::Bundle::main().infoValue(key);
}

std::string Updater::runningVersion(const UpdaterEnvironment& env) {
    if (!env.currentVersion.empty()) return env.currentVersion;
    const auto text = base::Bundle::main().infoValue("CFBundleShortVersionString");
    return text && text->asString() ? *text->asString() : base::Bundle::main().version;
}

std::string Updater::currentVersion() const {
    return runningVersion(env_);
}

// An injected clock must count seconds since 1970 as well, because schedule subtracts the stored
// date from it.
double Updater::now() const {
    return env_.now ? env_.now() : base::wallTime();
}

bool Updater::hasLastCheck(const base::UserDefaults& defaults) {
    return defaults.dateValue(UpdaterKeys::lastCheck).has_value();
}

std::optional<double> Updater::lastUpdateCheckDate() const {
    if (const auto date = defaults_.dateValue(UpdaterKeys::lastCheck)) return date->secondsSince1970;
    return std::nullopt;
}

std::optional<std::string> Updater::feedURL() {
    if (auto answer = delegate_.feedURLString(*this)) return answer;
    if (const auto value = info(UpdaterKeys::feedURL)) return value->asString();
    return std::nullopt;
}

// The user's stored answer wins, even when it is no; then the information dictionary decides, and
// without either the checks are off.
bool Updater::automaticallyChecksForUpdates() const {
    if (const auto answer = defaults_.boolValue(UpdaterKeys::automaticChecks)) return *answer;
    if (const auto value = info(UpdaterKeys::automaticChecks)) return value->asBool().value_or(false);
    return false;
}

double Updater::updateCheckInterval() const {
    const auto value = info(UpdaterKeys::checkInterval);
    const auto seconds = value ? value->asNumber() : std::nullopt;
    // An interval that is too short gives the default and is not raised to the minimum: 3600 is
    // kept, 3599 becomes kDefaultInterval.
    return seconds && *seconds >= kMinimumInterval ? *seconds : kDefaultInterval;
}

void Updater::start() {
    finishPendingInstall();
    // An entry in the information dictionary counts as an answer whether it says yes or no, so the
    // question comes up when neither place has one and the delegate agrees.
    const bool answered = defaults_.boolValue(UpdaterKeys::automaticChecks).has_value() ||
                          info(UpdaterKeys::automaticChecks).has_value();
    if (!answered && delegate_.shouldPromptForPermissionToCheckForUpdates(*this)) {
        // After the launch has finished, never in the middle of it.
        base::RunLoop::main().post(weak_.bind([](Updater& u) { u.askPermission(); }));
        return;
    }
    schedule();
}

void Updater::askPermission() {
    const int answer = desk::runAlert({
        .messageText = tr("Проверять обновления автоматически?"),
        .informativeText = tr("Tessaline может сам проверять, не вышла ли новая версия. "
                              "Проверить вручную можно всегда в меню Tessaline."),
        .buttons = {tr("Проверять автоматически"), tr("Не проверять")},
    });
    // 0 is the first button, which agrees. Another answer is stored as false, not left out, so the
    // question does not return at the next start.
    defaults_.set(UpdaterKeys::automaticChecks, base::Value(answer == 0));
    schedule();
}

// The next background check: one interval after the last one (at once when that has passed).
void Updater::schedule() {
    // Dropping the old timer first keeps at most one background check pending, and ends the
    // schedule when the checks have been switched off.
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (!automaticallyChecksForUpdates()) return;
    const double interval = updateCheckInterval();
    // A background check that was refused or failed counts too, so it is not retried at once.
    auto last = lastUpdateCheckDate();
    if (lastAttempt_ && (!last || *lastAttempt_ > *last)) last = lastAttempt_;
    // With an interval of 3600, a check 600 seconds ago leaves 3000 to wait; one 5000 seconds ago
    // gives -1400, and a date 100 seconds ahead gives 3700, and both of these become 0.
    double wait = last ? *last + interval - now() : 0;
    if (wait < 0 || wait > interval) wait = 0;  // overdue, or the clock was set back
    timer_ = base::RunLoop::main().scheduleTimer(
        wait, false, weak_.bind([](Updater& u, base::Timer&) { u.check(UpdateCheck::background); }));
}

base::HttpRequest Updater::request(const std::string& url, std::size_t maxBytes,
                                   double timeout) const {
    return {.url = url,
            .headers = {{"User-Agent", "Tessaline/" + currentVersion()}},
            .timeout = timeout,
            .caFile = env_.caFile,
            .httpsOnly = true,
            .maxBytes = maxBytes};
}

// Permission, key and address are checked in this order before anything is sent. A refusal there
// goes through finish, so the delegate hears of it and the background schedule goes on.
void Updater::check(UpdateCheck kind) {
    if (busy_) {  // one cycle at a time; a background check waits for the next turn
        if (kind == UpdateCheck::background) {
            // Without this an overdue check would be scheduled with no wait, over and over, for as
            // long as the other cycle runs.
            lastAttempt_ = now();
            schedule();
        }
        return;
    }
    if (auto refusal = delegate_.mayPerformUpdateCheck(*this, kind)) {
        finish(kind, std::move(refusal));
        return;
    }
    const auto keyText = info(UpdaterKeys::publicKey);
    auto key = UpdateChecks::signingKey(keyText ? keyText->asString().value_or("") : "");
    if (!key) {
        finish(kind, updateError(2, "The signing key " + key.error()));
        return;
    }
    const auto url = feedURL();
    if (!url || !UpdateChecks::isHttpsURL(*url)) {
        finish(kind, updateError(3, "The feed address is not an https address"));
        return;
    }
    // finish clears this, so every path from here has to end there, or later checks would be
    // turned away.
    busy_ = true;
    // The callback holds its own copy of the key, so the answer is checked with the key read when
    // the cycle began.
    task_ = base::httpSend(request(*url, UpdateChecks::kMaxFeedBytes, kFeedTimeout),
                           weak_.bind([kind, key = *key](Updater& u, base::HttpResponse r) {
                               u.onFeed(kind, key, std::move(r));
                           }));
}

void Updater::onFeed(UpdateCheck kind, const base::Bytes& key, base::HttpResponse response) {
    if (auto usable = UpdateChecks::usableAnswer(response); !usable) {
        finish(kind, updateError(4, "The update feed could not be loaded: " + usable.error()));
        return;
    }
    auto feed = UpdateChecks::readSignedFeed(response.body, key);
    if (!feed) {
        Log::write("updates: feed rejected: " + feed.error());
        finish(kind, updateError(5, "The update feed was rejected: " + feed.error()));
        return;
    }
    // Stored once the feed has passed its signature and record checks. A failed load or a rejected
    // feed leaves the old date, and lastAttempt_ alone spaces the next background try.
    defaults_.set(UpdaterKeys::lastCheck, base::Date{now()});
    delegate_.didFinishLoading(*this, *feed);
    if (auto release = UpdateChecks::newestAbove(*feed, currentVersion())) {
        offer(kind, key, *release);
        return;
    }
    // A background check that finds nothing new stays silent; a user who asked gets an answer.
    if (kind == UpdateCheck::userInitiated) {
        desk::runAlert({.messageText = tr("Обновлений нет"),
                        .informativeText = L("Tessaline %@ — самая новая версия.", currentVersion()),
                        .buttons = {tr("Хорошо")}});
    }
    finish(kind, std::nullopt);
}

void Updater::offer(UpdateCheck kind, const base::Bytes& key, const UpdateRelease& release) {
    const int answer = desk::runAlert({
        .messageText = L("Доступна версия Tessaline %@", release.version),
        .informativeText = release.notes.empty()
                               ? L("У вас версия %@.", currentVersion())
                               : release.notes,
        .buttons = {tr("Установить"), tr("Позже")},
    });
    // Declining is a normal end without an error. The choice is not stored here, so a later check
    // can offer the same version again.
    if (answer != 0) {
        finish(kind, std::nullopt);
        return;
    }
    Log::write("updates: downloading " + release.version);
    // The cycle stays busy during the download. The announced length is the byte limit, and
    // readRelease has kept it between 1 and kMaxArchiveBytes, so the cast is exact.
    task_ = base::httpSend(
        request(release.url, static_cast<std::size_t>(release.length), 600),
        weak_.bind([kind, key, release](Updater& u, base::HttpResponse r) {
            u.onArchive(kind, key, release, std::move(r));
        }));
}

void Updater::finish(UpdateCheck kind, std::optional<UpdateError> error) {
    // Cleared before the delegate is called, so a check that the delegate starts from its callback
    // is not turned away as busy.
    busy_ = false;
    delegate_.didFinishUpdateCycle(*this, kind, error);
    // A check by the user leaves the background timer as it was.
    if (kind == UpdateCheck::background) {
        lastAttempt_ = now();
        schedule();
    }
}

UpdaterController::UpdaterController(bool startUpdater, UpdaterDelegate& delegate,
                                     UpdaterEnvironment env)
    : updater_(std::make_unique<Updater>(std::move(env), delegate)) {
    if (startUpdater) updater_->start();
}

}  // namespace tessaline
