/*
 * Runs one hide and show cycle over two mechanisms, chosen by `MacOS27::on()`: a separator that
 * changes its length, or calls to the manager. `setEnabled` makes the items and ends in
 * `collapse`; after that `toggle` alternates between `collapse` and `reveal`, and `reveal` starts
 * a timer that leads back to `collapse`. The item pointers double as the enabled state, so hiding
 * and showing do nothing before the items exist or after they are removed.
 */
#include "main/menubar/IconHider.h"

#include <algorithm>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/menubar/MB27Bridge.h"
#include "main/menubar/MacOS27.h"
#include "main/menubar/MenuBar27.h"
#include "main/menubar/StatusItemPositions.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/SymbolImage.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Path.h"

namespace tessaline {

namespace {

constexpr const char* kMainName = "tessaline.main";
constexpr double kChevronPointSize = 13;

std::string oldValue(const std::optional<double>& position) {
    return position ? StatusItemPositions::decimal(*position) : "-";
}

void postIconsChanged() {
    base::NotificationCenter::shared().post(kIconsChanged);
}

// The set {a, b} gives ["a", "b"] and an empty set gives []. Ids come out in sorted order and are
// not escaped, which is enough for a log line.
std::string quotedList(const std::set<std::string>& ids) {
    std::string out = "[";
    std::size_t i = 0;
    for (const auto& id : ids) out += (i++ ? ", \"" : "\"") + id + "\"";
    return out + "]";
}

}  // namespace

IconHider::IconHider(MenuBar27* manager) : manager_(manager) {}

// The button, the timer and the manager hold weakly bound callbacks. Invalidating the factory
// first keeps them from reaching an object that is being torn down.
IconHider::~IconHider() {
    weak_.invalidate();
    cancelRehide();
    auto& bar = desk::StatusBar::system();
    if (separator_) bar.removeStatusItem(separator_);
    if (chevron_) bar.removeStatusItem(chevron_);
}

// Looked up at each use, so the shared manager is never asked for on the path before macOS 27.
MenuBar27& IconHider::manager() const {
    return manager_ ? *manager_ : MenuBar27::shared();
}

// The bar is centred: (6 - 1.5) / 2 = 2.25 across and (18 - 11) / 2 = 3.5 down. Its radius is half
// its width, which rounds the ends fully. Null when no bitmap context can be made.
gfx::ImageRef IconHider::separatorImage(double scale) {
    auto ctx = gfx::BitmapContext::make({6, 18}, scale);
    if (!ctx) return nullptr;
    ctx->setFillColor(gfx::Color::rgba(0, 0, 0, 0.45));
    ctx->fill(gfx::Path::roundedRect({2.25, 3.5, 1.5, 11}, 0.75));
    return ctx->makeImage();
}

void IconHider::setEnabled(bool on) {
    if (MacOS27::on()) {
        setEnabled27(on);
    } else if (on) {
        turnOn();
    } else {
        turnOff();
    }
}

// The chevron just left of the application's item and the separator left of the chevron,
// unless a placement of ours is stored and still in that order.
void IconHider::turnOn() {
    // Already on: a repeated call must not hide icons that the user has just revealed.
    if (separator_) return;
    auto& defaults = base::UserDefaults::standard();
    const double main = StatusItemPositions::get(kMainName).value_or(0);
    const auto chevron = StatusItemPositions::get(kChevronName);
    const auto separator = StatusItemPositions::get(kSeparatorName);
    const bool placed = defaults.boolValue(kLayoutKey).value_or(false);
    // Positions grow towards the left. With main at 300, a stored 340 and 380 are kept, while 380
    // and 340 are out of order and become 301 and 302. Without the layout key even a well ordered
    // pair is replaced, and a missing main position counts as 0.
    if (!(placed && chevron && separator && main < *chevron && *chevron < *separator)) {
        // Written before the items get their autosave names, since those names are the keys of the
        // stored places.
        StatusItemPositions::set(kChevronName, main + 1);
        StatusItemPositions::set(kSeparatorName, main + 2);
        defaults.set(kLayoutKey, base::Value(true));
        Log::write("icon hider: placed next to the Tessaline icon (was chevron=" +
                   oldValue(chevron) + " separator=" + oldValue(separator) + ")");
    }
    makeChevron();
    separator_ = desk::StatusBar::system().statusItem(kSeparatorShown);
    separator_->setAutosaveName(kSeparatorName);
    desk::StatusButton* button = separator_->button();
    button->setImage(separatorImage(), {6, 18}, true);
    button->setAppearsDisabled(true);
    button->setToolTip(L("Значки левее этой черты Tessaline прячет. Перетаскивайте значки с ⌘."));
    // Must come after both items are made: `collapse` returns at once without a separator, and
    // `setChevron` without a chevron.
    collapse();
    Log::write("icon hider: on | positions: " + StatusItemPositions::dump());
}

void IconHider::turnOff() {
    if (!separator_) return;
    cancelRehide();
    auto& bar = desk::StatusBar::system();
    bar.removeStatusItem(separator_);
    if (chevron_) bar.removeStatusItem(chevron_);
    separator_.reset();
    chevron_.reset();
    // Removing the stretched separator lets the icons come back, so the state returns to shown.
    collapsed_ = false;
    Log::write("icon hider: off");
}

// Leaves the button without a picture; the `collapse` that both callers run afterwards sets it
// through `setChevron`.
void IconHider::makeChevron() {
    chevron_ = desk::StatusBar::system().statusItem(desk::kSquareStatusItemLength);
    chevron_->setAutosaveName(kChevronName);
    desk::StatusButton* button = chevron_->button();
    button->setAction(weak_.bind([](IconHider& h) { h.toggleClicked(); }));
    button->setAccessibilityLabel(L("Показать или спрятать значки"));
}

void IconHider::setEnabled27(bool on) {
    MenuBar27& m = manager();
    if (!on) {
        if (!chevron_) return;
        cancelRehide();
        // The manager does the hiding here, so it has to be told to show the icons; removing the
        // chevron alone would not bring them back.
        m.expand();
        desk::StatusBar::system().removeStatusItem(chevron_);
        chevron_.reset();
        collapsed_ = false;
        Log::write("icon hider 27: off");
        return;
    }
    if (chevron_) return;
    // No chevron is made in this case, so `enabled()` stays false and a later call tries again.
    if (!m.available()) {
        Log::write(std::string("icon hider 27: unavailable (system mechanism ") +
                   (MB27Bridge::available() ? "true" : "false") + ", in Applications " +
                   (m.inApplications() ? "true" : "false") + ")");
        return;
    }
    const double main = StatusItemPositions::get(kMainName).value_or(0);
    const auto chevron = StatusItemPositions::get(kChevronName);
    // Only the order relative to main counts: with main at 300, a stored 340 stays, while 300 or
    // less becomes 301.
    if (!chevron || *chevron <= main) StatusItemPositions::set(kChevronName, main + 1);
    // Set before the first `collapse` below, whose failure has to be reported too.
    m.onCollapseFailed = weak_.bind([](IconHider& h, const std::string& error) {
        h.collapseFailed(error);
    });
    makeChevron();
    collapse();
    Log::write("icon hider 27: on | kept visible " + quotedList(m.shown()));
}

// The system refused to hide anything: the chevron and `collapsed` say "shown" again, once.
void IconHider::collapseFailed(const std::string& error) {
    // A failure that arrives after switching off or after a reveal has nothing left to correct.
    // Clearing `collapsed_` also makes a second report a no-op. No timer is started, so the icons
    // stay shown until the next toggle.
    if (!chevron_ || !collapsed_) return;
    collapsed_ = false;
    setChevron(false);
    Log::write("icon hider 27: hiding failed, icons stay shown (" + error + ")");
    postIconsChanged();
}

void IconHider::toggle() {
    if (collapsed_) {
        reveal();
    } else {
        collapse();
    }
}

// `hidden` is the state of the icons, while the description names what a click will do, so hidden
// icons get the text for showing them. If the symbol cannot be made, the button keeps its previous
// picture.
void IconHider::setChevron(bool hidden) {
    if (!chevron_) return;
    chevronSymbol_ = hidden ? kHiddenSymbol : kShownSymbol;
    chevronDescription_ = hidden ? L("Показать значки") : L("Спрятать значки");
    const auto symbol = desk::symbolImage(chevronSymbol_, {.pointSize = kChevronPointSize});
    if (symbol) chevron_->button()->setImage(symbol->image, symbol->size, true);
}

void IconHider::collapse() {
    const bool on27 = MacOS27::on();
    if (on27 ? !chevron_ : !separator_) return;
    // Drops a pending countdown, so hiding by hand is not followed by a second hide from the
    // timer.
    cancelRehide();
    collapsed_ = true;
    if (on27) {
        manager().collapse();
    } else {
        // The mark is removed before stretching and put back after shrinking, so it is present
        // only at the 9 point width.
        separator_->button()->setImage(nullptr, {}, true);
        separator_->setLength(kSeparatorHidden);
    }
    setChevron(true);
    postIconsChanged();
}

void IconHider::reveal() {
    const bool on27 = MacOS27::on();
    if (on27 ? !chevron_ : !separator_) return;
    collapsed_ = false;
    if (on27) {
        manager().expand();
    } else {
        separator_->setLength(kSeparatorShown);
        separator_->button()->setImage(separatorImage(), {6, 18}, true);
    }
    setChevron(false);
    // Each reveal restarts the countdown: with the default 12 s, reveals at 0 s and 10 s lead to
    // hiding at 22 s.
    scheduleRehide();
    postIconsChanged();
}

void IconHider::cancelRehide() {
    if (rehide_) rehide_->invalidate();
    rehide_.reset();
}

// Fires once. The delay is read here, so a changed `autoHideAfter` takes effect from the next
// reveal.
void IconHider::scheduleRehide() {
    cancelRehide();
    rehide_ = base::RunLoop::main().scheduleTimer(
        autoHideAfter, false, weak_.bind([](IconHider& h, base::Timer&) { h.collapse(); }));
}

}  // namespace tessaline
