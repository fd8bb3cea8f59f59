/*
 * Carries out the developer commands that reach outside the application's own model: test
 * notifications, activating another application, and probing or copying the wallpaper store. Each
 * handler reads its key from the context and returns without effect when the value does not ask
 * for anything. Slow or spread-out work is handed to a queue or to later turns of the main run
 * loop, so it may still be running after the handler has returned.
 */
#include "main/dev/DevSystem.h"

#include <algorithm>
#include <string>

#include "main/dev/DevCommands.h"
#include "main/infra/Log.h"
#include "main/sensing/MenuWatch.h"
#include "main/sensing/WallpaperStore.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Services.h"
#include "platform/desk/Workspace.h"

namespace tessaline::DevSystem {

namespace {

constexpr const char* kTitle = "Tessaline";

void postOne(std::int64_t i, std::int64_t n) {
    const std::string count = std::to_string(i);
    // A notification that cannot be posted is not reported; the series goes on.
    (void)desk::postNotification(kTitle, "Проверка " + count + " из " + std::to_string(n));
    Log::write("test notification " + count + "/" + std::to_string(n) + " posted");
}

}  // namespace

// The ranges are spelled out so that the result does not depend on the locale and bytes outside
// ASCII are refused. "com.example.App-2" passes; a space, a slash or an underscore does not.
bool isBundleID(std::string_view id) {
    if (id.empty() || id.size() > kLongestBundleID) return false;
    return std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
               ch == '.' || ch == '-';
    });
}

void testNotify(DevContext& context) {
    const auto count = context.integer("testNotify");
    if (!count || *count < 1) return;
    // The count is capped before anything is scheduled, and the log tells when fewer are posted
    // than asked.
    const std::int64_t n = std::min(*count, kMostNotifications);
    if (n < *count)
        Log::write("test notification: " + std::to_string(*count) + " asked, " +
                   std::to_string(n) + " posted at most");
    // A missing gap means 1.5 seconds, and a negative one becomes 0.
    const double gap = std::clamp(context.number("testNotifyGap").value_or(1.5), 0.0, kLongestGap);
    // The series is spread over main-run-loop turns: posting never blocks, so nothing waits.
    postOne(1, n);
    // Each delay is measured from now and not from the previous post: with a gap of 1.5, number 2
    // comes after 1.5 seconds and number 3 after 3. The counters are captured by value because
    // this function has returned by then.
    for (std::int64_t i = 2; i <= n; ++i)
        base::RunLoop::main().post([i, n] { postOne(i, n); }, gap * static_cast<double>(i - 1));
}

void testNotification(DevContext& context) {
    if (!context.isTrue("testNotification")) return;
    (void)desk::postNotification(kTitle, "Проверка волны Tessaline");
}

void devActivate(DevContext& context) {
    const auto id = context.text("devActivate");
    if (!id) return;
    // "?" asks for the list of running applications.
    if (*id != "?" && !isBundleID(*id)) {
        // The refused text comes from the file, so it is cut to the longest identifier length and
        // put on one line before it is logged.
        Log::write("dev activate: refused \"" + Log::oneLine(id->substr(0, kLongestBundleID)) +
                   "\": not a bundle identifier");
        return;
    }
    MenuWatch::devActivate(*id, context.isTrue("devActivateLaunch"));
}

void wallpaperProbe(DevContext& context) {
    if (!context.isTrue("wallpaperProbe")) return;
    // The appearance and the screen size are read here, before the work is queued, and travel as
    // copies. Without a main screen the probe assumes 1440 x 900.
    const bool dark = desk::effectiveAppearanceIsDark();
    const auto screen = desk::mainScreen();
    const double w = screen ? screen->frame.size.width : 1440;
    const double h = screen ? screen->frame.size.height : 900;
    // Static, so the queue is made on the first probe and shared by later ones.
    static base::DispatchQueue queue("tessaline.devprobe");
    queue.async([dark, w, h] {
        std::string line = "wallpaper probe:";
        for (const std::string& report : WallpaperStore::probe(dark, w, h)) line += "\n  " + report;
        Log::write(line);
    });
}

void copyWallpaperStore(DevContext& context) {
    if (!context.isTrue("copyWallpaperStore") || !context.devDir()) return;
    const auto target = *context.devDir() / "wallpaper-index.plist";
    (void)base::files::remove(target);
    // The earlier copy is removed first, so after a failed copy an old file is not mistaken for a
    // fresh one. The target name is fixed, and the control file cannot choose it.
    const base::Status copied = base::files::copy(WallpaperStore::indexURL(), target);
    Log::write(copied ? std::string("wallpaper store copied for diagnostics")
                      : "wallpaper store copy failed: " + copied.error());
}

}  // namespace tessaline::DevSystem
