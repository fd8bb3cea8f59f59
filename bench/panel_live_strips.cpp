// What the application window's edit page costs while it shows the bar tab: the themes shelf
// with its live tiles (the strips the shared bar engine rendered, before the measurement), the
// look and music editors beside it. The page is hosted at the window's content size at scale 2
// in dark mode, the model's default settings choosing the shelf. Media time is manual: each
// case settles 2 s, then 20 s are measured, so a run takes as long as its work does and is the
// same from run to run.
//
// Cases: "idle_process", nothing hosted (the loop and the engine's timers alone: the floor);
// "live_off", the page with the live previews switched off (UI2Live::setEnabled(false)), the
// strips resting as pictures; "idle", the page with the live previews on, nothing hovered; and
// "hovered", one tile of the shelf hovered through the registry, as a pointer does (zoom,
// ring, sweep, a 7 s pan and its flip-book).
//
// Counters: "main_cpu_%_of_core", the main thread's processor time per second of media time
// (the views' passes, the layer animations' ticks); "process_cpu_%_of_core", every thread's;
// "passes_per_s", the page host's passes per second; "strips", the live strips on the page;
// "ratio_to_live_off", the main thread's time over the live-off page's in the same run;
// "whole_repaint_ms", one whole repaint of the page (the fastest of five, in the same run), and
// "repaints_per_s", a second of the case's main-thread time in such repaints (the figure to
// quote: it does not depend on how fast the machine is, and the live-off page, which costs
// next to nothing, makes a poor divisor). The "_min" rows are the
// fastest of three. The label names the machine and its device. Run from the release build:
// build/release/bench/bench_panel_live_strips.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench/BenchSupport.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2StripCache.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/panel/BarTab.h"
#include "main/panel/ThemeTile.h"
#include "main/render/BarEngine.h"
#include "main/themes/SavedLooks.h"
#include "main/window/AppEditPage.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/gpu/Device.h"
#include "platform/views/Host.h"

namespace {

using namespace tessaline;

constexpr double kSettle = 2;
constexpr double kMeasured = 20;
constexpr views::Size kPage{1000, 760};
constexpr std::size_t kStrips = 12;

enum class Case { idleProcess, liveOff, idle, hovered };

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string machineName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "unknown machine";
    return name;
}

// The model, the saved looks and the shelf's stills, made once for every case.
struct Stage {
    std::filesystem::path home;
    std::unique_ptr<BarModel> model;
    std::unique_ptr<SavedLooks> looks;
    std::vector<TileItem> tiles;
    std::string error;

    static Stage& shared() {
        static Stage* s = [] {
            auto* made = new Stage;
            made->prepare();
            return made;
        }();
        return *s;
    }

    views::View page() {
        return ui2Root(views::View(AppEditPage{.model = model.get(),
                                       .tab = views::Binding<AppEditTab>(
                                           [] { return AppEditTab::bar; }, [](AppEditTab) {}),
                                       .back = [] {},
                                       .editTheme = [](ThemeDraft) {},
                                       .looks = looks.get()}),
                       *model);
    }
    std::unique_ptr<views::Host> host() {
        auto h = std::make_unique<views::Host>(
            page(), views::HostOptions{.environment = views::Environment{}
                                                          .with(views::env::displayScale, 2.0)
                                                          .with(views::env::colorScheme,
                                                                views::ColorScheme::Dark)});
        h->setSize(kPage);
        h->update();
        return h;
    }

    void prepare() {
        base::setClock(std::make_shared<base::RealClock>());
        char pattern[] = "/tmp/bench-live-strips-XXXXXX";
        if (!mkdtemp(pattern)) {
            error = "no temporary home";
            return;
        }
        home = pattern;
        setenv("TESSALINE_HOME", home.c_str(), 1);
        base::UserDefaults::setStandard(
            std::make_unique<base::UserDefaults>(home / "Library/Preferences/bench.plist"));
        const auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        base::Bundle::main().resourcePath = build / "Resources";
        model = std::make_unique<BarModel>();
        looks = std::make_unique<SavedLooks>(base::UserDefaults::standard());
        chooseShelf();
        if (!BarEngine::shared().canUseMetal()) {
            error = "no GPU device";
            return;
        }
        // The page asks for its stills; the engine renders them on its queue.
        auto shown = host();
        auto& loop = base::RunLoop::main();
        const auto allStill = [&] {
            for (const TileItem& t : tiles)
                if (!UI2StripCache::shared().image(
                        UI2StripRequest::preset(t.preset, ThemeTile::stripSize)))
                    return false;
            return true;
        };
        if (!loop.runUntil(allStill, 300)) error = "the shelf's stills did not render";
        // The hovered tile's flip-book, made before the measurement.
        UI2Live::hover(hoverKey(), true);
        loop.runFor(8);
        UI2Live::clear();
        loop.runFor(0.5);
        shown.reset();
        loop.reset();
    }
    // A theme whose shelf holds kStrips tiles (else the fullest one below that), chosen.
    void chooseShelf() {
        std::optional<Preset> best;
        std::size_t most = 0;
        for (const Preset& p : Presets::all()) {
            const auto shelf = BarTab::tiles(*model, BarShelf::cat(Presets::category(p)), {}, 0);
            if (shelf.size() > kStrips || shelf.size() <= most) continue;
            most = shelf.size();
            best = p;
        }
        if (best) model->select(*best);
        tiles = BarTab::tiles(*model, BarTab::currentShelf(*model, std::nullopt), {},
                              base::wallTime());
    }
    std::string hoverKey() const {
        return tiles.empty() ? "" : ThemeTile::hoverKey(tiles[tiles.size() / 2].id);
    }
    // The live strips registered now (a probe finds their view).
    int liveStrips() const {
        int n = 0;
        for (const TileItem& t : tiles)
            if (UI2Live::probe(ThemeTile::hoverKey(t.id)) != "нет вида") ++n;
        return n;
    }
};

void liveStrips(benchmark::State& state, Case c) {
    Stage& stage = Stage::shared();
    if (!stage.error.empty()) {
        state.SkipWithError(stage.error.c_str());
        return;
    }
    auto clock = std::make_shared<base::ManualClock>();
    base::setClock(clock);
    base::DispatchQueue::setInlineForTesting(true);
    UI2Live::resetForTesting();
    if (c == Case::liveOff) UI2Live::setEnabled(false);
    std::unique_ptr<views::Host> host;
    if (c != Case::idleProcess) host = stage.host();
    if (c == Case::hovered) UI2Live::hover(stage.hoverKey(), true);
    auto& loop = base::RunLoop::main();
    loop.advance(kSettle);
    const int strips = stage.liveStrips();
    double cpu = 0, process = 0;
    int passes = 0;
    for (auto _ : state) {
        const int before = host ? host->passCount() : 0;
        const double start = threadSeconds();
        const double processStart = bench_support::processSeconds();
        loop.advance(kMeasured);
        cpu = threadSeconds() - start;
        process = bench_support::processSeconds() - processStart;
        passes = host ? host->passCount() - before : 0;
        state.SetIterationTime(cpu / kMeasured);
    }
    state.counters["main_cpu_%_of_core"] = cpu / kMeasured * 100;
    state.counters["process_cpu_%_of_core"] = process / kMeasured * 100;
    state.counters["passes_per_s"] = passes / kMeasured;
    state.counters["strips"] = strips;
    static double reference = 0;
    if (c == Case::liveOff) reference = reference > 0 ? std::min(reference, cpu) : cpu;
    state.counters["ratio_to_live_off"] = reference > 0 ? cpu / reference : 0;
    // One whole repaint of the page, the fastest of five: the case's second of main-thread
    // time in whole repaints (the live-off page costs next to nothing, so this ratio is the
    // one that carries over to another machine).
    static double repaint = 0;
    if (host) {
        for (int i = 0; i < 5; ++i) {
            const double start = threadSeconds();
            host->setNeedsDisplay();
            host->update();
            const double one = threadSeconds() - start;
            repaint = repaint > 0 ? std::min(repaint, one) : one;
        }
    }
    state.counters["whole_repaint_ms"] = repaint * 1000;
    state.counters["repaints_per_s"] = repaint > 0 ? cpu / kMeasured / repaint : 0;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(machineName() + ", " + BarEngine::shared().device()->name() +
                   ", LP_NUM_THREADS=" + (threads ? threads : "?"));

    host.reset();
    UI2Live::resetForTesting();
    loop.reset();
    base::DispatchQueue::setInlineForTesting(false);
    base::setClock(std::make_shared<base::RealClock>());
}

}  // namespace

// The live-off page runs before the live ones, so every later case has its ratio.
#define LIVE_STRIPS_CASE(name) \
    BENCHMARK_CAPTURE(liveStrips, name, Case::name)->Apply(bench_support::fastestOfThree);

LIVE_STRIPS_CASE(idleProcess)
LIVE_STRIPS_CASE(liveOff)
LIVE_STRIPS_CASE(idle)
LIVE_STRIPS_CASE(hovered)
