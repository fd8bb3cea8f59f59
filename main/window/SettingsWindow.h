// SettingsWindow: the one way the application opens its settings, and the developer capture of
// the settings page. The settings have no window of their own: `show` brings up the application
// window at its settings page (re-reading the login item first, so the page's switch shows what
// the system holds) and counts "settings_open". Developer builds capture the page offscreen as
// a PNG in the developer directory (`snapshot`, `snapshotAll`). Static operations, no state;
// main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

class BarModel;

// Tabs a caller may name; the page has none, so a tab selects nothing.
enum class SettingsTab { general, pet, banner, feedback };
// The tab of an exact raw value ("general", "pet", "banner", "feedback"); none otherwise.
std::optional<SettingsTab> settingsTabFromRaw(std::string_view raw);

struct SettingsWindow {
    // Seconds the offscreen page has to load its pictures before it is captured.
    static constexpr double kSnapshotDelay = 0.8;
    static constexpr double kSnapshotMinHeight = 200;

    static void show(BarModel& model, std::optional<SettingsTab> tab = std::nullopt);

    // Captures the page in the light look as "settings.png" in the developer directory,
    // whatever folder is named.
    static void snapshotAll(BarModel& model, const std::filesystem::path& folder);
    // Captures the page into `file` under the developer directory, 480 pt wide and as tall as
    // its content (at least 200 pt), in the dark or the light look. Without a developer
    // directory it does nothing. The log line "settings snapshot -> <file> <w>x<h>" follows a
    // write that worked; a write that failed logs "settings snapshot -> <file> (write failed:
    // <reason>)"; a name that climbs out of the directory is refused with the same form.
    static void snapshot(BarModel& model, const std::string& file, bool dark);
};

}  // namespace tessaline
