// NotchPeek: the one controller of the notch card, the card that slides out of the camera notch
// (or out of a free span in the middle of the menu bar) with the music, the pet and quick
// choices. It decides whether and where the card may live (status and place), moves the hover
// catcher, runs the hover timing (a dwell before showing, a linger before hiding), keeps the
// open card's content current, asks for the track that plays and steps aside while a rival
// notch application runs.
//
// One shared instance, created on first use and started once by the application delegate;
// tests build their own with a desk of their own. Main thread only: the now-playing asks run on
// a background queue and hand their result back to the main queue before touching any state.
// The windows (catcher and card panels) are reached through PeekWindows, owned here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/notch/NotchShape.h"
#include "main/notch/PeekArt.h"
#include "main/notch/PeekCardContent.h"
#include "main/notch/PeekContent.h"
#include "main/notch/PeekNowPlaying.h"
#include "main/model/MusicCommand.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Observation.h"
#include "platform/base/WeakFactory.h"
#include "platform/desk/Screen.h"
#include "platform/desk/WindowList.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

class BarModel;
class NotchPeek;

// The catcher and card panels and their views, as the controller drives them. Main thread.
class PeekWindows {
  public:
    virtual ~PeekWindows() = default;
    // The controller the views report the pointer to; called once by the controller.
    virtual void attach(NotchPeek&) {}
    // Creates the catcher on first use, gives it `frame`, sets the neck's height and orders it
    // front; or orders it out (kept for reuse).
    virtual void placeCatcher(const desk::Rect& frame, double neckHeight) = 0;
    virtual void removeCatcher() = 0;
    virtual void showNeck(bool on, double duration) = 0;
    // Creates the card panel when there is none; true when it did.
    virtual bool makeCard() = 0;
    virtual bool hasCard() const = 0;
    virtual void setCardFrame(const desk::Rect& frame) = 0;
    // The card panel's frame; none before it is made.
    virtual std::optional<desk::Rect> cardFrame() const { return std::nullopt; }
    // Presents content with a fresh layout (new size); `update` swaps the picture only.
    virtual void present(const PeekContent& content, double centerX, double scale) = 0;
    virtual void update(const PeekContent& content) = 0;
    // The card view's current content and its layout's height, none before the first present.
    virtual const PeekContent* content() const = 0;
    virtual std::optional<double> layoutHeight() const = 0;
    virtual bool catcherShown() const = 0;
    virtual bool cardShown() const = 0;
    virtual void orderCardFront() = 0;
    virtual void orderCardOut() = 0;
    // Slides (or fades) the card in, from where it is now when `fromCurrent`; `done` runs when
    // it completes (not when it is cut short).
    virtual void animateIn(double notchWidth, bool fromCurrent, std::function<void()> done) = 0;
    virtual void animateOut(std::function<void()> done) = 0;
    // Drops the running slide at once.
    virtual void stopAnimations() = 0;
};

class NotchPeek {
  public:
    static constexpr double dwell = 0.3;
    static constexpr double linger = 0.4;
    static constexpr double screenDebounce = 0.4;
    static constexpr double cardWidth = 386;

    struct Status {
        enum class Kind { works, rival, off, noNotch, noRoom, noMenuBar, appOff };
        Kind kind = Kind::off;
        bool notch = false;  // works: under a notch rather than in the middle of the bar
        std::string name;    // rival: its reported name
        // The case name, with its value for works and rival: works(notch: true), rival("X").
        std::string text() const;
        friend bool operator==(const Status&, const Status&) = default;
    };

    struct Place {
        desk::Rect frame;
        double barH = 0;
        std::optional<NotchShape> notch;
        desk::Rect catcher;
        double midX = 0;
        double scale = 2;
        friend bool operator==(const Place&, const Place&) = default;
    };

    // One of the application's own windows, as the window probe sees it.
    struct OwnWindow {
        std::int64_t number = 0;
        std::string title;
        bool ignoresMouse = false;
    };

    // What the controller reads of the desktop.
    struct Desk {
        std::function<std::vector<desk::Screen>()> screens;
        std::function<std::vector<desk::RunningApplication>()> running;
        std::function<bool()> mousePressed;
        // Opens the application of a (validated) bundle identifier; false when none is known.
        std::function<bool(const std::string&)> openApplication;
        // The on-screen window list, front to back (none when it cannot be read), and the
        // application's own windows; read by the window probe alone.
        std::function<std::optional<std::vector<desk::WindowInfo>>()> windowList;
        std::function<std::vector<OwnWindow>()> ownWindows;
        static Desk system();
    };

    static NotchPeek& shared();
    // Tests: the shared instance goes (with its windows) and the next use makes a fresh one.
    static void resetSharedForTesting();
    NotchPeek(Desk desk, std::unique_ptr<PeekWindows> windows);
    ~NotchPeek();
    NotchPeek(const NotchPeek&) = delete;
    NotchPeek& operator=(const NotchPeek&) = delete;

    void start(BarModel& model);
    bool started() const { return started_; }
    // Called by the card when the control panel should open.
    std::function<void()> openPanel;

    // Settings: every assignment writes its key and refreshes.
    // Observable: the settings rows follow them; observers hear only of real changes.
    bool on() const { return on_.get(); }
    bool center() const { return center_.get(); }
    bool force() const { return force_.get(); }
    void setOn(bool value);
    void setCenter(bool value);
    void setForce(bool value);
    const std::vector<std::string>& recent() const { return card_.recent; }
    void remember(const std::string& themeID);

    const Status& status() const { return status_.get(); }
    const std::optional<std::string>& rival() const { return rival_.get(); }
    const std::optional<Place>& place() const { return place_; }
    bool hasNotch() const;
    int wakeups() const { return wakeups_; }
    bool visible() const { return phase_ == Phase::showing || phase_ == Phase::shown; }
    // The card's windows as the controller drives them.
    const PeekWindows* windows() const { return windows_.get(); }

    void refresh();
    // Rival names forced by the developer commands; win over the running ones.
    void setRivalSim(std::optional<std::string> name);

    // Hover timing.
    void catcherEntered();
    void catcherExited();
    void catcherClicked();
    void cardEntered();
    void cardExited();
    void show(const std::string& reason);
    void hide(const std::string& reason);
    void refreshCard();
    std::optional<PeekArt::Layout> placeCard(const PeekContent& content);
    void askNowPlaying(bool force);
    PeekContent makeContent();
    // The pet the stage shows now (the newest one), for its mood and the frame it shows; none
    // without a pet on a stage.
    static PeekLivePet livePet();

    // The developer control file's commands for the card (keys beginning with "peek", and
    // "simNotch"); starts the controller with `model` when it never was.
    void dev(const base::Dict& control, BarModel& model);
    // The process's CPU time so far, user plus system, in seconds.
    static double cpuSeconds();
    // The one-line statistics report.
    std::string statsLine() const;
    // The window probe: for a few points under and around the catcher and the card, which
    // window a click there would reach, one log line each.
    void hitTest();
    // Which window takes a click at `at` (global, origin bottom left; `firstScreenHeight` turns
    // it into the window list's top-left space): the frontmost that holds the point, is not
    // transparent, lies below the screen saver's level and, when it is one of ours, takes
    // mouse events. "nothing" when none does.
    static std::string probeAnswer(desk::Point at, double firstScreenHeight,
                                   const std::vector<desk::WindowInfo>& list,
                                   const std::vector<OwnWindow>& own);

    // A tab's name in log lines: themes, music, decor.
    static const char* tabName(PeekContent::Tab tab);
    // A click on the open card, hit-tested by the card view.
    void tap(const PeekHit& hit);
    // What the read after a transport command says: the log line, and whether the player
    // ignored it (then its application opens).
    struct MusicOutcome {
        std::string line;
        bool openPlayer = false;
    };
    static MusicOutcome musicOutcome(MusicCommand command, const std::string& title,
                                     bool wasPlaying, const PeekNowPlaying::Reading& after);
    // A bundle identifier of letters, digits, dots, underscores and hyphens only.
    static bool validBundleID(std::string_view id);

    // Tests: the application events as the workspace reports them.
    void appEvent(std::int32_t pid, bool launched);
    void screensChanged();

  private:
    enum class Phase { hidden, showing, shown, hiding };

    void watchModel();
    void observeDesk();
    std::optional<std::string> rivalCandidate() const;
    std::pair<Status, std::optional<Place>> locate() const;
    std::pair<Status, std::optional<Place>> locateMiddle(const BarModel& model) const;
    void movePlace(const std::optional<Place>& place);
    void resetCard();
    void scheduleHide();
    void tapTab(const PeekContent& content, int index);
    void tapChip(const PeekContent& content, int index);
    void tapButton(const PeekContent& content, int index);
    void tapPet();
    void devScripts(const base::Dict& control);
    void shootCard(const std::string& name);
    void startClock();
    void stopWatches();
    void assignSwitch(base::Observed<bool>& field, const char* key, bool value);
    // The CPU benchmark's stages: hidden for `seconds`, then shown as long.
    void bench(double seconds);

    Desk desk_;
    std::unique_ptr<PeekWindows> windows_;
    BarModel* model() const { return model_.get(); }
    base::WeakRef<BarModel> model_;
    bool started_ = false;
    base::Observed<bool> on_{true};
    base::Observed<bool> center_{false};
    base::Observed<bool> force_{false};
    base::Observed<Status> status_;
    base::Observed<std::optional<std::string>> rival_;
    std::optional<Place> place_;
    Phase phase_ = Phase::hidden;
    double petTapAt_ = -10;
    base::DispatchTimerHandle clock_;
    bool inCatcher_ = false;
    bool inCard_ = false;
    base::WorkItemHandle showWork_, hideWork_, screenWork_;
    std::optional<double> hoverAt_;
    std::map<std::int32_t, std::string> rivals_;
    std::optional<std::string> rivalSim_;
    PeekCardState card_;
    double playingAt_ = -100;
    bool asking_ = false;
    base::TrackingToken modelWatch_;
    std::vector<base::ObserverToken> observers_;
    int wakeups_ = 0;
    base::WeakFactory<NotchPeek> weak_{this};
};

}  // namespace tessaline
