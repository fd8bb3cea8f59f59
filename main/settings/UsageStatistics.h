// The anonymous usage statistics: per local day, the seconds each theme, music theme,
// decoration, pet, banner style and bar mode was on screen, and how often a short list of
// events happened; each finished day is sent once as a small report and then deleted. One
// switch ("usageEnabled") turns it all on or off; a consent notice must have been shown once
// before anything is sent. Nothing that identifies the user is recorded (the banner's text is
// never read, only its style).
//
// The application delegate owns the timer that calls `tick` every 15 s; other subsystems count
// events through Usage::count (main/infra/Usage.h), which reaches `bump` once installCounter()
// has run. Main thread only. Time, the sender and the machine's state come in through the
// Environment, so every rule can be run at any moment in tests.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "main/settings/UsageDay.h"
#include "platform/base/Http.h"
#include "platform/base/Observation.h"
#include "platform/base/UserDefaults.h"
#include "platform/base/Value.h"
#include "platform/base/WeakFactory.h"

namespace tessaline {
class BarModel;
}

namespace tessaline::Usage {

inline constexpr const char* enabledKey = "usageEnabled";
inline constexpr const char* noticeDoneKey = "usageNoticeDone";
inline constexpr const char* daysKey = "usageDays";
inline constexpr const char* installedKey = "installedAt";
inline constexpr const char* lastTryKey = "usageLastTry";
inline constexpr const char* noticeSeenKey = "usageNoticeSeen";
inline constexpr const char* devBackupKey = "usageDevBackup";
// The information-dictionary key of the service's base address ("https://host[:port]").
inline constexpr const char* serviceKey = "TLUsageService";
// Seconds between two calls of Statistics::tick by the application delegate's timer.
inline constexpr double tickEvery = 15;
// Where reports go, below the service's base address.
inline constexpr const char* reportPath = "/v1/t";

// Sends one request; the completion gets the HTTP status (0 without an HTTP answer) on the
// main queue.
using Sender = std::function<void(base::HttpRequest, std::function<void(int status)>)>;
// Whether the service's answer (its status) settles a sent day, which is then dropped: taken
// (2xx) or refused for good (400, 413, 422). Any other answer keeps the day for a later try.
bool daySettled(int status);

// The report's address: the base address with the fixed path appended. Only
// "https://host[:port]" is taken: no user information, path, query or fragment. Plain
// "http://" is refused unless `loopbackHttp` is set (tests) and the host is 127.0.0.1,
// ::1 or localhost.
base::Result<std::string> endpoint(std::string_view base, bool loopbackHttp = false);
// The same check, with any path (and query) of the service appended.
base::Result<std::string> serviceURL(std::string_view base, std::string_view path,
                                     bool loopbackHttp = false);

// What the statistics read from the world around them. Empty functions take the process's own.
struct Environment {
    base::UserDefaults* defaults = nullptr;       // the standard defaults when null
    std::function<double()> now;                  // wall seconds
    Sender send;                                  // HTTPS through platform/base
    std::function<bool()> barVisible;  // display awake, session unlocked, menu bar shown
    std::function<BarModel*()> appModel;          // the application delegate's model
    std::function<std::string()> language;        // the interface language
    std::optional<std::filesystem::path> devDir;  // developer builds; Log::devDir() when unset
    bool devDirSet = false;                       // take devDir as it stands (none included)
    std::optional<std::string> service;      // base address; the bundle's TLUsageService when unset
    bool loopbackHttp = false;               // tests only: plain http to 127.0.0.1
    std::optional<double> logFolderCreated;  // creation time of the run-log folder; read when unset
};

// The bar can be seen: the main display is awake, the session's screen is not locked and the
// menu bar does not hide itself (the global "_HIHideMenuBar").
bool systemBarVisible();

class Statistics {
  public:
    explicit Statistics(Environment env = {});
    ~Statistics();
    Statistics(const Statistics&) = delete;
    Statistics& operator=(const Statistics&) = delete;

    // ---- The switch and the notice flag (stored at once). Both are observed: a view that
    // reads them follows their changes.
    bool enabled() const {
        base::observationAccess(&enabled_);
        return enabled_;
    }
    void setEnabled(bool on);
    bool noticeDone() const {
        base::observationAccess(&noticeDone_);
        return noticeDone_;
    }
    void setNoticeDone(bool done);

    // ---- Counting.
    // The 15-second timer: counts on-screen time since the previous tick, then tries to send.
    void tick(BarModel& model);
    // Counts one event for today.
    void bump(std::string_view name);
    // Adds a slice of on-screen time to today's record.
    void add(int secs, const BarModel& model, double now);
    void save();
    void prune();
    const Days& days() const { return days_; }
    // The install date, stored on first use.
    double installedAt();
    // Whether the bar can be seen now (the environment's answer, else the system's).
    bool barVisible() const;

    // ---- Sending.
    void maybeSend(double now, bool force);
    std::optional<std::string> holdReason(double now, bool force) const;
    std::vector<std::string> pastDays(double now) const;
    bool sending() const { return sending_; }
    std::string appVersion() const;
    std::string osVersion() const;

    // ---- The notice.
    int noticeSeen() const;
    std::string noticeState() const;
    void noticeShown(std::string_view place);

    // ---- Developer commands (developer builds).
    void dev(const base::Dict& commands);
    void scenario(std::string_view name);
    void dry();
    void dump();

    bool isDev() const { return devDir_.has_value(); }
    double now() const;

  private:
    Day& today(double now);
    void stamp(Day& day) const;
    void sendNext(std::vector<std::string> list);
    void finishSend(const std::string& key, std::size_t bytes, int status,
                    std::vector<std::string> rest);
    void sendDev(const std::string& key, const std::string& report, std::vector<std::string> rest);
    base::Result<std::string> report(const std::string& key, const Day& day, std::size_t cap = 60);
    void dropDay(const std::string& key);
    BarModel* anyModel() const;
    bool welcomePending() const;
    std::optional<double> lastTry() const;
    std::string startLine() const;
    void writeBackup();
    void restore();
    void shiftDay();
    void devFile(const std::string& name, std::string_view bytes) const;

    Environment env_;
    base::UserDefaults& defaults_;
    std::optional<std::filesystem::path> devDir_;
    bool enabled_ = true;
    bool noticeDone_ = false;
    Days days_;
    BarModel* model_ =
        nullptr;  // kept by the first tick; the delegate outlives the statistics' use
    bool started_ = false;
    std::optional<double> lastTick_;
    int unsaved_ = 0;
    int logSecs_ = 0;
    bool sending_ = false;
    int panelSession_ = 0;
    int seenSession_ = -1;
    std::string holdNote_;
    std::set<std::string> unsendable_;  // reports and addresses already logged as unsendable
    base::WeakFactory<Statistics> weak_{this};
};

// The process's statistics, created on first use with the process's own environment.
Statistics& shared();
// Tests: replace the shared statistics (null: make a fresh one on next use).
void setShared(std::unique_ptr<Statistics> statistics);
// Routes Usage::count to shared().bump: at once on the main thread, through the main queue
// from any other thread. Called once at launch.
void installCounter();

// How the usage log lines write a flag: "true" or "false".
const char* yesNo(bool value);

}  // namespace tessaline::Usage
