// BarEngine: the one GPU engine of the application. It picks the device, owns the command
// queue, builds the shader library from the bundle's shader source (or, in developer builds,
// the developer directory's copy, reloaded when it changes) and compiles one pipeline per
// render style on demand on the serial queue "quorvel.shaders". The same queue draws the live
// bars' frames (renderQueue): a software device builds a program's machine code the first time
// the program draws in a context, so each new pipeline draws once there, on that queue, before
// it is announced, and the main thread never waits for a compilation. Bar views, previews and
// the developer benchmark draw through it. Two notifications tell the rest of the application
// when something new is ready (barEngineUpdated) and when GPU drawing is impossible
// (barEngineFailed). All state lives on the main thread.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/model/SceneDescription.h"
#include "main/render/BarUniforms.h"
#include "main/render/SharedBarFrames.h"
#include "platform/base/Result.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakFactory.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace base {
class DispatchQueue;
}
namespace gpu {
class CommandBuffer;
class CommandQueue;
struct RenderPass;
class Device;
class Library;
class RenderPipeline;
class Texture;
}  // namespace gpu

namespace tessaline {

// Posted on the main thread to base::NotificationCenter::shared().
inline constexpr const char* barEngineUpdated = "QuorvelEngineUpdated";
inline constexpr const char* barEngineFailed = "QuorvelEngineFailed";

class BarEngine {
  public:
    // Links one pipeline (a scene number and its layers) from the library; runs on the render
    // queue. Tests put a slower one in its place.
    using Compiler = std::function<base::Result<std::shared_ptr<gpu::RenderPipeline>>(
        const gpu::Library& library, int style, int layers)>;
    struct Setup {
        std::shared_ptr<gpu::Device> device;
        // The shader source; none when there is none to build from.
        std::optional<std::filesystem::path> sourceURL;
        // None: the library's own (Library::makePipeline).
        Compiler compiler;
    };
    // The pipelines of the passes a bar pass draws before and after its own (encodeBar).
    struct BarPasses {
        std::shared_ptr<gpu::RenderPipeline> art;
        std::shared_ptr<gpu::RenderPipeline> items;
    };

    // The application's engine, made on first use with defaultSetup() and kept.
    static BarEngine& shared();
    // The system's device; the developer directory's "Resources/Quorvel.glsl" when it exists,
    // else the bundle's "Quorvel.glsl".
    static Setup defaultSetup();

    // Runs the first library build.
    explicit BarEngine(Setup setup);
    ~BarEngine();
    BarEngine(const BarEngine&) = delete;
    BarEngine& operator=(const BarEngine&) = delete;

    gpu::Device* device() const { return device_.get(); }
    gpu::CommandQueue* queue() const { return queue_.get(); }
    // "загружается", "ok", "ошибка шейдера" or "нет видеокарты Metal".
    const std::string& status() const { return status_; }
    // Drawing is impossible for the rest of the run.
    bool failed() const { return failed_; }
    bool hasLibrary() const { return library_ != nullptr; }
    // A device, not failed, and a source to build from (true while the first build runs).
    bool canUseMetal() const;
    // The source lies outside the bundle: it is the developer's and is reloaded on change.
    bool devMode() const;
    const std::optional<std::filesystem::path>& sourceURL() const { return sourceURL_; }

    // The pipeline of a scene number with the optional bar layers it draws (`barLayers` of the
    // frame's block; each set of layers is a pipeline of its own, since a software device pays
    // for switched-off code as if it ran); none while it compiles (the first lookup starts the
    // compilation), for a minute after a failed compilation, or without a library. A pixel
    // style's or a profiled style's pipeline is given only once its art pass (BarLayer::art) is
    // ready too, and one with an items pass once that is (BarLayer::items). One asked for while
    // the first library builds is compiled as soon as the library is ready. Never blocks.
    std::shared_ptr<gpu::RenderPipeline> pipeline(int index, int layers = 0);
    // Encodes one bar into `pass.target` with a pipeline pipeline() gave: for a pixel style its
    // art first, one texel per art pixel, and for a style with a column profile the profile,
    // one texel per device column (kProfileRows rows), into a texture the engine keeps; then
    // the bar, which reads it as texture 1; then, for a style with an items pass
    // (hasBarItems), its items over the bar. Each pass draws the vertices its style needs
    // (barVertices) into a viewport reaching clipReach target heights beyond the target, so
    // that no strip is clipped. False when a pass could not be encoded.
    bool encodeBar(gpu::CommandBuffer& buffer, const gpu::RenderPass& pass);
    // encodeBar in two halves, for drawing on the render queue: the pipelines of the passes
    // around `bar`'s (main thread; none while one is missing), and the encoding with them (any
    // thread, with `artTex` as the texture of the art pass, made or remade at its size there).
    std::optional<BarPasses> barPasses(const gpu::RenderPipeline& bar) const;
    static bool encodeBarPasses(gpu::CommandBuffer& buffer, const gpu::RenderPass& pass,
                                const BarPasses& passes, std::shared_ptr<gpu::Texture>& artTex);
    // The serial queue that compiles the pipelines and draws the live bars with its context.
    base::DispatchQueue& renderQueue() const { return *compileQueue_; }
    // The live bar frames in flight, which bar views of the same picture share.
    const std::shared_ptr<SharedBarFrames>& sharedFrames() const { return sharedFrames_; }
    bool isPending(int index, int layers = 0) const { return pending_.count({index, layers}) != 0; }
    std::size_t pendingCount() const { return pending_.size(); }

    // Builds the library from the source again (the developer's edits).
    void load();
    // The shader source at `file` with its parts joined in: a line `#pragma include "NAME"` is
    // replaced by the text of the file NAME in the same folder (a plain file name; parts may
    // include parts, four deep at most). `files` receives every file read, the main one first.
    static base::Result<std::string> joinSource(const std::filesystem::path& file,
                                                std::vector<std::filesystem::path>* files = {});
    // Developer builds: checks the source's modification date every second.
    void startHotReload();
    void reloadCheck();
    bool hotReloadRunning() const { return timer_ != nullptr; }

    // A picture of one frame of `spec` at `size` points and `scale` pixels per point, at
    // animation time `time`. With `wait`, drawn now and returned (the main thread waits for the
    // device, and for any build the render queue runs); otherwise it is drawn on the render
    // queue, nothing is returned and `done` receives the picture (or nothing) on the main
    // queue. Sizes that are
    // not positive and finite, or larger than the device draws, give nothing.
    gfx::ImageRef renderStill(const SceneSpec& spec, gfx::Size size, double scale, double time,
                              double heroX, int shape = 0, int textMode = 0,
                              std::optional<double> dayFraction = std::nullopt, bool wait = true,
                              std::function<void(gfx::ImageRef)> done = {});
    // Queues a still; true when `done` will be called on the main queue (with the picture, or
    // nothing when the still could not be drawn), false while the style's pipeline is not
    // ready (retry on barEngineUpdated) or without a device.
    bool renderStillAsync(const SceneSpec& spec, gfx::Size size, double scale, double time,
                          double heroX, int textMode, std::function<void(gfx::ImageRef)> done);
    // Mean GPU milliseconds of one frame of the scene's style over `frames` frames (the first
    // four warm up and are not counted); none without a pipeline or with four frames or fewer.
    // The target is kept for the next call of the same size, as a live bar keeps its own.
    std::optional<double> gpuMilliseconds(const SceneSpec& spec, gfx::Size size, double scale,
                                          int frames = 24);

    // The uniform block of a still (exposed for tests).
    BarUniforms stillUniforms(const SceneSpec& spec, double width, int pixelWidth, int pixelHeight,
                              double scale, double time, double heroX, int shape, int textMode,
                              std::optional<double> dayFraction) const;

    // The side of the blank texture 0 a bar reads when it blends over no old look. Its sides are
    // no powers of two, as a cross-fade's old look's and the art's are: a software device builds
    // a program's code anew for each such binding state, so the bar's frames with and without a
    // cross-fade (and the first drawing that builds the code) share one.
    static constexpr int blankSide = 3;

    // Consumers take their ordinary paths: there is no "strong GPU" tier.
    static constexpr bool strongGPU = false;

    // Developer overrides of still images (set only by the developer control).
    struct DebugOverrides {
        std::optional<double> waveStart;
        std::optional<std::array<float, 4>> beat;
        std::optional<float> opacity;
        std::optional<std::pair<double, double>> notch;
        std::optional<std::vector<double>> islands;
        std::optional<std::array<float, 3>> fest;
    };
    static DebugOverrides& debug();
    // Media time until which the bar views log island motion.
    static double islandTraceUntil;

  private:
    // The newest modification date of the files; none when one cannot be read.
    static std::optional<double> newestDate(const std::vector<std::filesystem::path>& files);
    // A scene number and the layers compiled into its pipeline.
    using Key = std::pair<int, int>;
    // Pipelines asked for while the first library builds, handed to its build on the render
    // queue, which builds them right after the library (sparing a turn of a main thread still
    // busy launching); once it has taken them (`taken`), later ones wait for the library.
    struct Early {
        struct Request {
            Key key;
            BarUniforms block;  // of the first drawing
        };
        std::mutex mutex;
        bool taken = false;
        std::vector<Request> requests;
    };
    // A pipeline built on the render queue (or why not), and how long it took.
    struct Built {
        Key key;
        std::shared_ptr<gpu::RenderPipeline> pipeline;
        std::string error;
        double ms = 0;
    };
    static Built build(const Compiler& compiler, const gpu::Library& library, gpu::Device& device,
                       const Early::Request& request);
    BarUniforms warmUpBlock(Key key) const;
    void finishLibrary(int generation, std::shared_ptr<gpu::Library> library,
                       const std::string& error, double ms, const std::vector<Built>& built);
    void compile(Key key);
    void finishCompile(Key key, int generation, std::shared_ptr<gpu::RenderPipeline> pipeline,
                       const std::string& error, double ms);
    // Draws one still: with `wait` here, into `out`; otherwise on the render queue, and `done`
    // receives the picture or nothing on the main queue. False when it cannot be drawn.
    bool drawStill(const std::shared_ptr<gpu::RenderPipeline>& pipeline, const BarUniforms& block,
                   int w, int h, bool wait, gfx::ImageRef* out,
                   std::function<void(gfx::ImageRef)> done);
    // Encodes, commits and reads back one still on the calling thread's context.
    static gfx::ImageRef drawStillHere(gpu::Device& device, const gpu::RenderPipeline& pipeline,
                                       const BarPasses& passes, const BarUniforms& block, int w,
                                       int h);

    std::shared_ptr<gpu::Device> device_;
    Compiler compiler_;
    std::unique_ptr<gpu::CommandQueue> queue_;
    std::string status_ = "загружается";
    bool failed_ = false;
    std::shared_ptr<gpu::Library> library_;
    std::map<Key, std::shared_ptr<gpu::RenderPipeline>> pipelines_;
    // Pipeline -> the library generation its compilation was queued under.
    std::map<Key, int> pending_;
    // Pipelines asked for before the first library was built: compiled as soon as it is.
    std::set<Key> wanted_;
    std::shared_ptr<Early> early_;
    std::optional<std::filesystem::path> sourceURL_;
    // The source's files as the last build read them, and the newest of their dates.
    std::vector<std::filesystem::path> sourceFiles_;
    std::optional<double> stamp_;
    base::TimerHandle timer_;
    int generation_ = 0;
    std::map<Key, double> failedAt_;
    // The pixel styles' art or a style's column profile (encodeBar), kept while its size stays.
    std::shared_ptr<gpu::Texture> artTex_;
    // gpuMilliseconds's target and blank input, reused while the size stays.
    std::shared_ptr<gpu::Texture> benchTarget_;
    std::shared_ptr<gpu::Texture> benchPlaceholder_;
    std::shared_ptr<SharedBarFrames> sharedFrames_ = std::make_shared<SharedBarFrames>();
    // Lets queued work find out whether the engine still exists.
    base::WeakFactory<BarEngine> weak_{this};
    // Last, so it is finished and joined before anything above goes.
    std::unique_ptr<base::DispatchQueue> compileQueue_;
};

}  // namespace tessaline
