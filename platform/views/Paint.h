// What shapes, strokes, symbols and text are painted with: a colour, a semantic colour resolved
// against the colour scheme and contrast, or a linear or radial gradient in unit coordinates of
// the painted rectangle. Plain values; main thread only where resolved.
#pragma once

#include <functional>
#include <variant>
#include <vector>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Gradient.h"
#include "platform/views/Environment.h"

namespace views {

enum class SemanticColor { Primary, Secondary, Tertiary, Accent, Background, Separator, Control };

struct LinearGradient {
    gfx::Gradient gradient;
    UnitPoint start = UnitPoint::top();
    UnitPoint end = UnitPoint::bottom();
    friend bool operator==(const LinearGradient& a, const LinearGradient& b) {
        return a.gradient.stops == b.gradient.stops && a.start == b.start && a.end == b.end;
    }
};

struct RadialGradient {
    gfx::Gradient gradient;
    UnitPoint center = UnitPoint::center();
    double startRadius = 0;
    double endRadius = 1;
    friend bool operator==(const RadialGradient& a, const RadialGradient& b) {
        return a.gradient.stops == b.gradient.stops && a.center == b.center &&
               a.startRadius == b.startRadius && a.endRadius == b.endRadius;
    }
};

using Paint = std::variant<gfx::Color, SemanticColor, LinearGradient, RadialGradient>;

// The concrete colour of a semantic colour in an environment.
gfx::Color resolve(SemanticColor c, const Environment& env);
// A paint with semantic colours made concrete.
Paint resolve(const Paint& p, const Environment& env);

// Fills the current clip of `ctx` inside `path` with the paint, gradients spanning `rect`.
void fillPath(gfx::BitmapContext& ctx, const gfx::Path& path, const Paint& paint,
              const Environment& env, const Rect& rect);
// Paints through whatever `draw` puts down (strokes, template images): `draw` is given the
// colour to draw in; for a gradient it draws into a layer the gradient then paints, so every
// colour of the gradient shows, spanning `rect`. `opacity` scales the paint's alpha; `reach`
// is how far beyond `rect` the drawing goes.
void paintThrough(gfx::BitmapContext& ctx, const Paint& paint, const Environment& env,
                  const Rect& rect, double opacity, double reach,
                  const std::function<void(const gfx::Color&)>& draw);

namespace env {
inline const EnvKey<Paint> foregroundStyle{SemanticColor::Primary};
}

}  // namespace views
