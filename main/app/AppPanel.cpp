// The status item, the control panel's popover (built once, prewarmed and shown once
// invisibly before the first click), the status menu routing, the developer stall probe and
// panel capture, and the global hot keys.
#include <cmath>
#include <cstdio>

#include "main/app/AppDelegate.h"
#include "main/app/HotKeys.h"
#include "main/app/PanelContent.h"
#include "main/app/StatusMenu.h"
#include "main/app/TessalineIcon.h"
#include "main/infra/Diag.h"
#include "main/infra/Log.h"
#include "main/kit/UI2.h"
#include "main/menubar/IconHider.h"
#include "main/menubar/StatusItemPositions.h"
#include "main/model/BarModel.h"
#include "main/popover/PanelWarmUp.h"
#include "main/render/MetalBarView.h"
#include "main/sensing/MenuTextDecision.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"

namespace tessaline {

namespace {

// This one name keys both the stored position and the item's autosave. The seed written in
// setupStatusItem reaches the item only while the two match.
constexpr const char* kAutosaveName = "tessaline.main";
constexpr double kOpeningPause = 0.6;
constexpr double kWarmDelay = 2.5;
constexpr double kWarmLength = 1.2;
constexpr double kFirstUseLoadsDelay = 0.1;
constexpr double kStallTick = 1.0 / 60;
constexpr std::size_t kStallMarkLimit = 12;

// `fmt` must hold exactly one floating-point conversion, since one double is all that is passed.
// Text beyond 159 characters is cut off rather than overrunning the buffer.
std::string format(const char* fmt, double value) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

double msSince(double start) {
    return (base::mediaTime() - start) * 1000;
}

}  // namespace

void AppDelegate::setupStatusItem() {
    // Position 0 is written only when nothing is stored, so a place the user dragged the item to
    // survives the next launch. It happens before the item exists, because the item takes its
    // place under the autosave name.
    if (!StatusItemPositions::get(kAutosaveName)) StatusItemPositions::set(kAutosaveName, 0);
    statusItem_ = desk::StatusBar::system().statusItem(desk::kVariableStatusItemLength);
    statusItem_->setAutosaveName(kAutosaveName);
    desk::StatusButton* button = statusItem_->button();
    if (button == nullptr) return;
    button->setImage(TessalineIcon::menuBar(), TessalineIcon::kMenuBarSize, true);
    button->setAccessibilityLabel("Tessaline");
    // The button passes itself as the sender, which is how menuClick tells a click on the item
    // from the shortcut and the menu entry, which call togglePanel with no sender.
    button->setAction(weak_.bind([](AppDelegate& d) { d.togglePanel(d.statusItem_->button()); }));
    // The right button has to be asked for explicitly; without it the action would not run on a
    // right click and menuClick could not open the menu.
    button->setSendActionOn(desk::maskFor(desk::EventType::LeftMouseUp) |
                            desk::maskFor(desk::EventType::RightMouseUp));
    appearanceProbe_ = std::make_unique<AppearanceProbe>();
    appearanceProbe_->onChange = weak_.bind([](AppDelegate& d) { d.updateAppearance(); });
    appearanceProbe_->attach(*button);
    appearance_->setStatusItem(statusItem_.get());
    updateAppearance();
    // The panel's first-use loads, on a worker once the launch's own work is done: a click
    // before the panel is prewarmed no longer waits for them.
    later(kFirstUseLoadsDelay, [](AppDelegate&) { PanelWarmUp::start(); });
}

bool AppDelegate::popoverShown() const {
    return popover_ && popover_->isShown();
}

// Rule 1 of the toggle: a right click or a Control-click on our own button opens the menu.
bool AppDelegate::menuClick(const void* sender) const {
    if (sender == nullptr || !statusItem_ || sender != statusItem_->button()) return false;
    // The event being handled carries the button and the modifiers. With no current event the
    // click counts as an ordinary toggle.
    const auto event = desk::currentEvent();
    if (!event) return false;
    return event->type == desk::EventType::RightMouseUp ||
           (event->type == desk::EventType::LeftMouseUp && (event->modifiers & desk::kControl));
}

// The cases are tried in order: a menu click, a panel that is up but still invisible from warming,
// a visible panel to close, and last a closed panel to open. The warming case must come before the
// plain close, because popoverShown() is true in both.
void AppDelegate::togglePanel(const void* sender) {
    if (menuClick(sender)) {
        if (popoverShown()) popover_->performClose();
        StatusMenu::shared().show(statusItem_.get(), *model_,
                                  weak_.bind([](AppDelegate& d) { d.togglePanel(); }));
        return;
    }
    // The popover is already on screen at alpha 0, so closing it would make the user's first click
    // appear to do nothing. It is revealed in place instead. Clearing `warming_` also tells the
    // delayed part of warmOffscreen to leave the panel open.
    if (warming_ && popoverShown() && popover_->contentWindow() != nullptr) {
        desk::Window* window = popover_->contentWindow();
        window->setAlphaValue(1);
        window->setIgnoresMouseEvents(false);
        warming_ = false;
        warmed_ = true;
        model_->setPanelOpen(true);
        desk::Application::shared().activate();
        return;
    }
    if (popoverShown()) {
        popover_->performClose();
        return;
    }
    // A click that comes before prewarmPanel builds the popover here; prewarmPanel then finds it
    // and returns without building a second one.
    if (!popover_) makePopover();
    if (!statusItem_ || statusItem_->button() == nullptr) return;
    showPanel();
}

// Expects a popover and a status button, both checked by togglePanel. The scale hold and the open
// flag set here last until popoverDidClose undoes them, while the opening flag is cleared by its
// own timer after 0.6 s.
void AppDelegate::showPanel() {
    MetalBarView::holdScale = true;
    model_->setPanelOpen(true);
    model_->setPanelOpening(true);
    later(kOpeningPause, [](AppDelegate& d) { d.model_->setPanelOpening(false); });
    startStallProbe();
    const double start = base::mediaTime();
    Diag::step("panel: show");
    desk::Application::shared().activate();
    const auto look = UI2::appearance(UI2::look());
    // The look may have changed since the popover was built, so it is compared again at each
    // opening and set only when different.
    if (popover_->appearance() != look) popover_->setAppearance(look);
    const desk::StatusButton& button = *statusItem_->button();
    popover_->show(button.bounds(), button, desk::RectEdge::MinY);
    Diag::step("idle (after panel show)");
    Log::write(format("panel opened (show %.0f ms)", msSince(start)));
}

void AppDelegate::makePopover() {
    // The hosting was built on a reference to the popover, so it has to go before the next line
    // destroys the old one.
    panelHosting_.reset();
    popover_ = std::make_unique<desk::Popover>();
    popover_->setBehavior(desk::PopoverBehavior::Transient);
    const auto stored = model_->defaults().object("panelAnimates");
    // A missing value and one that is not a boolean both end as no value, which means animated.
    const auto animates = stored ? stored->asBool() : std::nullopt;
    popover_->setAnimates(animates.value_or(true));
    popover_->setAppearance(UI2::appearance(UI2::look()));
    popover_->setDidCloseHandler(weak_.bind([](AppDelegate& d) { d.popoverDidClose(); }));
    panelHosting_ = std::make_unique<views::PopoverHosting>(
        *popover_,
        PanelContent::make(
            *model_, [] { desk::Application::shared().terminate(); },
            weak_.bind([](AppDelegate& d, bool sticky) {
                // The content can outlast the popover during a reset, hence the check. While
                // sticky, a click elsewhere does not close the panel; popoverDidClose returns it
                // to transient for the next opening.
                if (!d.popover_) return;
                d.popover_->setBehavior(sticky ? desk::PopoverBehavior::ApplicationDefined
                                               : desk::PopoverBehavior::Transient);
            })),
        PanelContent::kWidth);
}

void AppDelegate::prewarmPanel() {
    if (popover_) return;
    const double start = base::mediaTime();
    makePopover();
    // Brings the content up to date now, so that this cost does not fall on the first click.
    panelHosting_->host().update();
    Log::write(format("panel prewarmed in %.0f ms", msSince(start)));
    warmed_ = false;
    later(kWarmDelay, [](AppDelegate& d) { d.warmOffscreen(); });
}

// The popover must be gone before prewarmPanel is called, since that returns at once when one
// exists. Clearing `warming_` makes a warm-up still waiting for its end skip its closing steps on
// the new popover.
void AppDelegate::resetPanel() {
    if (popover_ && popover_->isShown()) popover_->close();
    panelHosting_.reset();
    popover_.reset();
    warming_ = false;
    prewarmPanel();
}

// Needs a button that is in a window, which warmOffscreen checks first. Screen y grows upwards, so
// the zone reaches 60 points below the item and 160 to either side of its centre. With the item's
// bottom at 1000 and its centre at 1200, a pointer at (1100, 950) is near and one at (1100, 930)
// is not.
bool AppDelegate::pointerNearStatusItem() const {
    const desk::Window* window = statusItem_->button()->window();
    const desk::Rect frame = window->frame();
    const desk::Point p = desk::pointerLocation();
    return p.y > frame.minY() - 60 && std::fabs(p.x - frame.midX()) < 160;
}

void AppDelegate::warmOffscreen() {
    // A panel already warmed, being warmed or open gains nothing from another round, and showing
    // it here would disturb the one in use.
    if (warmed_ || warming_ || !popover_ || popover_->isShown()) return;
    if (!statusItem_ || statusItem_->button() == nullptr) return;
    const desk::StatusButton& button = *statusItem_->button();
    if (button.window() == nullptr || pointerNearStatusItem()) return;
    warming_ = true;
    const double start = base::mediaTime();
    // The setting is saved so that the delayed step can put it back, which it does even when a
    // click has taken the panel over meanwhile.
    const bool animates = popover_->animates();
    popover_->setAnimates(false);
    // Invisible and deaf before it is shown, so not one frame of it reaches the screen.
    desk::Window* window = popover_->contentWindow();
    window->setAlphaValue(0);
    window->setIgnoresMouseEvents(true);
    popover_->show(button.bounds(), button, desk::RectEdge::MinY);
    later(kWarmLength, [animates, start](AppDelegate& d) {
        if (!d.popover_) return;
        d.popover_->setAnimates(animates);
        // A click during the 1.2 s has cleared the flag and revealed the panel, so it must not be
        // closed here.
        if (!d.warming_) return;
        d.warming_ = false;
        d.warmed_ = true;
        if (d.popover_->isShown()) d.popover_->close();
        // Opacity and mouse handling return only after the close. Without this the next real
        // opening would show a transparent panel that ignores clicks.
        desk::Window* w = d.popover_->contentWindow();
        w->setAlphaValue(1);
        w->setIgnoresMouseEvents(false);
        Log::write(format("panel warmed invisibly (%.0f ms)", msSince(start)));
    });
}

// Runs after each close, a warm-up's included. The warm-up starts no stall timer, so it leaves at
// the timer check and writes no report.
void AppDelegate::popoverDidClose() {
    if (popover_) popover_->setBehavior(desk::PopoverBehavior::Transient);
    MetalBarView::holdScale = false;
    model_->setPanelOpen(false);
    if (!stallTimer_) return;
    stallTimer_->invalidate();
    stallTimer_.reset();
    const double now = base::mediaTime();
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "panel closed after %.1fs: stalls>50ms %d, worst %.0f ms | skipped frames %d, "
                  "slow drawables %d | ",
                  now - stall_.opened, stall_.count, stall_.worst * 1000,
                  MetalBarView::skippedFrames, MetalBarView::slowDrawables.load());
    std::string line = buf;
    // The space goes only between marks, none before the first.
    for (std::size_t i = 0; i < stallMarks_.size(); ++i) line += (i ? " " : "") + stallMarks_[i];
    Log::write(line);
    const std::string steps = Diag::endFineProbe();
    if (!steps.empty()) Log::write("panel stalls by step: " + steps);
}

void AppDelegate::snapshotPanel() {
    // The picture is drawn by the host rather than read from the screen, so the panel need not be
    // open; it only has to be built.
    const auto dir = Log::devDir();
    if (!panelHosting_ || !dir) return;
    views::Host& host = panelHosting_->host();
    const gfx::ImageRef picture = host.render();
    if (!picture) return;
    const auto png = gfx::encodePNG(*picture);
    if (!png || png->empty()) return;
    const base::Status written = base::files::writeAtomically(
        *dir / "panel.png",
        std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
    char line[96];
    std::snprintf(line, sizeof line, "panel snapshot: %.0fx%.0f", host.size().width,
                  host.size().height);
    // A failed write says so instead of naming a file that is not there.
    Log::write(written ? std::string(line) + " -> panel.png"
                       : std::string(line) + " not written: " + written.error());
}

void AppDelegate::startStallProbe() {
    if (!Log::devDir()) return;
    const double now = base::mediaTime();
    // The counters start from zero at each opening, so the report written at closing covers that
    // one opening.
    stall_ = {.opened = now, .last = now, .count = 0, .worst = 0};
    stallMarks_.clear();
    MetalBarView::skippedFrames = 0;
    MetalBarView::slowDrawables = 0;
    // A second opening before a close was reported would otherwise leave the old timer ticking
    // beside the new one.
    if (stallTimer_) stallTimer_->invalidate();
    // The common modes keep the timer firing while the run loop tracks the mouse; otherwise a drag
    // would be counted as a stall.
    stallTimer_ = base::RunLoop::main().scheduleTimer(
        kStallTick, true,
        weak_.bind([](AppDelegate& d, base::Timer&) { d.stallTick(base::mediaTime()); }),
        base::RunLoopMode::Common);
    Diag::startFineProbe();
}

// A tick is due every 1/60 s, so a long gap means the main thread was held up. Gaps above 50 ms
// are counted, and those above 100 ms are also marked with their start, up to 12 marks. For a
// panel opened at 8.0 s, ticks at 10.00 and 10.18 give a gap of 0.18 and the mark "+2.0s:180ms".
void AppDelegate::stallTick(double now) {
    const double gap = now - stall_.last;
    stall_.last = now;
    if (gap <= 0.05) return;
    stall_.count += 1;
    stall_.worst = std::max(stall_.worst, gap);
    if (gap <= 0.1 || stallMarks_.size() >= kStallMarkLimit) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "+%.1fs:%.0fms", now - gap - stall_.opened, gap * 1000);
    stallMarks_.push_back(buf);
}

// ---- hot keys ----

void AppDelegate::registerHotKeys() {
    // The ids are keys in the registry, so each must be distinct: a repeated id would replace the
    // earlier action.
    HotKeys& keys = HotKeys::shared();
    keys.registerKey(
        1, 11, weak_.bind([](AppDelegate& d) { d.model_->setEnabled(!d.model_->enabled()); }));
    keys.registerKey(2, 124, weak_.bind([](AppDelegate& d) { d.model_->stepTheme(1); }));
    keys.registerKey(3, 123, weak_.bind([](AppDelegate& d) { d.model_->stepTheme(-1); }));
    keys.registerKey(4, 4, weak_.bind([](AppDelegate& d) {
        // The shortcut stays registered while icon hiding is off and then does nothing.
        if (d.model_->hideIcons()) d.hider_->toggle();
    }));
    keys.registerKey(5, 35, weak_.bind([](AppDelegate& d) { d.togglePanel(); }));
}

}  // namespace tessaline
