#include "main/render/BarEngine.h"

#include <cstdio>

#include "main/infra/Log.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/NotificationCenter.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"

namespace tessaline {

namespace {

constexpr std::size_t kLibraryErrorLimit = 4000;
constexpr std::size_t kStyleErrorLimit = 3000;
constexpr double kRetryAfter = 60;

std::string cut(const std::string& text, std::size_t limit) {
    return text.size() <= limit ? text : text.substr(0, limit);
}

bool inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    if (folder.empty()) return false;
    const auto f = std::filesystem::weakly_canonical(file);
    const auto d = std::filesystem::weakly_canonical(folder);
    auto mismatch = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
    return mismatch.first == d.end();
}

}  // namespace

double BarEngine::islandTraceUntil = 0;

BarEngine::DebugOverrides& BarEngine::debug() {
    static DebugOverrides overrides;
    return overrides;
}

BarEngine& BarEngine::shared() {
    // Kept for the life of the process, as the bar views and previews assume.
    static BarEngine* engine = new BarEngine(defaultSetup());
    return *engine;
}

BarEngine::Setup BarEngine::defaultSetup() {
    Setup setup;
    setup.device = gpu::Device::systemDefault();
    if (auto dev = Log::devDir()) {
        const auto file = *dev / "Resources" / "Quorvel.glsl";
        if (base::files::exists(file)) setup.sourceURL = file;
    }
    if (!setup.sourceURL) setup.sourceURL = base::Bundle::main().resource("Quorvel.glsl");
    return setup;
}

BarEngine::BarEngine(Setup setup)
    : device_(std::move(setup.device)),
      sourceURL_(std::move(setup.sourceURL)),
      self_(std::make_shared<BarEngine*>(this)),
      compileQueue_(std::make_unique<base::DispatchQueue>("quorvel.shaders")) {
    if (device_) queue_ = device_->makeCommandQueue();
    load();
}

BarEngine::~BarEngine() {
    if (timer_) timer_->invalidate();
    self_.reset();
    compileQueue_.reset();
}

bool BarEngine::canUseMetal() const {
    return device_ && !failed_ && sourceURL_.has_value();
}

bool BarEngine::devMode() const {
    return sourceURL_.has_value() && !inside(*sourceURL_, base::Bundle::main().resourcePath);
}

void BarEngine::load() {
    if (!device_) {
        status_ = "нет видеокарты Metal";
        failed_ = true;
        Log::write("engine: no Metal device");
        return;
    }
    const int generation = ++generation_;
    std::optional<std::string> text;
    if (sourceURL_) {
        stamp_ = base::files::modificationDate(*sourceURL_);
        if (auto read = base::files::readText(*sourceURL_)) text = std::move(*read);
    }
    std::weak_ptr<BarEngine*> weak = self_;
    compileQueue_->async([weak, generation, device = device_, text = std::move(text)] {
        const double start = base::mediaTime();
        std::shared_ptr<gpu::Library> library;
        std::string error;
        if (text) {
            auto built = gpu::Library::fromSource(*device, *text);
            if (built)
                library = *built;
            else
                error = cut(built.error(), kLibraryErrorLimit);
        } else {
            error = "shader file not found";
        }
        const double ms = (base::mediaTime() - start) * 1000;
        base::onMain([weak, generation, library = std::move(library), error, ms] {
            if (auto self = weak.lock()) (*self)->finishLibrary(generation, library, error, ms);
        });
    });
}

void BarEngine::finishLibrary(int generation, std::shared_ptr<gpu::Library> library,
                              const std::string& error, double ms) {
    if (generation != generation_) return;  // a newer build superseded this one
    auto& center = base::NotificationCenter::shared();
    if (library) {
        library_ = std::move(library);
        pipelines_.clear();
        failedAt_.clear();
        pending_.clear();
        status_ = "ok";
        char line[512];
        std::snprintf(line, sizeof line, "engine: library %s in %.0f ms on %s (lowPower=%s)",
                      "source", ms, device_->name().c_str(), device_->isLowPower() ? "yes" : "no");
        Log::write(line);
        center.post(barEngineUpdated);
        return;
    }
    status_ = "ошибка шейдера";
    Log::write("engine: shader error: " + (error.empty() ? std::string("?") : error));
    // A failed developer rebuild keeps the previous library and its pipelines.
    if (!library_) {
        failed_ = true;
        center.post(barEngineFailed);
    }
}

std::shared_ptr<gpu::RenderPipeline> BarEngine::pipeline(int index, int layers) {
    const Key key{index, layers};
    if (auto it = pipelines_.find(key); it != pipelines_.end()) return it->second;
    if (auto it = failedAt_.find(key);
        it != failedAt_.end() && base::mediaTime() - it->second < kRetryAfter)
        return nullptr;
    compile(key);
    return nullptr;
}

void BarEngine::compile(Key key) {
    if (!device_ || !library_) return;
    if (pending_.count(key) != 0) return;
    const int generation = generation_;
    pending_[key] = generation;
    std::weak_ptr<BarEngine*> weak = self_;
    compileQueue_->async([weak, key, generation, library = library_] {
        const double start = base::mediaTime();
        auto built = library->makePipeline("bar_vertex", "bar_fragment", key.first, key.second);
        std::shared_ptr<gpu::RenderPipeline> pipeline;
        std::string error;
        if (built)
            pipeline = *built;
        else
            error = cut(built.error(), kStyleErrorLimit);
        const double ms = (base::mediaTime() - start) * 1000;
        base::onMain([weak, key, generation, pipeline = std::move(pipeline), error, ms] {
            if (auto self = weak.lock())
                (*self)->finishCompile(key, generation, pipeline, error, ms);
        });
    });
}

void BarEngine::finishCompile(Key key, int generation,
                              std::shared_ptr<gpu::RenderPipeline> pipeline,
                              const std::string& error, double ms) {
    if (generation != generation_) {
        // A result built from a library that has since been replaced (or whose rebuild
        // failed) is dropped; the style must leave the pending set with it, or it would never
        // be compiled again after a failed rebuild.
        if (auto it = pending_.find(key); it != pending_.end() && it->second == generation)
            pending_.erase(it);
        return;
    }
    pending_.erase(key);
    // "style 9" for the bare scene, "style 9+24" with layers 24.
    const std::string name = std::to_string(key.first) +
                             (key.second != 0 ? "+" + std::to_string(key.second) : std::string());
    if (pipeline) {
        pipelines_[key] = std::move(pipeline);
        char line[96];
        std::snprintf(line, sizeof line, "engine: style %s ready in %.0f ms", name.c_str(), ms);
        Log::write(line);
        base::NotificationCenter::shared().post(barEngineUpdated);
        return;
    }
    failedAt_[key] = base::mediaTime();
    Log::write("engine: style " + name + " error: " + (error.empty() ? std::string("?") : error));
}

void BarEngine::startHotReload() {
    if (!sourceURL_ || !devMode()) return;
    if (timer_) timer_->invalidate();
    std::weak_ptr<BarEngine*> weak = self_;
    timer_ = base::RunLoop::main().scheduleTimer(
        1, true,
        [weak](base::Timer&) {
            if (auto self = weak.lock()) (*self)->reloadCheck();
        },
        base::RunLoopMode::Common);
}

void BarEngine::reloadCheck() {
    if (!sourceURL_) return;
    const auto modified = base::files::modificationDate(*sourceURL_);
    if (!modified) return;
    if (!stamp_ || *modified > *stamp_) load();
}

}  // namespace tessaline
