// Menu-bar text widths. Every position in the simulated menu bar derives from this one
// function, so the drawn titles, the accessibility frames and the window list agree.
#include <map>
#include <mutex>

#include "platform/desk/MenuBarFont.h"
#include "platform/desktop/MenuBarLayout.h"
#include "platform/text/TextLine.h"

namespace desktop {

text::Font menuBarFont(bool bold) {
    return desk::menuBarFont(kMenuFontSize, bold);
}

double menuTextWidth(const std::string& title, bool bold) {
    // The accessibility and window-list answers measure from the application's background
    // queues; one lock keeps the shaping on one thread at a time, and the cache keeps it rare.
    static std::mutex mutex;
    static std::map<std::pair<std::string, bool>, double> cache;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(title, bold);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    double width = text::textWidth(title, menuBarFont(bold));
    if (cache.size() > 4096) cache.clear();
    cache.emplace(key, width);
    return width;
}

}  // namespace desktop
