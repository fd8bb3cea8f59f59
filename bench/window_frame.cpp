// A trace of one bar frame through the X11 window (run under xvfb-run; skipped without a
// display), stage by stage, in microseconds of the process's processor time: the engine's draw
// of the style into the frame texture (encode and commit), the read-back into an image, the
// hand-over of the image to the window's layer (dropping the frame it replaces), and the
// presenter's part: finding what changed, composing it into the screen's kept picture, sending
// it to the server (XPutImage or shared memory). Each figure is the median over the frames of
// an iteration. Two runs: the read-back into a new buffer each frame (as it was) and into the
// view's pool of frame buffers. Beside them, measured in the same frames: one empty pass of the
// same size (a shader that does next to nothing, the fixed cost of a frame), which figures on
// another machine can be divided by.
//
// A second case traces a frame of the leaves hanging under the bar on the stage window (as the
// application shows them): the decoration sways all along the bar, so every frame the presenter
// finds the strip changed, draws the window's layers there again and composes and sends it; the
// bar under it takes a new picture every frame, as the read-back hands them over. Its reference,
// measured in the same frames: a copy of the window's whole picture (what touching every pixel
// of the window once costs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "main/render/BarEngine.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Backend.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Presenter.h"
#include "platform/desktop/Scenario.h"
#include "platform/gfx/PixelPool.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"
#include "platform/layers/Layer.h"

namespace {

using namespace tessaline;

constexpr double kBarWidth = 1512, kBarHeight = 37, kScreenHeight = 982, kScale = 2;
constexpr int kPixelWidth = 3024, kPixelHeight = 74;
constexpr int kFrames = 60;

using bench_support::processSeconds;

// The build's resources (shaders, decoration packs).
void useBuildResources() {
    base::Bundle::main().resourcePath =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "Resources";
}

BarEngine& engine() {
    static BarEngine* e = [] {
        useBuildResources();
        auto* made = new BarEngine(BarEngine::defaultSetup());
        base::RunLoop::main().runUntil([&] { return made->failed() || made->hasLibrary(); }, 60);
        return made;
    }();
    return *e;
}

// The pass whose cost is the floor of any frame: one triangle, next to nothing per pixel.
std::shared_ptr<gpu::RenderPipeline> emptyPipeline(gpu::Device& device) {
    auto library = gpu::Library::fromSource(device, bench_support::kEmptyPassSource);
    if (!library) return nullptr;
    auto pipeline = (*library)->makePipeline("bar_vertex", "bar_fragment", 0);
    return pipeline ? *pipeline : nullptr;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What one frame's stages cost, gathered over the frames of an iteration.
struct Stages {
    std::map<std::string, std::vector<double>> micros;
    void add(const std::string& stage, double seconds) { micros[stage].push_back(seconds * 1e6); }
};

struct Scene {
    std::shared_ptr<desktop::Desktop> desktop;
    std::shared_ptr<layers::Layer> root = std::make_shared<layers::Layer>();
    std::unique_ptr<desk::Window> window;
    std::unique_ptr<desktop::Presenter> presenter;
};

// The notch desktop with a borderless window over the menu bar, as the overlay sits.
bool makeScene(Scene& s) {
    base::setClock(std::make_shared<base::RealClock>());
    auto scenario =
        desktop::loadScenario(std::string(TESSALINE_SOURCE_DIR) + "/desktops/macbook-notch.json");
    s.desktop = desktop::Desktop::fromScenario(scenario.valueOr({}), {});
    desktop::Desktop::install(s.desktop);
    s.root->setBounds({0, 0, kBarWidth, kBarHeight});
    s.root->setContentsScale(kScale);
    s.window = std::make_unique<desk::Window>(
        desk::Rect{0, kScreenHeight - kBarHeight, kBarWidth, kBarHeight});
    s.window->setOpaque(false);
    s.window->setBackgroundColor(desk::Color::clear());
    s.window->setLevel(desk::level::kStatus);
    s.window->setRootLayer(s.root);
    s.window->orderFront();
    s.presenter = desktop::Presenter::open(*s.desktop);
    if (!s.presenter) return false;
    s.presenter->present(base::mediaTime());
    s.presenter->setTraceClock(processSeconds);
    return true;
}

// The scene, once the X server lets us in: Xvfb resets itself when its last client (the
// previous case's presenter) leaves, and refuses connections for a moment while it does.
bool openScene(Scene& s) {
    if (!std::getenv("DISPLAY")) return false;
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (makeScene(s)) return true;
        desktop::Desktop::install(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void endScene(Scene& s) {
    s.presenter.reset();
    s.window.reset();
    base::RunLoop::main().reset();
    desk::installBackend(nullptr);
}

// The liquid style's pipeline and passes, once compiled.
struct StyleDraw {
    std::shared_ptr<gpu::RenderPipeline> pipeline;
    BarEngine::BarPasses passes;
    BarUniforms block;
};
std::optional<StyleDraw> liquid(BarEngine& e) {
    const SceneSpec spec{.palette = {RGB::fromHex(0x264653), RGB::fromHex(0x2a9d8f),
                                     RGB::fromHex(0xe9c46a)},
                         .style = RenderStyle::liquid};
    StyleDraw d;
    d.block = e.stillUniforms(spec, kBarWidth, kPixelWidth, kPixelHeight, kScale, 3, 0, 0, 0, 0.5);
    const int index = spec.style.index(), layers = barLayers(d.block);
    base::RunLoop::main().runUntil([&] { return e.failed() || e.pipeline(index, layers); }, 120);
    d.pipeline = e.pipeline(index, layers);
    if (!d.pipeline) return std::nullopt;
    auto passes = e.barPasses(*d.pipeline);
    if (!passes) return std::nullopt;
    d.passes = *passes;
    return d;
}

void windowFrame(benchmark::State& state) {
    const bool pooled = state.range(0) != 0;
    Scene scene;
    if (!openScene(scene)) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    BarEngine& e = engine();
    auto style = e.device() ? liquid(e) : std::nullopt;
    auto empty = e.device() ? emptyPipeline(*e.device()) : nullptr;
    if (!style || !empty) {
        endScene(scene);
        state.SkipWithError("no GPU device or the style did not compile");
        return;
    }
    gpu::Device& device = *e.device();
    auto queue = device.makeCommandQueue();
    auto target = device.makeTexture(kPixelWidth, kPixelHeight);
    auto floor = device.makeTexture(kPixelWidth, kPixelHeight);
    auto blank = device.makeTexture(BarEngine::blankSide, BarEngine::blankSide);
    blank->clear();
    std::shared_ptr<gpu::Texture> art;
    auto pool = gfx::PixelPool::make(3);
    Stages stages;
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            BarUniforms block = style->block;
            block.time.x = static_cast<float>(3 + frame / 30.0);
            double t = processSeconds();
            auto buffer = queue->makeCommandBuffer();
            BarEngine::encodeBarPasses(*buffer,
                                       {target.get(), true, style->pipeline.get(), &block,
                                        sizeof block, blank.get(), kBarVertices},
                                       style->passes, art);
            buffer->commit();
            stages.add("1 engine draw", processSeconds() - t);
            t = processSeconds();
            gfx::ImageRef image = pooled ? target->readBack(*pool) : target->readBack();
            stages.add("2 read-back", processSeconds() - t);
            t = processSeconds();
            scene.root->setContents(std::move(image));
            stages.add("3 hand-over", processSeconds() - t);
            scene.presenter->present(base::mediaTime());
            const auto trace = scene.presenter->lastFrameTrace();
            stages.add("4 damage", trace.damage);
            stages.add("5 composition", trace.compose);
            stages.add("6 XPutImage/shm", trace.send);
            t = processSeconds();
            auto reference = queue->makeCommandBuffer();
            reference->encode({floor.get(), true, empty.get(), &block, sizeof block, blank.get(),
                               3});
            reference->commit();
            stages.add("empty pass", processSeconds() - t);
        }
    }
    double total = 0;
    for (const auto& [stage, values] : stages.micros) {
        const double us = median(values);
        state.counters[stage + " us"] = us;
        if (stage != "empty pass") total += us;
    }
    state.counters["frame us"] = total;
    state.counters["frame / empty pass"] = total / std::max(1e-9, median(stages.micros["empty pass"]));
    state.counters["shm"] = scene.presenter->usesSharedMemory() ? 1 : 0;
    state.counters["buffers made"] = static_cast<double>(pool->allocations());
    state.SetLabel(pooled ? "read-back into the frame pool" : "read-back into a new buffer");
    endScene(scene);
}
BENCHMARK(windowFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The stage window of the screen: it covers the bar and hangs `hang` points under it, the
// leaves built into a host layer as the stage builds its decoration.
constexpr double kHang = 32;  // the stage's for a 37-point bar
std::unique_ptr<desk::Window> leavesStage() {
    useBuildResources();
    auto root = std::make_shared<layers::Layer>();
    root->setBounds({0, 0, kBarWidth, kBarHeight + kHang});
    root->setContentsScale(kScale);
    auto host = std::make_shared<layers::Layer>();
    host->setFrame(root->bounds());
    root->addSublayer(host);
    DecorPack::live = "leaves";
    if (!Decor::build(BarDecor::leaves, host, kBarWidth, kHang + 0.5, kHang, kScale, std::nullopt,
                      std::nullopt))
        return nullptr;
    auto stage = std::make_unique<desk::Window>(
        desk::Rect{0, kScreenHeight - kBarHeight - kHang, kBarWidth, kBarHeight + kHang});
    stage->setOpaque(false);
    stage->setBackgroundColor(desk::Color::clear());
    stage->setLevel(26);
    stage->setRootLayer(root);
    stage->orderFront();
    return stage;
}

void decorationFrame(benchmark::State& state) {
    Scene scene;
    if (!openScene(scene)) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    auto stageWindow = leavesStage();
    if (!stageWindow) {
        endScene(scene);
        state.SkipWithError("the leaves did not build (no decoration pack in the build)");
        return;
    }
    // Two bar pictures handed over in turn, as the read-back hands over the GPU's frames.
    std::vector<gfx::ImageRef> bars;
    for (double hue : {0.2, 0.7}) {
        bars.push_back(gfx::Image::filled(kPixelWidth, kPixelHeight,
                                          gfx::Color::rgba(hue, 0.3, 1 - hue, 0.6)));
    }
    const double start = base::mediaTime();
    scene.presenter->present(start);
    // The reference: a copy of the window's whole picture.
    const int windowWidth = 1280;
    const auto windowBytes =
        static_cast<std::size_t>(windowWidth) * static_cast<std::size_t>(kScreenHeight * windowWidth / kBarWidth) * 4;
    std::vector<std::uint8_t> from(windowBytes, 1), to(windowBytes);
    Stages stages;
    std::uint64_t pixels = 0;
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i, ++frame) {
            scene.root->setContents(bars[static_cast<std::size_t>(frame % 2)]);
            scene.presenter->present(start + (frame + 1) / 30.0);
            const auto trace = scene.presenter->lastFrameTrace();
            stages.add("1 damage", trace.damage);
            stages.add("2 composition", trace.compose);
            stages.add("3 XPutImage/shm", trace.send);
            pixels += trace.composedPixels;
            const double t = processSeconds();
            std::memcpy(to.data(), from.data(), windowBytes);
            benchmark::DoNotOptimize(to.data());
            stages.add("window copy", processSeconds() - t);
        }
    }
    double total = 0;
    for (const auto& [stage, values] : stages.micros) {
        const double us = median(values);
        state.counters[stage + " us"] = us;
        if (stage != "window copy") total += us;
    }
    state.counters["frame us"] = total;
    state.counters["frame / window copy"] =
        total / std::max(1e-9, median(stages.micros["window copy"]));
    state.counters["composed px"] = static_cast<double>(pixels) / std::max(1, frame);
    state.counters["shm"] = scene.presenter->usesSharedMemory() ? 1 : 0;
    stageWindow.reset();
    endScene(scene);
}
BENCHMARK(decorationFrame)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
