// The workspace: running applications, the front application and the one that owns the menu
// bar, the accessibility display options, the appearance, desktop pictures, opening URLs and
// System Settings panes. Workspace notifications go through workspaceCenter(); the application
// activation notification carries the activated application's "pid" in its user info.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/desk/Screen.h"

namespace desk {

inline constexpr const char* kActiveSpaceDidChange = "NSWorkspaceActiveSpaceDidChangeNotification";
inline constexpr const char* kDidActivateApplication =
    "NSWorkspaceDidActivateApplicationNotification";
inline constexpr const char* kAccessibilityDisplayOptionsDidChange =
    "NSWorkspaceAccessibilityDisplayOptionsDidChangeNotification";
// An application launched or quit; user info "pid".
inline constexpr const char* kDidLaunchApplication = "NSWorkspaceDidLaunchApplicationNotification";
inline constexpr const char* kDidTerminateApplication =
    "NSWorkspaceDidTerminateApplicationNotification";
inline constexpr const char* kScreensDidSleep = "NSWorkspaceScreensDidSleepNotification";
inline constexpr const char* kScreensDidWake = "NSWorkspaceScreensDidWakeNotification";
inline constexpr const char* kSessionDidResignActive =
    "NSWorkspaceSessionDidResignActiveNotification";
inline constexpr const char* kSessionDidBecomeActive =
    "NSWorkspaceSessionDidBecomeActiveNotification";
// Posted when the menu-bar owning application changes; user info "pid" (0 for none).
inline constexpr const char* kMenuBarOwnerDidChange = "desk.menuBarOwnerDidChange";
// Posted on the default centre when the system appearance turns light or dark.
inline constexpr const char* kEffectiveAppearanceDidChange = "desk.effectiveAppearanceDidChange";

// The notification centre of workspace notifications.
base::NotificationCenter& workspaceCenter();

enum class ActivationPolicy { Regular = 0, Accessory = 1, Prohibited = 2 };

struct RunningApplication {
    std::int32_t pid = 0;
    std::string bundleIdentifier;
    std::string localizedName;
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;
    std::optional<std::filesystem::path> bundlePath;
    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

std::vector<RunningApplication> runningApplications();
std::vector<RunningApplication> runningApplications(const std::string& bundleIdentifier);
std::optional<RunningApplication> frontmostApplication();
std::optional<RunningApplication> menuBarOwningApplication();

bool accessibilityDisplayShouldReduceMotion();
bool accessibilityDisplayShouldReduceTransparency();
bool accessibilityDisplayShouldIncreaseContrast();

// Whether the system (and so the application's effective) appearance is dark.
bool effectiveAppearanceIsDark();

// The desktop picture of a screen, when it is a file.
std::optional<std::filesystem::path> desktopImageURL(const Screen& screen);
// The user's home folder on this desktop (where the wallpaper store lives).
std::filesystem::path homeDirectory();

// Opens a URL (web, mail, System Settings pane, file); returns whether it was handled.
bool openURL(const std::string& url);
// The bundle identifier of the application that would open the URL; none when no application
// takes its scheme (no mail application set up, for "mailto").
std::optional<std::string> applicationToOpenURL(const std::string& url);
// Launches the application with that bundle identifier, or brings it to the front when it
// runs; returns whether the desktop could. The identifier is handed over as a value, never
// through a shell.
bool openApplication(const std::string& bundleIdentifier);

}  // namespace desk
