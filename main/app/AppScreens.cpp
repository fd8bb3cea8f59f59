// The application delegate's screens, spaces, activations and accessibility options: one
// overlay per screen with a menu bar, rebuilt when the screen set changes and nudged otherwise.
#include "main/app/AppDelegate.h"
#include "main/app/OverlayPanel.h"
#include "main/sensing/NumberText.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/render/BarEngine.h"
#include "main/sensing/AXMenus.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/MenuBarZones.h"
#include "platform/desk/Application.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

namespace {

// Screen-parameter changes are evaluated once, this long after the last of a burst.
constexpr double kScreensDebounce = 0.35;
// Another application's activation re-measures the zones at these delays.
constexpr double kActivationRefresh[] = {0.35, 0.9};

const char* boolText(bool v) {
    return v ? "true" : "false";
}

}  // namespace

// Joins number, frame, scale and menu bar height of each screen, so a change in one of them gives
// a different key. A screen without a menu bar contributes -1, which means that a bar appearing or
// vanishing also counts as a change.
std::string AppDelegate::screensKey(const std::vector<desk::Screen>& screens) {
    std::string key;
    for (const desk::Screen& s : screens) {
        if (!key.empty()) key += "|";
        const auto h = MenuBarGeometry::height(s);
        key += std::to_string(s.number) + ":" + desk::toString(s.frame) + ":" +
               decimalText(s.backingScaleFactor) + ":" + decimalText(h.value_or(-1.0));
    }
    return key;
}

void AppDelegate::rebuildOverlays() {
    const auto screens = desk::screens();
    // The key is stored with the same list the overlays are built from, so screensChanged later
    // compares against what really stands.
    screensKey_ = screensKey(screens);
    AXMenus::noteScreens();
    for (auto& overlay : overlays_) overlay->close();
    overlays_.clear();
    BarEngine* e = engine();
    for (const desk::Screen& screen : screens) {
        // A screen with no visible menu bar yields null and is left out, so the count logged below
        // can be lower than the number of screens.
        if (auto overlay = OverlayController::make(screen, *model_, e, petFactory_))
            overlays_.push_back(std::move(overlay));
    }
    if (!overlays_.empty()) {
        // Only the first overlay feeds the model's geometry and zones. An equal geometry is
        // dropped, so observers of the model are not woken for nothing.
        auto store = [weak = weak_.weak()](const BarGeometry& g) {
            AppDelegate* d = weak.get();
            if (d == nullptr || g == d->model_->geometry()) return;
            d->model_->setGeometry(g);
            d->model_->setZones(g.zones());
        };
        overlays_.front()->onGeometry = store;
        // An overlay reports only later changes, so its starting geometry is handed over here.
        store(overlays_.front()->geometry());
    }
    Log::write("overlays: " + std::to_string(overlays_.size()) + " of " +
               std::to_string(screens.size()) + " screens");
}

void AppDelegate::screensChanged() {
    // Each pending callback holds its own flag, and a new change switches the previous one off.
    // With changes at 0 and 0.2 s, the callback at 0.35 s finds false and leaves, and the one at
    // 0.55 s does the work.
    if (screensWork_) *screensWork_ = false;
    screensWork_ = std::make_shared<bool>(true);
    later(kScreensDebounce, [work = screensWork_](AppDelegate& d) {
        if (!*work) return;
        const std::string key = screensKey(desk::screens());
        AXMenus::noteScreens();
        // The same screens need only a nudge. With no overlays at all the rebuild runs even for an
        // equal key, because there is nothing to nudge.
        if (key == d.screensKey_ && !d.overlays_.empty()) {
            for (auto& overlay : d.overlays_) overlay->reposition();
            d.updateZones();
            return;
        }
        d.screensKey_ = key;
        d.rebuildOverlays();
    });
}

void AppDelegate::spaceChanged() {
    for (auto& overlay : overlays_) overlay->reposition();
}

void AppDelegate::appActivated(const base::Notification& note) {
    const base::Value* pid = note.userInfo.find("pid");
    const auto number = pid ? pid->asInteger() : std::nullopt;
    // Our own activation, such as opening the panel, does not change another application's menus.
    // A note without a process id still leads to a measurement.
    if (number && *number == desk::Application::shared().processIdentifier()) return;
    for (double delay : kActivationRefresh) refreshAllGeometryLater(delay);
}

void AppDelegate::refreshAllGeometry() {
    for (auto& overlay : overlays_) overlay->refreshGeometry();
}

void AppDelegate::refreshAllGeometryLater(double delay) {
    later(delay, [](AppDelegate& d) { d.refreshAllGeometry(); });
}

void AppDelegate::accessibilityChanged() {
    updateAccessibility();
}

// A developer simulation can switch reduced motion and transparency on but cannot switch off what
// the system asks for. Contrast follows the system alone.
void AppDelegate::updateAccessibility() {
    const bool motion = desk::accessibilityDisplayShouldReduceMotion() || DevSim::reduceMotion();
    const bool transparency =
        desk::accessibilityDisplayShouldReduceTransparency() || DevSim::reduceTransparency();
    const bool contrast = desk::accessibilityDisplayShouldIncreaseContrast();
    model_->setReduceMotion(motion);
    model_->setReduceTransparency(transparency);
    model_->setIncreaseContrast(contrast);
    Log::write(std::string("accessibility: reduceMotion=") + boolText(motion) +
               " reduceTransparency=" + boolText(transparency) + " " +
               "increaseContrast=" + boolText(contrast));
}

}  // namespace tessaline
