/*
 * Turns paints into drawing calls in two steps: a semantic colour is made concrete for the
 * environment, then the result is drawn. A plain colour goes straight to the fill or callback,
 * while a gradient is spread over an area cut to shape by a clip or by a layer's coverage.
 * fillPath takes its shape from a path, paintThrough from whatever its callback draws.
 */
#include "platform/views/Paint.h"

#include <algorithm>

namespace views {

// Increased contrast raises the second grey value of Primary, Secondary, Tertiary and Separator
// (light Secondary goes from 0.5 to 0.75); the other colours follow the scheme alone.
gfx::Color resolve(SemanticColor c, const Environment& env) {
    bool dark = env.get(env::colorScheme) == ColorScheme::Dark;
    bool strong = env.get(env::contrast) == Contrast::Increased;
    switch (c) {
        case SemanticColor::Primary:
            return dark ? gfx::Color::grey(1, 0.85 + (strong ? 0.15 : 0)) : gfx::Color::grey(0, 0.85 + (strong ? 0.15 : 0));
        case SemanticColor::Secondary:
            return dark ? gfx::Color::grey(1, strong ? 0.75 : 0.55) : gfx::Color::grey(0, strong ? 0.75 : 0.5);
        case SemanticColor::Tertiary:
            return dark ? gfx::Color::grey(1, strong ? 0.5 : 0.25) : gfx::Color::grey(0, strong ? 0.5 : 0.26);
        case SemanticColor::Accent:
            return dark ? gfx::Color::hex(0x0a84ff) : gfx::Color::hex(0x007aff);
        case SemanticColor::Background:
            return dark ? gfx::Color::hex(0x1e1e1e) : gfx::Color::hex(0xececec);
        case SemanticColor::Separator:
            return dark ? gfx::Color::grey(1, strong ? 0.4 : 0.15) : gfx::Color::grey(0, strong ? 0.4 : 0.1);
        case SemanticColor::Control:
            return dark ? gfx::Color::grey(1, 0.1) : gfx::Color::white();
    }
    return gfx::Color::black();
}

// The result never holds a SemanticColor, so callers only have to tell a colour from a gradient.
Paint resolve(const Paint& p, const Environment& env) {
    if (auto* s = std::get_if<SemanticColor>(&p)) return resolve(*s, env);
    return p;
}

namespace {

gfx::Gradient faded(gfx::Gradient g, double opacity) {
    if (opacity >= 1) return g;
    for (auto& stop : g.stops) stop.color = stop.color.multipliedAlpha(opacity);
    return g;
}

// Paints a gradient over the current clip, spanning `rect`.
void drawGradient(gfx::BitmapContext& ctx, const Paint& resolved, const Rect& rect,
                  double opacity) {
    if (auto* l = std::get_if<LinearGradient>(&resolved)) {
        ctx.drawLinearGradient(faded(l->gradient, opacity), l->start.in(rect), l->end.in(rect),
                               gfx::GradientExtend::both());
    } else if (auto* g = std::get_if<RadialGradient>(&resolved)) {
        Point c = g->center.in(rect);
        // Radii are fractions of half the longer side: in a 200 by 100 rectangle the scale is 100,
        // so an endRadius of 1 ends 100 from the centre.
        double scale = std::max(rect.width(), rect.height()) / 2;
        ctx.drawRadialGradient(faded(g->gradient, opacity), c, g->startRadius * scale, c,
                               g->endRadius * scale, gfx::GradientExtend::both());
    }
}

}  // namespace

void fillPath(gfx::BitmapContext& ctx, const gfx::Path& path, const Paint& paint,
              const Environment& env, const Rect& rect) {
    Paint r = resolve(paint, env);
    if (auto* c = std::get_if<gfx::Color>(&r)) {
        ctx.save();
        ctx.setFillColor(*c);
        ctx.fill(path);
        ctx.restore();
        return;
    }
    ctx.save();
    ctx.clip(path);
    drawGradient(ctx, r, rect, 1);
    ctx.restore();
}

void paintThrough(gfx::BitmapContext& ctx, const Paint& paint, const Environment& env,
                  const Rect& rect, double opacity, double reach,
                  const std::function<void(const gfx::Color&)>& draw) {
    Paint r = resolve(paint, env);
    if (auto* c = std::get_if<gfx::Color>(&r)) {
        draw(c->multipliedAlpha(opacity));
        return;
    }
    // The drawing's coverage in a layer, then the gradient kept only where it is.
    ctx.save();
    // Widened by `reach` so that strokes running past `rect` are not cut off.
    ctx.clip(rect.insetBy(-reach, -reach));
    ctx.beginTransparencyLayer();
    // The colour itself is lost, as SourceIn keeps only the alpha of what lies beneath; `opacity`
    // is left to the gradient so that it counts once.
    draw(gfx::Color::black());
    ctx.setBlendMode(gfx::BlendMode::SourceIn);
    drawGradient(ctx, r, rect, opacity);
    ctx.endTransparencyLayer();
    ctx.restore();
}

}  // namespace views
