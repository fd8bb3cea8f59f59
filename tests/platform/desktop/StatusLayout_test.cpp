// How the simulated menu bar lays out status items, as the system does: Control Center fixed
// at the right, the others by saved position (points from the right end; an item without one
// goes left of the rest), an item too long for the bar hiding itself and everything left of
// it; and from macOS 27 the menu-bar client's restrictions, the agent's « chevron and items
// parked below the screen.
#include <algorithm>

#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Accessibility.h"
#include "platform/desk/MenuBarClient.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

using namespace desk;

// Checks the order, visibility and stored positions of icons in the simulated menu bar. A test
// loads or parses a scenario, adds its own items through add(), then reads the bar back with
// names(), which lists slots from the right end to the left. Saved positions travel through the
// user defaults, so they must be there before an item gets its name. The tests for macOS 27 also
// go through the menu-bar client: open the framework, build a configuration, activate an
// assertion, then advance simulated time until the answer arrives.
constexpr const char* kPath =
    "/System/Library/PrivateFrameworks/MenuBarClientCore.framework/MenuBarClientCore";

class StatusLayoutTest : public DesktopTest {
  protected:
    // Items go out of the system bar before the base fixture tears the desktop down, and clearing
    // the vector then drops the test's own references.
    void TearDown() override {
        for (auto& item : items) StatusBar::system().removeStatusItem(item);
        items.clear();
        DesktopTest::TearDown();
    }
    // Adds an item under an autosave name and keeps a reference to it until TearDown. An empty
    // position writes nothing to the defaults, which makes the item one without a saved place.
    std::shared_ptr<StatusItem> add(const std::string& name, double length,
                                    std::optional<double> position) {
        // The position is stored before the item exists, so it is already there when
        // setAutosaveName ties the item to its key.
        if (position) {
            base::UserDefaults::standard().set(preferredPositionKey(name), base::Value(*position));
        }
        auto item = StatusBar::system().statusItem(length);
        item->setAutosaveName(name);
        items.push_back(item);
        return item;
    }
    // Index 0 is the rightmost slot and back() the leftmost; the expected lists below read in that
    // direction.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& slot : desktop_->menuBarLayout(0).statusItems) out.push_back(slot.name);
        return out;
    }
    std::vector<std::shared_ptr<StatusItem>> items;
};

TEST_F(StatusLayoutTest, ItemsStandBySavedPositionWithControlCenterFixedAtTheRight) {
    load("macbook-notch.json");
    add("ours.main", 22, 0);
    add("ours.far", 22, 300);
    add("ours.mid", 22, 110);
    add("late.noplace", 20, std::nullopt);
    // The items were added as 0, 300, 110, none, yet stand as 0, 110, 300, none: position decides,
    // not the order of adding. The scenario's own three icons sort in between 110 and 300.
    EXPECT_EQ(names(), (std::vector<std::string>{"Control Center", "ours.main", "ours.mid",
                                                 "Battery", "Wi-Fi", "Dropbox", "ours.far",
                                                 "late.noplace"}));
    // An item placed without a saved position has its place written, in points from the right.
    const auto stored = base::UserDefaults::standard().doubleValue(
        preferredPositionKey("late.noplace"));
    ASSERT_TRUE(stored);
    const auto layout = desktop_->menuBarLayout(0);
    // The distance runs from the bar's right end to the item's right edge, not its left one.
    // back() is late.noplace, as the list above has shown.
    EXPECT_DOUBLE_EQ(*stored, layout.bar.maxX() - layout.statusItems.back().frame.maxX());
}

TEST_F(StatusLayoutTest, ScenarioPositionsAndFixedItemsOrderForeignIcons) {
    auto scenario = desktop::parseScenario(R"({
        "applications": [
          {"bundle": "a.one", "statusItems": [{"name": "One", "position": 500}]},
          {"bundle": "a.two", "statusItems": [{"name": "Two", "position": 5}]},
          {"bundle": "a.pin", "statusItems": [{"name": "Pinned", "position": 900, "fixed": true}]}
        ]})");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    install(*scenario);
    const auto n = names();
    // ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_GE(n.size(), 3u);
    EXPECT_EQ(n[0], "Control Center");
    // Pinned has the largest position, 900, and still stands right of Two at 5: being fixed
    // outranks the number. Among the unfixed ones 5 comes before 500.
    EXPECT_EQ(n[1], "Pinned");
    EXPECT_EQ(n[2], "Two");
    EXPECT_EQ(n.back(), "One");
}

TEST_F(StatusLayoutTest, AnItemTooLongForTheBarHidesItselfAndEverythingLeftOfIt) {
    load("macbook-notch.json");
    add("ours.main", 22, 0);
    auto wide = add("ours.wide", 9, 2);
    add("ours.beyond", 22, 3);
    // Seven is Control Center, the scenario's Battery, Wi-Fi and Dropbox, and the three items
    // added here.
    EXPECT_EQ(names().size(), 7u);
    wide->setLength(10000);
    // ours.main at 0 lies right of the long item at 2 and stays. ours.beyond at 3 and the
    // scenario's three icons lie left of it and go with it, though they would fit by themselves.
    EXPECT_EQ(names(), (std::vector<std::string>{"Control Center", "ours.main"}));
    EXPECT_FALSE(wide->window()->isVisible());
    // Shortening the item is enough to bring back the whole row; nothing has to be added again.
    wide->setLength(9);
    EXPECT_EQ(names().size(), 7u);
}

TEST_F(StatusLayoutTest, BeforeMacOS27ThereIsNoMenuBarClientNorAgent) {
    load("macbook-notch.json");
    // The path is the same one that opens on 27, so here it is the scenario's system version that
    // yields nullptr.
    EXPECT_EQ(mbclient::openFramework(kPath), nullptr);
    EXPECT_EQ(desktop_->application(desktop::kMenuBarAgentBundle), nullptr);
}

TEST_F(StatusLayoutTest, OnMacOS27ARestrictionHidesOthersBehindTheAgentsChevronUntilInvalidated) {
    auto& d = load("macbook-notch.json");
    // The version is raised before the framework is opened, since openFramework gives nullptr for
    // the older system.
    d.setOSVersion({27, 0, 0});
    add("ours.main", 22, 0);
    EXPECT_EQ(mbclient::openFramework("/elsewhere"), nullptr);
    auto framework = mbclient::openFramework(kPath);
    ASSERT_NE(framework, nullptr);
    auto config = framework->makeConfiguration({0, 1}, {"dev.quorvel.tessaline",
                                                        "com.apple.controlcenter"});
    auto assertion = framework->makeAssertion();
    // The outer optional tells whether the handler has run, the inner one carries its error. An
    // engaged outer with an empty inner is therefore success, and a plain check of answer only
    // asks whether it came.
    std::optional<std::optional<std::string>> answer;
    assertion->activate(config, [&](std::optional<std::string> e) { answer = e; });
    EXPECT_FALSE(answer) << "answered later";
    // The handler does not run inside activate: the run loop and simulated time have to move on
    // first.
    base::RunLoop::main().drain();
    advance(0.25);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);
    // Dropbox has gone and Overflow stands at the left end in its place, while the other icons
    // keep their order.
    EXPECT_EQ(names(), (std::vector<std::string>{"Control Center", "ours.main", "Battery",
                                                 "Wi-Fi", "Overflow"}));
    assertion->invalidate();
    // No time is advanced here: the layout read straight after invalidate already has Dropbox back
    // and no chevron.
    EXPECT_EQ(names(), (std::vector<std::string>{"Control Center", "ours.main", "Battery",
                                                 "Wi-Fi", "Dropbox"}));
}

TEST_F(StatusLayoutTest, OnMacOS27AnItemThatDoesNotFitIsParkedBelowTheScreen) {
    auto& d = load("macbook-notch.json");
    d.setOSVersion({27, 0, 0});
    add("ours.main", 22, 0);
    auto wide = add("ours.wide", 600, 1);
    EXPECT_EQ(wide->window()->frame().minX(), 0);
    // y grows upwards, so a negative y puts the window under the screen's bottom edge.
    EXPECT_EQ(wide->window()->frame().minY(), -30);
    EXPECT_FALSE(wide->window()->isVisible());
    const auto n = names();
    EXPECT_EQ(n.back(), "Overflow") << "the system's chevron stands for what did not fit";
}

TEST_F(StatusLayoutTest, TheServiceAnswersAsTheScenarioSays) {
    auto scenario = desktop::parseScenario(R"({
        "os": {"major": 27},
        "appPath": "/Applications/Utilities/Tessaline.app",
        "menuBarService": {"missing": ["invalidate"], "configNil": false,
                           "answers": [{"delay": 2, "error": "Denied"}, {"silent": true}]}})");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    install(*scenario);
    EXPECT_EQ(mainBundlePath(), std::filesystem::path("/Applications/Utilities/Tessaline.app"));
    auto framework = mbclient::openFramework(kPath);
    ASSERT_NE(framework, nullptr);
    // A method the scenario lists as missing is reported as not responding, while the activation
    // selector still is.
    EXPECT_FALSE(framework->instancesRespond("MBAssessmentModeAssertion", "invalidate"));
    EXPECT_TRUE(framework->instancesRespond("MBAssessmentModeAssertion",
                                            "activateWithConfiguration:completionHandler:"));
    auto config = framework->makeConfiguration({}, {"x"});
    int answers = 0;
    std::optional<std::string> error;
    // The scenario's answers are handed out in order of activation: this call gets the refusal
    // after 2 seconds, the next one the silence. Neither assertion is kept in a variable, and the
    // refusal still reaches its handler.
    framework->makeAssertion()->activate(config, [&](std::optional<std::string> e) {
        ++answers;
        error = e;
    });
    framework->makeAssertion()->activate(config, [&](std::optional<std::string>) { ++answers; });
    // The clock stands at 1.9, just short of the delay of 2; the next step takes it to 2.1.
    advance(1.9);
    EXPECT_EQ(answers, 0);
    advance(0.2);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(error, std::optional<std::string>("Denied"));
    advance(60);
    EXPECT_EQ(answers, 1) << "the silent answer never comes";
    // After one refusal and one silence no restriction is left in force.
    EXPECT_EQ(desktop_->menuBarService()->activeCount(), 0);

    // A negative delay is turned down when the scenario is parsed, before anything is installed.
    EXPECT_FALSE(desktop::parseScenario(R"({"menuBarService": {"answers": [{"delay": -1}]}})").ok());
}

}  // namespace
