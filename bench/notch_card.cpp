// What the notch card costs the main thread on the simulated MacBook with a notch, its windows
// drawn as the compositor draws them (the card panel's layer tree at scale 2), a track playing
// through the model's music mode so the open card's progress moves. Media time is manual: each
// case settles 2 s, then 20 s are measured, so a run takes as long as its work does.
//
// Cases: "reference", the open card redrawn from scratch 60 times a second (a new picture of
// the card and its panel drawn at every frame: what a card that renders on the display's rate
// would cost); "hidden", the card put away (it must wake for nothing: no timer, no frame);
// "shown", the card resting open (a 1 s clock that redraws the progress); "opening", the card
// shown and hidden over and over, its panel drawn at 60 frames a second while it slides in and
// out (the open animation: what each of its frames costs; the frames that start a show or a
// hide, which build the content and draw its picture, apart).
//
// Counters: "cpu_%_of_core", the main thread's processor time per second of media time;
// "ratio_to_reference", that time over the reference's (the figure to quote: it does not depend
// on how fast the machine is); "wakeups", the card's handled events while measured; "frame_ms"
// and "worst_frame_ms", the median and the largest processor time of one slide frame, against
// 16.7 ms at 60 frames a second ("frame_ratio_to_reference": the median over the reference's
// frame); "start_ms" and "worst_start_ms", those of the frames that start a show or a hide.
// The "_min" rows are the fastest of three. The label names the machine.
#include <benchmark/benchmark.h>
#include <sys/utsname.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "main/model/BarModel.h"
#include "main/notch/NotchPeek.h"
#include "main/notch/PeekPanels.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Backend.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Scenario.h"
#include "platform/layers/Renderer.h"

namespace {

using namespace tessaline;

constexpr double kSettle = 2;
constexpr double kMeasured = 20;
constexpr double kFrame = 1.0 / 60;
constexpr double kScale = 2;

enum class Case { reference, hidden, shown, opening };

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The machine's name and its processor's.
std::string machine() {
    utsname u{};
    std::string name = uname(&u) == 0 ? u.nodename : "?";
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);) {
        if (!line.starts_with("model name")) continue;
        const auto colon = line.find(':');
        if (colon != std::string::npos) name += " ·" + line.substr(colon + 1);
        break;
    }
    return name;
}

// The simulated MacBook, the model playing a track in music mode, the card's controller with
// its windows, started.
struct Stage {
    std::shared_ptr<base::ManualClock> clock = std::make_shared<base::ManualClock>();
    std::shared_ptr<desktop::Desktop> desktop;
    std::unique_ptr<BarModel> model;
    std::unique_ptr<NotchPeek> peek;
    PeekPanels* panels = nullptr;
    std::string error;

    Stage() {
        base::setClock(clock);
        base::DispatchQueue::setInlineForTesting(true);
        base::Bundle::main().resourcePath =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "Resources";
        auto scenario = desktop::loadScenario(std::string(TESSALINE_SOURCE_DIR) +
                                              "/desktops/macbook-notch.json");
        if (!scenario) {
            error = "the scenario did not load";
            return;
        }
        desktop = desktop::Desktop::fromScenario(*scenario, {});
        desktop::Desktop::install(desktop);
        model = std::make_unique<BarModel>();
        model->setMode(Mode::music);
        model->setMusic(MusicInfo{.title = "Blue Hour",
                                  .artist = "The Lamplighters",
                                  .album = "Evenings",
                                  .app = "Music",
                                  .playing = true,
                                  .start = base::wallTime() - 42,
                                  .duration = 214});
        auto owned = std::make_unique<PeekPanels>();
        panels = owned.get();
        peek = std::make_unique<NotchPeek>(NotchPeek::Desk::system(), std::move(owned));
        peek->start(*model);
        if (!peek->place()) error = "the card has no place: " + peek->status().text();
    }
    ~Stage() {
        peek.reset();
        model.reset();
        base::RunLoop::main().reset();
        desk::installBackend(nullptr);
        desktop.reset();
        base::DispatchQueue::setInlineForTesting(false);
        base::setClock(std::make_shared<base::RealClock>());
    }
    // The card panel's layer tree drawn as it looks now, as the compositor draws a frame.
    void drawCard() const {
        const desk::Panel* card = panels->cardPanel();
        if (!card || !card->rootLayer()) return;
        benchmark::DoNotOptimize(layers::Renderer::renderImage(
            *card->rootLayer(), kScale, {.mediaTime = base::mediaTime()}));
    }
    void advance(double seconds) { base::RunLoop::main().advance(seconds); }
};

// What one measured stretch gave.
struct Measure {
    double cpu = 0;
    int wakeups = 0;
    std::vector<double> frames;
    // The frames that begin a show or a hide (the content built, the picture drawn).
    std::vector<double> starts;
};

// The card opened and put away over and over for `seconds`, its panel drawn at 60 frames a
// second while it moves; each frame's processor time, the show or hide that starts it included.
void slides(Stage& s, double seconds, Measure& m) {
    const double end = base::mediaTime() + seconds;
    while (base::mediaTime() < end) {
        for (bool opening : {true, false}) {
            const double slide = opening ? 0.2 : 0.16;
            for (double t = 0; t < slide + kFrame / 2; t += kFrame) {
                const double start = threadSeconds();
                if (t == 0) opening ? s.peek->show("bench") : s.peek->hide("bench");
                s.drawCard();
                s.advance(kFrame);
                (t == 0 ? m.starts : m.frames).push_back(threadSeconds() - start);
            }
            s.advance(0.1);
        }
    }
}

// The open card redrawn from scratch at every frame for `seconds`.
void redraws(Stage& s, double seconds, Measure& m) {
    const double end = base::mediaTime() + seconds;
    while (base::mediaTime() < end) {
        const double start = threadSeconds();
        if (const PeekContent* shown = s.panels->content()) {
            const PeekContent again = *shown;
            s.panels->present(again, NotchPeek::cardWidth / 2, kScale);
        }
        s.drawCard();
        s.advance(kFrame);
        m.frames.push_back(threadSeconds() - start);
    }
}

Measure measure(Case c, Stage& s) {
    s.peek->show("bench");
    if (c == Case::hidden) {
        // Put away after it was out: what a hide leaves behind counts too.
        s.advance(1);
        s.peek->hide("bench");
    }
    s.advance(kSettle);
    Measure m;
    const int before = s.peek->wakeups();
    const double start = threadSeconds();
    switch (c) {
        case Case::reference: redraws(s, kMeasured, m); break;
        case Case::opening: slides(s, kMeasured, m); break;
        case Case::hidden:
        case Case::shown: s.advance(kMeasured); break;
    }
    m.cpu = threadSeconds() - start;
    m.wakeups = s.peek->wakeups() - before;
    return m;
}

void notchCard(benchmark::State& state, Case c) {
    Stage stage;
    if (!stage.error.empty()) {
        state.SkipWithError(stage.error.c_str());
        return;
    }
    Measure m;
    for (auto _ : state) {
        m = measure(c, stage);
        state.SetIterationTime(m.cpu / kMeasured);
    }
    static double referenceCPU = 0, referenceFrame = 0;
    if (c == Case::reference) {
        referenceCPU = referenceCPU > 0 ? std::min(referenceCPU, m.cpu) : m.cpu;
        const double frame = median(m.frames);
        referenceFrame = referenceFrame > 0 ? std::min(referenceFrame, frame) : frame;
    }
    state.counters["cpu_%_of_core"] = m.cpu / kMeasured * 100;
    state.counters["ratio_to_reference"] = referenceCPU > 0 ? m.cpu / referenceCPU : 0;
    state.counters["wakeups"] = m.wakeups;
    if (!m.starts.empty()) {
        state.counters["start_ms"] = median(m.starts) * 1000;
        state.counters["worst_start_ms"] =
            *std::max_element(m.starts.begin(), m.starts.end()) * 1000;
    }
    if (!m.frames.empty()) {
        state.counters["frame_ms"] = median(m.frames) * 1000;
        state.counters["worst_frame_ms"] =
            *std::max_element(m.frames.begin(), m.frames.end()) * 1000;
        state.counters["frame_ratio_to_reference"] =
            referenceFrame > 0 ? median(m.frames) / referenceFrame : 0;
    }
    state.SetLabel(machine());
}

}  // namespace

// The reference runs first, so every later case has its ratio.
#define NOTCH_CASE(name) \
    BENCHMARK_CAPTURE(notchCard, name, Case::name)->Apply(bench_support::fastestOfThree);

NOTCH_CASE(reference)
NOTCH_CASE(hidden)
NOTCH_CASE(shown)
NOTCH_CASE(opening)
