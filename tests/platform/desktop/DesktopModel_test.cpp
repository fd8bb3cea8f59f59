// The simulated Mac as the application sees it through desk: screens and notch, the menu bar
// in the accessibility tree, status items and banners in the window list, clicks, hot keys and
// the scripted timeline.
#include <functional>

#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Accessibility.h"
#include "platform/desk/HotKeys.h"
#include "platform/desk/Popover.h"
#include "platform/desk/Power.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desk/WindowList.h"
#include "platform/gfx/Image.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

using namespace desk;

// The menu-bar items of an application through accessibility: (x, width) in points.
std::vector<std::pair<double, double>> axMenuItems(std::int32_t pid) {
    std::vector<std::pair<double, double>> out;
    auto app = ax::applicationElement(pid);
    ax::setMessagingTimeout(app, 0.15);
    auto bar = ax::copyAttribute(app, ax::kMenuBar).as<ax::Element>();
    // An application that gives no menu bar yields an empty list, which the callers' size
    // assertions then report.
    if (!bar) return out;
    auto children = ax::copyAttribute(*bar, ax::kChildren).as<std::vector<ax::Element>>();
    for (const auto& child : children.value_or(std::vector<ax::Element>{})) {
        auto pos = ax::copyAttribute(child, ax::kPosition).as<Point>();
        auto size = ax::copyAttribute(child, ax::kSize).as<Size>();
        // A child lacking a position or a size is dropped, so the callers count only items that
        // could be placed.
        if (pos && size) out.emplace_back(pos->x, size->width);
    }
    return out;
}

TEST_F(DesktopTest, NotchScreenHasA37PointBarAndA185PointGap) {
    load("macbook-notch.json");
    auto all = screens();
    ASSERT_EQ(all.size(), 1u);
    const Screen& s = all[0];
    EXPECT_EQ(s.frame, (Rect{0, 0, 1512, 982}));
    EXPECT_DOUBLE_EQ(s.menuBarHeight(), 37);
    ASSERT_TRUE(s.auxiliaryTopLeftArea && s.auxiliaryTopRightArea);
    EXPECT_DOUBLE_EQ(s.auxiliaryTopRightArea->minX() - s.auxiliaryTopLeftArea->maxX(), 185);
    // The notch is centred: half of 1512 is 756, and half of 185 is 92.5, so the left area ends at
    // 663.5 and the right one starts at 848.5.
    EXPECT_DOUBLE_EQ(s.auxiliaryTopLeftArea->maxX(), 1512 / 2.0 - 185 / 2.0);
    EXPECT_DOUBLE_EQ(statusBarThickness(), 37);
    EXPECT_EQ(operatingSystemVersion(), (OperatingSystemVersion{15, 2, 0}));
}

TEST_F(DesktopTest, NotchAreasOfASecondScreenAreInGlobalCoordinates) {
    auto scenario = desktop::parseScenario(R"({"screens": [
        {"frame": [0, 0, 1920, 1080], "menuBar": 24},
        {"frame": [1920, 0, 1512, 982], "menuBar": 37, "notch": 185}]})");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    install(*scenario);
    // This screen starts at x 1920, so its left area ends at 2583.5 in global points. Subtracting
    // the frame's minX brings that back to 663.5, the same as on a notch screen standing alone.
    auto s = screens().at(1);
    ASSERT_TRUE(s.auxiliaryTopLeftArea && s.auxiliaryTopRightArea);
    // The notch as the zones measure it: from the screen's left edge.
    EXPECT_DOUBLE_EQ(s.auxiliaryTopLeftArea->maxX() - s.frame.minX(), 1512 / 2.0 - 92.5);
    EXPECT_DOUBLE_EQ(s.auxiliaryTopRightArea->minX() - s.frame.minX(), 1512 / 2.0 + 92.5);
    // With y growing upwards, the area's upper edge meets the top of the 982 point screen.
    EXPECT_DOUBLE_EQ(s.auxiliaryTopLeftArea->maxY(), 982);
}

TEST_F(DesktopTest, ExternalScreenHasA24PointBarAndNoNotch) {
    load("external-24.json");
    auto s = screens().at(0);
    EXPECT_EQ(s.frame, (Rect{0, 0, 1920, 1080}));
    EXPECT_DOUBLE_EQ(s.menuBarHeight(), 24);
    EXPECT_FALSE(s.auxiliaryTopLeftArea.has_value());
    EXPECT_TRUE(effectiveAppearanceIsDark());
    EXPECT_EQ(copyPowerSourcesInfo()->providingSourceType, kACPower);
    // Mains power is reported with an empty list of sources, so code reading the battery must cope
    // with having no entry at all.
    EXPECT_TRUE(copyPowerSourcesInfo()->sources.empty());
}

TEST_F(DesktopTest, AccessibilityMenusEndWhereTheLayoutDrawsThemAndSkipTheNotch) {
    auto& d = load("macbook-notch.json");
    auto owner = menuBarOwningApplication();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->localizedName, "Safari");
    auto items = axMenuItems(owner->pid);
    // Taken while Safari is in front. The layout describes the current front application, so it
    // must not be reused after the switch to Xcode below.
    auto layout = d.menuBarLayout(0);
    // The Apple menu, the name and seven titles.
    ASSERT_EQ(items.size(), 1 + layout.menus.size());
    ASSERT_EQ(layout.menus.size(), 8u);
    // Accessibility counts the Apple menu as its first item while layout.menus starts at the
    // application's name, hence the shift by one. Both edges are compared, so neither a wrong
    // position nor a wrong width can pass.
    for (std::size_t i = 0; i < layout.menus.size(); ++i) {
        EXPECT_DOUBLE_EQ(items[i + 1].first, layout.menus[i].frame.minX());
        EXPECT_DOUBLE_EQ(items[i + 1].first + items[i + 1].second, layout.menus[i].frame.maxX());
    }
    // Xcode's menus are too long for the left of the notch: they continue right of it.
    d.setFrontApplication("com.apple.dt.Xcode");
    // The owner is asked for again because the earlier one still holds Safari's pid.
    items = axMenuItems(menuBarOwningApplication()->pid);
    ASSERT_EQ(items.size(), 13u);
    double notchLo = 1512 / 2.0 - 92.5, notchHi = 1512 / 2.0 + 92.5;
    bool crossed = false;
    for (auto [x, w] : items) {
        // The comparisons are strict, so an item may end exactly at 663.5 or start exactly at
        // 848.5. Anything reaching between the two fails.
        EXPECT_FALSE(x < notchHi && x + w > notchLo) << "an item under the notch at " << x;
        crossed = crossed || x >= notchHi;
    }
    // Without this check the loop would also pass if the long menus were just cut off before the
    // notch.
    EXPECT_TRUE(crossed);
}

TEST_F(DesktopTest, AccessibilityFailsWithoutTrustOrAnAnsweringApplication) {
    auto scenario = desktop::parseScenario(R"({
        "applications": [{"bundle": "com.example.Stuck", "name": "Stuck", "menus": ["File"],
                          "answersAccessibility": false}],
        "front": "com.example.Stuck"})");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    auto& d = install(*scenario);
    auto stuck = menuBarOwningApplication();
    ASSERT_TRUE(stuck);
    // The application is running and owns the menu bar but does not answer, which is a different
    // error from a pid that belongs to no application.
    EXPECT_EQ(ax::copyAttribute(ax::applicationElement(stuck->pid), ax::kMenuBar).error,
              ax::Error::CannotComplete);
    EXPECT_EQ(ax::copyAttribute(ax::applicationElement(99999), ax::kMenuBar).error,
              ax::Error::InvalidUIElement);
    // Trust is withdrawn only after the other errors were seen. From here the same query on the
    // same pid gives APIDisabled instead of CannotComplete, so missing trust takes precedence over
    // an application that does not answer.
    d.setAccessibilityTrusted(false);
    EXPECT_FALSE(ax::isProcessTrusted());
    EXPECT_FALSE(d.accessibilityPrompted());
    // Asking with true still answers false. What changes is that the desktop notes the prompt,
    // which the plain question before it did not cause.
    EXPECT_FALSE(ax::isProcessTrusted(true));
    EXPECT_TRUE(d.accessibilityPrompted());
    EXPECT_EQ(ax::copyAttribute(ax::applicationElement(stuck->pid), ax::kMenuBar).error,
              ax::Error::APIDisabled);
}

TEST_F(DesktopTest, WindowListReportsOtherStatusItemsAtLayer25WithTheirDrawnBounds) {
    auto& d = load("macbook-notch.json");
    auto list = copyWindowList();
    ASSERT_TRUE(list);
    auto layout = d.menuBarLayout(0);
    int statusWindows = 0;
    for (const auto& slot : layout.statusItems) {
        // Windows are matched by number, which ties each drawn slot to exactly the entry the list
        // reports for it, whatever their order.
        auto it = std::find_if(list->begin(), list->end(),
                               [&](const WindowInfo& w) { return w.number == slot.windowNumber; });
        // Stops the test before the iterator is dereferenced, and names the slot that has no
        // window.
        ASSERT_NE(it, list->end()) << slot.name;
        EXPECT_EQ(it->layer, windowLevel(WindowLevelKey::Status));
        EXPECT_EQ(it->ownerName, slot.ownerName);
        // Window-list space: top-left origin, so the bar's top is y 0.
        EXPECT_EQ(it->bounds, (Rect{slot.frame.minX(), 0, slot.frame.width(), 37}));
        ++statusWindows;
    }
    EXPECT_GE(statusWindows, 4);  // Control Center's three and Dropbox
    // Right to left from the clock, all right of the notch.
    for (std::size_t i = 1; i < layout.statusItems.size(); ++i) {
        // Slot i ends where slot i - 1 begins, so the items touch without gaps or overlaps.
        EXPECT_DOUBLE_EQ(layout.statusItems[i].frame.maxX(),
                         layout.statusItems[i - 1].frame.minX());
    }
    EXPECT_DOUBLE_EQ(layout.statusItems.front().frame.maxX(), layout.clock.minX());
    // The last slot is the leftmost one, so if it starts at or after 848.5, the others do too.
    EXPECT_GE(layout.statusItems.back().frame.minX(), 1512 / 2.0 + 92.5);
}

TEST_F(DesktopTest, ScriptedBannerAppearsUnderNotificationCenterAndLeavesOnTime) {
    load("macbook-notch.json");
    startTimeline();
    auto nc = runningApplications(desktop::kNotificationCenterBundle);
    ASSERT_EQ(nc.size(), 1u);
    // Asks for the window list afresh on each call, since the banner comes and goes as time
    // advances. The level and the minimum size of 40 by 30 decide which windows of Notification
    // Center count as banners.
    auto bannerWindows = [&] {
        std::vector<WindowInfo> out;
        auto list = copyWindowList();
        for (const auto& w : list.value_or(std::vector<WindowInfo>{})) {
            if (w.ownerPID == nc[0].pid && w.layer > 0 && w.bounds.width() >= 40 &&
                w.bounds.height() >= 30) {
                out.push_back(w);
            }
        }
        return out;
    };
    // The steps bracket both ends of the banner's life: absent at 4.9 s, present at 5.1 s, still
    // there at 9.9 s and gone at 10.2 s.
    advance(4.9);
    EXPECT_TRUE(bannerWindows().empty());
    advance(0.2);
    auto shown = bannerWindows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].ownerName, "Notification Center");
    EXPECT_GT(shown[0].bounds.minY(), 37);  // below the menu bar
    // Accessibility finds the banner inside its window.
    auto windows = ax::copyAttribute(ax::applicationElement(nc[0].pid), ax::kWindows)
                       .as<std::vector<ax::Element>>();
    // The pointer-like result is tested before its size, and both before at(0). An empty answer
    // therefore fails here instead of being dereferenced.
    ASSERT_TRUE(windows && windows->size() == 1);
    auto group = ax::copyAttribute(windows->at(0), ax::kChildren).as<std::vector<ax::Element>>();
    ASSERT_TRUE(group && group->size() == 1);
    EXPECT_EQ(ax::copyAttribute(group->at(0), ax::kSubrole).as<std::string>(),
              "AXNotificationCenterBanner");
    EXPECT_EQ(ax::copyAttribute(group->at(0), ax::kTitle).as<std::string>(), "Anna");
    advance(4.8);
    EXPECT_EQ(bannerWindows().size(), 1u);
    advance(0.3);
    EXPECT_TRUE(bannerWindows().empty());
}

// Adds one status item of ours to the notch desktop and keeps a copy of every event its action
// sees, so that tests can check how many clicks arrived and of what kind.
class ClickTest : public DesktopTest {
  protected:
    // The desktop is loaded before the status item is asked for, because the item is to sit in
    // that desktop's menu bar.
    void SetUp() override {
        DesktopTest::SetUp();
        load("macbook-notch.json");
        item_ = StatusBar::system().statusItem(kVariableStatusItemLength);
        item_->setAutosaveName("tessaline.main");
        item_->button()->setImage(gfx::Image::filled(36, 36, gfx::Color::black()), {18, 18}, true);
        item_->button()->setSendActionOn(20);
        // The event is copied at the moment the action runs, since currentEvent describes only
        // what is being handled then.
        item_->button()->setAction([this] { clicks_.push_back(*currentEvent()); });
    }
    void TearDown() override {
        // Released while the backend is still installed, because the base class uninstalls it. The
        // action also refers to this fixture, so the item should not outlive it.
        item_.reset();
        DesktopTest::TearDown();
    }
    std::shared_ptr<StatusItem> item_;
    std::vector<Event> clicks_;
};

TEST_F(ClickTest, ClickOnOurStatusItemCallsItsActionWithTheClick) {
    Window* w = item_->button()->window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    Rect f = w->frame();
    // Together with the height of 37 this puts the window from y 945 to 982, which is the whole
    // height of the menu bar.
    EXPECT_DOUBLE_EQ(f.maxY(), 982);
    EXPECT_DOUBLE_EQ(f.height(), 37);
    desktop_->click({f.midX(), f.midY()});
    desktop_->click({f.midX(), f.midY()}, desktop::MouseButton::Right);
    desktop_->click({f.midX(), f.midY()}, desktop::MouseButton::Left, kControl);
    // Each click has a press and a release but runs the action once, so three clicks leave three
    // events. They are asserted before being indexed.
    ASSERT_EQ(clicks_.size(), 3u);
    EXPECT_EQ(clicks_[0].type, EventType::LeftMouseUp);
    EXPECT_EQ(clicks_[1].type, EventType::RightMouseUp);
    EXPECT_TRUE(clicks_[2].modifiers & kControl);
    // The window list shows it at the status level too, owned by us.
    auto list = copyWindowList();
    // The item's window is looked up by number, as its position in the list depends on what else
    // the desktop shows.
    auto it = std::find_if(list->begin(), list->end(),
                           [&](const WindowInfo& i) { return i.number == w->windowNumber(); });
    ASSERT_NE(it, list->end());
    EXPECT_EQ(it->layer, 25);
    // The system remembered where the item sits.
    EXPECT_TRUE(base::UserDefaults::standard().contains(preferredPositionKey("tessaline.main")));
}

TEST_F(ClickTest, ScriptedClickAtOurItemRunsItsActionOnTime) {
    Rect f = item_->button()->window()->frame();
    const base::Dict click{{"click", base::Array{f.midX(), f.midY()}}};
    // A second timeline on the same desktop. The one from the scenario was never started, so its
    // banner and other changes cannot interfere.
    desktop::Timeline script(*desktop_, {{2.5, click}});
    script.start();
    // The click is due at 2.5 s, so nothing may have arrived at 2.4 s and exactly one event must
    // be there at 2.6 s.
    advance(2.4);
    EXPECT_TRUE(clicks_.empty());
    advance(0.2);
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(clicks_[0].type, EventType::LeftMouseUp);
    EXPECT_EQ(clicks_[0].locationInScreen, (Point{f.midX(), f.midY()}));
}

TEST_F(ClickTest, WindowListRunsFrontToBackAndHidesClosedWindows) {
    Popover popover;
    popover.show(item_->button()->bounds(), *item_->button(), RectEdge::MinY);
    // Covers the menu bar of the 1512 by 982 screen, from y 945 to the top.
    Panel overlay({0, 982 - 37, 1512, 37}, kStyleNonactivatingPanel);
    overlay.setLevel(23);
    overlay.setTitle("Quorvel Overlay");
    overlay.orderFrontRegardless();
    auto list = copyWindowList();
    ASSERT_TRUE(list && !list->empty());
    // The overlay was ordered front last, yet the popover leads the list: the level decides first,
    // and ordering front does not lift a window past a higher level.
    EXPECT_EQ(list->front().number, popover.contentWindow()->windowNumber());
    // Layers may be equal from one entry to the next but must not rise towards the back.
    for (std::size_t i = 1; i < list->size(); ++i) {
        EXPECT_GE((*list)[i - 1].layer, (*list)[i].layer);
    }
    // The returned iterator points into the list passed in, so that list has to stay alive and be
    // the one whose end is compared.
    auto find = [&](const std::vector<WindowInfo>& l, std::int64_t n) {
        return std::find_if(l.begin(), l.end(), [&](const WindowInfo& w) { return w.number == n; });
    };
    auto it = find(*list, overlay.windowNumber());
    ASSERT_NE(it, list->end());
    EXPECT_EQ(it->name, "Quorvel Overlay");
    EXPECT_EQ(it->ownerPID, desk::Application::shared().processIdentifier());
    popover.close();
    overlay.orderOut();
    auto after = copyWindowList();
    EXPECT_EQ(find(*after, overlay.windowNumber()), after->end());
    // With false the list also holds windows that are not on screen. The overlay was ordered out
    // but still exists, so it is found there and marked as hidden.
    auto all = copyWindowList(false);
    auto hidden = find(*all, overlay.windowNumber());
    ASSERT_NE(hidden, all->end());
    EXPECT_FALSE(hidden->onScreen);
}

TEST_F(ClickTest, ClickThroughOverlayReachesTheMenuBeneath) {
    auto& d = *desktop_;
    // A stage-like panel above the menu bar, covering it and a strip below.
    Panel overlay({0, 982 - 37 - 32, 1512, 37 + 32}, kStyleNonactivatingPanel);
    // Above the status items' level of 25, so this panel would be the first to receive the click
    // if it took mouse events.
    overlay.setLevel(26);
    overlay.setIgnoresMouseEvents(true);
    int overlayEvents = 0;
    overlay.setMouseHandler([&](const Event&) { ++overlayEvents; });
    overlay.orderFrontRegardless();
    std::vector<Point> monitored;
    // The monitor hears of presses that go to other applications. It is therefore expected to hear
    // the first click, which falls through to the menu bar, and not the second, which our own
    // panel takes.
    auto monitor = addGlobalMonitor(maskFor(EventType::LeftMouseDown), [&](const Event& e) {
        monitored.push_back(e.locationInScreen);
    });
    Rect file = d.menuBarLayout(0).menus.at(1).frame;  // "File"
    // The middle of the menu is used for both clicks, so only the overlay's setting differs
    // between them.
    Point at{file.midX(), file.midY()};
    d.click(at);
    ASSERT_EQ(d.foreignClicks().size(), 1u);
    EXPECT_EQ(d.foreignClicks()[0].target, "menu bar");
    // The click is credited to the application that owns the menu bar, not to us, although our
    // panel lies over the point.
    EXPECT_EQ(d.foreignClicks()[0].pid, menuBarOwningApplication()->pid);
    EXPECT_EQ(overlayEvents, 0);
    EXPECT_EQ(monitored, std::vector<Point>{at});
    // The same window taking clicks keeps them.
    overlay.setIgnoresMouseEvents(false);
    d.click(at);
    // Still one, the entry left by the first click. The second click never got as far as the menu
    // bar.
    EXPECT_EQ(d.foreignClicks().size(), 1u);
    EXPECT_EQ(overlayEvents, 2);  // down and up
    EXPECT_EQ(monitored.size(), 1u);
}

TEST_F(ClickTest, AttachedMenuPopsUpAndItsChoiceRunsTheItem) {
    auto menu = std::make_shared<Menu>();
    bool quit = false;
    MenuItem item{"Quit", "q", false, 5};
    item.action = [&](const MenuItem&) { quit = true; };
    menu->addItem(item);
    item_->setMenu(menu);
    // With a menu attached the click opens it instead of running the button's action, which is why
    // clicks_ is still empty at the end. The call returns with the menu open, so the test can go
    // on and choose from it.
    item_->button()->performClick();
    ASSERT_EQ(desktop_->openMenu(), menu);
    // While a menu is open the main run loop is in tracking mode, and it has to be back in the
    // default mode once the choice is made.
    EXPECT_EQ(base::RunLoop::main().mode(), base::RunLoop::Mode::Tracking);
    item_->setMenu(nullptr);  // detaching does not close what is open
    // Row 0 is Quit, the only item. Its frame has to be read while the menu is still open.
    Rect row = desktop_->openMenuItemFrames().at(0);
    desktop_->click({row.midX(), row.midY()});
    EXPECT_TRUE(quit);
    EXPECT_EQ(desktop_->openMenu(), nullptr);
    EXPECT_EQ(base::RunLoop::main().mode(), base::RunLoop::Mode::Default);
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(ClickTest, TransientPopoverClosesOnAClickOutside) {
    Popover popover;
    // Set before showing, since this behaviour is what makes the outside click close the popover.
    // The click inside comes first to show that not every click does.
    popover.setBehavior(PopoverBehavior::Transient);
    popover.setContentSize({300, 200});
    int closed = 0;
    popover.setDidCloseHandler([&] { ++closed; });
    popover.show(item_->button()->bounds(), *item_->button(), RectEdge::MinY);
    Rect f = popover.contentWindow()->frame();
    EXPECT_LE(f.maxY(), 982 - 37);  // under the item
    desktop_->click({f.midX(), f.midY()});
    EXPECT_TRUE(popover.isShown());
    // A point near the lower left corner, far from both the popover and the status item it hangs
    // from.
    desktop_->click({100, 100});
    EXPECT_FALSE(popover.isShown());
    // The handler must have run once, neither skipped nor repeated.
    EXPECT_EQ(closed, 1);
}

TEST_F(DesktopTest, HotKeysFireOrAnswerTaken) {
    auto scenario = desktop::parseScenario(R"({"takenHotKeys": [[124, 6400]]})");
    ASSERT_TRUE(scenario.ok());
    auto& d = install(*scenario);
    int presses = 0;
    // The scenario declares this very combination as taken, so registering it must fail with a
    // status and its callback must never count a press.
    auto right = registerHotKey(124, 6400, [&] { ++presses; });
    auto b = registerHotKey(11, 6400, [&] { ++presses; });
    EXPECT_FALSE(right.registered);
    EXPECT_EQ(right.status, kHotKeyExistsError);
    EXPECT_TRUE(b.registered);
    int keys = 0;
    // Counts the key presses that are not swallowed by a hot key of ours.
    auto monitor = addGlobalMonitor(maskFor(EventType::KeyDown), [&](const Event&) { ++keys; });
    d.keyDown(11, kControl | kOption | kCommand);
    d.keyDown(124, kControl | kOption | kCommand);
    d.keyDown(11, kControl | kCommand);  // without Option: an ordinary key
    // Three keys are pressed. Key 11 with all three modifiers fires the hot key and is not passed
    // on. The taken key 124, and key 11 without Option, reach the monitor instead, which gives one
    // press and two keys.
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(keys, 2);
}

TEST_F(DesktopTest, TimelineChangesReachTheirCallbacksAtTheScriptedTimes) {
    auto scenario = desktop::parseScenario(R"({
        "timeline": [
            {"at": 3, "options": {"reduceMotion": true}},
            {"at": 4, "lowPower": true},
            {"at": 8, "power": {"onBattery": true, "charging": false}},
            {"at": 20, "idle": true}
        ]})");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    install(*scenario);
    // Read just before the timeline starts. The clock moves only when the test advances it, so the
    // times heard can be compared exactly with the scripted 3 and 4.
    double start = base::mediaTime();
    std::vector<std::pair<std::string, double>> heard;
    // The two changes are observed on different centres: display options on the workspace's, the
    // power state on the shared one. Each callback also checks that the new state can already be
    // read when the notice arrives.
    auto options = workspaceCenter().addObserver(
        kAccessibilityDisplayOptionsDidChange, [&](const base::Notification& n) {
            heard.emplace_back(n.name, base::mediaTime() - start);
            EXPECT_TRUE(accessibilityDisplayShouldReduceMotion());
        });
    auto power = base::NotificationCenter::shared().addObserver(
        kPowerStateDidChange, [&](const base::Notification& n) {
            heard.emplace_back(n.name, base::mediaTime() - start);
            EXPECT_TRUE(lowPowerModeEnabled());
        });
    startTimeline();
    // Stops just short of the change at 8 s, so the power source can be seen before and after it.
    advance(7.9);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, kAccessibilityDisplayOptionsDidChange);
    EXPECT_DOUBLE_EQ(heard[0].second, 3);
    EXPECT_EQ(heard[1].first, kPowerStateDidChange);
    EXPECT_DOUBLE_EQ(heard[1].second, 4);
    EXPECT_EQ(copyPowerSourcesInfo()->providingSourceType, kACPower);
    // Now at 8.1 s. The change turns the source to the battery and sets charging to false in its
    // first entry.
    advance(0.2);
    EXPECT_EQ(copyPowerSourcesInfo()->providingSourceType, kBatteryPower);
    EXPECT_EQ(copyPowerSourcesInfo()->sources.at(0).find("Is Charging")->asBool(), false);
    advance(11.8);  // t = 19.9: the user is still at the keyboard
    EXPECT_DOUBLE_EQ(secondsSinceLastInput(), 0);
    advance(5.1);  // t = 25
    // Idle began at 20 s and it is now 25 s, so five seconds have passed without input, both
    // overall and for keys.
    EXPECT_NEAR(secondsSinceLastInput(), 5, 1e-9);
    EXPECT_NEAR(secondsSinceLastInput(InputKind::KeyDown), 5, 1e-9);
    // A single key press ends the idle time that the script began.
    desktop_->keyDown(0);
    EXPECT_DOUBLE_EQ(secondsSinceLastInput(InputKind::KeyDown), 0);
}

// Busy share of the processors between two readings.
double busyShare(const desk::CPUTicks& a, const desk::CPUTicks& b) {
    // The counters only grow, so the load is the share of busy ticks in what was added between the
    // readings. With 3200 ticks added, of which 320 are busy, the result is 0.1.
    const double busy = static_cast<double>((b.user + b.system + b.nice) - (a.user + a.system + a.nice));
    const double total = busy + static_cast<double>(b.idle - a.idle);
    // Two equal readings would divide zero by zero, so time has to pass between them.
    return busy / total;
}

TEST_F(DesktopTest, ProcessorCountersGrowAtTheLoadTheTimelineSets) {
    auto scenario = desktop::parseScenario(R"({"timeline": [{"at": 4, "cpu": 0.9}]})");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    install(*scenario);
    startTimeline();
    const auto start = hostCPUTicks();
    ASSERT_TRUE(start.has_value());
    // Ends exactly at the scripted change, so this stretch runs wholly at the initial load and the
    // next one wholly at 0.9.
    advance(4);
    const auto quiet = hostCPUTicks();
    EXPECT_NEAR(busyShare(*start, *quiet), 0.1, 1e-3) << "the machine idles at first";
    // Nice ticks are left out of this sum, so the exact total also relies on them not growing in
    // the simulation.
    EXPECT_EQ((quiet->user + quiet->system + quiet->idle) - (start->user + start->system + start->idle),
              3200u) << "8 processors, 100 ticks a second, 4 s";
    advance(4);
    EXPECT_NEAR(busyShare(*quiet, *hostCPUTicks()), 0.9, 1e-3);

    // From here the counters are set by hand, which replaces what the simulated load had built up.
    desktop_->setCPUTicks(std::nullopt);
    EXPECT_FALSE(hostCPUTicks().has_value()) << "a failing query";
    desktop_->setCPUTicks(desk::CPUTicks{.user = 5, .system = 5, .idle = 10, .nice = 0});
    EXPECT_EQ(hostCPUTicks(), (desk::CPUTicks{.user = 5, .system = 5, .idle = 10, .nice = 0}))
        << "counters that went back, as after a wrap";

    // A share above 1 is refused with an error that starts from the key, as in the scenario
    // parser.
    auto bad = desktop::applyChange(*desktop_, base::Dict{{"cpu", 1.5}});
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("cpu: expected a busy share from 0 to 1"), std::string::npos)
        << bad.error();
}

TEST_F(DesktopTest, ScenarioErrorsNameTheKey) {
    // The message is searched for within the error, so the parser may add text around it. The path
    // to the key, with its index in a list, is part of what is checked.
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"[1, 2]", "scenario: expected an object"},
        {"{", "scenario: not valid JSON"},
        {R"({"screens": [{"size": [10]}]})", "screens[0].size: expected a list of 2 numbers"},
        {R"({"screens": [{"size": [0, 600]}]})", "screens[0]: has no size"},
        {R"({"screens": [{"size": [800, 600], "menuBar": "tall"}]})",
         "screens[0].menuBar: expected a number"},
        {R"({"applications": [{"name": "NoBundle"}]})",
         "applications[0].bundle: missing (expected a text)"},
        {R"({"power": {"onBattery": 1}})", "power.onBattery: expected true or false"},
        {R"({"timeline": [{"banner": {}}]})", "timeline[0].at: missing (expected a number)"},
        {R"({"screens": [{"size": [800, 600], "wallpaper": {"top": "blue"}}]})",
         "screens[0].wallpaper.top: expected a colour \"#rrggbb\""},
        {R"({"applications": [{"bundle": "a.b", "bundleNames": ["x"]}]})",
         "applications[0].bundleNames: expected an object of texts"},
        {R"({"applications": [{"bundle": "a.b", "bundleNames": {"de": 1}}]})",
         "applications[0].bundleNames.de: expected a text"},
        {R"({"applications": [{"bundle": "a.b", "localizations": "de"}]})",
         "applications[0].localizations: expected a list of texts"},
    };
    for (const auto& c : cases) {
        auto s = desktop::parseScenario(c.json);
        // Asserted so that error() is not read from a result that succeeded. The offending text is
        // printed, as the cases carry no names.
        ASSERT_FALSE(s.ok()) << c.json;
        EXPECT_NE(s.error().find(c.message), std::string::npos) << s.error();
    }
}

TEST_F(DesktopTest, EveryShippedScenarioLoads) {
    // Failures are expected, not asserted, so one broken file does not hide another.
    for (const char* name : {"macbook-notch.json", "external-24.json", "two-screens.json"}) {
        auto s = desktop::loadScenario(testing_support::sourceDir() / "desktops" / name);
        EXPECT_TRUE(s.ok()) << name << ": " << s.error();
    }
}

TEST_F(DesktopTest, GlobalDefaultsAndWallpaperStoreComeFromTheScenario) {
    load("macbook-notch.json");
    auto& defaults = base::UserDefaults::standard();
    // Compared as a typed value, so a 0 or a text in its place would not be accepted as the
    // boolean false on trust of its meaning.
    EXPECT_EQ(defaults.globalObject("_HIHideMenuBar"), base::Value(false));
    auto languages = defaults.arrayValue("AppleLanguages");
    ASSERT_TRUE(languages);
    EXPECT_EQ(languages->at(0), base::Value("en-GB"));
    auto store =
        homeDirectory() / "Library/Application Support/com.apple.wallpaper/Store/Index.plist";
    EXPECT_TRUE(std::filesystem::exists(store));
    // The address may be missing, so it is asserted first. The file it names must then really
    // exist, since the application reads the picture from disk.
    auto picture = desktopImageURL(screens().at(0));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(std::filesystem::exists(*picture));
}

// Our status item sits in the main screen's menu bar: its button is restyled whenever that
// bar's text turns light or dark (system appearance, the main screen's picture), and only then.
TEST_F(DesktopTest, StatusButtonsAreRestyledWithTheMainMenuBarsText) {
    auto& d = load("two-screens.json");
    auto item = StatusBar::system().statusItem(kVariableStatusItemLength);
    int restyled = 0;
    // Installed after the item was made, so the count starts at zero and whatever styling creation
    // involved is not included.
    item->button()->setAppearanceHandler([&] { ++restyled; });
    const desktop::WallpaperSpec light{.name = "Snow", .style = "gradient",
                                       .top = Color::hex(0xf2f4f8), .bottom = Color::hex(0xc8d0dc)};
    const desktop::WallpaperSpec dark{.name = "Night", .style = "gradient",
                                      .top = Color::hex(0x101428), .bottom = Color::hex(0x302040)};
    // The restyles field is a running total. Two steps in a row with the same number mean that the
    // second one must not restyle the button.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* appearance;
        int restyles;
    };
    // The steps build on each other and cannot be reordered: the dark picture put on the second
    // screen is what turns the text light once that screen leads. Note that setWallpaper takes an
    // index from 0 while removeScreen takes a screen number from 1.
    const Step steps[] = {
        {"as launched: the built-in screen's blue sky", [] {}, kAppearanceVibrantDark, 0},
        {"a light picture on the main screen", [&] { d.setWallpaper(0, light); },
         kAppearanceVibrantLight, 1},
        {"a dark picture on the second screen only", [&] { d.setWallpaper(1, dark); },
         kAppearanceVibrantLight, 1},
        {"the system turns dark", [&] { d.setDarkAppearance(true); }, kAppearanceVibrantDark, 2},
        {"light again", [&] { d.setDarkAppearance(false); }, kAppearanceVibrantLight, 3},
        {"the main screen goes, the dark second one leads", [&] { d.removeScreen(1); },
         kAppearanceVibrantDark, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(item->button()->effectiveAppearance(), step.appearance);
        // Making one side a std::string compares the texts. Two plain character pointers would be
        // compared by address. Index 0 is the leading screen, which after the last step is the
        // former second one.
        EXPECT_EQ(d.menuBarTextLight(0), step.appearance == std::string(kAppearanceVibrantDark));
        EXPECT_EQ(restyled, step.restyles);
    }
}

TEST_F(DesktopTest, ScreenChangesAndOcclusionFollowTheDesktop) {
    auto& d = load("two-screens.json");
    int changes = 0;
    auto token = base::NotificationCenter::shared().addObserver(
        kScreenParametersDidChange, [&](const base::Notification&) { ++changes; });
    // Lies over the menu bar of the second screen, which starts at x 1512, so only that screen can
    // show it.
    Panel second({1512, 1080 - 24, 1920, 24}, kStyleNonactivatingPanel);
    int occlusion = 0;
    // Set before the panel is ordered front, so becoming visible for the first time is counted
    // too.
    second.setOcclusionHandler([&] { ++occlusion; });
    second.orderFrontRegardless();
    EXPECT_TRUE(second.occlusionVisible());
    d.setDisplayAsleep(2, true);
    EXPECT_FALSE(second.occlusionVisible());
    d.setDisplayAsleep(2, false);
    d.removeScreen(2);
    // Putting the display to sleep and waking it did not count as a change of the screens. Only
    // the removal did.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(screens().size(), 1u);
    EXPECT_FALSE(second.occlusionVisible());  // no screen shows it now
    // The four changes are the panel being shown, its display falling asleep, the display waking,
    // and the screen being removed.
    EXPECT_EQ(occlusion, 4);
}

TEST_F(DesktopTest, ATimelineResizesAScreenKeepingItsNumberNameAndPicture) {
    auto& d = load("two-screens.json");
    int changes = 0;
    auto token = base::NotificationCenter::shared().addObserver(
        kScreenParametersDidChange, [&](const base::Notification&) { ++changes; });
    // A copy, not a reference, because the resize alters the desktop's own entry and the old
    // number, name and picture are needed for comparison.
    const auto before = d.screenSpecs()[1];
    ASSERT_TRUE(desktop::applyChange(
                    d, base::Dict{{"resizeScreen", base::Dict{{"number", 2},
                                                               {"frame", base::Array{1512, 0, 2560, 1440}},
                                                               {"scale", 2}}}})
                    .ok());
    EXPECT_EQ(changes, 1);
    // Looked up again after the change, so that the entry read is the one the desktop holds now.
    const auto& after = d.screenSpecs()[1];
    EXPECT_EQ(after.frame, (desk::Rect{1512, 0, 2560, 1440}));
    EXPECT_EQ(after.scale, 2);
    EXPECT_EQ(after.number, before.number);
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.wallpaper, before.wallpaper);

    // Each case breaks one rule: a number that no screen has, a frame without width, and a frame
    // left out.
    struct Case {
        base::Value resize;
        const char* error;
    };
    const Case refused[] = {
        {base::Dict{{"number", 9}, {"frame", base::Array{0, 0, 800, 600}}},
         "resizeScreen.number: names no screen"},
        {base::Dict{{"number", 2}, {"frame", base::Array{0, 0, 0, 600}}},
         "resizeScreen.frame: has no size"},
        {base::Dict{{"number", 2}}, "resizeScreen.frame: missing"},
    };
    for (const Case& c : refused) {
        auto status = desktop::applyChange(d, base::Dict{{"resizeScreen", c.resize}});
        ASSERT_FALSE(status.ok()) << c.error;
        EXPECT_NE(status.error().find(c.error), std::string::npos) << status.error();
    }
    // The count still stands at the one good resize, so a refusal is decided before any notice is
    // posted.
    EXPECT_EQ(changes, 1) << "a refused resize changes nothing";
}

}  // namespace

namespace {

// Records what the application is asked to open and how often it is reopened. Links from several
// calls are gathered in one list in the order they arrive.
class LaunchDelegate : public desk::ApplicationDelegate {
  public:
    std::vector<std::string> opened;
    int reopened = 0;
    void applicationOpenURLs(const std::vector<std::string>& urls) override {
        opened.insert(opened.end(), urls.begin(), urls.end());
    }
    bool applicationShouldHandleReopen(bool) override {
        ++reopened;
        return false;
    }
};

TEST_F(DesktopTest, TimelineOpensLinksWithTheApplicationAndReopensIt) {
    auto scenario = desktop::parseScenario(R"({"timeline": [
        {"at": 1, "open": ["tessaline://theme/eyJ2IjoxfQ", "/tmp/Look.tessaline"]},
        {"at": 2, "reopen": true}]})");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    install(*scenario);
    // A local whose address is handed over, so it has to live for as long as the timeline is
    // advanced below.
    LaunchDelegate delegate;
    desk::Application::shared().setDelegate(&delegate);
    startTimeline();
    // Between the two entries, at 1.5 s: the links have been opened and the reopening is still to
    // come.
    advance(1.5);
    EXPECT_EQ(delegate.opened,
              (std::vector<std::string>{"tessaline://theme/eyJ2IjoxfQ", "/tmp/Look.tessaline"}));
    EXPECT_EQ(delegate.reopened, 0);
    advance(1);
    EXPECT_EQ(delegate.reopened, 1);
    // Counts timeline entries, not links: the first entry opens two addresses but is applied once.
    EXPECT_EQ(timeline_->applied(), 2);
}

TEST_F(DesktopTest, HiddenMenuBarLeavesScreensWithoutAMenuBarHeight) {
    auto scenario = desktop::parseScenario(R"({
        "screens": [{"size": [1440, 900], "menuBar": 24}],
        "globalDefaults": {"_HIHideMenuBar": true}})");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    // The screen asks for a 24 point bar and the global default hides it. The default wins, so the
    // height is 0 and the layout's bar is empty.
    auto& d = install(*scenario);
    EXPECT_DOUBLE_EQ(desk::screens().at(0).menuBarHeight(), 0);
    EXPECT_TRUE(d.menuBarLayout(0).bar.isEmpty());
    EXPECT_EQ(base::UserDefaults::standard().boolValue("_HIHideMenuBar"), true);
}

}  // namespace
