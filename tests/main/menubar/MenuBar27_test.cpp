// The macOS 27 icon manager on the simulated Mac: which icons stay by default, the allowed list
// it activates, one request in flight with later holds folded into one, answers after a
// release or a timeout thrown away, a failed first activation giving up hiding (and saying so),
// the scan of the applications with icons, and launches debounced into one hold.
#include <gtest/gtest.h>

#include "main/menubar/MB27Bridge.h"
#include "main/menubar/MenuBar27.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/menubar/MenubarFixture.h"

namespace tessaline::testing {
namespace {

// The order matters, since whole lists are compared: the application itself first, then the rest
// sorted by bytes. Capitals come before small letters there, so MenuBarAgent and
// TextInputMenuAgent precede controlcenter.
const std::vector<std::string> kDefaultAllowed = {
    "dev.quorvel.tessaline", "com.apple.MenuBarAgent", "com.apple.TextInputMenuAgent",
    "com.apple.controlcenter", "com.apple.systemuiserver"};

// An application without a Dock icon that owns one status item. With answers false it stays silent
// when asked through accessibility.
desktop::AppSpec app(std::string bundle, std::string name, bool answers = true) {
    desktop::AppSpec a;
    a.bundleIdentifier = std::move(bundle);
    a.name = std::move(name);
    a.policy = desk::ActivationPolicy::Accessory;
    a.answersAccessibility = answers;
    // The name has been moved into a.name, so it must be read from there; the parameter no longer
    // holds it.
    a.statusItems = {{.name = a.name, .glyph = "dot", .width = 26}};
    return a;
}

class MenuBar27Test : public MenubarTest {
  protected:
    // Loads macOS 27 and builds the manager. The answers are used in order, one per request: with
    // {6 s, 0.2 s} the first request waits 6 s and its retry 0.2 s. An empty list leaves the
    // service to its default, which grants.
    MenuBar27& start(std::vector<desktop::MenuBarAnswer> answers = {}) {
        loadAt(27, [&](desktop::Scenario& s) { s.menuBarService.answers = std::move(answers); });
        addMainItem();
        manager = std::make_unique<MenuBar27>();
        // Failures are collected instead of merely flagged, so a test can show that the caller was
        // told exactly once, or not at all.
        manager->onCollapseFailed = [this](const std::string& e) { failures.push_back(e); };
        return *manager;
    }
    // Requests appear here as soon as they are made, answered or not. Whether a restriction is in
    // force is told by active() instead.
    std::vector<desktop::MenuBarActivation> activations() const {
        return desktop_->menuBarService()->activations();
    }
    int active() const { return desktop_->menuBarService()->activeCount(); }
    std::vector<std::string> failures;
};

TEST_F(MenuBar27Test, WithNothingStoredOnlyTheInputMenuStaysAndAStoredEmptyListKeepsNone) {
    start();
    EXPECT_EQ(manager->shown(), (std::set<std::string>{"com.apple.TextInputMenuAgent"}));
    // An empty array is a choice of its own. Only a missing value falls back to the input menu, so
    // the two must not be treated alike when the setting is read. The new manager stands for the
    // next start of the application.
    base::UserDefaults::standard().set("mb27ShownBundles", base::Value(base::Array{}));
    EXPECT_TRUE(MenuBar27().shown().empty());
}

TEST_F(MenuBar27Test, CollapsingAllowsItselfFirstThenTheSortedKeptAndSystemOwners) {
    MenuBar27& m = start();
    ASSERT_TRUE(m.available());
    m.collapse();
    // The state changes at once, before macOS has answered; heldCount() rises only with the
    // answer.
    EXPECT_TRUE(m.collapsed());
    advance(1);
    ASSERT_EQ(activations().size(), 1u) << "the scan's hold found the same list in force";
    EXPECT_EQ(activations()[0].allowed, kDefaultAllowed);
    EXPECT_EQ(m.heldCount(), 1);
    EXPECT_EQ(active(), 1);
    EXPECT_EQ(logged("icons27: all hidden except ").back(),
              "icons27: all hidden except 5: dev.quorvel.tessaline, com.apple.MenuBarAgent, "
              "com.apple.TextInputMenuAgent, com.apple.controlcenter, com.apple.systemuiserver");
    // The simulated bar hides the others and shows the system's chevron of hidden items.
    const auto shown = shownItems();
    for (const char* gone : {"Dropbox", "1Password", "Slow Clock"}) {
        EXPECT_EQ(std::find(shown.begin(), shown.end(), gone), shown.end()) << gone;
    }
    for (const char* kept : {"Input", "Wi-Fi", "tessaline.main", "Overflow"}) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), kept), shown.end()) << kept;
    }
}

TEST_F(MenuBar27Test, TheScanListsIconOwnersButNeverItselfSystemOwnersExtensionsOrSilentAppleApps) {
    // Two applications that must be left out for different reasons: the widget's path ends in
    // .appex, inside another application, and the agent is Apple's and does not answer. Slow Clock
    // is silent too but is not Apple's, so it is listed.
    loadAt(27, [](desktop::Scenario& s) {
        auto widget = app("com.example.widget", "Widget");
        widget.bundlePath = "/Applications/Host.app/Contents/PlugIns/Widget.appex";
        s.applications.push_back(widget);
        s.applications.push_back(app("com.apple.slowagent", "Slow Agent", false));
    });
    addMainItem();
    manager = std::make_unique<MenuBar27>();
    manager->refresh();
    // refresh() only starts the scan. The list may be read once drain() has let the pending work
    // finish.
    EXPECT_TRUE(manager->scanning());
    drain();
    EXPECT_FALSE(manager->scanning());
    std::vector<std::string> ids;
    for (const auto& a : manager->apps()) ids.push_back(a.id);
    // By identifier com.example.slowclock would come before com.getdropbox.dropbox. By name
    // Dropbox comes before Slow Clock, which is the order wanted.
    EXPECT_EQ(ids, (std::vector<std::string>{"com.agilebits.onepassword", "com.getdropbox.dropbox",
                                             "com.example.slowclock",
                                             "com.apple.TextInputMenuAgent"}))
        << "sorted by name; the silent application that is not Apple's is listed";
    // The second part of the line names both silent applications, also the Apple one that the list
    // omits.
    EXPECT_EQ(logged("icons27: 4 apps").back(),
              "icons27: 4 apps with menu bar icons: com.agilebits.onepassword, "
              "com.getdropbox.dropbox, com.example.slowclock, com.apple.TextInputMenuAgent | "
              "no answer: com.example.slowclock, com.apple.slowagent");

    // An application that has quit is kept, so the user can still change its setting, but it moves
    // behind those that the new scan found.
    desktop_->quitApplication("com.getdropbox.dropbox");
    manager->refresh();
    drain();
    ASSERT_EQ(manager->apps().size(), 4u);
    EXPECT_EQ(manager->apps().back().id, "com.getdropbox.dropbox") << "a missed app stays listed";
}

TEST_F(MenuBar27Test, TheScanSortsNamesAsTheUserReadsThemAccentsAndCyrillicIncluded) {
    const std::vector<std::pair<std::string, std::string>> named{
        {"ru.yandex.disk", "Яндекс"}, {"com.zoom", "Zoom"},     {"ru.elka", "Ёлка"},
        {"fr.eclair", "Éclair"},      {"ru.zhuk", "жук"},       {"com.bartender", "bartender"},
        {"ru.bank", "Банк"},          {"com.alfred", "Alfred"},
    };
    loadAt(27, [&](desktop::Scenario& s) {
        for (const auto& [id, name] : named) s.applications.push_back(app(id, name));
    });
    addMainItem();
    manager = std::make_unique<MenuBar27>();
    manager->refresh();
    drain();
    std::vector<std::string> names;
    for (const auto& a : manager->apps()) names.push_back(a.name);
    // A name that is not found gets the index names.size(), one past the last.
    const auto at = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    // Whichever alphabet the user's language puts first, each keeps its own order, capitals and
    // small letters alike and an accented letter beside its plain one.
    const std::vector<std::pair<std::string, std::string>> orders{
        {"Alfred", "bartender"}, {"bartender", "Éclair"}, {"Éclair", "Zoom"},
        {"Банк", "Ёлка"},        {"Ёлка", "жук"},         {"жук", "Яндекс"},
    };
    // Plain byte order would fail here: small b comes after Z, É after every unaccented letter,
    // and Ё (U+0401) before Б (U+0411).
    for (const auto& [first, second] : orders) {
        // Without this check a missing second name would pass, as its index is larger than any
        // real one. A missing first name fails the comparison by itself.
        ASSERT_LT(at(second), static_cast<long>(names.size())) << second;
        EXPECT_LT(at(first), at(second))
            << first << " before " << second << " in " << ::testing::PrintToString(names);
    }
}

TEST_F(MenuBar27Test, TheSameListWhileHoldingActivatesNothingAndAHoldInFlightAddsExactlyOne) {
    MenuBar27& m = start();
    m.collapse();
    advance(1);
    // The choice is stored all the same and takes effect when the application runs; only the list
    // sent to macOS leaves it out.
    m.setHidden("com.example.notrunning", false);
    EXPECT_EQ(activations().size(), 1u) << "an application that does not run changes no list";
    m.setHidden("com.apple.TextInputMenuAgent", true);
    EXPECT_TRUE(m.requestInFlight());
    // While a request is in flight a change is not sent. It is remembered, and one new request
    // with the list as it is by then follows the answer. Activations thus number three: the
    // collapse, the hidden input menu, and these two together.
    m.setHidden("com.getdropbox.dropbox", false);  // asked while the second is in flight
    m.setHidden("com.agilebits.onepassword", false);
    advance(1);
    ASSERT_EQ(activations().size(), 3u) << "the two holds in flight folded into one";
    // The input menu is gone from the list, the two applications are in it, and
    // com.example.notrunning is missing because it does not run.
    EXPECT_EQ(activations()[2].allowed,
              (std::vector<std::string>{"dev.quorvel.tessaline", "com.agilebits.onepassword",
                                        "com.apple.MenuBarAgent", "com.apple.controlcenter",
                                        "com.apple.systemuiserver", "com.getdropbox.dropbox"}));
    EXPECT_EQ(m.heldCount(), 1);
    // The old restriction is released only after the new one holds, so the hidden icons do not
    // flash up in between. The count must still come back to 1.
    EXPECT_EQ(active(), 1) << "each earlier assertion was invalidated once its successor held";
    // One by default, plus notrunning, minus the input menu, plus Dropbox and 1Password makes 3.
    EXPECT_EQ(base::UserDefaults::standard().arrayValue("mb27ShownBundles")->size(), 3u);
    // Each choice is logged when it is made, including the one that changed no list and the two
    // folded into one request.
    EXPECT_EQ(logged("icons27: show ").size(), 3u);
    EXPECT_EQ(logged("icons27: hide com.apple.TextInputMenuAgent").size(), 1u);
}

TEST_F(MenuBar27Test, AnAnswerAfterExpandIsInvalidatedAtOnce) {
    MenuBar27& m = start({{.delay = 1}});
    m.collapse();
    // The request cannot be called back. Its answer comes at 1 s, after the release, and must be
    // invalidated on arrival, or the icons would stay hidden with nobody holding the restriction.
    m.expand();
    EXPECT_EQ(logged("icons27: show all").back(),
              "icons27: show all — released 0 restriction(s), 1 request still in flight (will "
              "be dropped)");
    advance(2);
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(m.heldCount(), 0);
    EXPECT_FALSE(m.collapsed());
    const auto shown = shownItems();
    // The chevron is gone from the bar as well, which shows that nothing is hidden any more.
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Overflow"), shown.end());
}

TEST_F(MenuBar27Test, FourSecondsOfSilenceAskAgainAndALateAnswerIsDropped) {
    // The first answer comes at 6 s, past the 4 s limit; the retry goes out at 4 s and is answered
    // at 4.2 s.
    MenuBar27& m = start({{.delay = 6}, {.delay = 0.2}});
    m.collapse();
    advance(3.9);
    EXPECT_TRUE(logged("icons27: no answer").empty());
    advance(0.1);
    EXPECT_EQ(logged("icons27: no answer").back(),
              "icons27: no answer from macOS in 4 s — trying again");
    EXPECT_EQ(activations().size(), 2u);
    // The clock now stands at 7 s, so both answers have arrived and only that of the retry is
    // held.
    advance(3);
    EXPECT_EQ(m.heldCount(), 1);
    EXPECT_EQ(active(), 1) << "the first answer, arriving at 6 s, was invalidated";
}

TEST_F(MenuBar27Test, AFailureWithNothingHeldEndsHidingAndTellsTheCaller) {
    MenuBar27& m = start({{.delay = 0.3, .error = "Not entitled"}});
    // With no earlier restriction to fall back on, the manager must leave the collapsed state.
    // Otherwise it would claim to hide icons that are all on the bar.
    m.collapse();
    advance(1);
    EXPECT_FALSE(m.collapsed());
    EXPECT_EQ(logged("icons27: activate failed: ").back(), "icons27: activate failed: Not entitled");
    EXPECT_EQ(failures, std::vector<std::string>{"Not entitled"});
}

TEST_F(MenuBar27Test, AFailureWhileHoldingKeepsTheRestrictionInForce) {
    MenuBar27& m = start({{.delay = 0.2}, {.delay = 0.2, .error = "Busy"}});
    m.collapse();
    advance(1);
    // The second request fails while the first restriction is still held. It stays in force with
    // the old list, and the caller is not told of a failure.
    m.setHidden("com.getdropbox.dropbox", false);
    advance(1);
    EXPECT_TRUE(m.collapsed());
    EXPECT_EQ(m.heldCount(), 1);
    EXPECT_EQ(active(), 1);
    EXPECT_TRUE(failures.empty());
}

TEST_F(MenuBar27Test, WhenEveryListedAppIsKeptTheRestrictionIsLiftedAndLoggedOnce) {
    MenuBar27& m = start();
    m.collapse();
    advance(1);
    // The loop runs over a copy, because setHidden() works on the same manager and might change
    // the list being walked.
    for (const auto& a : std::vector<MB27App>(m.apps())) m.setHidden(a.id, false);
    advance(1);
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(countLogged("icons27: everything kept visible — restriction off"), 1);
    // Hiding a single application brings the restriction back without another collapse(): the
    // manager had only lifted it, not given up hiding.
    m.setHidden("com.getdropbox.dropbox", true);
    advance(1);
    EXPECT_EQ(active(), 1);
}

TEST_F(MenuBar27Test, LaunchesAreDebouncedIntoOneHold) {
    MenuBar27& m = start();
    // Both are allowed before they run. Otherwise their launch would leave the list unchanged, and
    // an unchanged list activates nothing.
    m.setHidden("com.example.one", false);
    m.setHidden("com.example.two", false);
    m.collapse();
    advance(1);
    const std::size_t before = activations().size();
    desktop_->addApplication(app("com.example.one", "One"));
    advance(0.2);
    desktop_->addApplication(app("com.example.two", "Two"));
    // This is 0.59 s after the first launch but 0.39 s after the second, so each launch starts the
    // wait of about 0.4 s again.
    advance(0.39);
    EXPECT_EQ(activations().size(), before);
    advance(0.02);
    // One request covers both launches, as its list is made when the wait ends.
    ASSERT_EQ(activations().size(), before + 1);
    const auto allowed = activations().back().allowed;
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), "com.example.one"), allowed.end());
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), "com.example.two"), allowed.end());
}

TEST_F(MenuBar27Test, OutsideAnApplicationsFolderTheMechanismIsUnavailable) {
    loadAt(27, [](desktop::Scenario& s) { s.appPath = "/Users/me/Downloads/Tessaline.app"; });
    manager = std::make_unique<MenuBar27>();
    EXPECT_FALSE(manager->inApplications());
    EXPECT_FALSE(manager->available());
    // While the mechanism is unavailable collapse() changes nothing, so the manager does not
    // report hidden icons.
    manager->collapse();
    EXPECT_FALSE(manager->collapsed());
    // The same manager gives the new answer, so the path is looked up at each call and not
    // remembered from the start.
    desktop_->setAppPath(home() / "user" / "Applications" / "Tessaline.app");
    EXPECT_TRUE(manager->inApplications()) << "the user's own Applications folder counts";
}

TEST_F(MenuBar27Test, ARescanWhileHoldingLetsTheIconsBackFirstThenHoldsAgain) {
    MenuBar27& m = start();
    m.collapse();
    advance(1);
    ASSERT_EQ(active(), 1);
    m.refresh();
    // Hidden icons cannot be found by a scan, so the restriction is dropped at once. The scan
    // waits 0.7 s for the icons to return.
    EXPECT_EQ(active(), 0) << "the hidden icons come back for the scan";
    EXPECT_TRUE(m.scanning());
    advance(0.69);
    EXPECT_TRUE(m.scanning());
    // No hold may be asked for during the wait, or the icons would be hidden again before they are
    // read.
    EXPECT_EQ(activations().size(), 1u);
    advance(0.01);
    drain();
    EXPECT_FALSE(m.scanning());
    advance(0.3);
    EXPECT_EQ(activations().size(), 2u);
    EXPECT_EQ(active(), 1);
    // Hiding was interrupted, not ended: no second collapse() was needed for the new hold.
    EXPECT_TRUE(m.collapsed());
}

TEST_F(MenuBar27Test, AccessIsAskedForWatchedUntilGrantedAndNotedWhenLost) {
    loadAt(27, [](desktop::Scenario& s) { s.accessibilityTrusted = false; });
    manager = std::make_unique<MenuBar27>();
    MenuBar27& m = *manager;
    m.requestAccess();
    EXPECT_TRUE(desktop_->accessibilityPrompted());
    EXPECT_FALSE(m.axTrusted());
    // Lost means granted once and refused now, so a first refusal does not count.
    EXPECT_FALSE(m.lostAccess()) << "never granted before";
    EXPECT_EQ(logged("icons27: accessibility ").back(),
              "icons27: accessibility not granted (flag false)");
    // The settings page follows the system's own prompt after a delay; by 0.8 s it has been
    // opened.
    advance(0.8);
    EXPECT_EQ(desktop_->openedURLs().back(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    desktop_->setAccessibilityTrusted(true);
    // Nobody calls the manager here. Its own poll notices the permission within 1.5 s and starts
    // the scan that drain() completes.
    advance(1.5);
    drain();
    EXPECT_TRUE(m.axTrusted());
    EXPECT_EQ(m.apps().size(), 4u) << "granted: the poll rescanned";
    // The grant is stored, which lets a later refusal be told from one that was never lifted.
    EXPECT_EQ(base::UserDefaults::standard().boolValue("mb27AccessWasGranted"),
              std::optional<bool>(true));
    desktop_->setAccessibilityTrusted(false);
    m.refresh();
    EXPECT_TRUE(m.lostAccess());
    // One line per change: refused, granted, refused again.
    EXPECT_EQ(logged("icons27: accessibility ").size(), 3u);

    MenuBar27::openSystemMenuBarSettings();
    EXPECT_EQ(desktop_->openedURLs().back(),
              "x-apple.systempreferences:com.apple.MenuBar-Settings.extension");
}

}  // namespace
}  // namespace tessaline::testing
