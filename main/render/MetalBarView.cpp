#include "main/render/MetalBarView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <semaphore>

#include "main/infra/Diag.h"
#include "main/infra/Log.h"
#include "main/render/BarEngine.h"
#include "main/render/SharedBarFrames.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Screen.h"
#include "platform/gfx/PixelPool.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"
#include "platform/layers/DisplayLink.h"
#include "platform/layers/Layer.h"

namespace tessaline {

int MetalBarView::skippedFrames = 0;
std::atomic<int> MetalBarView::slowDrawables{0};
std::atomic<int> MetalBarView::presented{0};
bool MetalBarView::holdScale = false;
std::atomic<double> MetalBarView::assumedGpuMilliseconds{-1};
bool MetalBarView::onBattery = false;

namespace {

// Obtaining the next drawable slower than this counts as slow.
constexpr double kSlowDrawable = 0.03;
constexpr double kRefreshWake = 1.2;

}  // namespace

struct MetalBarView::Shared {
    MetalBarView* view = nullptr;  // main thread only; cleared when the view goes
    std::counting_semaphore<2> inFlight{2};
    GpuTimeTotals gpu;
    base::ObserverToken engineObserver;
    // The engine's frames in flight, which views of the same picture share.
    std::shared_ptr<SharedBarFrames> sharedFrames;
    // Render queue only: the layer's drawable size, the queue frames are committed to, the two
    // frame textures, the texture a cross-fade's old look is drawn into, the art textures of
    // the frame's passes and of the old look's, and a blank texture 0. All made there, so that
    // the main thread never waits for the device.
    PixelSize layerSize;
    std::unique_ptr<gpu::CommandQueue> queue;
    std::shared_ptr<gpu::Texture> frameTex[2];
    std::shared_ptr<gpu::Texture> prevTex;
    std::shared_ptr<gpu::Texture> artTex;
    std::shared_ptr<gpu::Texture> prevArtTex;
    std::shared_ptr<gpu::Texture> blank;
    // The presented frames' pixels: two in flight and the one the layer shows come back here
    // once the layer lets them go, so that a steady bar allocates no frame.
    std::shared_ptr<gfx::PixelPool> frames = gfx::PixelPool::make(3);
    // Main thread: a frame has been presented (the run log marks the first).
    bool presentedOnce = false;
};

// One frame as the main thread decided it, for the render queue to draw: the pipelines (held,
// so that a library rebuilt meanwhile cannot take them away), the block, and which frame
// texture it goes into.
struct MetalBarView::FrameJob {
    std::shared_ptr<gpu::RenderPipeline> pipeline;
    BarEngine::BarPasses passes;
    BarUniforms block;
    int slot = 0;
    bool clear = false;
    bool keep = false;
    // A cross-fade's old look, drawn first into the texture kept for it, which the frame then
    // reads as texture 0 with `fadeFactor` in its block; without it the frame reads a blank
    // texture.
    std::shared_ptr<gpu::RenderPipeline> prevPipeline;
    BarEngine::BarPasses prevPasses;
    BarUniforms prevBlock;
    bool prevClear = false;
    float fadeFactor = 0;
    PixelSize size;
    // The frame's device time goes to the render scale's totals.
    bool timed = false;
};

std::unique_ptr<MetalBarView> MetalBarView::make(gfx::Rect frame, int fps, BarEngine& engine) {
    if (engine.device() == nullptr || !engine.canUseMetal()) return nullptr;
    return std::unique_ptr<MetalBarView>(new MetalBarView(frame, fps, engine));
}

MetalBarView::MetalBarView(gfx::Rect frame, int fps, BarEngine& engine)
    : engine_(engine),
      frame_(frame),
      layer_(std::make_shared<layers::Layer>()),
      params_([] { return FrameParams::idle(); }),
      lastDrawCall_(base::mediaTime()),
      fps_(fps),
      shared_(std::make_shared<Shared>()) {
    shared_->view = this;
    shared_->sharedFrames = engine.sharedFrames();
    shared_->queue = engine.device()->makeCommandQueue();
    layer_->setFrame({0, 0, frame.width(), frame.height()});
    layer_->setContentsGravity(layers::ContentsGravity::Resize);
    std::weak_ptr<Shared> weak = shared_;
    shared_->engineObserver = base::NotificationCenter::shared().addObserver(
        barEngineUpdated, [weak](const base::Notification&) {
            if (auto s = weak.lock(); s && s->view) {
                s->view->refresh();
                // A frame that found no pipeline is drawn as soon as one is ready, not at the
                // next tick: the first frame after the launch comes that much sooner.
                if (s->view->awaitingPipeline_) s->view->requestDraw();
            }
        });
}

std::size_t MetalBarView::frameAllocations() const {
    return shared_->frames->allocations();
}

MetalBarView::~MetalBarView() {
    if (link_) link_->invalidate();
    shared_->view = nullptr;
    shared_->engineObserver.reset();
    // Frames already queued are drawn and presented into the layer, which they hold.
}

void MetalBarView::setParams(std::function<FrameParams()> params) {
    params_ = std::move(params);
}
void MetalBarView::setCursorSource(std::function<std::optional<gfx::Point>()> cursor) {
    cursor_ = std::move(cursor);
}

// ---- window, link and pausing ----

void MetalBarView::moveToWindow(desk::Window* window, std::optional<double> backingScale) {
    window_ = window;
    backingScale_ = backingScale;
    if (window_ != nullptr) {
        startLink();
        applyDrawableSize();
    } else if (link_) {
        link_->invalidate();
        link_.reset();
    }
}

void MetalBarView::backingPropertiesChanged(std::optional<double> backingScale) {
    backingScale_ = backingScale;
    applyDrawableSize();
}

void MetalBarView::setFrame(gfx::Rect frame) {
    frame_ = frame;
    layer_->setFrame({0, 0, frame.width(), frame.height()});
    applyDrawableSize();
}

static layers::FrameRateRange rangeFor(int f) {
    if (f <= 0) return {1, 1, 1};
    const double rate = f;
    return {std::min(10.0, rate), rate, rate};
}

void MetalBarView::startLink() {
    if (link_) {
        link_->invalidate();
        link_.reset();
    }
    if (window_ == nullptr) return;
    std::weak_ptr<Shared> weak = shared_;
    link_ = std::make_unique<layers::DisplayLink>(
        [weak](layers::DisplayLink& link, double) {
            if (auto s = weak.lock(); s && s->view) s->view->drawFrame(link.timestamp());
        },
        60, paused_);
    // On the display's grid: the bars of all screens tick together (see SharedBarFrames).
    link_->setAligned(true);
    link_->setPreferredFrameRateRange(rangeFor(fps_));
}

void MetalBarView::setFps(int fps) {
    if (fps == fps_) return;
    fps_ = fps;
    if (link_) link_->setPreferredFrameRateRange(rangeFor(fps_));
}

void MetalBarView::setBasePaused(bool paused) {
    basePaused_ = paused;
    applyPause();
}

bool MetalBarView::isRunning() const {
    return link_ != nullptr && !paused_;
}

void MetalBarView::kick() {
    startLink();
    lastDrawCall_ = base::mediaTime();
    applyPause();
}

void MetalBarView::applyPause() {
    bool shouldPause = false;
    if (basePaused_) {
        shouldPause = base::mediaTime() > wakeUntil_;
        if (shouldPause != paused_) {
            paused_ = shouldPause;
            if (link_) link_->setPaused(paused_);
        }
    } else if (paused_) {
        paused_ = false;
        if (link_) link_->setPaused(false);
    }
    // A paused bar shows one fresh frame each time its pause state is applied.
    if (shouldPause) requestDraw();
}

void MetalBarView::wake(double seconds) {
    wakeUntil_ = std::max(wakeUntil_, base::mediaTime() + seconds);
    applyPause();
    std::weak_ptr<Shared> weak = shared_;
    base::RunLoop::main().post(
        [weak] {
            if (auto s = weak.lock(); s && s->view) s->view->applyPause();
        },
        seconds + 0.05);
}

void MetalBarView::requestDraw() {
    if (drawRequested_) return;
    drawRequested_ = true;
    std::weak_ptr<Shared> weak = shared_;
    base::onMain([weak] {
        if (auto s = weak.lock(); s && s->view) {
            s->view->drawRequested_ = false;
            s->view->drawFrame();
        }
    });
}

void MetalBarView::refresh() {
    Diag::step("metal: refresh");
    const FrameParams p = params_();
    std::string sig;
    char buf[64];
    for (const RGB& c : p.spec.palette) {
        std::snprintf(buf, sizeof buf, "%.3f%.3f%.3f", c.r, c.g, c.b);
        sig += buf;
    }
    const auto whole = [](double v) { return std::to_string(static_cast<long long>(v)); };
    sig += "|" + whole(p.geometry.leftIsland.upper) + "|" + whole(p.geometry.rightIsland.lower) +
           "|" + whole(p.geometry.width);
    if (sig != lastTargetSig_) {
        if (!lastTargetSig_.empty()) wake(kRefreshWake);
        lastTargetSig_ = sig;
    }
    if (paused_) requestDraw();
    Diag::step("idle (after refresh)");
}

void MetalBarView::addRipple(double x) {
    state_.addRipple(x, base::mediaTime());
    wake(Ripples::kWake);
}

void MetalBarView::notificationWave() {
    state_.notificationWave(base::mediaTime());
    wake(NotificationWaves::kWake);
}

// ---- sizes ----

std::optional<double> MetalBarView::backingScale() const {
    if (window_ != nullptr && backingScale_) return backingScale_;
    if (auto screen = desk::mainScreen()) return screen->backingScaleFactor;
    return std::nullopt;
}

void MetalBarView::applyDrawableSize() {
    const PixelSize size = drawableSize(frame_.width(), frame_.height(), backingScale(),
                                        scale_.dynScale(), renderScale_);
    if (size == drawSize_) return;
    drawSize_ = size;
    engine_.renderQueue().async([shared = shared_, size] { shared->layerSize = size; });
}

void MetalBarView::setRenderScale(double scale) {
    if (scale == renderScale_) return;
    renderScale_ = scale;
    applyDrawableSize();
}

// ---- one frame ----

// A frame asked for between ticks is drawn at the display's latest refresh: bars of several
// screens asked at once draw the same moment, whenever in the turn each of them was asked.
void MetalBarView::drawFrame() {
    const double rate = link_ ? link_->displayRate() : 60;
    drawFrame(layers::DisplayLink::gridMoment(base::mediaTime(), rate));
}

void MetalBarView::drawFrame(double now) {
    Diag::step("metal: frame start");
    lastDrawCall_ = base::mediaTime();
    struct StepOnExit {
        ~StepOnExit() { Diag::step("idle (after metal frame)"); }
    } stepOnExit;

    // Read once: every part of this frame is drawn from the same parameters.
    const FrameParams p = params_();
    const int style = p.spec.style.index();
    if (engine_.queue() == nullptr || engine_.device() == nullptr) return;

    if (fade_.trigger(p, now)) wake(CrossFade::kWake);

    Diag::step("metal: uniforms");
    if (drawSize_.width == 0 && drawSize_.height == 0) applyDrawableSize();
    if (drawSize_.width < 1 || drawSize_.height < 1) return;
    FrameJob job;
    SharedBarFrames& frames = *shared_->sharedFrames;
    const SharedBarFrames::Key look = lookKey(p);
    // Back after drawing nothing for a while (a pause, not a slow rate's ordinary step): in
    // step with another screen's bar of this look.
    const double gap = std::max(BarFrameState::kMaxFrameStep, 2.0 / std::max(fps_, 1));
    if (state_.lastTick() == 0 || now - state_.lastTick() > gap) {
        if (const auto phase = frames.runningPhase(look, this, now, BarFrameState::kMaxFrameStep))
            state_.adoptClock(phase->animTime, phase->lastTick);
    }
    job.block = fillUniforms(p, now);
    frames.notePhase(look, {this, state_.animTime(), state_.lastTick()});
    // The style's pipeline with the layers this frame draws (a cross-fade adds its own below).
    BarUniforms probe = job.block;
    if (fade_.progress(now) && fade_.previous()) probe.tr.x = 0;
    job.pipeline = barPipeline(style, barLayers(probe), probe);
    const auto passes = job.pipeline ? engine_.barPasses(*job.pipeline) : std::nullopt;
    awaitingPipeline_ = !passes;
    if (!passes) return;
    const int layers = job.pipeline->layers();
    job.passes = *passes;
    planCrossFade(job, now);
    Diag::step("metal: encode");
    job.size = drawSize_;
    const SharedBarFrames::Key key = frameKey(job);
    // Another screen's view queued this very picture: show it rather than draw it again.
    if (frames.join(key, this, showIn(layer_, shared_))) {
        fade_.markDrawn(p);
        return;
    }
    if (!planFrame(job, (layers & BarLayer::capsule) != 0)) return;
    adaptScale(style, now);
    auto frame = frames.open(key, this, showIn(layer_, shared_));
    frame->held = {job.pipeline, job.passes.art, job.passes.items, job.prevPipeline,
                   job.prevPasses.art, job.prevPasses.items};
    engine_.renderQueue().async([shared = shared_, job = std::move(job), frame = std::move(frame)] {
        render(shared, job, frame);
    });
    fade_.markDrawn(p);
}

SharedBarFrames::Key MetalBarView::frameKey(const FrameJob& job) {
    SharedBarFrames::Key key;
    key.add(job.pipeline.get()).add(job.passes.art.get()).add(job.passes.items.get());
    key.add(job.block).add(job.size.width).add(job.size.height);
    key.add(job.prevPipeline.get()).add(job.prevPasses.art.get()).add(job.prevPasses.items.get());
    if (job.prevPipeline) key.add(job.prevBlock).add(job.prevClear).add(job.fadeFactor);
    return key;
}

SharedBarFrames::Key MetalBarView::lookKey(const FrameParams& p) const {
    SharedBarFrames::Key key;
    key.add(drawSize_.width).add(drawSize_.height).add(p.spec.style.index());
    key.add(p.spec.speed).add(p.reduceMotion);
    return key;
}

SharedBarFrames::Show MetalBarView::showIn(const std::shared_ptr<layers::Layer>& layer,
                                           const std::shared_ptr<Shared>& shared) {
    return [layer, weak = std::weak_ptr<Shared>(shared)](const gfx::ImageRef& image) {
        if (!image) return;
        layer->setContents(image);
        ++presented;
        if (const auto alive = weak.lock(); alive && !alive->presentedOnce) {
            alive->presentedOnce = true;
            Log::write("bar: first frame, engine=metal");
        }
    };
}

// The pipeline of the style with `layers`. The react effect's code is drawn only while a
// ripple or a wave shows (barLayers); its pipeline is built beside the plain one, once that is
// ready, so that a click finds it ready, and until it is the bar is drawn without the ripples.
std::shared_ptr<gpu::RenderPipeline> MetalBarView::barPipeline(int style, int layers,
                                                               const BarUniforms& u) {
    if ((static_cast<int>(u.style.y) & BarLayer::react) == 0)
        return engine_.pipeline(style, layers);
    auto plain = engine_.pipeline(style, layers & ~BarLayer::react);
    if (!plain) return nullptr;
    auto reacting = engine_.pipeline(style, layers | BarLayer::react);
    return (layers & BarLayer::react) != 0 && reacting ? reacting : plain;
}

BarUniforms MetalBarView::fillUniforms(const FrameParams& p, double now) {
    FrameInputs in;
    in.now = now;
    in.date = base::wallTime();
    in.drawableWidth = drawSize_.width;
    in.drawableHeight = drawSize_.height;
    in.viewWidth = frame_.width();
    in.viewHeight = frame_.height();
    if (cursor_) in.cursor = cursor_();
    in.traceIslands = BarEngine::islandTraceUntil > now;
    FilledFrame filled = state_.makeUniforms(p, in);
    if (filled.islandTrace) Log::write(*filled.islandTrace);
    if (filled.easing && basePaused_) wake(BarFrameState::kEasingWake);
    return filled.uniforms;
}

// While a cross-fade runs, the old look is drawn live into a texture of its own, which the
// frame blends over; otherwise the frame reads a blank texture.
void MetalBarView::planCrossFade(FrameJob& job, double now) {
    lastFadeFactor_.reset();
    const auto t = fade_.progress(now);
    if (!t || !fade_.previous()) return;
    const BarUniforms old = previousBlock(job.block, *fade_.previous());
    const int oldLayers = barLayers(old);
    const int oldStyle = fade_.previous()->spec.style.index();
    auto prevPipeline = engine_.pipeline(oldStyle, oldLayers);
    // A ripple over an old look whose react code was never built: the old look without it.
    if (!prevPipeline && (oldLayers & BarLayer::react) != 0)
        prevPipeline = engine_.pipeline(oldStyle, oldLayers & ~BarLayer::react);
    const auto prevPasses = prevPipeline ? engine_.barPasses(*prevPipeline) : std::nullopt;
    if (!prevPasses) return;
    job.prevPipeline = std::move(prevPipeline);
    job.prevPasses = *prevPasses;
    job.prevBlock = old;
    // Cleared first where capsules leave pixels out; otherwise every pixel is drawn.
    job.prevClear = (oldLayers & BarLayer::capsule) != 0;
    job.fadeFactor = static_cast<float>(crossFadeFactor(*t));
    lastFadeFactor_ = crossFadeFactor(*t);
}

// Picks the next of the two frame textures for the frame. False (and the frame is skipped)
// while two frames are still in flight. Every pixel is written unless the shape draws
// capsules, which leave the pixels outside them as they were: the texture is cleared first
// then, unless its last frame had the very same capsules (and so left out the same pixels,
// cleared when those capsules came), which spares a software device a pass over every pixel.
bool MetalBarView::planFrame(FrameJob& job, bool capsules) {
    if (!shared_->inFlight.try_acquire()) {
        ++skippedFrames;
        return false;
    }
    // What a new texture holds is not known: the render queue makes one when the size changes.
    std::optional<Capsules>& drawn = frameCapsules_[frameSlot_];
    if (!(frameSize_[frameSlot_] == drawSize_)) drawn.reset();
    frameSize_[frameSlot_] = drawSize_;
    job.slot = frameSlot_;
    std::optional<Capsules> now;
    const BarUniforms& u = job.block;
    if (capsules) now = Capsules{{u.res.x, u.res.y, u.res.z, 0}, u.islands, u.style.z};
    job.clear = capsules && drawn != now;
    job.keep = capsules;
    drawn = now;
    frameSlot_ = 1 - frameSlot_;
    job.timed = !fade_.running();
    return true;
}

void MetalBarView::adaptScale(int style, double now) {
    const ScaleEnvironment env{backingScale_.value_or(2), holdScale, onBattery};
    const auto decision = scale_.adapt(style, now, renderScale_, env, shared_->gpu);
    if (decision.logLine) Log::write(*decision.logLine);
    if (decision.applySize) applyDrawableSize();
}

namespace {

// The device time a finished frame took, as the render scale judges it: on a software device
// the processor time (its wall time swings with whatever else the machine is doing).
double judgedMilliseconds(const gpu::CommandBuffer& done, double assumed) {
    if (assumed >= 0) return assumed;
    return done.processorMilliseconds() >= 0 ? done.processorMilliseconds()
                                             : done.gpuMilliseconds();
}

}  // namespace

namespace {

// The texture in `slot` at `size`, made anew when it has another size (`made` tells).
std::shared_ptr<gpu::Texture> textureAt(gpu::Device& device, std::shared_ptr<gpu::Texture>& slot,
                                        PixelSize size, bool* made = nullptr) {
    const bool fresh = !slot || slot->width() != size.width || slot->height() != size.height;
    if (fresh) slot = device.makeTexture(size.width, size.height);
    if (made != nullptr) *made = fresh;
    return slot;
}

}  // namespace

void MetalBarView::render(const std::shared_ptr<Shared>& shared, const FrameJob& job,
                          const std::shared_ptr<SharedBarFrames::Frame>& frame) {
    gfx::ImageRef image = drawJob(shared, job);
    base::onMain([shared, frame, image = std::move(image)] {
        shared->inFlight.release();
        shared->sharedFrames->deliver(frame, image);
    });
}

gfx::ImageRef MetalBarView::drawJob(const std::shared_ptr<Shared>& shared, const FrameJob& job) {
    // The drawable: a frame of another size than the layer's is not presented.
    if (!(job.size == shared->layerSize)) return {};
    gpu::Device& device = shared->queue->device();
    gfx::ImageRef image;
    device.withContext([&] {
        if (!shared->blank &&
            (shared->blank = device.makeTexture(BarEngine::blankSide, BarEngine::blankSide)))
            shared->blank->clear();
        bool made = false;
        const auto target = textureAt(device, shared->frameTex[job.slot], job.size, &made);
        if (!target || !shared->blank) return;
        auto buffer = shared->queue->makeCommandBuffer();
        BarUniforms block = job.block;
        const gpu::Texture* texture0 = shared->blank.get();
        const auto prev = job.prevPipeline ? textureAt(device, shared->prevTex, job.size) : nullptr;
        if (prev && BarEngine::encodeBarPasses(*buffer,
                                               {prev.get(), job.prevClear, job.prevPipeline.get(),
                                                &job.prevBlock, sizeof job.prevBlock,
                                                shared->blank.get(), kBarVertices},
                                               job.prevPasses, shared->prevArtTex)) {
            texture0 = prev.get();
            block.tr.x = job.fadeFactor;
        }
        // A texture made just now holds nothing known: a frame that keeps pixels clears it.
        gpu::RenderPass pass{target.get(), job.clear || (made && job.keep), job.pipeline.get(),
                             &block,       sizeof block,                    texture0,
                             kBarVertices};
        pass.keep = job.keep;
        if (!BarEngine::encodeBarPasses(*buffer, pass, job.passes, shared->artTex)) return;
        if (job.timed) {
            std::weak_ptr<Shared> weak = shared;
            buffer->addCompletedHandler([weak](const gpu::CommandBuffer& done) {
                const double ms = judgedMilliseconds(done, assumedGpuMilliseconds.load());
                if (auto s = weak.lock(); s && s->view && ms > 0) s->gpu.add(ms);
            });
        }
        buffer->commit();
        const double start = base::mediaTime();
        image = target->readBack(*shared->frames);
        if (base::mediaTime() - start > kSlowDrawable) ++slowDrawables;
    });
    return image;
}

}  // namespace tessaline
