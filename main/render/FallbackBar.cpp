/*
 * Draws the bar with 2D canvas calls and keeps it moving. A display link tick stores the frame
 * time and marks the layer for redraw; the layer's callback then builds a BarContent from the
 * model and paints it, either flipped upright or through an offscreen picture. BarContent picks a
 * path by shape and stacks the scene, veil, progress and effects in a fixed order. A model change
 * re-runs update, which sets the link's rate and pause state, and asks for a redraw.
 */
#include "main/render/FallbackBar.h"

#include <algorithm>
#include <cstdio>

#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/render/FallbackBarLayers.h"
#include "main/render/SceneGradients.h"
#include "main/render/StyleRenderer.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {
namespace {

bool has(const SceneSpec& spec, Effect effect) {
    return spec.effects.count(effect) > 0;
}

// Runs `draw` on a canvas of `frame` (in the parent canvas's coordinates).
void within(const SceneCanvas& c, const gfx::Rect& frame,
            const std::function<void(const SceneCanvas&)>& draw) {
    // Saves and restores around the move, so the parent's coordinates and any clip set inside
    // `draw` don't leak out. The frame itself is not a clip.
    c.ctx.save();
    c.ctx.translate(frame.origin.x, frame.origin.y);
    draw(SceneCanvas{c.ctx, frame.size.width, frame.size.height, c.scale});
    c.ctx.restore();
}

}  // namespace

void SceneLayer::draw(const SceneCanvas& c) const {
    StyleRenderer{spec.style, spec.palette, t}.draw(c);
    if (has(spec, Effect::sparkles)) SparklesView{t}.draw(c);
}

void LineBar::draw(const SceneCanvas& c) const {
    const double w = size.width;
    const double h = size.height;
    const FlowView flow{scenePalette(spec.palette), 2 * t};
    // One flow is drawn twice: blurred in a 12 pt band as the glow, then sharp in the bottom 2.5
    // pt on top of it.
    drawBlurred(c.ctx, {0, h - 12, w, 12}, 7, c.scale, 0.9,
                [&](const SceneCanvas& inner) { flow.draw(inner); });
    within(c, {0, h - BarMetrics::lineHeight, w, BarMetrics::lineHeight},
           [&](const SceneCanvas& inner) { flow.draw(inner); });
}

gfx::Rect BarContent::stackFrame(BarShape shape, gfx::Size bar) {
    if (shape == BarShape::pill || shape == BarShape::islands) {
        // A 100 x 24 bar gives a 90 x 19 frame at (5, 2.5). A bar narrower than both insets gets
        // width 0 at its centre, not a negative width.
        const double w = std::max(bar.width - 2 * BarMetrics::pillInsetX, 0.0);
        const double h = std::max(bar.height - 2 * BarMetrics::pillInsetY, 0.0);
        return {(bar.width - w) / 2, (bar.height - h) / 2, w, h};
    }
    return {0, 0, bar.width, bar.height};
}

void BarContent::drawStack(const SceneCanvas& c, bool rounded, bool clear) const {
    gfx::BitmapContext& ctx = c.ctx;
    ctx.save();
    // A clear surface is already cut to the stack's pixels, so only the other case needs this
    // clip.
    if (!clear) ctx.clip(gfx::Rect{0, 0, c.w, c.h});

    if (clear && opacity >= 1) {
        // Drawn into a clear layer and laid at full opacity, the scene would come out the same.
        SceneLayer{spec, t}.draw(c);
    } else {
        // The scene and its sparkles fade as one group: the alpha applies to the finished layer,
        // so overlapping parts don't show through each other. The layers after this block are
        // drawn outside the group and do not take the bar's opacity.
        ctx.save();
        ctx.setAlpha(opacity);
        ctx.beginTransparencyLayer();
        SceneLayer{spec, t}.draw(c);
        ctx.endTransparencyLayer();
        ctx.restore();
    }

    if (veil) TextVeil{zones, veil->dark, veil->strength}.draw(c);
    ProgressLayer{spec, t, {c.w, c.h}}.draw(c);
    if (has(spec, Effect::sheen)) SheenView{t}.draw(c);
    if (has(spec, Effect::glow)) GlowLine{spec.palette, t}.draw(c);
    // Rounded shapes get their edge from the Bezel that drawShape lays on afterwards, so the
    // straight rim is for the full bar.
    if (has(spec, Effect::rim) && !rounded) TopRim{}.draw(c);
    if (fireworks) FireworksLayer{spec.palette, *fireworks}.draw(c);
    // The flash comes last so that it whitens every layer below it.
    if (spec.flash > 0) {
        ctx.setFillColor(gfx::Color::white().withAlpha(spec.flash));
        ctx.fillRect({0, 0, c.w, c.h});
    }
    ctx.restore();
}

void BarContent::draw(const SceneCanvas& c) const {
    drawShape(c, false);
}

void BarContent::drawDirect(const SceneCanvas& c) const {
    const StraightDrawing straight;
    drawShape(c, true);
}

void BarContent::drawShape(const SceneCanvas& c, bool direct) const {
    // Written as a negated test so that NaN draws nothing too. It also comes before the line
    // shape's minimum: opacity 0 hides the line, while 0.3 draws it at 0.8.
    if (!(opacity > 0)) return;
    switch (shape) {
        case BarShape::full:
            drawStack(c, false, false);
            break;
        case BarShape::pill:
        case BarShape::islands: {
            const gfx::Rect frame = stackFrame(shape, {c.w, c.h});
            const bool rim = has(spec, Effect::rim);
            if (direct) {
                within(c, frame, [&](const SceneCanvas& inner) {
                    inner.ctx.save();
                    // The capsule clip has to be undone before the bezel, which does its own
                    // clipping and is drawn over the stack.
                    inner.ctx.clip(capsule({0, 0, inner.w, inner.h}));
                    drawStack(inner, true, false);
                    inner.ctx.restore();
                    if (rim) Bezel{}.draw(inner);
                });
                break;
            }
            drawClippedOnce(c, frame, capsule({{0, 0}, frame.size}),
                            [&](const SceneCanvas& inner) { drawStack(inner, true, true); });
            if (rim) {
                char key[64];
                // The size is part of the key because the bezel's picture depends on it: a 90 x 19
                // frame gives "bezel-90x19", and a resized bar asks for a new picture.
                std::snprintf(key, sizeof key, "bezel-%.6gx%.6g", frame.size.width,
                              frame.size.height);
                drawKept(c, frame, key, [](const SceneCanvas& inner) { Bezel{}.draw(inner); });
            }
            break;
        }
        case BarShape::line:
            c.ctx.save();
            c.ctx.setAlpha(lineOpacity(opacity));
            c.ctx.beginTransparencyLayer();
            LineBar{spec, t, {c.w, c.h}}.draw(c);
            c.ctx.endTransparencyLayer();
            c.ctx.restore();
            break;
    }
}

gfx::ImageRef BarContent::render(gfx::Size size, double scale) const {
    // A top-left origin matches the content's top-down drawing, so this path needs no flip.
    auto ctx = gfx::BitmapContext::make(size, scale, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    if (!ctx) return nullptr;
    draw(SceneCanvas{*ctx, size.width, size.height, scale});
    return ctx->makeImage();
}

BarRootView::BarRootView(const BarModel& model, PanelSource panel)
    : model_(model), panel_(std::move(panel)), layer_(std::make_shared<layers::Layer>()) {
    layer_->setDrawFunction(
        [this](gfx::BitmapContext& ctx, const layers::Layer& layer) { draw(ctx, layer.bounds()); });
    link_ = std::make_unique<layers::DisplayLink>(
        [this](layers::DisplayLink&, double) { tick(base::wallTime()); }, 60, true);
    // Must come last: observe runs update, which uses link_.
    observe();
}

BarRootView::~BarRootView() {
    // The weak handles go first, so a re-evaluation already queued finds no view. Then the
    // tracking is dropped, and the link is stopped because its callback holds a bare `this`.
    weak_.invalidate();
    tracking_.reset();
    link_->invalidate();
}

// Applies what the model says now and watches what that read: the first change of any of it
// re-evaluates the root on the next turn of the main queue (the new values are all stored by
// then) and watches again.
void BarRootView::observe() {
    tracking_ = base::withObservationTracking(
        [this] {
            // The calls in this block read the model values that draw and the timeline depend on.
            // The results of the last two are discarded; the reading is what registers them, so a
            // new model value used in draw has to be read here too.
            update();
            (void)content(frameTime_);
            (void)model_.gpuComposite();
        },
        [weak = weak_.weak()] {
            base::onMain([weak] {
                if (BarRootView* view = weak.get()) {
                    view->observe();
                    // A paused bar gets no ticks, so without this a changed setting would not
                    // show.
                    view->layer_->setNeedsDisplay();
                }
            });
        });
}

// Straight into the layer's context, unless the model asks for the bar to be flattened into
// one offscreen composite first.
void BarRootView::draw(gfx::BitmapContext& ctx, const gfx::Rect& bounds) {
    // Uses the time of the last tick, not the current time, so redraws between ticks show the same
    // moment.
    const BarContent frame = content(frameTime_);
    const bool composite = model_.gpuComposite();
    lastDrawComposited_ = composite;
    if (composite) {
        if (const gfx::ImageRef picture = frame.render(bounds.size, ctx.scale()))
            ctx.drawImage(*picture, bounds);
        return;
    }
    // The layer's user space has y up; the content draws top-down.
    ctx.save();
    // Moves the origin to the top edge and then mirrors y, so that y = 0 in the content is the top
    // of the bar.
    ctx.translate(bounds.minX(), bounds.maxY());
    ctx.scaleBy(1, -1);
    frame.draw(SceneCanvas{ctx, bounds.width(), bounds.height(), ctx.scale()});
    ctx.restore();
}

double BarRootView::minimumInterval(double fps) {
    // 60 fps gives 1/30 s, 20 gives 0.05 s, and 2, 0 or a negative rate gives 0.2 s.
    if (fps < 30) return 1 / std::max(fps, 5.0);
    return 1.0 / 30;
}

double BarRootView::sceneTime(double wallTime, double speed) {
    return (wallTime - base::kReferenceDateOffset) * speed;
}

BarContent BarRootView::content(double wallTime) const {
    BarContent c;
    c.spec = model_.scene();
    c.t = sceneTime(wallTime, c.spec.speed);
    c.shape = model_.shape();
    c.opacity = model_.effectiveOpacity();
    // Needs the palette of the scene read above, so the scene has to be fetched first.
    c.veil = model_.veil(c.spec.palette);
    c.zones = model_.zones();
    c.screenFrame = panel_ ? panel_().screenFrame : std::nullopt;
    c.fireworks = model_.fireworksAge();
    return c;
}

bool BarRootView::isRunning() const {
    // Without a panel source the bar counts as visible.
    const bool visible = panel_ ? panel_().visible : true;
    // A paused bar keeps running while a fireworks show is on.
    return visible && (!model_.isPaused() || model_.fireworksStart().has_value());
}

double BarRootView::interval() const {
    return minimumInterval(model_.frameRate());
}

void BarRootView::update() {
    const double rate = 1 / interval();
    // Minimum, maximum and preferred rate are the same, which pins the link to one rate: an
    // interval of 0.05 s asks for exactly 20.
    link_->setPreferredFrameRateRange({rate, rate, rate});
    link_->setPaused(!isRunning());
}

void BarRootView::tick(double wallTime) {
    // The run log marks the first frame the layer is given (drawn when the desktop next looks).
    if (frameTime_ == 0) Log::write("bar: first frame, engine=views");
    frameTime_ = wallTime;
    layer_->setNeedsDisplay();
}

}  // namespace tessaline
