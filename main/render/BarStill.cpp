// Still pictures of a scene for previews, and the developer benchmark of a style's GPU cost.
#include <cmath>
#include <limits>

#include "main/model/DayHues.h"
#include "main/model/TimeOfDay.h"
#include "main/render/BarEngine.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"

namespace tessaline {

namespace {

// Draws a scene into an off-screen texture at an explicit moment and either reads the picture back
// or times the drawing. A still goes from stillUniforms, whose block also decides through
// barLayers which pipeline is used, to drawStill, which draws at once or queues the work, and on
// to drawStillHere. The pipeline must be found before anything is drawn, and sizes pass through
// pixelSide before they reach a texture. The benchmark starts from the same block, overwrites most
// of it for each frame, and keeps its textures between calls.
constexpr int kWarmUpFrames = 4;

// The pixel side for `points` × `scale`: positive, finite, within what the device draws;
// none otherwise (such a size is a caller's mistake and must not reach the GPU).
std::optional<int> pixelSide(double points, double scale, int maxSide) {
    const double product = points * scale;
    // The limit is maxSide + 1 because the cast drops the fraction: with a limit of 16384, 16384.5
    // still passes and gives 16384. Checking before the cast matters, as converting an
    // out-of-range double to int is undefined.
    if (!std::isfinite(product) || !(product >= 1) || product >= maxSide + 1.0) return {};
    return static_cast<int>(product);
}

Float4 f4(double x, double y, double z, double w) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
            static_cast<float>(w)};
}

}  // namespace

BarUniforms BarEngine::stillUniforms(const SceneSpec& spec, double width, int pixelWidth,
                                     int pixelHeight, double scale, double time, double heroX,
                                     int shape, int textMode,
                                     std::optional<double> dayFraction) const {
    const DebugOverrides& dbg = debug();
    BarUniforms u;
    u.time = f4(time, time, spec.speed, 0);
    u.res = f4(pixelWidth, pixelHeight, scale, dbg.opacity ? *dbg.opacity : 1.0f);
    // React is dropped because a still has no clicks; a debug wave puts it back, even for a scene
    // without that effect.
    int bits = effectBits(spec.effects) & ~Effect(Effect::react).bit();
    if (dbg.waveStart) bits |= Effect(Effect::react).bit();
    u.style = f4(spec.style.index(), bits, shape, 1);
    // Text mode 0 has no veil, 1 a dark one with light text, any other value a light one.
    const double veil = textMode == 0 ? 0 : 0.8;
    const double veilDark = textMode == 1 ? 1 : 0;
    u.zones = f4(0.3 * width, 0.7 * width, veil, veilDark);
    u.notch = f4(-1, -1, 0, heroX);
    if (dbg.notch) {
        const auto [lo, hi] = *dbg.notch;
        // A hero within 30 pt of the notch moves to 60 pt past its right edge: for a notch from
        // 600 to 800, a hero at 575 goes to 860, one at 840 stays.
        const double x = (lo - 30 < heroX && heroX < hi + 30) ? hi + 60 : heroX;
        u.notch = f4(lo, hi, 1, x);
    }
    u.islands = f4(6, 0.3 * width, 0.7 * width, width - 6);
    if (dbg.islands && dbg.islands->size() == 4) {
        const auto& d = *dbg.islands;
        u.islands = f4(d[0], d[1], d[2], d[3]);
        // The text zones follow the overridden islands, ending 6 pt inside the left one and
        // starting 2 pt inside the right one.
        u.zones.x = static_cast<float>(d[1] - 6);
        u.zones.y = static_cast<float>(d[2] + 2);
    }
    // The third value must be negative: barLayers takes an age of 0 as a wave that has just
    // started.
    u.mouse = f4(-1000, 0, -1, 0);
    u.prog = f4(-1, 0, 0, 0);
    // shownPalette gives at least one colour, so the count runs from 1 to 6.
    const int m = u.setColors(shownPalette(spec.palette));
    u.misc = f4(m, 0, 0, 0);
    // A wave started at 2 has age 1.5 at time 3.5; before its start the age is negative, which
    // counts as no wave.
    const double waveAge = dbg.waveStart ? time - *dbg.waveStart : -1;
    u.ev = f4(waveAge, width - 4, 1, textMode == 1 ? 1 : 0);
    u.tr = dbg.beat ? Float4{(*dbg.beat)[0], (*dbg.beat)[1], (*dbg.beat)[2], (*dbg.beat)[3]}
                    : f4(-1, 0.8, 112, 7);
    const double now = base::wallTime();
    const SunTimes sun = TimeOfDay::sunTimes(now);
    // `dayFraction` replaces only the time of day; sunrise, sunset and moon still come from the
    // wall clock. Without it, minute 1080 gives 0.75.
    u.day = f4(dayFraction ? *dayFraction : TimeOfDay::minutes(now) / 1440, sun.rise, sun.set,
               TimeOfDay::moonPhase(now));
    const float hue = DayHues::packed(spec.dayHue);
    u.fest = f4(0, -1, 0, hue);
    if (dbg.fest) {
        const auto& fs = *dbg.fest;
        // Fireworks that start after `time`, or at a negative time, get age -1 and so do not show.
        const double age = (0 <= fs[1] && fs[1] <= time) ? time - fs[1] : -1;
        u.fest = f4(fs[0], age, fs[2], hue);
    }
    u.setLightRamp(spec.lightRamp);
    return u;
}

// With `wait` the picture is the return value and `done` is not called. Without it the return
// value is null and the picture goes to `done` on the main thread. A null return before the
// pipeline is found leaves `done` uncalled.
gfx::ImageRef BarEngine::renderStill(const SceneSpec& spec, gfx::Size size, double scale,
                                     double time, double heroX, int shape, int textMode,
                                     std::optional<double> dayFraction, bool wait,
                                     std::function<void(gfx::ImageRef)> done) {
    if (!device_ || !queue_) return nullptr;
    // One pixel by one will do here, since barLayers reads nothing from the size lane.
    const int layers = barLayers(
        stillUniforms(spec, size.width, 1, 1, scale, time, heroX, shape, textMode, dayFraction));
    auto pipe = pipeline(spec.style.index(), layers);
    if (!pipe) return nullptr;
    // From here on the still is owed to `done`, even when it cannot be drawn.
    auto fail = [&]() -> gfx::ImageRef {
        if (!wait && done) base::onMain([done] { done(nullptr); });
        return nullptr;
    };
    const int maxSide = device_->maxTextureSize();
    const auto w = pixelSide(size.width, scale, maxSide);
    const auto h = pixelSide(size.height, scale, maxSide);
    if (!w || !h) return fail();
    const BarUniforms block =
        stillUniforms(spec, size.width, *w, *h, scale, time, heroX, shape, textMode, dayFraction);
    gfx::ImageRef image;
    if (!drawStill(pipe, block, *w, *h, wait, &image, done)) return fail();
    return image;
}

// False means that nothing was queued and `done` was not used, so the caller can still report the
// failure without answering twice.
bool BarEngine::drawStill(const std::shared_ptr<gpu::RenderPipeline>& pipe,
                          const BarUniforms& block, int w, int h, bool wait, gfx::ImageRef* out,
                          std::function<void(gfx::ImageRef)> done) {
    const auto passes = barPasses(*pipe);
    if (!passes) return false;
    // A still that is not waited for is drawn on the render queue, like the live bars: the
    // main thread does not wait for the device.
    if (!wait) {
        // Everything is captured by copy, because `block` and `pipe` refer to the caller's
        // variables, which may be gone when the job runs.
        compileQueue_->async([device = device_, pipe, passes = *passes, block, w, h, done] {
            gfx::ImageRef image;
            device->withContext([&] { image = drawStillHere(*device, *pipe, passes, block, w, h); });
            if (done) base::onMain([done, image = std::move(image)] { done(image); });
        });
        return true;
    }
    *out = drawStillHere(*device_, *pipe, *passes, block, w, h);
    return *out != nullptr;
}

// Works only with what it is given, including a command queue made for this one draw, so it can
// run on the render queue as well as on the caller's thread. Any failed step gives null.
gfx::ImageRef BarEngine::drawStillHere(gpu::Device& device, const gpu::RenderPipeline& pipe,
                                       const BarPasses& passes, const BarUniforms& block, int w,
                                       int h) {
    auto target = device.makeTexture(w, h);
    auto placeholder = device.makeTexture(blankSide, blankSide);
    if (!target || !placeholder) return nullptr;
    placeholder->clear();
    std::shared_ptr<gpu::Texture> art;
    auto buffer = device.makeCommandQueue()->makeCommandBuffer();
    if (!encodeBarPasses(*buffer,
                         {target.get(), true, &pipe, &block, sizeof block, placeholder.get(),
                          kBarVertices},
                         passes, art))
        return nullptr;
    buffer->commit();
    if (buffer->status() != gpu::CommandBuffer::Status::Completed) return nullptr;
    return target->readBack();
}

// False means `done` will not be called. After true it may still receive null, for example when
// the size is refused. The layers are worked out from the same arguments as in renderStill, so
// both ask for the same pipeline.
bool BarEngine::renderStillAsync(const SceneSpec& spec, gfx::Size size, double scale, double time,
                                 double heroX, int textMode,
                                 std::function<void(gfx::ImageRef)> done) {
    if (!device_ || !queue_) return false;
    const int layers = barLayers(
        stillUniforms(spec, size.width, 1, 1, scale, time, heroX, 0, textMode, std::nullopt));
    // Ready means drawable: a pixel style's art pass must be built as well.
    if (!pipeline(spec.style.index(), layers)) return false;
    renderStill(spec, size, scale, time, heroX, 0, textMode, std::nullopt, false, std::move(done));
    return true;
}

// The block of frame `i` of the GPU benchmark: a full bar with the text veil, the music
// playing and no effects.
static BarUniforms benchmarkBlock(BarUniforms u, const SceneSpec& spec, gfx::Size size, int i) {
    // Frame 10 stands at 3.5 s, so the picture moves but each run draws the same moments. The
    // lanes that debug overrides or the wall clock can change are all rewritten here; palette and
    // light ramp stay from the base block.
    u.time = f4(3 + 0.05 * i, 3 + 0.05 * i, 1, 0);
    u.res.w = 1;
    u.style = f4(spec.style.index(), 0, 0, 1);
    u.zones = f4(0.3 * size.width, 0.7 * size.width, 0.3, 1);
    u.notch = f4(-1, -1, 0, 0.55 * size.width);
    u.islands = f4(6, 0.3 * size.width, 0.7 * size.width, size.width - 6);
    u.mouse = f4(0, 0, 0, 0);
    u.ev = f4(-1, size.width - 4, 1, 0);
    u.tr = f4(-1, 1, 112, 7);
    u.day = f4(0.5, 0, 0, 0);
    u.fest = f4(0, -1, 0, DayHues::packed(spec.dayHue));
    return u;
}

std::optional<double> BarEngine::gpuMilliseconds(const SceneSpec& spec, gfx::Size size,
                                                 double scale, int frames) {
    if (!device_ || !queue_) return {};
    const int maxSide = device_->maxTextureSize();
    const auto w = pixelSide(size.width, scale, maxSide);
    const auto h = pixelSide(size.height, scale, maxSide);
    const BarUniforms base =
        stillUniforms(spec, size.width, w.value_or(1), h.value_or(1), scale, 3, 0, 0, 0, 0.5);
    // Frame 0 can choose the pipeline for the whole run: later frames differ only in time, which
    // barLayers does not read.
    auto pipe = pipeline(spec.style.index(), barLayers(benchmarkBlock(base, spec, size, 0)));
    if (!pipe) return {};
    if (!w || !h) return {};
    // The target is remade only when the pixel size changes or an earlier attempt left none.
    if (!benchTarget_ || benchTarget_->width() != *w || benchTarget_->height() != *h)
        benchTarget_ = device_->makeTexture(*w, *h);
    if (!benchPlaceholder_) {
        benchPlaceholder_ = device_->makeTexture(blankSide, blankSide);
        if (benchPlaceholder_) benchPlaceholder_->clear();
    }
    const auto& target = benchTarget_;
    const auto& placeholder = benchPlaceholder_;
    if (!target || !placeholder) return {};
    double sum = 0;
    int counted = 0;
    for (int i = 0; i < frames; ++i) {
        const BarUniforms u = benchmarkBlock(base, spec, size, i);
        auto buffer = queue_->makeCommandBuffer();
        if (!encodeBar(*buffer, {target.get(), false, pipe.get(), &u, sizeof u, placeholder.get(),
                                 kBarVertices}))
            return {};
        buffer->commit();
        // The first four frames are drawn but not counted, nor is a frame without a positive time.
        // A run of 34 frames averages at most 30, and one of four or fewer gives no result.
        if (i >= kWarmUpFrames && buffer->gpuMilliseconds() > 0) {
            sum += buffer->gpuMilliseconds();
            ++counted;
        }
    }
    if (counted == 0) return {};
    return sum / counted;
}

}  // namespace tessaline
