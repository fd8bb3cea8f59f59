// The chains of the cost table and the benchmark: DevControl's gpuCost, nextBench and the
// measurement of one variant. Deferred steps are blocks on the main queue that hold the
// control weakly; the GPU samples come from a main-run-loop timer.
#include <array>
#include <cmath>
#include <memory>

#include "main/dev/DevControl.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/render/BarEngine.h"
#include "main/sensing/MenuBarGeometry.h"
#include "platform/base/DispatchQueue.h"
#include "platform/desk/Screen.h"
#include "platform/gpu/Device.h"

namespace tessaline {

namespace {

// The result is cut to 511 characters, as the buffer also holds the closing zero. Strings have to
// be passed as C strings.
std::string format(const char* pattern, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

constexpr std::array<const char*, 9> kExerciseThemes = {
    "moon", "pxcity", "eqwave", "nightcity", "comets", "pxsunset", "absmesh", "fogforest", "aiglow"};

}  // namespace

// Opens the panel, steps through the exercise themes and then returns to the preset chosen before.
// All steps are queued at once, so only their delays keep them in order.
void DevControl::exercisePanel(BarModel& model) {
    const std::string before = model.presetID();
    if (openPanel) openPanel();
    for (std::size_t i = 0; i < kExerciseThemes.size(); ++i)
        base::DispatchQueue::main().asyncAfter(2.0 + 0.8 * static_cast<double>(i), [&model, i] {
            model.select(Presets::byID(kExerciseThemes[i]));
        });
    // This has to stay later than the last theme step at 8.4 seconds, or that step would replace
    // the restored preset. A longer theme list needs a longer delay here.
    base::DispatchQueue::main().asyncAfter(10.7, [&model, before, weak = weak_.weak()] {
        model.select(Presets::byID(before));
        if (DevControl* control = weak.get(); control && control->closePanel) control->closePanel();
    });
}

// Measures every preset in one pass and logs the table only when the pass is complete or the
// attempts are used up. attempt counts from 0.
void DevControl::gpuCost(int attempt) {
    const auto screen = desk::mainScreen();
    // The size comes from costSize, else from the main screen, else it is 1440 by 24 points; 24
    // also stands in for a menu bar height that cannot be told.
    std::pair<double, double> size{1440, 24};
    if (costSize) {
        size = *costSize;
    } else if (screen) {
        size = {screen->frame.width(), MenuBarGeometry::height(*screen).value_or(24)};
    }
    const double scale = costScale.value_or(screen ? screen->backingScaleFactor : 2);
    std::vector<std::string> lines;
    bool missing = false;
    for (const Preset& theme : Presets::all()) {
        const double own = theme.style.renderScale(1.5);
        // The smaller of the two scales is used, except that a theme scale of 0 sets no limit.
        // With scale 2, a theme scale of 1.5 gives 1.5 and one of 0 gives 2.
        const double themeScale = (scale < own || own == 0) ? scale : own;
        const SceneSpec spec{.palette = theme.colors, .style = theme.style};
        const auto ms = BarEngine::shared().gpuMilliseconds(spec, {size.first, size.second},
                                                            themeScale);
        if (!ms) {
            missing = true;
            continue;
        }
        const double fps = theme.style.fps();
        // Milliseconds per frame times frames per second is busy time per second, and dividing by
        // 10 makes it a percentage: 2 ms at 60 fps is 120 ms, or 12.0%.
        lines.push_back(format("%s %.2fms x%.0ffps = %.1f%%", theme.id.c_str(), *ms, fps,
                               fps * *ms / 10));
    }
    // A retry starts over with an empty table, so no theme is listed twice. After attempt 20 the
    // table is logged without the themes that still have no figure.
    if (missing && attempt < DevBench::kLastAttempt) {
        base::DispatchQueue::main().asyncAfter(
            DevBench::kCostRetrySeconds,
            weak_.bind([attempt](DevControl& control) { control.gpuCost(attempt + 1); }));
        return;
    }
    const gpu::Device* device = BarEngine::shared().device();
    Log::write(DevBench::costEntry(size.first, size.second, device ? device->name() : "?", lines));
}

// Starts the next variant that can be read and returns; measure calls back here when its time is
// up. With the list empty, the saved settings go back.
void DevControl::nextBench() {
    if (!restore) return;
    BarModel& model = model_;
    while (!bench.empty()) {
        const std::string text = bench.front();
        bench.erase(bench.begin());
        const auto variant = DevBench::parse(text);
        if (!variant) {
            Log::write("bench skip: " + text);
            continue;
        }
        DevBench::applyVariant(*variant, *restore, model);
        // The wait lets the new settings settle before sampling. The duration is copied now, so a
        // later change of benchSeconds does not affect this variant.
        base::DispatchQueue::main().asyncAfter(
            DevBench::kSettleSeconds,
            weak_.bind([text, seconds = benchSeconds](DevControl& control) {
                control.measure(text, seconds);
            }));
        return;
    }
    restore->putBack(model);
    // Clearing the snapshot marks the run as over, so the next benchmark takes a fresh one.
    restore.reset();
    Log::write("bench done, settings restored");
}

void DevControl::measure(const std::string& variant, double seconds) {
    const CPUSample c0 = cpuNow();
    const auto w0 = windowServerSeconds();
    // Shared by the timer, which adds to it, and the closing block, which reads it.
    auto samples = std::make_shared<std::vector<int>>();
    base::TimerHandle sampler = base::RunLoop::main().scheduleTimer(
        DevBench::kSampleSeconds, true, [samples](base::Timer&) {
            if (auto g = gpuUtilization()) samples->push_back(*g);
        });
    base::DispatchQueue::main().asyncAfter(
        seconds, weak_.bind([variant, c0, w0, samples, sampler](DevControl& control) {
            sampler->invalidate();
            const CPUSample c1 = cpuNow();
            const auto w1 = windowServerSeconds();
            // The floor keeps the divisions below from dividing by zero.
            const double dt = std::max(c1.wall - c0.wall, 0.001);
            // Both readings are needed for a difference; without one the log shows "?".
            const std::string server =
                (w0 && w1) ? format("%.1f%%", (*w1 - *w0) / dt * 100) : std::string("?");
            long long sum = 0;
            for (int s : *samples) sum += s;
            // The mean is a whole number rounded down: 41 and 42 give 41%. No samples at all give
            // "?".
            const std::string gpuText =
                samples->empty() ? std::string("?")
                                 : std::to_string(sum / static_cast<long long>(samples->size())) + "%";
            Log::write(format("bench %s cpu=%.1f%% windowserver=%s gpu=%s fps=%.0f",
                              variant.c_str(), (c1.cpu - c0.cpu) / dt * 100, server.c_str(),
                              gpuText.c_str(), control.model().frameRate()));
            control.nextBench();
        }));
}

}  // namespace tessaline
