/*
 * Turns a window list into a text block for the run log, keeping overlays and notification windows
 * and dropping ordinary ones. Logging fetches the windows first and asks for the running
 * applications only when that succeeded; the formatting works purely on the two lists it is given.
 */
#include "main/dev/WindowDump.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "main/infra/Log.h"

namespace tessaline::WindowDump {

namespace {

bool notification(std::string owner) {
    std::transform(owner.begin(), owner.end(), owner.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return owner.find("notif") != std::string::npos;
}

// Rounds halves away from zero, so 2.5 gives "3". The finite check comes first because lround has
// no defined result for NaN or infinity.
std::string whole(double value) {
    return std::isfinite(value) ? std::to_string(static_cast<long long>(std::lround(value))) : "?";
}

}  // namespace

std::string entry(const std::string& tag, const std::vector<desk::WindowInfo>& windows,
                  const std::vector<desk::RunningApplication>& applications) {
    std::string out = "windows (" + tag + "):\n";
    bool first = true;
    for (const desk::WindowInfo& w : windows) {
        const std::string owner = w.ownerName.empty() ? "?" : w.ownerName;
        // Layer 0 windows survive only through the owner's name; windows on another layer pass
        // whatever their owner.
        if (w.layer == 0 && !notification(owner)) continue;
        std::string bundle = "?";
        for (const auto& app : applications)
            if (app.pid == w.ownerPID && !app.bundleIdentifier.empty()) bundle = app.bundleIdentifier;
        const desk::Rect& r = w.bounds;
        const std::string frame = whole(r.minX()) + "," + whole(r.minY()) + " " +
                                  whole(r.width()) + "x" + whole(r.height());
        // The line break goes before each entry but the first, so the last entry ends without one.
        out += (first ? "" : "\n") + std::string("  L") + std::to_string(w.layer) + " " + owner +
               " [" + bundle + "] " + frame;
        first = false;
    }
    return out;
}

void log(const std::string& tag) {
    const auto windows = desk::copyWindowList(true);
    if (!windows) return;
    Log::write(entry(tag, *windows, desk::runningApplications()));
}

}  // namespace tessaline::WindowDump
