// What each decoration drawn in code costs on screen: the stage window with the decoration
// hangs under the menu bar of the simulated MacBook (1512 × 982 points, a notch, scale 2),
// over a bar window whose picture its owner replaces 20 times a second (as the default theme's
// bar does), and the frames are made the way the presenter makes them for its X window: the
// desktop's damage is collected, the kept screen picture (1280 pixels wide) is redrawn where it
// changed, and the next frame comes when the layers' next change falls due, at the rate their
// animations ask for. Only the X transport is left out. Media time is manual, so a run takes
// as long as its drawing does and is the same from run to run (rare events aside).
//
// Each case runs 5 s to let the decoration light up, then 30 s of media time measured, three
// times (the "_min" rows are the ones to quote):
// "cpu_%_of_core" is the main thread's processor time per second of media time (the figure the
// application's target is set in), "frames_per_s" the pictures made, "px_per_frame" the pixels
// redrawn per picture, and "stale_px" the pixels of the kept picture that differ from a full
// render at the end (0: the damage missed nothing). A decoration's own cost is its row minus
// the "none" row. Run from the release build: build/release/bench/bench_decor.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/decor/Decor.h"
#include "main/model/BarDecor.h"
#include "main/stage/PetStage.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Application.h"
#include "platform/desk/Backend.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/DesktopDamage.h"
#include "platform/desktop/FramePacer.h"
#include "platform/desktop/Scenario.h"
#include "platform/desktop/ScreenPicture.h"

namespace {

namespace fs = std::filesystem;
using tessaline::BarDecor;

constexpr double kLightUp = 5;
constexpr double kMeasured = 30;
// The presenter's windows: at most 1280 pixels wide, at most 30 frames a second.
constexpr int kMaxWidth = 1280;
constexpr double kDisplayRate = desktop::FramePacer::kStageRate;
constexpr double kBarRate = 20;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The build's resources (the decoration packs' art), beside the benchmark's folder.
fs::path resources() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "Resources";
}

// The rate a frame need asks for, within the display's (as the presenter reads it).
double frameRate(const layers::FrameRateRange& range) {
    double rate = range.preferred > 0 ? range.preferred : range.maximum;
    if (rate <= 0) rate = kDisplayRate;
    return std::clamp(rate, 1.0, kDisplayRate);
}

// The bar window: under the menu titles, its picture replaced by its owner.
struct Bar {
    std::unique_ptr<desk::Panel> window;
    std::vector<gfx::ImageRef> pictures;
    int shown = 0;

    explicit Bar(const desk::Screen& screen) {
        const double h = screen.menuBarHeight();
        window = std::make_unique<desk::Panel>(
            desk::Rect{screen.frame.minX(), screen.frame.maxY() - h, screen.frame.width(), h},
            desk::kStyleNonactivatingPanel);
        window->setOpaque(false);
        window->setBackgroundColor(desk::Color::clear());
        window->setLevel(desk::level::kMainMenu - 1);
        auto root = std::make_shared<layers::Layer>();
        root->setFrame({0, 0, screen.frame.width(), h});
        root->setContentsScale(screen.backingScaleFactor);
        for (double hue : {0.2, 0.7}) {
            pictures.push_back(gfx::Image::filled(
                static_cast<int>(screen.frame.width() * screen.backingScaleFactor),
                static_cast<int>(h * screen.backingScaleFactor),
                gfx::Color::rgba(hue, 0.3, 1 - hue, 0.85)));
        }
        root->setContents(pictures[0]);
        window->setRootLayer(root);
        window->orderFrontRegardless();
    }
    void next() { window->rootLayer()->setContents(pictures[static_cast<std::size_t>(++shown % 2)]); }
};

// Pixels of two equal-sized pictures that differ by more than one step in any channel.
int differing(const gfx::BitmapContext& a, const gfx::BitmapContext& b) {
    int count = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        const std::uint8_t* p = a.data() + static_cast<std::ptrdiff_t>(y) * a.bytesPerRow();
        const std::uint8_t* q = b.data() + static_cast<std::ptrdiff_t>(y) * b.bytesPerRow();
        for (int x = 0; x < a.pixelWidth() * 4; x += 4) {
            for (int c = 0; c < 4; ++c) {
                if (std::abs(p[x + c] - q[x + c]) > 1) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

struct Totals {
    double cpu = 0;
    int frames = 0;
    double pixels = 0;
};

// Runs the presenter's loop from now to `until`: collect, redraw what changed on the pacer's
// frame grid (at most one frame a period), sleep to the next change (the bar's owner replaces
// its picture on its own timer meanwhile).
Totals present(desktop::DesktopDamage& damage, desktop::ScreenPicture& picture,
               const desktop::Compositor& compositor, double until) {
    Totals totals;
    auto& loop = base::RunLoop::main();
    desktop::FramePacer pacer;
    double wake = base::mediaTime();
    std::vector<gfx::Rect> pending;  // changed since the last frame
    while (base::mediaTime() < until) {
        const double before = threadSeconds();
        const double now = base::mediaTime();
        if (pacer.mayStart(now)) {
            for (const gfx::Rect& area : damage.collect(now)) pending.push_back(area);
            if (!pending.empty()) {
                for (const gfx::Rect& px : picture.redraw(compositor, 0, now, pending)) {
                    totals.pixels += px.width() * px.height();
                }
                picture.context().data();  // finishes the drawing, as sending does
                ++totals.frames;
                pacer.started(now);
                pending.clear();
            }
            const layers::FrameNeed need = damage.nextChange(now);
            wake = need.time < layers::kForever ? pacer.wakeFor(need.time, frameRate(need.rate), now)
                                                : until;
        } else if (wake > pacer.nextStart() + 1e-9) {
            // A change in a period already drawn waits for the next grid moment.
            for (const gfx::Rect& area : damage.collect(now)) pending.push_back(area);
            if (!pending.empty()) wake = pacer.nextStart();
        }
        totals.cpu += threadSeconds() - before;
        // The bar's own timer wakes the loop too.
        const double step = std::max(std::min({wake, until, loop.nextDeadline()}) - now, 1e-4);
        const double beforeTimers = threadSeconds();
        loop.advance(step);
        totals.cpu += threadSeconds() - beforeTimers;
    }
    return totals;
}

void decoration(benchmark::State& state, BarDecor kind, bool withBar) {
    if (!fs::exists(resources() / "Decor")) {
        state.SkipWithError("the build's resources are missing");
        return;
    }
    base::RunLoop::main().reset();
    auto clock = std::make_shared<base::ManualClock>();
    base::setClock(clock);
    base::DispatchQueue::setInlineForTesting(true);
    base::Bundle::main().resourcePath = resources();
    auto scenario =
        desktop::loadScenario(std::string(TESSALINE_SOURCE_DIR) + "/desktops/macbook-notch.json");
    auto desktop = desktop::Desktop::fromScenario(scenario.valueOr({}), {});
    desktop::Desktop::install(desktop);
    const desk::Screen screen = desk::screens().front();
    std::unique_ptr<Bar> bar;
    base::TimerHandle barTimer;
    if (withBar) {
        bar = std::make_unique<Bar>(screen);
        barTimer = base::RunLoop::main().scheduleTimer(
            1 / kBarRate, true, [b = bar.get()](base::Timer&) { b->next(); },
            base::RunLoopMode::Common);
    }
    std::unique_ptr<tessaline::PetStage> stage;
    if (kind != BarDecor::none) {
        stage = std::make_unique<tessaline::PetStage>(screen, screen.menuBarHeight(),
                                                      tessaline::PetStage::EnvSource{});
        stage->notchRange = tessaline::BarGeometry::Range{screen.auxiliaryTopLeftArea->maxX(),
                                                          screen.auxiliaryTopRightArea->minX()};
        stage->setActive(true);
        stage->configure(tessaline::PetKind::off, false, kind, screen.frame.width());
    }
    desktop::Compositor compositor(*desktop);
    desktop::DesktopDamage damage(*desktop);
    compositor.usePresentationsOf(&damage);
    auto picture = desktop::ScreenPicture::make(desktop->screenSpecs().front(), kMaxWidth);
    present(damage, *picture, compositor, base::mediaTime() + kLightUp);
    Totals totals;
    for (auto _ : state) {
        totals = present(damage, *picture, compositor, base::mediaTime() + kMeasured);
        state.SetIterationTime(totals.cpu / kMeasured);
    }
    // One more picture now, and the same moment drawn whole.
    picture->redraw(compositor, 0, base::mediaTime(), damage.collect(base::mediaTime()));
    // Drawn whole by a compositor of its own, which presents every layer afresh.
    const desktop::Compositor fresh(*desktop);
    auto full = desktop::ScreenPicture::make(desktop->screenSpecs().front(), kMaxWidth);
    full->redraw(fresh, 0, base::mediaTime(), {desktop->screenSpecs().front().frame});
    state.counters["cpu_%_of_core"] = totals.cpu / kMeasured * 100;
    state.counters["frames_per_s"] = totals.frames / kMeasured;
    state.counters["px_per_frame"] = totals.frames ? totals.pixels / totals.frames : 0;
    state.counters["stale_px"] = differing(picture->context(), full->context());

    if (barTimer) barTimer->invalidate();
    stage.reset();
    bar.reset();
    tessaline::PetStage::resetRequestsForTesting();
    desk::installBackend(nullptr);
    desk::Application::shared().resetForTesting();
    base::RunLoop::main().reset();
    base::DispatchQueue::setInlineForTesting(false);
    base::setClock(std::make_shared<base::RealClock>());
}

}  // namespace

// Other processes on the machine only ever slow a run down: the fastest of three is reported.
#define DECOR_CASE(name, kind, bar)                                                     \
    BENCHMARK_CAPTURE(decoration, name, BarDecor::kind, bar)                            \
        ->Iterations(1)                                                                 \
        ->Repetitions(3)                                                                \
        ->ComputeStatistics("min", [](const std::vector<double>& v) {                   \
            return *std::min_element(v.begin(), v.end());                               \
        })                                                                              \
        ->ReportAggregatesOnly(true)                                                    \
        ->UseManualTime()                                                               \
        ->Unit(benchmark::kMillisecond);

DECOR_CASE(none, none, true)
DECOR_CASE(neon, neon, true)
DECOR_CASE(cables, cables, true)
DECOR_CASE(plasma, plasma, true)
DECOR_CASE(scanner, scanner, true)
DECOR_CASE(pixels, pixels, true)
// The decorations alone, over a bar that stands still.
DECOR_CASE(neon_still_bar, neon, false)
DECOR_CASE(cables_still_bar, cables, false)
DECOR_CASE(plasma_still_bar, plasma, false)
DECOR_CASE(scanner_still_bar, scanner, false)
DECOR_CASE(pixels_still_bar, pixels, false)
