/*
 * Sets up and clears away the surroundings in which the menu bar tests run. SetUp prepares
 * resources, caches and a counter for icon changes; a test then installs a desktop with loadAt
 * and, where needed, adds the main item and a hider. drain runs the work waiting on the main run
 * loop, after which the log and the bar's layout can be read back through the query methods.
 * TearDown releases the objects in dependency order and clears the shared state again.
 */
#include "tests/main/menubar/MenubarFixture.h"

#include <algorithm>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/menubar/MB27Bridge.h"
#include "main/menubar/MenuBar27Geometry.h"
#include "main/sensing/MenuBarZones.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/gfx/BitmapContext.h"

namespace tessaline::testing {

namespace {

// These objects live as long as the process, so values left by one test would reach the next. It
// runs both in SetUp and in TearDown, which also covers tests of other fixtures before and after.
void resetProcessState() {
    Log::reloadForTesting();
    L10n::reloadForTesting();
    MB27Bridge::resetForTesting();
    MenuBar27Geometry::resetForTesting();
    StatusIcon27::shared().resetForTesting();
}

}  // namespace

void MenubarTest::SetUp() {
    DesktopTest::SetUp();
    // Set before the reset below, because that reloads the localized texts.
    base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
    resetProcessState();
    // The callback captures this fixture, so the registration is held in changes_ and dropped in
    // TearDown before the fixture goes away.
    changes_ = base::NotificationCenter::shared().addObserver(
        kIconsChanged, [this](const base::Notification&) { ++iconsChanged; });
}

void MenubarTest::TearDown() {
    // The hider was given a raw pointer to the manager, so it has to go first.
    hider.reset();
    manager.reset();
    // The item is optional, since only addMainItem creates it. It is taken off the system bar
    // before this fixture gives up its reference.
    if (main) desk::StatusBar::system().removeStatusItem(main);
    main.reset();
    changes_.reset();
    DesktopTest::TearDown();
    resetProcessState();
}

desktop::Desktop& MenubarTest::loadAt(int major,
                                      const std::function<void(desktop::Scenario&)>& prepare) {
    auto scenario =
        desktop::loadScenario(testing_support::sourceDir() / "desktops" / "many-icons.json");
    // An assertion that returns early cannot be used in a function returning a reference. A
    // scenario that fails to load is recorded as a failure, and the test goes on with an empty
    // one.
    EXPECT_TRUE(scenario.ok()) << scenario.error();
    scenario_ = scenario.valueOr({});
    scenario_.os = {major, 0, 0};
    // Runs after the system version is set and before the install, so a test can change anything
    // in the scenario, the version included.
    if (prepare) prepare(scenario_);
    MenuBarZones::resetForTesting();  // the macOS 27 answer is the new desktop's
    return install(scenario_);
}

desk::StatusItem& MenubarTest::addMainItem() {
    // A position stored earlier is kept, so a test can choose its own by writing this key first.
    // The default is in place before the item takes the autosave name that the key ends with.
    if (!base::UserDefaults::standard().contains("NSStatusItem Preferred Position tessaline.main")) {
        base::UserDefaults::standard().set("NSStatusItem Preferred Position tessaline.main",
                                           base::Value(0.0));
    }
    main = desk::StatusBar::system().statusItem(desk::kVariableStatusItemLength);
    main->setAutosaveName("tessaline.main");
    auto mark = gfx::BitmapContext::make({18, 18}, 2);
    mark->setFillColor(gfx::Color::black());
    mark->fillEllipse({3, 3, 12, 12});
    main->button()->setImage(mark->makeImage(), {18, 18}, true);
    return *main;
}

IconHider& MenubarTest::makeHider() {
    manager = std::make_unique<MenuBar27>();
    hider = std::make_unique<IconHider>(manager.get());
    return *hider;
}

void MenubarTest::drain() {
    base::RunLoop::main().drain();
}

std::vector<std::string> MenubarTest::logged(const std::string& prefix) const {
    std::vector<std::string> out;
    const auto url = Log::url();
    if (!url) return out;
    for (const auto& line : testing_support::logMessages(*url)) {
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // the prefix without scanning the whole line.
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

int MenubarTest::countLogged(const std::string& line) const {
    // logged() also returns longer lines that merely begin with this text; the count then takes
    // only those equal to it.
    const auto lines = logged(line);
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::vector<std::string> MenubarTest::shownItems() const {
    std::vector<std::string> names;
    for (const auto& slot : desktop_->menuBarLayout(0).statusItems) names.push_back(slot.name);
    return names;
}

}  // namespace tessaline::testing
