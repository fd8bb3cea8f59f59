/*
 * Keeps one screen's overlay window in step with the model, drawing through Metal when the engine
 * works and through a plain view otherwise. Model changes arrive by observation and are gathered
 * into one sync on the main thread, while menu edges are measured on a queue and brought back to
 * the main thread to be applied. Clicks, banners and health checks come from outside and act on
 * the same stage and bar. Callbacks hold the controller weakly, and closing is final: after it,
 * sync and measurement do nothing.
 */
#include "main/app/OverlayController.h"

#include <cmath>
#include <cstdio>

#include "main/sensing/NumberText.h"
#include "main/infra/Diag.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/render/BarEngine.h"
#include "main/render/FallbackBar.h"
#include "main/render/MetalBarView.h"
#include "main/sensing/MenuBarZones.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/desk/Event.h"
#include "platform/desk/Power.h"

namespace tessaline {

namespace {

// No frame for longer than this (media seconds) counts as a stall.
constexpr double kStallAfter = 4;

}  // namespace

std::unique_ptr<OverlayController> OverlayController::make(const desk::Screen& screen,
                                                           BarModel& model, BarEngine* engine,
                                                           StagePet::Factory petFactory) {
    const auto h = MenuBarGeometry::height(screen);
    if (!h) {
        Log::write("screen " + screen.name + ": no visible menu bar, skipping");
        return nullptr;
    }
    std::unique_ptr<OverlayController> c(new OverlayController(screen, model, *h));
    c->petFactory_ = std::move(petFactory);
    // The bar view must exist before the first sync, which chooses between the Metal bar and the
    // backdrop by whether `metal_` is set.
    c->makeBarView(engine);
    c->panel_->setOcclusionHandler(c->weak_.bind([](OverlayController& o) { o.occlusionChanged(); }));
    c->panel_->setFrame(c->targetFrame_, false);
    c->panel_->orderFrontRegardless();
    c->sync();
    const auto& notch = c->geometry_.notch;
    Log::write("overlay on " + screen.name + ": frame=" + desk::toString(c->panel_->frame()) +
               " level=" + std::to_string(c->panel_->level()) +
               " scale=" + decimalText(screen.backingScaleFactor) +
               " engine=" + (c->metal_ ? "metal" : "views") + " notch=" +
               (notch ? std::to_string(static_cast<long long>(notch->lower)) + "-" +
                            std::to_string(static_cast<long long>(notch->upper))
                      : std::string("no")));
    return c;
}

// The geometry is measured right here rather than on the queue, so the first frame already has
// real edges to draw with.
OverlayController::OverlayController(const desk::Screen& screen, BarModel& model,
                                     double barHeight)
    : screen_(screen),
      model_(model),
      targetFrame_(barWindowFrame(screen, barHeight)),
      geometry_(MenuBarZones::geometry(screen, barHeight)) {
    panel_ = std::make_unique<OverlayPanel>(targetFrame_, kOverlayStyle);
    configureBarWindow(*panel_, model.defaults());
    state_.screenFrame = targetFrame_;
    container_ = std::make_shared<layers::Layer>();
    container_->setFrame({0, 0, targetFrame_.width(), barHeight});
    panel_->setRootLayer(container_);
}

OverlayController::~OverlayController() {
    // Closing takes the window down while the members are still whole; then the weak references
    // are cut, so work already posted finds nobody.
    close();
    weak_.invalidate();
}

void OverlayController::makeBarView(BarEngine* engine) {
    const gfx::Rect bounds = container_->bounds();
    if (engine != nullptr && !engine->failed()) {
        // This can fail as well and leave `metal_` empty. The plain view below therefore serves
        // three cases: no engine, a failed engine and a bar that could not be made.
        metal_ = MetalBarView::make(bounds, static_cast<int>(model_.frameRate()), *engine);
    }
    if (metal_) {
        container_->addSublayer(metal_->layer());
        // The bar asks for its parameters when it needs them, so it sees the current geometry
        // without being told of each change. If the controller is gone it gets idle parameters.
        metal_->setParams([weak = weak_.weak()] {
            OverlayController* self = weak.get();
            if (self == nullptr) return FrameParams::idle();
            return self->model_.frameParams(self->geometry_, self->targetFrame_);
        });
        metal_->setCursorSource([] { return std::optional<gfx::Point>(desk::pointerLocation()); });
        metal_->moveToWindow(panel_.get(), screen_.backingScaleFactor);
        return;
    }
    host_ = std::make_unique<BarRootView>(
        model_, [weak = weak_.weak()] {
            OverlayController* self = weak.get();
            return self ? self->state_.snapshot() : BarPanelState{.visible = false};
        });
    host_->layer()->setFrame(bounds);
    host_->layer()->setContentsScale(screen_.backingScaleFactor);
    container_->addSublayer(host_->layer());
}

void OverlayController::occlusionChanged() {
    const bool v = panel_->occlusionVisible();
    // The handler may report a state that is already known; stopping here saves a sync and a log
    // line.
    if (v == state_.visible.peek()) return;
    state_.visible.set(v);
    sync();
    if (host_) host_->update();
    Log::write("overlay " + screen_.name + " visible=" + (v ? "true" : "false"));
}

// ---- synchronisation ----

void OverlayController::sync() {
    if (closed_) return;
    // One tracking reports one round of changes, so each sync sets up a new one. The flag merges a
    // burst: three model changes before the main thread gets to it lead to a single sync.
    tracking_ = base::withObservationTracking([this] { syncNow(); },
                                              [weak = weak_.weak()] {
                                                  OverlayController* self = weak.get();
                                                  if (self == nullptr || self->syncScheduled_)
                                                      return;
                                                  self->syncScheduled_ = true;
                                                  base::onMain([weak] {
                                                      if (OverlayController* o = weak.get()) {
                                                          o->syncScheduled_ = false;
                                                          o->sync();
                                                      }
                                                  });
                                              });
}

// Runs inside the tracking, so the model values read here and in the functions it calls are the
// ones whose change brings the next sync. A value that is not read during a pass does not trigger
// one.
void OverlayController::syncNow() {
    ++syncs_;
    updateStageFromModel();
    syncMenuLogo();
    if (metal_)
        syncBar();
    else
        placeBackdrop();
}

void OverlayController::syncMenuLogo() {
    const auto id = model_.menuLogoShown();
    // Visibility is read with tracking here, unlike the peeks elsewhere, so the logo comes and
    // goes with the overlay.
    if (model_.enabled() && state_.visible.get() && id) {
        if (!logo_) logo_ = std::make_unique<MenuLogoWindow>();
        // If the screen has just gone or hidden its menu bar, the height of the overlay's own
        // frame stands in.
        const double barHeight = barHeightNow().value_or(targetFrame_.height());
        logo_->update(*id, screen_, barHeight,
                      !model_.reduceMotion() && !model_.pauseReason().has_value());
    } else if (logo_) {
        logo_->close();
        logo_.reset();
    }
}

void OverlayController::syncBar() {
    Diag::step("overlay: sync");
    metal_->setFps(static_cast<int>(model_.frameRate()));
    metal_->setRenderScale(model_.effectiveRenderScale());
    // Fireworks override a pause: while they run, only the overlay's visibility decides whether
    // the bar draws.
    if (model_.isPaused() && !model_.fireworksStart())
        metal_->setBasePaused(true);
    else
        metal_->setBasePaused(!state_.visible.get());
    metal_->refresh();
}

// The fallback path: a glass backdrop behind the bar while the developer asked for glass.
void OverlayController::placeBackdrop() {
    // The old backdrop is removed before the early return below, so switching glass off or
    // choosing the line shape also clears it.
    if (backdrop_) {
        backdrop_->removeFromSuperlayer();
        backdrop_.reset();
    }
    const GlassMode glass = model_.glass();
    const BarShape shape = model_.shape();
    if (glass == GlassMode::off || shape == BarShape::line || !host_) return;
    gfx::Rect r = container_->bounds();
    if (shape != BarShape::full) {
        r = {r.minX() + BarMetrics::pillInsetX, r.minY() + BarMetrics::pillInsetY,
             r.width() - 2 * BarMetrics::pillInsetX, r.height() - 2 * BarMetrics::pillInsetY};
    }
    // Half the height rounds the ends fully. A bar 24 points high with a vertical inset of 2
    // becomes 20 high with a radius of 10; the full shape keeps square corners.
    const double radius = shape == BarShape::full ? 0 : r.height() / 2;
    backdrop_ = GlassFactory::make(glass, radius);
    backdrop_->setFrame(r);
    container_->insertSublayerBelow(backdrop_, host_->layer().get());
}

// ---- geometry ----

std::optional<desk::Screen> OverlayController::currentScreen() const {
    // Looks the screen up afresh by its number, since `screen_` holds what was true when the
    // overlay was made. None means that the screen is gone.
    for (const desk::Screen& s : desk::screens()) {
        if (s.number == screen_.number) return s;
    }
    return std::nullopt;
}

std::optional<double> OverlayController::barHeightNow() const {
    const auto now = currentScreen();
    return now ? MenuBarGeometry::height(*now) : std::nullopt;
}

void OverlayController::refreshGeometry() {
    if (closed_) return;
    // One measurement runs at a time. Requests that come meanwhile are remembered as a single
    // flag, so five of them cost one more measurement, started by apply.
    if (measuring_) {
        measureAgain_ = true;
        return;
    }
    const auto now = currentScreen();
    const auto h = now ? MenuBarGeometry::height(*now) : std::nullopt;
    // Leaves before `measuring_` is set. If it were set with no work queued, apply would not come
    // to clear it and later requests would all wait.
    if (!h) return;
    Diag::step("geometry: snapshot");
    // The screen is read here on the calling thread, and the queue then works from this snapshot
    // alone.
    const MenuBarZones::Snapshot snapshot = MenuBarZones::snapshot(*now, *h);
    measuring_ = true;
    MenuBarZones::queue().async([weak = weak_.weak(), snapshot] {
        const BarGeometry measured = MenuBarZones::geometry(snapshot);
        // Read directly after the measurement on the same queue, so the log names the method that
        // produced this result.
        const std::string how = MenuBarZones::lastHow();
        base::onMain([weak, measured, how] {
            if (OverlayController* self = weak.get()) self->apply(measured, how);
        });
    });
}

void OverlayController::apply(const BarGeometry& geometry, const std::string& how) {
    // Cleared before the early return, so an unchanged result still lets the next measurement
    // start.
    measuring_ = false;
    if (measureAgain_) {
        measureAgain_ = false;
        // Posted rather than called, so this result is applied before the next measurement begins.
        base::onMain([weak = weak_.weak()] {
            if (OverlayController* self = weak.get()) self->refreshGeometry();
        });
    }
    // Most calls in a steady state could end here: an equal geometry causes no redraw, no report
    // to the delegate and no log line.
    if (closed_ || geometry == geometry_) return;
    geometry_ = geometry;
    updateStageFromModel();
    Diag::step("geometry: redraw");
    if (metal_) metal_->refresh();
    if (onGeometry) onGeometry(geometry_);
    const auto whole = [](double v) { return std::to_string(static_cast<long long>(v)); };
    char t[32];
    std::snprintf(t, sizeof t, "%.1f", base::mediaTime());
    Log::write("geometry " + screen_.name + ": menu<" + whole(geometry.leftEnd) + " (" + how +
               ") icons>" + whole(geometry.rightStart) + " hero=" + whole(geometry.heroX) +
               " islands=" + whole(geometry.leftIsland.upper) + "|" +
               whole(geometry.rightIsland.lower) + " t=" + t);
}

// ---- clicks, waves, health ----

bool OverlayController::onBar(desk::Point p, const desk::Rect& target) {
    // Two points of slack above and below, none at the sides. For a bar from y 1000 to 1024,
    // clicks from 998 to 1026 count.
    return p.x >= target.minX() && p.x <= target.maxX() && p.y >= target.minY() - 2 &&
           p.y <= target.maxY() + 2;
}

void OverlayController::handleClick(desk::Point p) {
    if (closed_ || !model_.enabled() || !onBar(p, targetFrame_)) return;
    // The stage and the ripple count x from the bar's left edge: a click at 1700 on a screen that
    // begins at 1440 becomes 260.
    const double x = p.x - targetFrame_.minX();
    if (stage_) stage_->poke(x);
    if (metal_) metal_->addRipple(x);
}

void OverlayController::notificationWave() {
    if (metal_) metal_->notificationWave();
    if (stage_) stage_->decorNotchFlash();
}

void OverlayController::petStartle() {
    if (stage_) stage_->startle();
}

void OverlayController::reposition() {
    if (stage_) stage_->ensureShown();
    // The window is moved only if it has drifted, but it is brought to the front each time, since
    // its order can change without its frame changing.
    if (panel_->frame() != targetFrame_) {
        Log::write("overlay drifted to " + desk::toString(panel_->frame()) + ", fixing");
        panel_->setFrame(targetFrame_, false);
    }
    panel_->orderFrontRegardless();
}

bool OverlayController::asleepOrLocked() const {
    return desk::displayAsleep(screen_.number) || desk::sessionLocked();
}

// True asks the caller to rebuild the overlays. The first check that finds no frame for over 4 s
// kicks the bar, and a second one in a row returns true.
bool OverlayController::ensureShown() {
    if (stage_) stage_->ensureShown();
    if (!panel_->isVisible()) {
        Log::write("overlay " + screen_.name + " was hidden by the system, showing again");
        panel_->orderFrontRegardless();
    }
    // A bar that is stopped or covered is not expected to draw, so a lack of frames means nothing
    // then.
    if (metal_ && metal_->isRunning() && state_.visible.peek()) {
        const bool asleep = asleepOrLocked();
        if (asleep != lastAsleep_) {
            lastAsleep_ = asleep;
            Log::write("display " + screen_.name + ": " + (asleep ? "asleep or locked" : "awake"));
        }
        // A sleeping display or a locked session draws nothing either, so that time is not held
        // against the bar.
        if (!asleep && base::mediaTime() - metal_->lastDrawCall() > kStallAfter) {
            ++stalls_;
            Log::write("overlay " + screen_.name + ": no frames for 4s (stall #" +
                       std::to_string(stalls_) + ")");
            if (stalls_ >= 2) return true;
            metal_->kick();
            return false;
        }
    }
    // A check without a stall clears the count, so two stalls far apart do not add up to a
    // rebuild.
    stalls_ = 0;
    return false;
}

void OverlayController::close() {
    // The destructor calls this again after an explicit close, so a second call must do nothing.
    if (closed_) return;
    closed_ = true;
    // Observation and the occlusion handler go first, so that taking the window down does not
    // start another sync.
    tracking_.reset();
    panel_->setOcclusionHandler(nullptr);
    if (stage_) {
        stage_->close();
        stage_.reset();
    }
    if (logo_) {
        logo_->close();
        logo_.reset();
    }
    // The bar is detached from the window before the window closes, so it does not keep drawing
    // into one that is going away.
    if (metal_) metal_->moveToWindow(nullptr, std::nullopt);
    panel_->orderOut();
    panel_->close();
}

}  // namespace tessaline
