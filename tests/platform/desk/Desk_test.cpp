// desk on its own: the routing and bookkeeping that lives on the application's side, checked
// against a recording desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/desk/Accessibility.h"
#include "platform/desk/Application.h"
#include "platform/desk/Backend.h"
#include "platform/desk/HotKeys.h"
#include "platform/desk/Menu.h"
#include "platform/desk/MenuBarFont.h"
#include "platform/desk/NullBackend.h"
#include "platform/desk/Popover.h"
#include "platform/desk/PowerSupply.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/text/TextLine.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace desk;

// Remembers what desk told it and answers a few questions as a test sets them.
class RecordingBackend : public NullBackend {
  public:
    // Key code and modifier pairs that registerHotKey below refuses, as if another application
    // held them.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> taken;
    std::vector<std::shared_ptr<Menu>> menus;
    // The timeout of the last attribute request; -1 until there is one.
    double lastTimeout = -1;
    // Windows alive now, not windows ever made: adding counts up and removing counts down.
    int windows = 0;
    int popoversShown = 0;
    int popoversClosed = 0;
    std::vector<Cursor> cursors;

    // Refuses on an exact match of both key code and modifiers; 0 is the success status.
    int registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::uint64_t) override {
        for (auto& t : taken) {
            if (t == std::pair{keyCode, modifiers}) return kHotKeyExistsError;
        }
        return 0;
    }
    void popUpMenu(std::shared_ptr<Menu> menu, Point) override { menus.push_back(std::move(menu)); }
    // Succeeds for any element and attribute, since the tests look at the timeout that arrives
    // here and not at the answer.
    ax::Reply copyAttribute(const ax::Element&, std::string_view, double timeout) override {
        lastTimeout = timeout;
        return {ax::Error::Success, std::string("ok")};
    }
    // Process 42 is the only one that exists for these tests, which is why they address their
    // elements and observers to it.
    bool processExists(std::int32_t pid) const override { return pid == 42; }
    std::int64_t windowAdded(Window& w) override {
        ++windows;
        // Passes on the base class's number, so that windows still get distinct ones.
        return NullBackend::windowAdded(w);
    }
    void windowRemoved(Window&) override { --windows; }
    void popoverShown(Popover&) override { ++popoversShown; }
    void popoverClosed(Popover&) override { ++popoversClosed; }
    void cursorChanged(Cursor c) override { cursors.push_back(c); }
};

class DeskTest : public testing_support::ManualTimeTest {
  protected:
    // The backend goes in before the test body makes any window, menu or popover, so that it hears
    // of them from the start.
    void SetUp() override {
        ManualTimeTest::SetUp();
        backend_ = std::make_shared<RecordingBackend>();
        installBackend(backend_);
    }
    // Undoes SetUp in reverse. The backend and the application object are shared by the whole
    // process, so what is left in them would reach the next test.
    void TearDown() override {
        installBackend(nullptr);
        Application::shared().resetForTesting();
        ManualTimeTest::TearDown();
    }
    std::shared_ptr<RecordingBackend> backend_;
};

Event eventOf(EventType type) {
    Event e;
    e.type = type;
    return e;
}

TEST_F(DeskTest, NullDesktopHasNoScreensAndTrustsNothing) {
    // Replaces the recording backend with the default one, whose answers this test is about.
    installBackend(nullptr);
    EXPECT_TRUE(screens().empty());
    EXPECT_FALSE(mainScreen().has_value());
    EXPECT_FALSE(ax::isProcessTrusted(true));
    // Only presence is compared, because the machine running the test may or may not report a
    // power supply.
    EXPECT_FALSE(copyWindowList().has_value());
    // Power is the machine's own, as the kernel reports it.
    EXPECT_EQ(copyPowerSourcesInfo().has_value(), readPowerSupplies().has_value());
    EXPECT_EQ(ax::copyAttribute(ax::applicationElement(1), ax::kMenuBar).error,
              ax::Error::APIDisabled);
}

TEST_F(DeskTest, MenuActionsSkipSeparatorsDisabledItemsAndBadIndexes) {
    Menu menu;
    // Starts at -1 because the item that should run has tag 0, which could not be told from a
    // starting value of 0.
    int ran = -1;
    MenuItem open{"Open", "", false, 0};
    open.action = [&](const MenuItem& item) { ran = item.tag; };
    MenuItem off{"Off", "", false, 1};
    off.enabled = false;
    off.action = [&](const MenuItem&) { ran = 99; };
    menu.addItem(open);
    menu.addItem(MenuItem::makeSeparator());
    menu.addItem(off);
    // The separator takes up an index: Open is 0, the separator 1 and Off 2, while 7 lies past the
    // end.
    EXPECT_FALSE(menu.performAction(1));
    EXPECT_FALSE(menu.performAction(2));
    EXPECT_FALSE(menu.performAction(7));
    EXPECT_EQ(ran, -1);
    EXPECT_TRUE(menu.performAction(0));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(menu.indexOf("Off"), 2u);
    EXPECT_FALSE(menu.indexOf("Missing").has_value());
}

TEST_F(DeskTest, GlobalMonitorsSeeOnlyTheirEventTypesAndStopWithTheirToken) {
    int clicks = 0, keys = 0;
    // The returned token owns the registration, and resetting it below stops the calls.
    auto mouse =
        addGlobalMonitor(maskFor(EventType::LeftMouseDown), [&](const Event&) { ++clicks; });
    auto key = addGlobalMonitor(maskFor(EventType::KeyDown), [&](const Event&) { ++keys; });
    routing::deliverGlobal(eventOf(EventType::LeftMouseDown));
    routing::deliverGlobal(eventOf(EventType::RightMouseDown));
    routing::deliverGlobal(eventOf(EventType::KeyDown));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(keys, 1);
    mouse.reset();
    routing::deliverGlobal(eventOf(EventType::LeftMouseDown));
    EXPECT_EQ(clicks, 1);
    {
        // Moving hands the registration over, so `key` turns inactive at once and the monitor goes
        // when `moved` leaves the block.
        MonitorToken moved = std::move(key);
        EXPECT_FALSE(key.active());
    }
    routing::deliverGlobal(eventOf(EventType::KeyDown));
    EXPECT_EQ(keys, 1);
}

TEST_F(DeskTest, CurrentEventExistsOnlyWhileAHandlerRuns) {
    EXPECT_FALSE(currentEvent().has_value());
    std::optional<Event> inner, outer;
    // Calls nest: the inner event hides the outer one, which is current again when the inner
    // handler returns, and after both there is none.
    routing::withCurrentEvent(eventOf(EventType::RightMouseUp), [&] {
        routing::withCurrentEvent(eventOf(EventType::LeftMouseUp), [&] { inner = currentEvent(); });
        outer = currentEvent();
    });
    ASSERT_TRUE(inner && outer);
    EXPECT_EQ(inner->type, EventType::LeftMouseUp);
    EXPECT_EQ(outer->type, EventType::RightMouseUp);
    EXPECT_FALSE(currentEvent().has_value());
}

TEST_F(DeskTest, HotKeyTakenByAnotherApplicationNeverFires) {
    backend_->taken.push_back({124, kHotKeyControl | kHotKeyOption | kHotKeyCommand});
    int pressed = 0;
    // 6400 equals the three modifier flags combined above, so this request matches the taken pair.
    auto taken = registerHotKey(124, 6400, [&] { ++pressed; });
    EXPECT_FALSE(taken.registered);
    EXPECT_EQ(taken.status, kHotKeyExistsError);
    auto free = registerHotKey(11, 6400, [&] { ++pressed; });
    ASSERT_TRUE(free.registered);
    routing::pressHotKey(free.reference);
    routing::pressHotKey(12345);  // unknown references are ignored
    // One press reached the free key; the refused registration shares the counter and added
    // nothing.
    EXPECT_EQ(pressed, 1);
}

TEST_F(DeskTest, ElementsInheritTheirApplicationsMessagingTimeout) {
    // Set on the application's element, the timeout also applies to element 7 of the same process
    // until that gets its own 0.25. Process 43 has neither and falls back to 6.
    ax::setMessagingTimeout(ax::applicationElement(42), 0.15);
    ax::copyAttribute(ax::Element{42, 7}, ax::kTitle);
    EXPECT_DOUBLE_EQ(backend_->lastTimeout, 0.15);
    ax::setMessagingTimeout(ax::Element{42, 7}, 0.25);
    ax::copyAttribute(ax::Element{42, 7}, ax::kTitle);
    EXPECT_DOUBLE_EQ(backend_->lastTimeout, 0.25);
    ax::copyAttribute(ax::Element{43, 0}, ax::kTitle);
    EXPECT_DOUBLE_EQ(backend_->lastTimeout, 6.0);  // the system default
}

TEST_F(DeskTest, ObserversHearRegisteredNotificationsOnlyOnceScheduled) {
    EXPECT_EQ(ax::Observer::create(7, nullptr), nullptr);  // no such process
    std::vector<std::string> heard;
    auto observer = ax::Observer::create(
        42, [&](const ax::Element&, const std::string& n) { heard.push_back(n); });
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(observer->addNotification(ax::applicationElement(42), ax::kWindowCreated),
              ax::Error::Success);
    // The element belongs to process 9, while this observer was created for 42.
    EXPECT_EQ(observer->addNotification(ax::applicationElement(9), ax::kWindowCreated),
              ax::Error::IllegalArgument);
    routing::postAccessibility({42, 3000}, ax::kWindowCreated);
    EXPECT_TRUE(heard.empty());  // not on the run loop yet
    observer->addToMainRunLoop();
    // Of these three posts only the first is heard: the second has a name that was not registered
    // and the third comes from another process.
    routing::postAccessibility({42, 3000}, ax::kWindowCreated);
    routing::postAccessibility({42, 3000}, ax::kMainWindowChanged);
    routing::postAccessibility({41, 3000}, ax::kWindowCreated);
    EXPECT_EQ(heard, std::vector<std::string>{ax::kWindowCreated});
    observer.reset();
    routing::postAccessibility({42, 3000}, ax::kWindowCreated);  // a dropped observer is gone
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(DeskTest, TrackingAreasReportEnteringMovingAndLeaving) {
    Window window({100, 100, 200, 50});
    std::vector<EventType> seen;
    // The area covers x from 0 to 50 in the window's own coordinates, not the screen's.
    window.addTrackingArea({{0, 0, 50, 50}, [&](const Event& e) { seen.push_back(e.type); }});
    auto move = [&](double x) {
        Event e = eventOf(EventType::MouseMoved);
        e.locationInWindow = {x, 10};
        window.deliverMouse(e);
    };
    // Moving to 10 enters the area, 20 moves inside it, 80 leaves it and 90 stays outside, so four
    // moves give three events.
    move(10);
    move(20);
    move(80);
    move(90);
    EXPECT_EQ(seen, (std::vector<EventType>{EventType::MouseEntered, EventType::MouseMoved,
                                            EventType::MouseExited}));
}

TEST_F(DeskTest, WindowsRegisterWithTheDesktopForTheirLifetime) {
    {
        Window a({0, 0, 10, 10});
        Panel b({0, 0, 10, 10}, kStyleNonactivatingPanel);
        // The block keeps both windows alive for these checks; its end destroys them, and the
        // count must return to 0.
        EXPECT_EQ(backend_->windows, 2);
        EXPECT_NE(a.windowNumber(), b.windowNumber());
        EXPECT_TRUE(a.canBecomeKeyWindow());
        EXPECT_FALSE(b.canBecomeKeyWindow());  // a non-activating panel never takes focus
        EXPECT_EQ(Window::all(), (std::vector<Window*>{&a, &b})) << "the application's windows";
    }
    EXPECT_EQ(backend_->windows, 0);
    EXPECT_TRUE(Window::all().empty()) << "a window leaves the list when it goes";
}

TEST_F(DeskTest, OcclusionHandlerRunsOnlyOnChanges) {
    Window w({0, 0, 10, 10});
    int calls = 0;
    w.setOcclusionHandler([&] { ++calls; });
    w.setOcclusionVisible(true);
    w.setOcclusionVisible(true);
    w.setOcclusionVisible(false);
    // The window starts out not visible, so the first call is a change, the repeat is not, and
    // hiding it is the second change.
    EXPECT_EQ(calls, 2);
}

TEST_F(DeskTest, ClickOnButtonWithMenuOpensTheMenuInsteadOfTheAction) {
    auto item = StatusBar::system().statusItem(kVariableStatusItemLength);
    int actions = 0;
    item->button()->setAction([&] { ++actions; });
    item->button()->performClick();
    EXPECT_EQ(actions, 1);
    auto menu = std::make_shared<Menu>();
    // While a menu is set a click goes to the backend as a menu to open and the action count
    // stands still; clearing the menu brings the action back.
    item->setMenu(menu);
    item->button()->performClick();
    EXPECT_EQ(actions, 1);
    ASSERT_EQ(backend_->menus.size(), 1u);
    EXPECT_EQ(backend_->menus[0], menu);
    item->setMenu(nullptr);
    item->button()->performClick();
    EXPECT_EQ(actions, 2);
}

TEST_F(DeskTest, ButtonActsOnlyOnTheMouseButtonsItSendsOn) {
    auto item = StatusBar::system().statusItem(kVariableStatusItemLength);
    std::vector<EventType> seen;
    // Reads the current event without a check, which holds because deliverClick makes the click
    // current while the action runs.
    item->button()->setAction([&] { seen.push_back(currentEvent()->type); });
    item->button()->deliverClick(eventOf(EventType::RightMouseUp));
    EXPECT_TRUE(seen.empty());
    // 20 is 4 + 16, one bit for each of the two event types. Before this call a right click does
    // not reach the action.
    item->button()->setSendActionOn(20);  // left and right mouse up
    item->button()->deliverClick(eventOf(EventType::RightMouseUp));
    item->button()->deliverClick(eventOf(EventType::LeftMouseUp));
    EXPECT_EQ(seen, (std::vector<EventType>{EventType::RightMouseUp, EventType::LeftMouseUp}));
}

TEST_F(DeskTest, PopoverClosesOnceAndTellsItsDelegate) {
    Popover popover;
    int closed = 0;
    std::vector<std::string> heard;  // the notification comes before the callback
    popover.setDidCloseHandler([&] {
        ++closed;
        heard.push_back("callback");
    });
    auto token = base::NotificationCenter::shared().addObserver(
        kPopoverDidClose, [&](const base::Notification&) { heard.push_back("posted"); });
    popover.close();  // not shown: nothing to close
    EXPECT_EQ(closed, 0);
    auto item = StatusBar::system().statusItem(kVariableStatusItemLength);
    popover.show({0, 0, 22, 24}, *item->button(), RectEdge::MinY);
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(backend_->popoversShown, 1);
    popover.performClose();
    // The popover is already closed by the line above, so this call must not run the handler or
    // tell the backend again.
    popover.close();
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(backend_->popoversClosed, 1);
    // The order matters to listeners: the notification goes out first and the popover's own
    // callback follows.
    EXPECT_EQ(heard, (std::vector<std::string>{"posted", "callback"}));
}

TEST_F(DeskTest, CursorStackPopsBackToTheArrow) {
    pushCursor(Cursor::ClosedHand);
    EXPECT_EQ(currentCursor(), Cursor::ClosedHand);
    popCursor();
    popCursor();  // an extra pop is harmless
    EXPECT_EQ(currentCursor(), Cursor::Arrow);
    // The extra pop finds nothing to remove but still reports the arrow to the backend, hence two
    // arrows in a row.
    EXPECT_EQ(backend_->cursors,
              (std::vector<Cursor>{Cursor::ClosedHand, Cursor::Arrow, Cursor::Arrow}));
}

class RecordingDelegate : public ApplicationDelegate {
  public:
    int launched = 0, terminated = 0;
    std::vector<std::string> urls;
    void applicationDidFinishLaunching() override { ++launched; }
    void applicationWillTerminate() override { ++terminated; }
    void applicationOpenURLs(const std::vector<std::string>& u) override {
        // Appends, so addresses from several calls would be kept in the order they came.
        urls.insert(urls.end(), u.begin(), u.end());
    }
};

TEST_F(DeskTest, ApplicationLaunchesAndTerminatesOnce) {
    RecordingDelegate delegate;
    auto& app = Application::shared();
    app.setDelegate(&delegate);
    app.setActivationPolicy(ActivationPolicy::Accessory);
    app.finishLaunching();
    // Launching and terminating are each called twice, and the delegate must hear of each once.
    app.finishLaunching();
    app.openURLs({"tessaline://theme/abc"});
    app.terminate();
    app.terminate();
    EXPECT_EQ(delegate.launched, 1);
    EXPECT_EQ(delegate.terminated, 1);
    EXPECT_EQ(delegate.urls, std::vector<std::string>{"tessaline://theme/abc"});
    EXPECT_EQ(app.activationPolicy(), ActivationPolicy::Accessory);
}

TEST_F(DeskTest, RectangleTextFormMatchesThePlatforms) {
    // Whole numbers are written without a decimal point, while fractions such as 1.5 and 4.25 keep
    // their digits.
    EXPECT_EQ(toString(Rect{0, 958, 1512, 24}), "{{0, 958}, {1512, 24}}");
    EXPECT_EQ(toString(Rect{1.5, 2, 3, 4.25}), "{{1.5, 2}, {3, 4.25}}");
}

}  // namespace

namespace {

TEST(MenuBarFontTest, DefaultSizeAndBoldNameAreWiderThanRegular) {
    auto regular = desk::menuBarFont();
    EXPECT_DOUBLE_EQ(regular.size(), desk::kMenuBarFontSize);
    EXPECT_DOUBLE_EQ(desk::menuBarFont(14).size(), 14);
    double plain = text::textWidth("Safari", regular);
    // The size of 0 must still give a font of usable size here, since the bold text is expected to
    // come out wider than the regular one.
    double bold = text::textWidth("Safari", desk::menuBarFont(0, true));
    // A lower limit on the width itself, because comparing the two widths alone would not notice
    // text measured as almost nothing.
    EXPECT_GT(plain, 20);
    EXPECT_GT(bold, plain);
}

}  // namespace
