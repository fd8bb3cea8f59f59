#include "main/render/MetalBarView.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <semaphore>

#include "main/infra/Diag.h"
#include "main/infra/Log.h"
#include "main/render/BarEngine.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Screen.h"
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
    // The layer's drawable size, changed and read on the presentation queue only.
    PixelSize layerSize;
    base::ObserverToken engineObserver;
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
      shared_(std::make_shared<Shared>()),
      presentQueue_(std::make_unique<base::DispatchQueue>("tessaline.present")) {
    shared_->view = this;
    layer_->setFrame({0, 0, frame.width(), frame.height()});
    layer_->setContentsGravity(layers::ContentsGravity::Resize);
    std::weak_ptr<Shared> weak = shared_;
    shared_->engineObserver = base::NotificationCenter::shared().addObserver(
        barEngineUpdated, [weak](const base::Notification&) {
            if (auto s = weak.lock(); s && s->view) s->view->refresh();
        });
}

MetalBarView::~MetalBarView() {
    if (link_) link_->invalidate();
    shared_->view = nullptr;
    shared_->engineObserver.reset();
    // Finishes the presentations already queued.
    presentQueue_.reset();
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
        [weak](layers::DisplayLink&, double) {
            if (auto s = weak.lock(); s && s->view) s->view->drawFrame();
        },
        60, paused_);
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
    presentQueue_->async([shared = shared_, size] { shared->layerSize = size; });
}

void MetalBarView::setRenderScale(double scale) {
    if (scale == renderScale_) return;
    renderScale_ = scale;
    applyDrawableSize();
}

std::shared_ptr<gpu::Texture> MetalBarView::texture(std::shared_ptr<gpu::Texture>& slot,
                                                    PixelSize size) {
    if (!slot || slot->width() != size.width || slot->height() != size.height)
        slot = engine_.device()->makeTexture(size.width, size.height);
    return slot;
}

// ---- one frame ----

void MetalBarView::drawFrame() {
    Diag::step("metal: frame start");
    lastDrawCall_ = base::mediaTime();
    struct StepOnExit {
        ~StepOnExit() { Diag::step("idle (after metal frame)"); }
    } stepOnExit;

    // Read once: every part of this frame is drawn from the same parameters.
    const FrameParams p = params_();
    const int style = p.spec.style.index();
    gpu::CommandQueue* queue = engine_.queue();
    if (queue == nullptr || engine_.device() == nullptr) return;
    auto buffer = queue->makeCommandBuffer();

    const double now = base::mediaTime();
    if (fade_.trigger(p, now)) wake(CrossFade::kWake);

    Diag::step("metal: uniforms");
    if (drawSize_.width == 0 && drawSize_.height == 0) applyDrawableSize();
    if (drawSize_.width < 1 || drawSize_.height < 1) return;
    BarUniforms u = fillUniforms(p, now);
    // The style's pipeline with the layers this frame draws (a cross-fade adds its own below).
    BarUniforms probe = u;
    if (fade_.progress(now) && fade_.previous()) probe.tr.x = 0;
    const int layers = barLayers(probe);
    auto pipeline = engine_.pipeline(style, layers);
    if (!pipeline) return;
    const gpu::Texture* texture0 = encodeCrossFade(*buffer, u, now);

    const bool capsules = (layers & BarLayer::capsule) != 0;
    auto target = encodeFrame(*buffer, *pipeline, u, texture0, capsules);
    if (!target) return;
    buffer->commit();
    adaptScale(style, now);
    present(std::move(target));
    fade_.markDrawn(p);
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

// The old look is drawn live into its own texture while a cross-fade runs; the frame then
// blends over it. Answers the texture the frame reads (a blank one without a fade).
const gpu::Texture* MetalBarView::encodeCrossFade(gpu::CommandBuffer& buffer, BarUniforms& u,
                                                  double now) {
    if (!dummyTex_) {
        dummyTex_ = engine_.device()->makeTexture(1, 1);
        if (dummyTex_) dummyTex_->clear();
    }
    lastFadeFactor_.reset();
    const auto t = fade_.progress(now);
    if (!t || !fade_.previous()) return dummyTex_.get();
    const BarUniforms old = previousBlock(u, *fade_.previous());
    const int oldLayers = barLayers(old);
    auto prevPipeline = engine_.pipeline(fade_.previous()->spec.style.index(), oldLayers);
    auto prev = prevPipeline ? texture(prevTex_, drawSize_) : nullptr;
    if (!prev) return dummyTex_.get();
    // Cleared first where capsules leave pixels out; otherwise every pixel is drawn.
    const bool clear = (oldLayers & BarLayer::capsule) != 0;
    if (!engine_.encodeBar(buffer, {prev.get(), clear, prevPipeline.get(), &old, sizeof old,
                                    dummyTex_.get(), kBarVertices})) {
        return dummyTex_.get();
    }
    u.tr.x = static_cast<float>(crossFadeFactor(*t));
    lastFadeFactor_ = crossFadeFactor(*t);
    return prev.get();
}

// Encodes the frame into the next of the two frame textures. Nothing (and the frame is
// skipped) while two frames are still in flight. Every pixel is written unless the shape draws
// capsules, which leave the pixels outside them as they were: the texture is cleared first
// then, unless its last frame had the very same capsules (and so left out the same pixels,
// cleared when those capsules came), which spares a software device a pass over every pixel.
std::shared_ptr<gpu::Texture> MetalBarView::encodeFrame(gpu::CommandBuffer& buffer,
                                                        const gpu::RenderPipeline& pipeline,
                                                        const BarUniforms& u,
                                                        const gpu::Texture* texture0,
                                                        bool capsules) {
    if (!shared_->inFlight.try_acquire()) {
        ++skippedFrames;
        return nullptr;
    }
    // What a new texture holds is not known.
    std::optional<Capsules>& drawn = frameCapsules_[frameSlot_];
    const gpu::Texture* old = frameTex_[frameSlot_].get();
    auto target = texture(frameTex_[frameSlot_], drawSize_);
    if (target.get() != old) drawn.reset();
    if (!target) {
        shared_->inFlight.release();
        return nullptr;
    }
    Diag::step("metal: encode");
    std::optional<Capsules> now;
    if (capsules) now = Capsules{{u.res.x, u.res.y, u.res.z, 0}, u.islands, u.style.z};
    gpu::RenderPass pass{target.get(), capsules && drawn != now, &pipeline, &u, sizeof u, texture0,
                         kBarVertices};
    pass.keep = capsules;
    drawn.reset();
    if (!engine_.encodeBar(buffer, pass)) {
        shared_->inFlight.release();
        return nullptr;
    }
    drawn = now;
    frameSlot_ = 1 - frameSlot_;
    if (!fade_.running()) {
        std::weak_ptr<Shared> weak = shared_;
        buffer.addCompletedHandler([weak](const gpu::CommandBuffer& done) {
            auto s = weak.lock();
            // A software device is judged by the processor time it took: its wall time swings
            // with whatever else the machine is doing.
            const double assumed = assumedGpuMilliseconds.load();
            const double ms = assumed >= 0                       ? assumed
                              : done.processorMilliseconds() >= 0 ? done.processorMilliseconds()
                                                                 : done.gpuMilliseconds();
            if (s && s->view && ms > 0) s->gpu.add(ms);
        });
    }
    return target;
}

void MetalBarView::adaptScale(int style, double now) {
    const ScaleEnvironment env{backingScale_.value_or(2), holdScale, onBattery};
    const auto decision = scale_.adapt(style, now, renderScale_, env, shared_->gpu);
    if (decision.logLine) Log::write(*decision.logLine);
    if (decision.applySize) applyDrawableSize();
}

// Reads the frame back on the presentation queue and makes it the layer's contents on the main
// thread; the in-flight slot is given back either way.
void MetalBarView::present(std::shared_ptr<gpu::Texture> target) {
    const PixelSize size = drawSize_;
    presentQueue_->async([shared = shared_, target = std::move(target), size, layer = layer_] {
        const double start = base::mediaTime();
        // The drawable: a frame of another size than the layer's is not presented.
        if (!(size == shared->layerSize)) {
            shared->inFlight.release();
            return;
        }
        gfx::ImageRef image = target->readBack();
        if (base::mediaTime() - start > kSlowDrawable) ++slowDrawables;
        if (!image) {
            shared->inFlight.release();
            return;
        }
        base::onMain([shared, layer, image = std::move(image)] {
            layer->setContents(image);
            ++presented;
            shared->inFlight.release();
        });
    });
}

}  // namespace tessaline
