// What showing the simulated desktop in X windows costs the process, per second of real time
// (run under xvfb-run; skipped without a display): a static desktop, a menu-bar window whose
// owner replaces its picture 30 times a second (as the GPU bar does), and a bar of layers
// animated by the layer tree at 30 frames a second. Each iteration runs the real run loop for
// one second; "core" is the process's CPU time over that second (1 = one core).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Presenter.h"
#include "platform/desktop/Scenario.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"

namespace {

constexpr double kBarWidth = 1512, kBarHeight = 37, kScreenHeight = 982;

// Runs the main loop as the application does (sleeping between deadlines) for `seconds`.
void run(double seconds) {
    auto& loop = base::RunLoop::main();
    loop.post([&loop] { loop.stop(); }, seconds);
    loop.run();
}

double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::shared_ptr<desktop::Desktop> notchDesktop() {
    auto scenario =
        desktop::loadScenario(std::string(TESSALINE_SOURCE_DIR) + "/desktops/macbook-notch.json");
    auto d = desktop::Desktop::fromScenario(scenario.valueOr({}), {});
    desktop::Desktop::install(d);
    return d;
}

// A borderless window over the menu bar, as the application's overlay sits.
std::unique_ptr<desk::Window> barWindow(std::shared_ptr<layers::Layer> root) {
    auto w = std::make_unique<desk::Window>(
        desk::Rect{0, kScreenHeight - kBarHeight, kBarWidth, kBarHeight});
    w->setOpaque(false);
    w->setBackgroundColor(desk::Color::clear());
    w->setLevel(desk::level::kStatus);
    w->setRootLayer(std::move(root));
    w->orderFront();
    return w;
}

// Shows the desktop with the presenter started and runs the loop one second per iteration.
// `prepare` puts what is to be shown on the desktop and returns what takes it away again.
void present(benchmark::State& state, const std::function<std::function<void()>()>& prepare) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    base::setClock(std::make_shared<base::RealClock>());
    auto d = notchDesktop();
    auto release = prepare();
    auto presenter = desktop::Presenter::open(*d);
    if (!presenter) {
        release();
        state.SkipWithError("cannot open the display");
        return;
    }
    presenter->start([] {});
    run(1);  // the first picture and the window's mapping
    double cpu = 0;
    for (auto _ : state) {
        const double before = processSeconds();
        run(1);
        cpu += processSeconds() - before;
    }
    state.counters["core"] = cpu / static_cast<double>(state.iterations());
    state.counters["shm"] = presenter->usesSharedMemory() ? 1 : 0;
    presenter.reset();
    release();
    base::RunLoop::main().reset();
    desk::installBackend(nullptr);
}

void staticDesktop(benchmark::State& state) {
    present(state, [] { return [] {}; });
}
BENCHMARK(staticDesktop)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// Two bar pictures, swapped in 30 times a second by a timer, as a renderer's read-back would.
void barRedrawnByItsOwner(benchmark::State& state) {
    present(state, [] {
        auto root = std::make_shared<layers::Layer>();
        root->setBounds({0, 0, kBarWidth, kBarHeight});
        std::vector<gfx::ImageRef> pictures;
        for (double hue : {0.2, 0.7}) {
            pictures.push_back(gfx::Image::filled(static_cast<int>(kBarWidth * 2),
                                                  static_cast<int>(kBarHeight * 2),
                                                  gfx::Color::rgba(hue, 0.3, 1 - hue, 0.5)));
        }
        root->setContents(pictures[0]);
        root->setContentsScale(2);
        std::shared_ptr<desk::Window> window = barWindow(root);
        auto frames = base::RunLoop::main().scheduleTimer(
            1.0 / 30, true,
            [root, pictures, n = 0](base::Timer&) mutable {
                root->setContents(pictures[static_cast<std::size_t>(++n % 2)]);
            },
            base::RunLoopMode::Common);
        return std::function<void()>([window, frames]() mutable {
            frames->invalidate();
            window.reset();
        });
    });
}
BENCHMARK(barRedrawnByItsOwner)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// Forty dots crossing the bar, animated by the layer tree at 30 frames a second.
void barOfAnimatedLayers(benchmark::State& state) {
    present(state, [] {
        auto root = std::make_shared<layers::Layer>();
        root->setBounds({0, 0, kBarWidth, kBarHeight});
        for (int i = 0; i < 40; ++i) {
            auto dot = std::make_shared<layers::Layer>();
            dot->setBounds({0, 0, 10, 10});
            dot->setCornerRadius(5);
            dot->setBackgroundColor(gfx::Color::rgba(1, 0.4 + i % 3 * 0.2, 0.3));
            dot->setPosition({20.0 + i * 36, kBarHeight / 2});
            layers::KeyframeAnimation bob("position.y");
            bob.values = {8.0, kBarHeight - 8};
            bob.duration = 1 + (i % 5) * 0.2;
            bob.autoreverses = true;
            bob.repeatCount = layers::kForever;
            bob.preferredFrameRateRange = {30, 30, 30};
            dot->add(bob, "bob");
            root->addSublayer(dot);
        }
        std::shared_ptr<desk::Window> window = barWindow(root);
        return std::function<void()>([window]() mutable { window.reset(); });
    });
}
BENCHMARK(barOfAnimatedLayers)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
