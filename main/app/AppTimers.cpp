// The application delegate's repeating timers and the checks they run: appearance, the
// notification watcher, the New Year season, the music watcher, zones with the overlays' health
// and the user's idleness, the audible output, the CPU share and the usage tick; and the menu
// watch's and the notification watcher's reports.
#include <cstdio>

#include "main/app/AppDelegate.h"
#include "main/app/NewYear.h"
#include "main/app/OverlayPanel.h"
#include "main/infra/Diag.h"
#include "main/infra/Log.h"
#include "main/menubar/MenuBar27.h"
#include "main/model/BarModel.h"
#include "main/notch/AudioOut.h"
#include "main/notch/MusicMonitor.h"
#include "main/render/MetalBarView.h"
#include "main/sensing/MenuWatch.h"
#include "main/sensing/NotificationWatcher.h"
#include "main/settings/SettingsServices.h"
#include "main/settings/UsageStatistics.h"
#include "platform/base/Clock.h"
#include "platform/desk/Power.h"

namespace tessaline {

namespace {

constexpr double kIdleAfter = 120;
constexpr double kFireworksSeconds = 150;
constexpr double kMenuChangeAgain = 0.15;

}  // namespace

void AppDelegate::startTimers() {
    repeat(3, [](AppDelegate& d) { d.updateAppearance(); });
    // Each part of the 3 s tick asks for the delegate on its own (one timer, four weak calls).
    timers_.back()->invalidate();
    timers_.pop_back();
    auto weak = weak_.weak();
    timers_.push_back(base::RunLoop::main().scheduleTimer(3, true, [weak](base::Timer&) {
        if (AppDelegate* d = weak.get()) d->updateAppearance();
        if (AppDelegate* d = weak.get()) d->updateNotificationWatcher();
        if (AppDelegate* d = weak.get()) d->checkNewYear();
        if (AppDelegate* d = weak.get()) d->music_->setActive(d->model_->wantsMusic());
    }));
    repeat(2, [](AppDelegate& d) { d.updateZones(); });
    repeat(1, [](AppDelegate& d) { d.checkAudibleOutput(); });
    // The CPU line and the usage count share one tick, so each logged share covers the time since
    // the previous tick.
    repeat(Usage::tickEvery, [](AppDelegate& d) {
        d.logCPU();
        Usage::shared().tick(*d.model_);
    });
}

// The watcher is needed only by the two things bannerAppeared drives, the reaction wave and the
// pet. With neither on, or with the bar off or paused, it is switched off.
void AppDelegate::updateNotificationWatcher() {
    const BarModel& m = *model_;
    const bool on = m.enabled() && !m.isPaused() &&
                    (m.effects().count(Effect::react) != 0 || m.pet() != PetKind::off);
    notifications_->setActive(on);
}

// The wave and the pet's startle are independent, so a single banner can set off both.
void AppDelegate::bannerAppeared() {
    if (!model_->enabled()) return;
    if (model_->effects().count(Effect::react) != 0) {
        for (auto& overlay : overlays_) overlay->notificationWave();
    }
    if (model_->pet() != PetKind::off) {
        for (auto& overlay : overlays_) overlay->petStartle();
    }
}

void AppDelegate::checkNewYear() {
    if (!model_->festive() || !model_->enabled()) return;
    const double now = base::wallTime();
    const auto day = NewYear::localDay(now);
    if (NewYear::inSeason(day)) {
        // The moment lasts two minutes and this check runs every 3 s, so it comes true about 40
        // times. Remembering the year lets the fireworks start only once.
        if (day && NewYear::fireworksMoment(*day) && fireworksYear_ != day->year) {
            fireworksYear_ = day->year;
            model_->launchFireworks(kFireworksSeconds);
            Log::write("happy new year: fireworks");
        }
        return;
    }
    // Reached only outside the season, when this year's end has already passed. Decorations
    // switched on before that end are turned off, and those switched on later are the user's own
    // wish and stay. Switched on in December, they go on 15 January; switched on in March, they
    // last until the following January.
    const double end = NewYear::seasonEnd(now);
    const auto on = model_->defaults().dateValue("festiveOnAt");
    const double onAt = on ? on->secondsSince1970 : -1e300;  // missing: the distant past
    if (onAt < end) {
        model_->setFestive(false);
        Log::write("new year decorations off (season is over)");
    }
}

void AppDelegate::updateZones() {
    const bool trusted = MenuBar27::accessOK();
    // The stored answer is empty at first, so the first run reports the state too, whichever it
    // is.
    if (!axTrusted_ || *axTrusted_ != trusted) {
        axTrusted_ = trusted;
        model_->setAxTrusted(trusted);
        Log::write(std::string("accessibility access (exact menu edges): ") +
                   (trusted ? "granted" : "not granted"));
        menuWatch_->accessChanged();
    }
    Diag::step("zones: refresh geometry");
    // A screen whose menu bar was hidden got no overlay. One screen with a bar is reason enough to
    // rebuild, and as the rebuild covers all screens the search stops there.
    if (overlays_.empty()) {
        for (const desk::Screen& s : desk::screens()) {
            if (!MenuBarGeometry::height(s)) continue;
            Log::write("no overlays yet — menu bar is back, building");
            rebuildOverlays();
            break;
        }
    }
    // Health comes before the measurement, because a rebuild replaces the overlays and the new
    // ones are those to be measured.
    checkHealth();
    refreshAllGeometry();
    updateNotificationWatcher();
    const bool idle = desk::secondsSinceLastInput(desk::InputKind::Any) > kIdleAfter;
    // The model is told only when the state flips, at 120 s without input or at the first input
    // afterwards as seen by this tick.
    if (idle != model_->userIdle()) {
        model_->setUserIdle(idle);
        Log::write(std::string("user ") + (idle ? "idle — bar slows down" : "back"));
    }
    Diag::step("idle (after zones)");
}

// Every overlay is asked (none is skipped); one that stalled twice rebuilds them all.
void AppDelegate::checkHealth() {
    bool rebuild = false;
    // The call stands to the left of `||`; on the right, a true `rebuild` would skip it for the
    // remaining overlays.
    for (auto& overlay : overlays_) rebuild = overlay->ensureShown() || rebuild;
    // The rebuild waits for the loop to end because it empties the list being walked.
    if (rebuild) {
        Log::write("overlay stalled twice — rebuilding");
        rebuildOverlays();
    }
}

void AppDelegate::checkAudibleOutput() {
    const auto& music = model_->music();
    if (!model_->wantsMusic() || !music || !music->playing || music->app == "sim") return;
    // An unknown answer counts as sounding, so a failed query does not mark music that is playing
    // as silent.
    const bool audible = AudioOut::audible().value_or(true);
    if (audible == model_->audioOut()) return;
    model_->setAudioOut(audible);
    Log::write("music: output " + std::string(audible ? "sounds" : "silent") + " (" + music->app +
               ")");
}

// The first call has nothing to compare with and only stores its sample. After that the share is
// CPU time over elapsed time: 0.6 s of CPU in 60 s gives 1.0%. The floor of 0.001 s keeps two
// calls at the same instant from dividing by zero.
void AppDelegate::logCPU() {
    const double cpu = desk::processCPUTime();
    const double wall = base::mediaTime();
    if (lastCPU_) {
        const double share = (cpu - lastCPU_->cpu) / std::max(wall - lastCPU_->wall, 0.001) * 100;
        char line[512];
        std::snprintf(line, sizeof line,
                      "cpu %.1f%% | mode=%s preset=%s style=%s shape=%s paused=%s | frames %d",
                      share, std::string(model_->mode().rawValue()).c_str(),
                      model_->presetID().c_str(),
                      std::string(model_->scene().style.rawValue()).c_str(),
                      std::string(model_->shape().rawValue()).c_str(),
                      model_->isPaused() ? "yes" : "no", MetalBarView::presented.load());
        Log::write(line);
        // Reset after each line, so the frame count belongs to the same interval as the share.
        MetalBarView::presented = 0;
    }
    lastCPU_ = CPUSample{.wall = wall, .cpu = cpu};
}

void AppDelegate::menuChanged(const std::string& reason) {
    if (Log::devDir()) {
        char t[32];
        std::snprintf(t, sizeof t, "%.3f", base::mediaTime());
        Log::write("islands: " + reason + " t=" + t);
    }
    // Measures at once and again 0.15 s later, which catches a menu bar that was still changing at
    // the first look.
    refreshAllGeometry();
    refreshAllGeometryLater(kMenuChangeAgain);
}

}  // namespace tessaline
