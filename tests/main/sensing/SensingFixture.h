// The fixture of the sensing tests: manual time, inline queues, a fresh run log, and either the
// simulated desktop (from a scenario) or a small scripted desktop whose every answer a test
// sets (screens, window list, accessibility frames, owner, power).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/desk/NullBackend.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace tessaline::testing {

// A desktop that answers from fields a test fills. Accessibility: every process listed in
// `menuItems` has a menu bar whose children have those frames (window-list space).
class ScriptedDesktop : public desk::NullBackend {
  public:
    std::vector<desk::Screen> screenList;
    std::optional<std::vector<desk::WindowInfo>> windows = std::vector<desk::WindowInfo>{};
    bool trusted = true;
    std::optional<desk::RunningApplication> owner;
    std::map<std::int32_t, std::vector<desk::Rect>> menuItems;
    std::set<std::int32_t> silent;  // processes that never answer in time
    desk::OperatingSystemVersion os{14, 5, 0};
    std::optional<desk::PowerSourcesInfo> power;
    bool lowPower = false;
    bool reduceMotionOption = false;
    int accessibilityRequests = 0;

    std::vector<desk::Screen> screens() const override { return screenList; }
    std::optional<std::vector<desk::WindowInfo>> windowList(bool) const override { return windows; }
    bool accessibilityTrusted(bool) override { return trusted; }
    std::optional<desk::RunningApplication> menuBarOwningApplication() const override {
        return owner;
    }
    bool processExists(std::int32_t pid) const override { return menuItems.count(pid) > 0; }
    desk::ax::Reply copyAttribute(const desk::ax::Element& element, std::string_view attribute,
                                  double timeout) override;
    desk::OperatingSystemVersion osVersion() const override { return os; }
    std::optional<desk::PowerSourcesInfo> powerSources() const override { return power; }
    bool lowPowerMode() const override { return lowPower; }
    bool reduceMotion() const override { return reduceMotionOption; }

    // A screen with the menu bar at its top and, with notchLower < notchUpper, a camera notch
    // between those x values (points from the screen's left edge).
    static desk::Screen screen(desk::Rect frame, double menuBar, double notchLower = 0,
                               double notchUpper = 0);
    // A status-item window at x (points from the first screen's left edge) on a screen whose
    // top is at window-list y `top`.
    static desk::WindowInfo statusWindow(double x, double width, double height, double top = 0);
};

class SensingTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Installs a scripted desktop and returns it.
    ScriptedDesktop& script();
    // Developer builds: the run log moves to a developer directory.
    void useDeveloperDirectory();
    // The run log's messages so far (time stamps cut off).
    std::vector<std::string> logLines() const;
    bool logged(const std::string& line) const;
    int countLogged(const std::string& line) const;

    // A wallpaper store setting naming one file, made at `date`.
    static base::Dict wallpaperSetting(const std::string& file, double date,
                                       const char* provider = "image");
    // Writes the wallpaper store (a binary property list) where the readers look for it.
    static void writeWallpaperStore(const base::Value& store);

    std::shared_ptr<ScriptedDesktop> scripted_;
};

}  // namespace tessaline::testing
