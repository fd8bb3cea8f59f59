/*
 * Supplies canned desktop answers and per-test housekeeping for the sensing tests. A test fills
 * the fields of the ScriptedDesktop that script() installs, and code under test then reaches them
 * through the desk backend. SetUp and TearDown both reset the menu, zone and simulation state and
 * reload the log and localization, so one test's leftovers don't reach the next. The log helpers
 * read back what the code wrote, and the wallpaper helpers build a setting and store it as a
 * binary property list at the path WallpaperStore itself reports.
 */
#include "tests/main/sensing/SensingFixture.h"

#include <algorithm>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/sensing/AXMenus.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/MenuBarZones.h"
#include "main/sensing/WallpaperStore.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/desk/WindowList.h"

namespace tessaline::testing {

namespace ax = desk::ax;

// Elements form a small tree by id: 0 is the application, 1 its menu bar, and 10 + i the item at
// index i. With two frames the children are 10 and 11, and 12 is unsupported. The checks run in
// order, so an untrusted process gets APIDisabled even for a silent pid, and a silent pid needs no
// entry in menuItems. A listed pid with no frames still has a menu bar, just without children.
ax::Reply ScriptedDesktop::copyAttribute(const ax::Element& element, std::string_view attribute,
                                         double) {
    // Counted before any refusal, so a test can also see requests that failed.
    ++accessibilityRequests;
    if (!trusted) return {ax::Error::APIDisabled, {}};
    if (silent.count(element.pid)) return {ax::Error::CannotComplete, {}};
    auto it = menuItems.find(element.pid);
    if (it == menuItems.end()) return {ax::Error::InvalidUIElement, {}};
    const auto& frames = it->second;
    if (element.id == 0 && attribute == ax::kMenuBar) {
        return {ax::Error::Success, ax::Element{element.pid, 1}};
    }
    if (element.id == 1 && attribute == ax::kChildren) {
        std::vector<ax::Element> children;
        for (std::size_t i = 0; i < frames.size(); ++i) children.push_back({element.pid, 10 + i});
        return {ax::Error::Success, children};
    }
    if (element.id >= 10 && element.id < 10 + frames.size()) {
        const desk::Rect& f = frames[element.id - 10];
        if (attribute == ax::kPosition) return {ax::Error::Success, desk::Point{f.minX(), f.minY()}};
        if (attribute == ax::kSize) return {ax::Error::Success, f.size};
    }
    return {ax::Error::AttributeUnsupported, {}};
}

desk::Screen ScriptedDesktop::screen(desk::Rect frame, double menuBar, double notchLower,
                                     double notchUpper) {
    desk::Screen s{.number = 1,
                   .name = "Test Display",
                   .frame = frame,
                   .visibleFrame = {frame.minX(), frame.minY(), frame.width(),
                                    frame.height() - menuBar}};
    // Notch values are offsets from the screen's left edge. On a screen 1500 wide with a notch
    // from 650 to 850, the left area is 650 wide and the right one starts at 850 and is 650 wide.
    // With the defaults 0 and 0 neither area is set, which means no notch.
    if (notchLower < notchUpper) {
        const double top = frame.maxY() - menuBar;
        s.auxiliaryTopLeftArea = desk::Rect{frame.minX(), top, notchLower, menuBar};
        s.auxiliaryTopRightArea =
            desk::Rect{frame.minX() + notchUpper, top, frame.width() - notchUpper, menuBar};
    }
    return s;
}

// Number and owner are fixed, so two windows made here differ in bounds alone unless the test
// changes the other fields.
desk::WindowInfo ScriptedDesktop::statusWindow(double x, double width, double height,
                                               double top) {
    return {.number = 7,
            .ownerPID = 77,
            .ownerName = "Other",
            .layer = desk::windowLevel(desk::WindowLevelKey::Status),
            .bounds = {x, top, width, height}};
}

void SensingTest::SetUp() {
    DesktopTest::SetUp();
    Log::reloadForTesting();
    L10n::reloadForTesting();
    AXMenus::resetForTesting();
    MenuBarZones::resetForTesting();
    DevSim::resetForTesting();
}

void SensingTest::TearDown() {
    DesktopTest::TearDown();
    scripted_.reset();
    AXMenus::resetForTesting();
    MenuBarZones::resetForTesting();
    DevSim::resetForTesting();
    // The key has to go before the log reloads, or the log would pick up the developer directory
    // again.
    base::Bundle::main().info.erase("QVDebugLogDir");
    Log::reloadForTesting();
    L10n::reloadForTesting();
}

ScriptedDesktop& SensingTest::script() {
    // Each call replaces the earlier scripted desktop, so fields set on the old one no longer
    // count.
    scripted_ = std::make_shared<ScriptedDesktop>();
    desk::installBackend(scripted_);
    return *scripted_;
}

void SensingTest::useDeveloperDirectory() {
    const auto dev = home() / "dev";
    std::filesystem::create_directories(dev);
    base::Bundle::main().info.set("QVDebugLogDir", dev.string());
    Log::reloadForTesting();
}

std::vector<std::string> SensingTest::logLines() const {
    auto url = Log::url();
    return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
}

bool SensingTest::logged(const std::string& line) const {
    return countLogged(line) > 0;
}

// Compares whole messages, so a fragment of a line counts as zero.
int SensingTest::countLogged(const std::string& line) const {
    auto lines = logLines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

base::Dict SensingTest::wallpaperSetting(const std::string& file, double date,
                                         const char* provider) {
    base::Dict choice{{"Provider", provider},
                      {"Files", base::Array{base::Value(base::Dict{{"relative", "file://" + file}})}}};
    return base::Dict{{"Content", base::Dict{{"Choices", base::Array{base::Value(choice)}}}},
                      {"LastSet", base::Date{date}}};
}

// A failed ASSERT leaves this helper alone; the calling test records the failure but runs on.
void SensingTest::writeWallpaperStore(const base::Value& store) {
    const auto bytes = base::plist::toBinary(store);
    const auto index = WallpaperStore::indexURL();
    ASSERT_TRUE(base::files::makeDirectories(index.parent_path()));
    ASSERT_TRUE(base::files::writeAtomically(
        index, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

}  // namespace tessaline::testing
