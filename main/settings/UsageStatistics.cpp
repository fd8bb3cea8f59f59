/*
 * Counts seconds on screen and events into one record per local day and keeps the records in the
 * user defaults. The first tick() logs the start and counts the launch; later ones turn the time
 * since the previous tick into a slice that add() books, and each tick while enabled ends by
 * asking maybeSend about finished days. bump() counts events into the same map, which save()
 * prunes and writes. The switch and the notice live both in members and in the defaults. None of
 * this state has a lock, so installCounter() moves events from other threads to the main one.
 */
#include "main/settings/UsageStatistics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "main/model/BarModel.h"
#include "main/model/Welcome.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Power.h"
#include "platform/desk/Screen.h"

namespace tessaline::Usage {

namespace {

constexpr int kMaxSlice = 40;
constexpr int kSaveEvery = 60;
constexpr int kSummaryEvery = 300;
constexpr int kNoticeShowings = 5;

std::unique_ptr<Statistics>& sharedSlot() {
    static std::unique_ptr<Statistics> slot;
    return slot;
}

}  // namespace

Statistics::Statistics(Environment env)
    : env_(std::move(env)),
      defaults_(env_.defaults ? *env_.defaults : base::UserDefaults::standard()),
      devDir_(env_.devDirSet ? env_.devDir : Log::devDir()) {
    // With nothing stored, the statistics are on and the notice is still open.
    enabled_ = defaults_.boolValue(enabledKey).value_or(true);
    noticeDone_ = defaults_.boolValue(noticeDoneKey).value_or(false);
    if (const auto data = defaults_.dataValue(daysKey)) {
        // A map that does not read back (a day without one of its keys) starts over, silently.
        auto stored =
            decodeDays(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
        if (stored) days_ = std::move(*stored);
    }
}

// Invalidating the weak handle first makes late answers to a request find nothing. Observation is
// keyed by the members' addresses, which must be forgotten before the memory goes to something
// else.
Statistics::~Statistics() {
    weak_.invalidate();
    base::observationForget(&enabled_);
    base::observationForget(&noticeDone_);
}

double Statistics::now() const {
    return env_.now ? env_.now() : base::wallTime();
}

// Setting the current value again changes nothing, not even the notice. A real change in either
// direction marks the notice done, so a caller that wants it open must clear it afterwards.
void Statistics::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    defaults_.set(enabledKey, on);
    base::observationWillChange(&enabled_);
    if (!on) {
        // Switching off deletes all days, and saving the empty map removes them from the defaults
        // too.
        days_.clear();
        save();
    }
    setNoticeDone(true);
    Log::write(std::string("usage: ") + (on ? "on" : "off"));
}

void Statistics::setNoticeDone(bool done) {
    const bool changed = done != noticeDone_;
    noticeDone_ = done;
    defaults_.set(noticeDoneKey, done);
    if (changed) base::observationWillChange(&noticeDone_);
}

std::string Statistics::startLine() const {
    std::vector<std::string> keys;
    for (const auto& [key, day] : days_) keys.push_back(key);
    return std::string("usage: start enabled=") + yesNo(enabled_) + " dev=" + yesNo(isDev()) +
           " notice=" + noticeState() + " stored=" + keyList(keys);
}

void Statistics::tick(BarModel& model) {
    const double t = now();
    if (!started_) {
        started_ = true;
        // Kept as a plain pointer for anyModel(), so the first model passed in must outlive its
        // use here.
        model_ = &model;
        Log::write(startLine());
        bump("launch");
    }
    const std::optional<double> previous = lastTick_;
    // Updated even while switched off, so the first slice after switching on covers one tick and
    // not the whole pause.
    lastTick_ = t;
    if (!enabled_) return;
    if (previous) {
        // Rounded half away from zero; a gap outside 1...40 s (sleep, a held timer, a clock set
        // back) is dropped whole.
        const long long slice = std::llround(t - *previous);
        const bool visible = barVisible();
        if (slice >= 1 && slice <= kMaxSlice && model.enabled() && visible)
            add(static_cast<int>(slice), model, t);
    }
    maybeSend(t, false);
}

Day& Statistics::today(double t) {
    return days_[dayKey(t)];
}

// Runs with each addition, so a day carries the versions and language of its last one.
void Statistics::stamp(Day& day) const {
    day.app = appVersion();
    day.os = osVersion();
    day.lang = env_.language ? env_.language() : L10n::language();
}

// One slice goes into several sections at once: 15 s in theme mode with a pet adds 15 each to
// modes, themes and pets, so sections must not be summed. A slice across midnight belongs wholly
// to the day of `t`.
void Statistics::add(int secs, const BarModel& model, double t) {
    Day& day = today(t);
    const auto put = [&](std::string_view section, std::string_view id) {
        if (const auto name = clean(id)) day.secs[std::string(section)][*name] += secs;
    };
    const Mode mode = model.shownMode();
    put("modes", mode.rawValue());
    switch (mode) {
        case Mode::theme:
            put("themes", themeID(model.presetID()));
            break;
        case Mode::music:
            put("eq", themeID(model.musicPresetID()));
            break;
        case Mode::timeOfDay:
            // The prefix keeps these variants apart from ordinary themes in the same section.
            put("themes", "tod-" + std::string(model.todVariant().rawValue()));
            break;
        case Mode::battery:
            break;
    }
    if (const BarDecor decor = model.decorShown(); decor.rawValue() != "none")
        put("decor", decor.rawValue());
    if (const PetKind pet = model.pet(); pet.rawValue() != "off") put("pets", pet.rawValue());
    if (model.bannerOn() && !model.bannerTextTrimmed().empty())
        put("banner", model.bannerStyle().rawValue());
    stamp(day);
    // Slices of 15 s reach the limit at the fourth, which writes the map; until a save, newer
    // seconds exist in memory only.
    unsaved_ += secs;
    if (unsaved_ >= kSaveEvery) {
        unsaved_ = 0;
        save();
    }
    if (isDev()) {
        logSecs_ += secs;
        if (logSecs_ >= kSummaryEvery) {
            logSecs_ = 0;
            Log::write("usage: today " + summary(days_[dayKey(t)]));
        }
    }
}

void Statistics::bump(std::string_view name) {
    if (!enabled_) return;
    const auto event = clean(name);
    if (!event) return;
    if (*event == "panel_open") {
        // Raised before noticeShown, which compares it with the last counted opening.
        ++panelSession_;
        noticeShown("panel");
    }
    Day& day = today(now());
    std::int64_t& count = day.f[*event];
    // The count stops at maxCount: 99999 becomes 100000 and stays there.
    count = std::min(count + 1, maxCount);
    stamp(day);
    save();
}

// Pruning comes first, so the stored form holds no more finished days than allowed. If encoding
// fails, the previous stored form remains.
void Statistics::save() {
    prune();
    if (auto json = encodeDays(days_))
        defaults_.set(daysKey, base::Bytes(json->begin(), json->end()));
}

void Statistics::prune() {
    const std::string todayKey = dayKey(now());
    std::size_t earlier = 0;
    for (const auto& [key, day] : days_) earlier += key < todayKey ? 1 : 0;
    // With nine earlier days, two are removed. Today and later keys are not counted, and as they
    // sort last they are not reached.
    while (earlier > static_cast<std::size_t>(keepDays)) {
        days_.erase(days_.begin());  // the oldest key sorts first
        --earlier;
    }
}

// Without a main screen the sleep check is skipped, and an absent menu bar setting counts as
// visible.
bool systemBarVisible() {
    const auto screen = desk::mainScreen();
    if (screen && desk::displayAsleep(screen->number)) return false;
    if (desk::sessionLocked()) return false;
    const auto hides = base::UserDefaults::standard().globalObject("_HIHideMenuBar");
    return !(hides && hides->asBool() == true);
}

bool Statistics::barVisible() const {
    return env_.barVisible ? env_.barVisible() : systemBarVisible();
}

// The first call settles the date and stores it; later calls return it unchanged. It is the
// earlier of now and the log folder's creation, so a folder from earlier use dates the install
// back, and a creation date in the future is ignored.
double Statistics::installedAt() {
    if (const auto date = defaults_.dateValue(installedKey)) return date->secondsSince1970;
    double date = now();
    const auto created =
        env_.logFolderCreated
            ? env_.logFolderCreated
            : base::files::creationDate(base::libraryDirectory() / "Logs" / "Tessaline");
    if (created && *created < date) date = *created;
    defaults_.set(installedKey, base::Date{date});
    return date;
}

std::string Statistics::appVersion() const {
    const auto value = base::Bundle::main().infoValue("CFBundleShortVersionString");
    const std::string* text = value ? value->string() : nullptr;
    return text ? *text : "0";
}

std::string Statistics::osVersion() const {
    const auto version = desk::operatingSystemVersion();
    return std::to_string(version.major) + "." + std::to_string(version.minor);
}

BarModel* Statistics::anyModel() const {
    if (model_ != nullptr) return model_;
    return env_.appModel ? env_.appModel() : nullptr;
}

bool Statistics::welcomePending() const {
    return Welcome::pending(defaults_);
}

int Statistics::noticeSeen() const {
    return static_cast<int>(defaults_.integerValue(noticeSeenKey).value_or(0));
}

std::string Statistics::noticeState() const {
    if (noticeDone_) return "done";
    const int seen = noticeSeen();
    return seen < 1 ? "not shown" : "seen " + std::to_string(seen);
}

// Both a panel opening and the appearing line call this; whichever passes the checks first counts
// for that opening. The opening is marked only after the checks, so a refused call does not use it
// up.
void Statistics::noticeShown(std::string_view place) {
    if (!enabled_ || noticeDone_ || welcomePending()) return;
    const BarModel* model = anyModel();
    if (model == nullptr || !model->panelOpen()) return;
    if (seenSession_ == panelSession_) return;
    seenSession_ = panelSession_;
    const int seen = noticeSeen();
    // A stored 4 becomes 5 and is logged as #5; the next opening finds 5 and marks the notice
    // done.
    if (seen < kNoticeShowings) {
        defaults_.set(noticeSeenKey, seen + 1);
        Log::write("usage: notice shown #" + std::to_string(seen + 1) + " (" + std::string(place) +
                   ")");
    } else {
        setNoticeDone(true);
        Log::write("usage: notice done (shown " + std::to_string(seen) + " times)");
    }
}

Statistics& shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<Statistics>();
    return *slot;
}

// Destroys the previous object, so references obtained from shared() end here. After a null
// pointer, the next shared() creates a new one.
void setShared(std::unique_ptr<Statistics> statistics) {
    sharedSlot() = std::move(statistics);
}

void installCounter() {
    setCounter([](std::string_view event) {
        if (base::RunLoop::main().isMainThread()) {
            shared().bump(event);
            return;
        }
        // The name is copied because the view's text may be gone by the time the main thread runs
        // this.
        base::onMain([name = std::string(event)] { shared().bump(name); });
    });
}

const char* yesNo(bool value) {
    return value ? "true" : "false";
}

}  // namespace tessaline::Usage
