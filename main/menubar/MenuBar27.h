// MenuBar27: the one manager of the macOS 27 way of hiding status icons. It finds which running
// applications own menu-bar icons (an accessibility scan), remembers which of them the user
// keeps visible ("mb27ShownBundles"), and while hiding is collapsed holds exactly one
// assertion of the system's menu-bar client (through MB27Bridge) that allows the application
// itself, the applications kept visible and the three system owners; every other
// application's icons are then hidden by the system. It asks again when applications launch or
// quit, when a choice changes and after each rescan, and a previous assertion is invalidated
// only after its successor is in force. At most one activation is in flight; holds asked for
// meanwhile fold into one, and generations make late answers harmless. It also looks after the
// accessibility trust the scan needs.
//
// One shared instance lives for the process (tests make their own). Main thread only, except
// the scan's reads, which run on the queue "tessaline.icons27" and report back on the main
// queue.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/menubar/MB27Bridge.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Observation.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakFactory.h"

namespace tessaline {

// One application that owns menu-bar icons.
struct MB27App {
    std::string id;    // bundle identifier
    std::string name;  // localised name, or the identifier
    friend bool operator==(const MB27App&, const MB27App&) = default;
};

class MenuBar27 {
  public:
    // The result of reading one application's menu-bar extras.
    enum class AXRead { yes, no, timeout };

    static MenuBar27& shared();
    MenuBar27();
    ~MenuBar27();
    MenuBar27(const MenuBar27&) = delete;
    MenuBar27& operator=(const MenuBar27&) = delete;

    static const std::set<std::string>& systemOwners();
    static const std::set<std::string>& defaultShown();
    // Whether the process may read the menu bar through accessibility (no prompt).
    static bool accessOK();
    // Opens the system's Menu Bar settings (Control Center's when that cannot open).
    static void openSystemMenuBarSettings();

    // The bridge is available and the application runs from an Applications folder.
    bool available() const;
    bool inApplications() const;

    // ---- Published state; `onChange` hears every change, and views that read it through
    // these getters are drawn again after each.
    const std::vector<MB27App>& apps() const { return observed(apps_); }
    const std::set<std::string>& shown() const { return observed(shown_); }
    bool lostAccess() const { return observed(lostAccess_); }
    bool collapsed() const { return observed(collapsed_); }
    bool axTrusted() const { return observed(axTrusted_); }
    bool scanning() const { return observed(scanning_); }
    std::function<void()> onChange;
    // Told when hiding could not start (an activation failed with nothing held), with the
    // error text; `collapsed` is false again by then.
    std::function<void(const std::string& error)> onCollapseFailed;

    void requestAccess();
    void watchAccess();
    // Notes the trust and rescans, lifting and re-applying the restriction around the scan.
    void refresh();
    bool isHidden(const std::string& bundleIdentifier) const;
    void setHidden(const std::string& bundleIdentifier, bool hidden);
    void collapse();
    void expand();

    // ---- For probes and tests.
    int heldCount() const { return static_cast<int>(assertions_.size()); }
    const std::vector<std::string>& heldAllowed() const { return heldAllowed_; }
    bool requestInFlight() const { return inFlightReq_.has_value(); }
    static AXRead readStatusItems(std::int32_t pid, double timeout);

  private:
    template <class T>
    const T& observed(const T& value) const {
        base::observationAccess(this);
        return value;
    }
    struct Candidate {
        std::int32_t pid = 0;
        std::string id;
        std::string name;
    };
    using ScanDone = std::function<void(MenuBar27&)>;

    void noteAccess(bool granted);
    void hold();
    std::vector<std::string> allowedList() const;
    void answered(int request, int generation, const std::vector<std::string>& allowed,
                  MB27Bridge::Assertion assertion, const std::optional<std::string>& error);
    void timedOut(int request, int generation);
    void releaseAll();
    void scan(ScanDone completion);
    void scanned(std::vector<MB27App> found, const std::vector<std::string>& noAnswer,
                 const ScanDone& completion);
    void startWatching();
    void changed();

    std::vector<MB27App> apps_;
    std::set<std::string> shown_;
    bool lostAccess_ = false;
    bool collapsed_ = false;
    bool axTrusted_ = false;
    bool scanning_ = false;
    std::vector<MB27Bridge::Assertion> assertions_;
    std::vector<std::string> heldAllowed_;
    int reqSeq_ = 0;
    std::optional<int> inFlightReq_;
    bool pendingHold_ = false;
    int gen_ = 0;
    bool pausedForScan_ = false;
    std::vector<base::ObserverToken> runningObs_;
    base::TimerHandle retryHold_;
    base::TimerHandle accessTimer_;
    std::optional<bool> lastNothing_;
    std::optional<bool> loggedAccess_;
    base::WeakFactory<MenuBar27> weak_{this};
};

}  // namespace tessaline
