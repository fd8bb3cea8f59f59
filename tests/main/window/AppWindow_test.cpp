// The application window: page names, the request that carries a page and a tab into the
// window, the one window that show makes (and the panel it closes, the count it makes), the
// sections it opens once, and where a snapshot may be written.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "main/infra/Usage.h"
#include "main/kit/UI2Section.h"
#include "main/model/BarModel.h"
#include "main/settings/UsageStatistics.h"
#include "main/window/AppWindow.h"
#include "main/window/AppWindowGo.h"
#include "main/window/AppWindowNav.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "tests/main/kit/KitSoundFixture.h"

namespace {

using namespace tessaline;

// Names are matched letter for letter, including case. The loop checks the round trip for all
// pages, so a page whose raw value is not read back fails here.
TEST(AppPageTest, OnlyExactRawValuesNameAPage) {
    EXPECT_EQ(appPageFromRaw("newYear"), AppPage::newYear);
    EXPECT_EQ(appPageFromRaw("NewYear"), std::nullopt);
    EXPECT_EQ(appPageFromRaw(""), std::nullopt);
    for (AppPage page : kAllAppPages) EXPECT_EQ(appPageFromRaw(rawValue(page)), page);
    EXPECT_EQ(appEditTabFromRaw("decor"), AppEditTab::decor);
    EXPECT_EQ(appEditTabFromRaw("Pet"), std::nullopt);
}

// Records every "TessalineAppWindowGo" posted while it lives.
struct GoSpy {
    // Declared before the token so that the list exists before the observer can write to it and is
    // destroyed after the token.
    std::vector<base::Notification> seen;
    // The observer captures this, so a GoSpy must stay where it was made; a copy's observer would
    // go on writing to the original's list.
    base::ObserverToken token = base::NotificationCenter::shared().addObserver(
        kAppWindowGo, [this](const base::Notification& n) { seen.push_back(n); });
};

class AppWindowTest : public KitSoundTest {
  protected:
    // Starts with no window, so the first show in a test is the one that makes it. The counter and
    // the panel callback record into this fixture; the panel entry also notes whether a window
    // existed at that moment, which is how the order of closing and making is checked.
    void SetUp() override {
        KitSoundTest::SetUp();
        AppWindow::resetForTesting();
        Usage::setCounter([this](std::string_view e) { counted_.emplace_back(e); });
        AppWindow::closePanel() = [this] {
            order_.push_back("panel closed" + std::string(AppWindow::window() ? " (window)" : ""));
        };
    }
    // Both callbacks capture this fixture, so they are cleared before it goes away, and before the
    // window is reset.
    void TearDown() override {
        AppWindow::closePanel() = {};
        Usage::setCounter({});
        AppWindow::resetForTesting();
        Usage::setShared(nullptr);  // the looks page's usage notice line reads this test's defaults
        KitSoundTest::TearDown();
    }
    std::vector<std::string> counted_;
    std::vector<std::string> order_;
};

TEST_F(AppWindowTest, ShowMakesOneWindowAndCountsEveryCall) {
    BarModel model;
    GoSpy spy;
    AppWindow::show(model, AppPage::looks);
    desk::Window* first = AppWindow::window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame().size.width, 1120);
    EXPECT_EQ(first->frame().size.height, 760);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isKeyWindow());
    // The window is hidden, not destroyed, so the next show has to bring the same one back to the
    // screen.
    first->orderOut();
    AppWindow::show(model, AppPage::settings);
    AppWindow::show(model, AppPage::edit, AppEditTab::pet);
    EXPECT_EQ(AppWindow::window(), first);
    EXPECT_EQ(AppWindow::windowsMadeForTesting(), 1);
    EXPECT_TRUE(first->isVisible());
    // The count is per call of show, not per window made: three calls, three entries, one window.
    EXPECT_EQ(counted_, std::vector<std::string>(3, "app_window_open"));
    // The panel is closed before the window exists on the first call, every call.
    EXPECT_EQ(order_, (std::vector<std::string>{"panel closed", "panel closed (window)",
                                                "panel closed (window)"}));
    // The first show posts its request as well, although it has just made the window, so there are
    // three requests and not two.
    ASSERT_EQ(spy.seen.size(), 3u);
    EXPECT_EQ(AppWindow::lastPage(), AppPage::edit);
    EXPECT_EQ(AppWindow::kMinimumSize.width, 980);
    EXPECT_EQ(AppWindow::kMinimumSize.height, 640);
}

// The page's raw value travels under "object" and the tab in a nested dictionary under "userInfo".
TEST_F(AppWindowTest, TheRequestCarriesThePageAndOnlyAGivenTab) {
    BarModel model;
    GoSpy spy;
    AppWindow::show(model, AppPage::edit, AppEditTab::pet);
    AppWindow::show(model, AppPage::looks);
    ASSERT_EQ(spy.seen.size(), 2u);
    EXPECT_EQ(spy.seen[0].userInfo,
              (base::Dict{{"object", "edit"}, {"userInfo", base::Dict{{"tab", "pet"}}}}));
    EXPECT_EQ(spy.seen[1].userInfo, (base::Dict{{"object", "looks"}}));
    // Without a tab the nested dictionary is left out altogether, not sent empty, so a reader can
    // tell "no tab given" from the key alone.
    EXPECT_FALSE(spy.seen[1].userInfo.contains("userInfo"));
}

TEST_F(AppWindowTest, TheWindowFollowsThePanelLookAfterItWasMade) {
    BarModel model;
    base::UserDefaults& defaults = base::UserDefaults::standard();
    defaults.set("panelLook", "dark");
    AppWindow::show(model, AppPage::looks);
    EXPECT_TRUE(AppWindow::drawsDarkForTesting());
    defaults.set("panelLook", "light");
    // Nothing calls show again; the window has to notice the changed default by itself, and the
    // short advance gives the change time to arrive.
    advance(0.1);
    EXPECT_FALSE(AppWindow::drawsDarkForTesting());
    defaults.set("panelLook", "dark");
    advance(0.1);
    EXPECT_TRUE(AppWindow::drawsDarkForTesting());
    defaults.remove("panelLook");
}

// What the desktop shows of the window's backdrop through the page's translucent glass, on an
// empty stretch low on the notch page: dark in the dark look, as the panel's is, and light in
// the light look. The mean luminance of 400 × 100 points.
TEST_F(AppWindowTest, TheBackdropIsDarkInTheDarkLookAndLightInTheLightOne) {
    BarModel model;
    base::UserDefaults& defaults = base::UserDefaults::standard();
    // Draws the whole screen as the desktop composes it and averages a patch that starts 400
    // points in from the window's left edge and 40 above its bottom. At steps of 4 points that is
    // 100 × 25 = 2500 samples.
    const auto backdropLuminance = [&] {
        advance(0.5);
        const desk::Rect w = AppWindow::window()->frame();
        const double top = desk::mainScreen()->frame.maxY();
        const gfx::ImageRef shot =
            desktop::Compositor(*desktop_).renderScreen(0, base::mediaTime(), 1);
        double sum = 0;
        int n = 0;
        for (double y = w.minY() + 40; y < w.minY() + 140; y += 4) {
            for (double x = w.minX() + 400; x < w.minX() + 800; x += 4) {
                // The shot is taken at scale 1, so a point is a pixel. Desktop y counts up and
                // image rows count down, so the row is the screen's top minus y; x is used as it
                // stands, which relies on the main screen starting at 0.
                const gfx::Color p = shot->color(static_cast<int>(x), static_cast<int>(top - y));
                // The three weights add up to 1, so the mean stays on the same scale as the
                // colour's channels and can be held against 0.3 and 0.7.
                sum += 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
                ++n;
            }
        }
        return sum / n;
    };
    defaults.set("panelLook", "dark");
    AppWindow::show(model, AppPage::notch);
    EXPECT_LT(backdropLuminance(), 0.3) << "the dark look on a light backdrop";
    defaults.set("panelLook", "light");
    EXPECT_GT(backdropLuminance(), 0.7) << "the light look on a dark backdrop";
    // Going back to dark shows that the backdrop is redrawn on later changes too, not just on the
    // first one.
    defaults.set("panelLook", "dark");
    EXPECT_LT(backdropLuminance(), 0.3) << "back to the dark look";
    defaults.remove("panelLook");
}

TEST_F(AppWindowTest, TheWindowKeepsItsMinimumAndTakesTheFrameSavedByAnEarlierRun) {
    BarModel model;
    base::UserDefaults& defaults = base::UserDefaults::standard();
    const std::string key = "NSWindow Frame TessalineAppWindow";
    struct Case {
        const char* what;
        std::optional<std::string> saved;
        std::optional<desk::Rect> expected;  // none: centred on the main screen
    };
    const auto screen = desk::mainScreen();
    ASSERT_TRUE(screen.has_value());
    const desk::Rect area = screen->visibleFrame;
    // Half of 1120 × 760 is 560 and 380, taken from the middle of the visible area and not of the
    // full screen frame.
    const desk::Rect centred{area.midX() - 560, area.midY() - 380, 1120, 760};
    // In the third case the saved frame's top edge is 600 + 300 = 900. Growing to the minimum
    // height of 640 with that edge kept puts the bottom at 900 - 640 = 260.
    for (const Case& c : {
             Case{"nothing saved: centred at the content size", std::nullopt, std::nullopt},
             Case{"a saved frame", "100 50 1000 700", desk::Rect{100, 50, 1000, 700}},
             Case{"a saved frame below the minimum grows to it, top edge kept", "10 600 500 300",
                  desk::Rect{10, 260, 980, 640}},
             Case{"a saved text that is no frame is left", "wide", std::nullopt},
         }) {
        // The window is dropped first, so that show makes a new one and reads the saved frame as a
        // fresh run would.
        AppWindow::resetForTesting();
        // The resize below stores a frame under this same key, so a case with nothing saved has to
        // remove it to start clean.
        if (c.saved) defaults.set(key, *c.saved); else defaults.remove(key);
        AppWindow::show(model, AppPage::looks);
        desk::Window* window = AppWindow::window();
        ASSERT_NE(window, nullptr) << c.what;
        EXPECT_EQ(window->frame(), c.expected.value_or(centred)) << c.what;
        EXPECT_EQ(window->minSize(), AppWindow::kMinimumSize) << c.what;
        const desk::Rect before = window->frame();
        // Asks for 400 × 300 with the top edge unmoved. From the frame 100 50 1000 700 the top is
        // 750, so the window must end at 100, 110 with 980 × 640.
        window->resizeByUser({before.minX(), before.maxY() - 300, 400, 300});
        EXPECT_EQ(window->frame(),
                  (desk::Rect{before.minX(), before.maxY() - 640, 980, 640})) << c.what;
        // The resize must also have been stored, in a form that parses back to the same frame.
        // After the "wide" case this shows the unreadable text was replaced.
        const auto stored = defaults.stringValue(key);
        ASSERT_TRUE(stored.has_value()) << c.what;
        const auto saved = desk::Window::parseSavedFrame(*stored);
        ASSERT_TRUE(saved.ok()) << c.what << ": " << *stored;
        EXPECT_EQ(saved.value(), window->frame()) << c.what;
    }
}

// A request as it arrives in a notification, and the page, tab and editor state expected
// afterwards. The starting state is the same for all cases: the barLook page, the pet tab and the
// editor open.
struct RequestCase {
    const char* what;
    base::Dict info;
    AppPage page;
    AppEditTab tab;
    bool editorOpen;
};

TEST(AppWindowNavTest, RequestsChangeWhatTheyNameAndNothingElse) {
    const RequestCase cases[] = {
        {"an unknown page with a known tab changes only the tab; the editor stays",
         {{"object", "bogus"}, {"userInfo", base::Dict{{"tab", "decor"}}}}, AppPage::barLook,
         AppEditTab::decor, true},
        {"a page and a tab close the editor and show both",
         {{"object", "edit"}, {"userInfo", base::Dict{{"tab", "decor"}}}}, AppPage::edit,
         AppEditTab::decor, false},
        {"an object that is not a string and no tab change nothing",
         {{"object", 3}}, AppPage::barLook, AppEditTab::pet, true},
        {"a page in another letter case is no page",
         {{"object", "Settings"}}, AppPage::barLook, AppEditTab::pet, true},
        {"the page already shown still closes the editor",
         {{"object", "barLook"}}, AppPage::barLook, AppEditTab::pet, false},
    };
    for (const RequestCase& c : cases) {
        // A new value for each case, so nothing carries over. The start page and tab are what
        // currentPage and currentTab give until a request names others.
        AppWindowNav nav{.start = AppPage::barLook, .startTab = AppEditTab::pet};
        nav.editing = ThemeDraft{.name = "Закат"};
        // The raw dictionary goes through the same reader as a posted request, so wrong types and
        // unknown names are covered along with the change itself. Only a page that is recognised
        // closes the editor; a tab alone leaves it open.
        nav.receive(readAppWindowGo(base::Notification{kAppWindowGo, c.info}));
        EXPECT_EQ(nav.currentPage(), c.page) << c.what;
        EXPECT_EQ(nav.currentTab(), c.tab) << c.what;
        EXPECT_EQ(nav.editing.has_value(), c.editorOpen) << c.what;
    }
}

// openEdit sets both page and tab, while go changes the page alone, so the chosen tab is still
// there on the next visit to the edit page.
TEST(AppWindowNavTest, OpeningTheEditPageAtATabKeepsTheTabAfterGoingBack) {
    AppWindowNav nav;
    nav.openEdit(AppEditTab::pet);
    EXPECT_EQ(nav.currentPage(), AppPage::edit);
    nav.go(AppPage::looks);
    EXPECT_EQ(nav.currentPage(), AppPage::looks);
    EXPECT_EQ(nav.currentTab(), AppEditTab::pet);
}

class AppWindowSectionsTest : public KitSoundTest {
  protected:
    static constexpr const char* kSections[] = {"theme",  "music", "look",
                                                "decor",  "festive", "banner",
                                                "notch",  "petcharacter", "petreactions"};
    // These keys live in the standard defaults. The "opened" mark has to go as well, or the next
    // openSectionsOnce would take the job as done and open nothing.
    void TearDown() override {
        for (const char* s : kSections) defaults().remove(UI2Section::key(s));
        defaults().remove("appWindowSectionsOpened");
        KitSoundTest::TearDown();
    }
    static base::UserDefaults& defaults() { return base::UserDefaults::standard(); }
};

TEST_F(AppWindowSectionsTest, OpensTheNineSectionsOnceAndLeavesTheUsersChoiceAfterwards) {
    AppWindow::openSectionsOnce();
    for (const char* s : kSections)
        EXPECT_EQ(defaults().boolValue(UI2Section::key(s)), true) << s;
    EXPECT_EQ(defaults().boolValue("appWindowSectionsOpened"), true);
    // Stands for the user closing a section after the first run. The second call finds the stored
    // mark and must not open it again.
    defaults().set(UI2Section::key("music"), false);
    AppWindow::openSectionsOnce();
    EXPECT_EQ(defaults().boolValue(UI2Section::key("music")), false);
}

TEST(AppWindowSnapshotTest, OnlyRelativeNamesInsideTheDeveloperDirectoryAreTargets) {
    const std::filesystem::path dev = "/tmp/dev";
    EXPECT_EQ(AppWindow::snapshotTarget(dev, "shots/a.png").value(), dev / "shots/a.png");
    EXPECT_FALSE(AppWindow::snapshotTarget(dev, "../a.png"));
    // This name begins inside the directory but goes one level down and two up, ending at
    // /tmp/a.png, so looking only for a leading ".." would not be enough.
    EXPECT_FALSE(AppWindow::snapshotTarget(dev, "shots/../../a.png"));
    // Joining a path with an absolute one yields the absolute one, so without a refusal the target
    // would be /etc/a.png itself.
    EXPECT_FALSE(AppWindow::snapshotTarget(dev, "/etc/a.png"));
    EXPECT_FALSE(AppWindow::snapshotTarget(dev, ""));
}

}  // namespace
