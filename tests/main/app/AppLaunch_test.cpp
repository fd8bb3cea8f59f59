// The launch sequence as the run log tells it, theme links opened while the application still
// launches, and the reopen request.
#include <algorithm>

#include "main/infra/Usage.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/settings/UsageStatistics.h"
#include "main/window/AppWindow.h"
#include "platform/desk/Window.h"
#include "platform/base/Clock.h"
#include "platform/base/UserDefaults.h"
#include "tests/main/app/AppFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

// Where the first line starting with `prefix` stands in the log; -1 when none does.
long position(const std::vector<std::string>& lines, const std::string& prefix) {
    // Asking rfind to search from position 0 lets it match only at the start of a line, so a
    // prefix found further in does not count.
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
}

TEST_F(AppTest, TheLaunchLinesComeInTheOrderOfTheLaunchSteps) {
    AppDelegate& app = launch("macbook-notch.json");
    EXPECT_TRUE(app.launched());
    const auto lines = logLines();
    const std::vector<std::string> order = {
        "Tessaline start | ",
        "accessibility: reduceMotion=false reduceTransparency=false increaseContrast=false",
        "overlay on Built-in Retina Display: frame={{0, 945}, {1512, 37}} level=23 scale=2.0 "
        "engine=views notch=",
        "overlays: 1 of 1 screens",
        "accessibility access (exact menu edges): granted",
        "language: ",
        "first launch: welcome",
    };
    // Starting at -1 makes one comparison catch both faults: a missing line has position -1, which
    // is never greater than `last`, and a line out of order has a smaller position than the one
    // before.
    long last = -1;
    for (const auto& prefix : order) {
        SCOPED_TRACE(prefix);
        const long at = position(lines, prefix);
        EXPECT_GT(at, last);
        last = at;
    }
    EXPECT_EQ(position(lines, "Tessaline start | "), 0) << "nothing logs before the start line";
    const auto start = logged("Tessaline start | ").at(0);
    EXPECT_NE(start.find(" | liquidGlass=false | engine=нет видеокарты Metal | arch="),
              std::string::npos)
        << start;
    EXPECT_EQ(app.overlays().size(), 1u);
    EXPECT_EQ(app.timerCount(), 4) << "3 s, 2 s, 1 s and 15 s";
    EXPECT_TRUE(app.devControl() != nullptr);
}

TEST_F(AppTest, ThemeLinksOpenedWhileLaunchingAreImportedAfterTheLastStepInOrder) {
    load("macbook-notch.json");
    // Made by hand instead of through launch(), because the links have to be opened before
    // launching finishes.
    AppDelegate& app = makeDelegate();
    std::vector<bool> launchedWhenRead;
    app.setThemeReader([&](const OpenedURL& url) -> std::optional<Preset> {
        // Records at each read whether the launch was over, which shows when the links were read
        // and not just that they were.
        launchedWhenRead.push_back(app.launched());
        if (url.text != "tessaline://theme/good") return std::nullopt;
        Preset theme = Presets::byID("aiglow");
        theme.id = "custom-GOOD";
        theme.name = "Good";
        return theme;
    });
    // Holds a newline, a carriage return and an escape character, which could otherwise break the
    // log line in two or forge a quit line, and is longer than the log keeps.
    const std::string hostile =
        "tessaline://theme/bad\nquit: normal\r\x1b[31m" + std::string(100, 'x');
    desktop_->openWithApplication({"tessaline://theme/good", hostile});
    EXPECT_EQ(app.pendingURLs().size(), 2u);
    finishLaunching();
    // Finishing the launch only queues the imports; they run when the main queue is drained below.
    EXPECT_TRUE(logged("theme imported").empty()) << "not inside the launch call";
    EXPECT_TRUE(launchedWhenRead.empty());
    drain();
    EXPECT_EQ(launchedWhenRead, (std::vector<bool>{true, true}));
    const auto lines = logLines();
    const long good = position(lines, "theme imported from link: Good");
    const long bad = position(lines, "could not import theme from ");
    EXPECT_GT(good, position(lines, "first launch: welcome"));
    EXPECT_GT(bad, good);
    // The control characters are gone, the printable rest of the escape sequence stays, and the
    // text after "from " is cut to 80 characters: 37 up to "[31m", then 43 of the 100 x's.
    const std::string expected =
        "could not import theme from tessaline://theme/badquit: normal[31m" +
        std::string(80 - std::string("tessaline://theme/badquit: normal[31m").size(), 'x');
    EXPECT_EQ(lines.at(static_cast<std::size_t>(bad)), expected);
    // The imported theme is also put on, and the failed second link leaves it in place.
    EXPECT_EQ(app.model()->presetID(), "custom-GOOD");
}

TEST_F(AppTest, AnOpenedURLThatHoldsNoThemeLogsThatItCouldNotBeImported) {
    AppDelegate& app = launch("macbook-notch.json");
    (void)app;
    // No drain follows: after the launch, links are handled within the call. The plain path
    // reaches the log as a file URL.
    desktop_->openWithApplication({"/tmp/theme.tessaline", "tessaline://theme/e30"});
    EXPECT_EQ(countLogged("could not import theme from file:///tmp/theme.tessaline"), 1)
        << "once launched, at once";
    EXPECT_EQ(countLogged("could not import theme from tessaline://theme/e30"), 1);
}

TEST_F(AppTest, ReopeningOpensTheWindowOnTheLooksPageAndAnswersNo) {
    launch("macbook-notch.json");
    // Clears what the launch may have left of the window, so the page and the window checked below
    // come from the reopen request.
    AppWindow::resetForTesting();
    EXPECT_FALSE(desktop_->reopenApplication());
    EXPECT_EQ(AppWindow::lastPage(), AppPage::looks);
    EXPECT_EQ(countLogged("reopen: open the Tessaline window"), 1);
    ASSERT_NE(AppWindow::window(), nullptr);
    EXPECT_TRUE(AppWindow::window()->isVisible());
}

TEST_F(AppTest, EventsCountedAfterTheDelegateIsGoneAreDropped) {
    launch("macbook-notch.json");
    delegate_.reset();
    // Statistics that someone else made later must not receive the old delegate's counts.
    testing_support::TempDir dir;
    // Declared before the statistics that keep a pointer to it, and still alive when they are
    // removed at the end of the test.
    base::UserDefaults defaults(dir.path() / "later.plist");
    Usage::setShared(std::make_unique<Usage::Statistics>(
        Usage::Environment{.defaults = &defaults, .now = [] { return base::wallTime(); }}));
    Usage::count("fireworks");
    // Runs anything the count may have queued, so that a late delivery would show up in the check
    // below.
    drain();
    EXPECT_TRUE(Usage::shared().days().empty());
    // The shared statistics point to the local defaults, so they must go before this test returns.
    Usage::setShared(nullptr);
}

TEST_F(AppTest, QuittingWritesTheQuitMark) {
    launch("macbook-notch.json");
    desk::Application::shared().terminate();
    // Checks the last line, so nothing may be logged after the quit mark.
    EXPECT_EQ(logLines().back(), "quit: normal");
}

}  // namespace
}  // namespace tessaline::testing
