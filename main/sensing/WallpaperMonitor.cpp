/*
 * Watches for signs that the desktop picture changed and turns them into background readings.
 * Space switches, screen changes and a repeating timer all call check, which compares a key built
 * from the store's modification date, the desktop picture's path and the appearance, and queues
 * read when the key differs or the call is forced. read tries the wallpaper store first and the
 * system's own path second, extracts colours and posts the result to the main queue. Blocks reach
 * the monitor through a weak pointer to a cell cleared at destruction, so late results are
 * dropped.
 */
#include "main/sensing/WallpaperMonitor.h"

#include "main/infra/Log.h"
#include "main/model/Palette.h"
#include "main/sensing/NumberText.h"
#include "main/sensing/WallpaperStore.h"
#include "platform/base/Files.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

namespace {

// On the monitor's queue: the picture, its colours and the log line.
void read(bool dark, std::optional<std::filesystem::path> legacyURL,
          std::weak_ptr<WallpaperMonitor*> weak) {
    std::optional<WallpaperStore::Found> found = WallpaperStore::current(dark, false);
    if (!found && legacyURL && WallpaperStore::promptFree(*legacyURL)) {
        found = WallpaperStore::image(*legacyURL, dark, "system API", false);
    }
    std::optional<std::vector<RGB>> colors;
    if (found) {
        auto extracted = Palette::extract(found->image);
        // An empty palette stays nullopt, so the picture can still be delivered without colours.
        if (!extracted.empty()) colors = std::move(extracted);
    }
    Log::write("wallpaper: " + (found ? found->why : std::string("nothing found")) + " -> " +
               (colors ? std::to_string(colors->size()) + " colors" : std::string("could not read")));
    // Posted even when nothing was found: the receiver then gets no colours, a null image, no name
    // and exact false.
    base::onMain([weak, colors, found] {
        auto self = weak.lock();
        if (!self || !*self || !(*self)->onUpdate) return;
        (*self)->onUpdate(colors, found ? found->image : nullptr,
                          found ? std::optional<std::string>(found->name) : std::nullopt,
                          found && found->exact);
    });
}

}  // namespace

WallpaperMonitor::WallpaperMonitor() : self_(std::make_shared<WallpaperMonitor*>(this)) {}

WallpaperMonitor::~WallpaperMonitor() {
    *self_ = nullptr;
    if (timer_) timer_->invalidate();
}

void WallpaperMonitor::setActive(bool on) {
    if (on == active_) return;
    active_ = on;
    if (!on) {
        observers_.clear();
        if (timer_) timer_->invalidate();
        timer_.reset();
        lastKey_.clear();
        return;
    }
    std::weak_ptr<WallpaperMonitor*> weak = self_;
    auto recheck = [weak] {
        if (auto self = weak.lock(); self && *self) (*self)->check(false);
    };
    observers_.push_back(desk::workspaceCenter().addObserver(
        desk::kActiveSpaceDidChange, [recheck](const base::Notification&) { recheck(); }));
    observers_.push_back(base::NotificationCenter::shared().addObserver(
        desk::kScreenParametersDidChange, [recheck](const base::Notification&) { recheck(); }));
    timer_ = base::RunLoop::main().scheduleTimer(kRecheckEvery, true,
                                                 [recheck](base::Timer&) { recheck(); });
    // This must follow the assignment of active_, because check returns at once while inactive.
    check(true);
}

void WallpaperMonitor::check(bool force) {
    if (!active_) return;
    std::optional<desk::Screen> screen = desk::mainScreen();
    if (!screen) {
        auto all = desk::screens();
        // With no screen at all lastKey_ is left alone, so the next check compares against the
        // last reading made.
        if (all.empty()) return;
        screen = all.front();
    }
    const bool dark = desk::effectiveAppearanceIsDark();
    const auto legacyURL = desk::desktopImageURL(*screen);
    const double modified = base::files::modificationDate(WallpaperStore::indexURL()).value_or(0);
    // With a date of 13, no picture path and a dark appearance the key is "13.0||true".
    const std::string key = decimalText(modified) + "|" +
                            (legacyURL ? legacyURL->string() : "") + "|" +
                            (dark ? "true" : "false");
    if (!force && key == lastKey_) return;
    // Stored before the reading runs, so a reading that fails is not repeated until the key
    // changes or a check is forced.
    lastKey_ = key;
    queue_.async([dark, legacyURL, weak = std::weak_ptr<WallpaperMonitor*>(self_)] {
        read(dark, legacyURL, weak);
    });
}

}  // namespace tessaline
