#include "main/render/BarEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "main/infra/Log.h"
#include "main/model/RenderStyle.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/NotificationCenter.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"

namespace tessaline {

namespace {

constexpr std::size_t kLibraryErrorLimit = 4000;
constexpr std::size_t kStyleErrorLimit = 3000;
constexpr double kRetryAfter = 60;

std::string cut(const std::string& text, std::size_t limit) {
    return text.size() <= limit ? text : text.substr(0, limit);
}

constexpr std::string_view kInclude = "#pragma include \"";
constexpr int kIncludeDepth = 4;

// A part's name must stay in the source's folder: a plain file name.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

base::Status appendSource(const std::filesystem::path& file, int depth, std::string& out,
                          std::vector<std::filesystem::path>& files) {
    auto text = base::files::readText(file);
    if (!text) return base::Error{file.filename().string() + ": " + text.error()};
    files.push_back(file);
    std::size_t pos = 0;
    int lineNumber = 0;
    while (pos < text->size()) {
        const std::size_t end = std::min(text->find('\n', pos), text->size());
        const std::string_view line(text->data() + pos, end - pos);
        ++lineNumber;
        if (line.starts_with(kInclude) && line.find('"', kInclude.size()) != std::string::npos) {
            const std::string name(
                line.substr(kInclude.size(), line.find('"', kInclude.size()) - kInclude.size()));
            const std::string where =
                file.filename().string() + " line " + std::to_string(lineNumber) + ": ";
            if (!plainName(name)) return base::Error{where + "bad part name \"" + name + "\""};
            if (depth >= kIncludeDepth) return base::Error{where + "parts nested too deep"};
            if (auto st = appendSource(file.parent_path() / name, depth + 1, out, files); !st)
                return base::Error{where + st.error()};
        } else {
            out.append(line);
            out.push_back('\n');
        }
        pos = end + 1;
    }
    return {};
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
      compiler_(std::move(setup.compiler)),
      sourceURL_(std::move(setup.sourceURL)),
      compileQueue_(std::make_unique<base::DispatchQueue>("quorvel.shaders")) {
    if (device_) queue_ = device_->makeCommandQueue();
    load();
}

BarEngine::~BarEngine() {
    if (timer_) timer_->invalidate();
    weak_.invalidate();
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
    std::string readError;
    if (sourceURL_) {
        sourceFiles_.clear();
        auto joined = joinSource(*sourceURL_, &sourceFiles_);
        stamp_ = newestDate(sourceFiles_.empty() ? std::vector{*sourceURL_} : sourceFiles_);
        if (joined)
            text = std::move(*joined);
        else if (sourceFiles_.size() > 0)  // the main file was read: a part is missing
            readError = joined.error();
    }
    if (!library_ && !early_) early_ = std::make_shared<Early>();
    compileQueue_->async([weak = weak_.weak(), generation, device = device_, text = std::move(text),
                          readError, early = early_, compiler = compiler_] {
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
            error = readError.empty() ? "shader file not found" : readError;
        }
        const double ms = (base::mediaTime() - start) * 1000;
        std::vector<Built> built;
        if (early) {
            std::vector<Early::Request> requests;
            {
                std::lock_guard guard(early->mutex);
                early->taken = true;
                requests = std::move(early->requests);
            }
            if (library)
                for (const auto& request : requests)
                    built.push_back(build(compiler, *library, *device, request));
        }
        base::onMain([weak, generation, library = std::move(library), error, ms,
                      built = std::move(built)] {
            if (BarEngine* self = weak.get())
                self->finishLibrary(generation, library, error, ms, built);
        });
    });
}

void BarEngine::finishLibrary(int generation, std::shared_ptr<gpu::Library> library,
                              const std::string& error, double ms,
                              const std::vector<Built>& built) {
    if (generation != generation_) return;  // a newer build superseded this one
    early_.reset();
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
        // What the bars asked for meanwhile: built with the library, or right away.
        for (const Built& b : built) {
            wanted_.erase(b.key);
            pending_[b.key] = generation;
            finishCompile(b.key, generation, b.pipeline, b.error, b.ms);
        }
        for (const Key& key : std::exchange(wanted_, {})) compile(key);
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

namespace {

// The layers of the art pass of a pipeline with `layers`: the art and the capsule's inset.
int artLayers(int layers) {
    return BarLayer::art | (layers & BarLayer::capsule);
}

// Encodes a pass of the bar's shader with the vertices its style needs and a viewport reaching
// clipReach target heights above and below the target, which the block's time.w lane tells
// the shader so that it maps its strips into it.
bool encodeReaching(gpu::CommandBuffer& buffer, const gpu::RenderPass& given, int maxViewport) {
    BarUniforms u = *static_cast<const BarUniforms*>(given.uniforms);
    gpu::RenderPass pass = given;
    pass.uniforms = &u;
    pass.vertexCount = barVertices(pass.pipeline->style(), pass.pipeline->layers(), u);
    const int w = pass.target->width(), h = pass.target->height();
    const int reach = w <= maxViewport ? clipReach(h, maxViewport) : 0;
    u.time.w = static_cast<float>(reach);
    pass.viewport = {.x = 0, .y = -reach * h, .width = w, .height = (2 * reach + 1) * h};
    return buffer.encode(pass);
}

// The size of the texture a style's L_ART pass draws. A pixel style's art: one texel per art
// pixel of the scene, worked out as the shader does (artPixel), and one more each way to
// spare. Any other style's is its column profile: one texel per device column of the target,
// kProfileRows of them.
std::pair<int, int> artSize(int style, int layers, const BarUniforms& u, int targetWidth) {
    const auto& all = RenderStyle::allCases();
    const bool pixel = std::any_of(all.begin(), all.end(), [style](RenderStyle s) {
        return s.index() == style && s.isPixel();
    });
    if (!pixel) return {targetWidth, kProfileRows};
    const float scale = std::max(u.res.z, 0.0001f);
    float w = u.res.x / scale, h = u.res.y / scale;
    if ((layers & BarLayer::capsule) != 0) {
        w = std::max(w - 10.0f, 1.0f);
        h = std::max(h - 5.0f, 1.0f);
    }
    const float px = std::max(1.0f, std::floor(h / 15.0f + 0.5f));
    return {static_cast<int>(std::floor(w / px)) + 2, static_cast<int>(std::floor(h / px)) + 2};
}

// The size of the first drawing of a new pipeline, in points at scale 2.
constexpr gfx::Size kWarmUpSize{12, 3};

// Draws `pipeline` once, on the calling thread's context, into a small target bound as a live
// bar binds it: the blank texture 0 and, where the program reads one, a texture 1 whose sides
// are no powers of two, as the art texture's are (a software device builds code for each such
// binding state). A software device builds the program's machine code for this context here,
// on the render queue, rather than in the first frame the program draws.
void drawFirstFrame(gpu::Device& device, const gpu::RenderPipeline& pipeline,
                    const BarUniforms& block) {
    device.withContext([&] {
        auto target = device.makeTexture(static_cast<int>(kWarmUpSize.width * 2),
                                         static_cast<int>(kWarmUpSize.height * 2));
        auto blank = device.makeTexture(BarEngine::blankSide, BarEngine::blankSide);
        auto art = pipeline.readsTexture1() ? device.makeTexture(3, 3) : nullptr;
        if (!target || !blank || (pipeline.readsTexture1() && !art)) return;
        auto buffer = device.makeCommandQueue()->makeCommandBuffer();
        gpu::RenderPass pass{target.get(), true, &pipeline, &block, sizeof block, blank.get(),
                             barVertices(pipeline.style(), pipeline.layers(), block)};
        pass.texture1 = art.get();
        if (buffer->encode(pass)) buffer->commit();
    });
}

}  // namespace

BarEngine::Built BarEngine::build(const Compiler& compiler, const gpu::Library& library,
                                  gpu::Device& device, const Early::Request& request) {
    const double start = base::mediaTime();
    const Key key = request.key;
    auto made = compiler ? compiler(library, key.first, key.second)
                         : library.makePipeline("bar_vertex", "bar_fragment", key.first, key.second);
    Built built{.key = key};
    if (made) {
        built.pipeline = *made;
        drawFirstFrame(device, *built.pipeline, request.block);
    } else {
        built.error = cut(made.error(), kStyleErrorLimit);
    }
    built.ms = (base::mediaTime() - start) * 1000;
    return built;
}

BarUniforms BarEngine::warmUpBlock(Key key) const {
    // A small bar of the style for the first drawing.
    SceneSpec spec;
    spec.palette = {RGB::fromHex(0x264653), RGB::fromHex(0xe9c46a)};
    BarUniforms block = stillUniforms(spec, kWarmUpSize.width, kWarmUpSize.width * 2,
                                      kWarmUpSize.height * 2, 2, 3, 0, 0, 0, 0.5);
    block.style.x = static_cast<float>(key.first);
    return block;
}

std::shared_ptr<gpu::RenderPipeline> BarEngine::pipeline(int index, int layers) {
    const Key key{index, layers};
    auto it = pipelines_.find(key);
    if (it == pipelines_.end()) {
        if (auto failed = failedAt_.find(key);
            failed == failedAt_.end() || base::mediaTime() - failed->second >= kRetryAfter)
            compile(key);
        return nullptr;
    }
    if (it->second->readsTexture1() && (layers & BarLayer::art) == 0 &&
        !pipeline(index, artLayers(layers)))
        return nullptr;
    if (hasBarItems(index, layers) && !pipeline(index, layers | BarLayer::items)) return nullptr;
    return it->second;
}

bool BarEngine::encodeBar(gpu::CommandBuffer& buffer, const gpu::RenderPass& pass) {
    if (pass.pipeline == nullptr || pass.target == nullptr || pass.uniforms == nullptr ||
        pass.uniformSize != sizeof(BarUniforms))
        return (pass.pipeline == nullptr || !pass.pipeline->readsTexture1()) && buffer.encode(pass);
    const auto passes = barPasses(*pass.pipeline);
    return passes && encodeBarPasses(buffer, pass, *passes, artTex_);
}

std::optional<BarEngine::BarPasses> BarEngine::barPasses(const gpu::RenderPipeline& bar) const {
    const int style = bar.style(), layers = bar.layers();
    BarPasses passes;
    if (hasBarItems(style, layers)) {
        const auto it = pipelines_.find({style, layers | BarLayer::items});
        if (it == pipelines_.end()) return std::nullopt;
        passes.items = it->second;
    }
    if (bar.readsTexture1()) {
        const auto art = pipelines_.find({style, artLayers(layers)});
        if (art == pipelines_.end()) return std::nullopt;
        passes.art = art->second;
    }
    return passes;
}

bool BarEngine::encodeBarPasses(gpu::CommandBuffer& buffer, const gpu::RenderPass& pass,
                                const BarPasses& passes, std::shared_ptr<gpu::Texture>& artTex) {
    if (pass.pipeline == nullptr || pass.target == nullptr || pass.uniforms == nullptr ||
        pass.uniformSize != sizeof(BarUniforms) || (pass.pipeline->readsTexture1() && !passes.art))
        return false;
    gpu::Device& device = pass.target->device();
    const int maxViewport = device.maxViewportSize();
    const auto& block = *static_cast<const BarUniforms*>(pass.uniforms);
    gpu::RenderPass barPass = pass;
    if (passes.art) {
        const int style = pass.pipeline->style(), layers = pass.pipeline->layers();
        const auto [cols, rows] = artSize(style, layers, block, pass.target->width());
        if (!artTex || artTex->width() != cols || artTex->height() != rows)
            artTex = device.makeTexture(cols, rows);
        if (!artTex) return false;
        gpu::RenderPass artPass = pass;
        artPass.target = artTex.get();
        artPass.clear = false;
        artPass.pipeline = passes.art.get();
        artPass.texture1 = nullptr;
        if (!encodeReaching(buffer, artPass, maxViewport)) return false;
        barPass.texture1 = artTex.get();
    }
    if (!encodeReaching(buffer, barPass, maxViewport)) return false;
    if (!passes.items) return true;
    gpu::RenderPass itemsPass = barPass;
    itemsPass.clear = false;
    itemsPass.keep = true;
    itemsPass.pipeline = passes.items.get();
    return encodeReaching(buffer, itemsPass, maxViewport);
}

void BarEngine::compile(Key key) {
    if (!device_) return;
    if (!library_) {
        // The first library's build takes what is asked for meanwhile and builds it right
        // after, on the render queue; what it no longer takes is compiled once it is installed.
        if (wanted_.insert(key).second && early_) {
            std::lock_guard guard(early_->mutex);
            if (!early_->taken) early_->requests.push_back({key, warmUpBlock(key)});
        }
        return;
    }
    if (pending_.count(key) != 0) return;
    const int generation = generation_;
    pending_[key] = generation;
    compileQueue_->async([weak = weak_.weak(), generation, library = library_,
                          compiler = compiler_, device = device_,
                          request = Early::Request{key, warmUpBlock(key)}] {
        Built built = build(compiler, *library, *device, request);
        base::onMain([weak, generation, built = std::move(built)] {
            if (BarEngine* self = weak.get())
                self->finishCompile(built.key, generation, built.pipeline, built.error, built.ms);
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
        // A pixel style draws its art in a pass of its own (a profiled style its profile):
        // compiled right after.
        if (pipeline->readsTexture1() && (key.second & BarLayer::art) == 0)
            compile({key.first, artLayers(key.second)});
        // So do a style's items.
        if (hasBarItems(key.first, key.second)) compile({key.first, key.second | BarLayer::items});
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
    timer_ = base::RunLoop::main().scheduleTimer(
        1, true, weak_.bind([](BarEngine& engine, base::Timer&) { engine.reloadCheck(); }),
        base::RunLoopMode::Common);
}

base::Result<std::string> BarEngine::joinSource(const std::filesystem::path& file,
                                                std::vector<std::filesystem::path>* files) {
    std::string out;
    std::vector<std::filesystem::path> read;
    const base::Status status = appendSource(file, 0, out, read);
    if (files != nullptr) *files = std::move(read);
    if (!status) return base::Error{status.error()};
    return out;
}

std::optional<double> BarEngine::newestDate(const std::vector<std::filesystem::path>& files) {
    std::optional<double> newest;
    for (const auto& f : files) {
        const auto date = base::files::modificationDate(f);
        if (!date) return {};
        if (!newest || *date > *newest) newest = date;
    }
    return newest;
}

void BarEngine::reloadCheck() {
    if (!sourceURL_) return;
    const auto modified =
        newestDate(sourceFiles_.empty() ? std::vector{*sourceURL_} : sourceFiles_);
    if (!modified) return;
    if (!stamp_ || *modified > *stamp_) load();
}

}  // namespace tessaline
