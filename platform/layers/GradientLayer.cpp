/*
 * Paints a colour gradient into the layer's bounds and lets the animation system reach its
 * geometry by key path. drawContent takes its stops from stops(), maps the unit points into the
 * bounds and clips there before drawing. Key paths this layer doesn't handle go on to Layer, and
 * changes made through setValue go through assign, as the header's setters do.
 */
#include "platform/layers/GradientLayer.h"

#include <cmath>

namespace layers {

gfx::Gradient GradientLayer::stops() const {
    // Three colours with two locations, or with none, are spaced evenly; a partial list is not
    // used at all.
    if (g_.locations.size() != g_.colors.size()) return gfx::Gradient::evenlySpaced(g_.colors);
    gfx::Gradient g;
    for (std::size_t i = 0; i < g_.colors.size(); ++i) {
        g.stops.push_back({g_.locations[i], g_.colors[i]});
    }
    return g;
}

std::optional<AnimatedValue> GradientLayer::value(std::string_view k) const {
    if (k == "locations") return g_.locations;
    if (k == "startPoint") return g_.startPoint;
    if (k == "endPoint") return g_.endPoint;
    return Layer::value(k);
}

bool GradientLayer::setValue(std::string_view k, const AnimatedValue& v) {
    if (k == "locations") {
        if (const auto* l = std::get_if<std::vector<double>>(&v)) {
            assign(g_.locations, *l);
            return true;
        }
        // A value of the wrong type is refused here and not offered to Layer.
        return false;
    }
    if (k == "startPoint" || k == "endPoint") {
        if (const auto* p = std::get_if<gfx::Point>(&v)) {
            assign(k == "startPoint" ? g_.startPoint : g_.endPoint, *p);
            return true;
        }
        return false;
    }
    return Layer::setValue(k, v);
}

void GradientLayer::drawContent(gfx::BitmapContext& context, double) const {
    if (g_.colors.empty()) return;
    const gfx::Rect b = bounds().standardized();
    if (b.isEmpty()) return;
    const gfx::Gradient gradient = stops();
    auto place = [&b](gfx::Point u) {
        return gfx::Point{b.origin.x + u.x * b.size.width, b.origin.y + u.y * b.size.height};
    };
    context.save();
    context.clip(b);
    if (g_.kind == GradientKind::Axial) {
        context.drawLinearGradient(gradient, place(g_.startPoint), place(g_.endPoint),
                                   gfx::GradientExtend::both());
    } else {
        // An ellipse centred on the start point whose radii reach the end point on each axis.
        const gfx::Point c = place(g_.startPoint);
        const double rx = std::fabs(g_.endPoint.x - g_.startPoint.x) * b.size.width;
        const double ry = std::fabs(g_.endPoint.y - g_.startPoint.y) * b.size.height;
        // A zero radius on either axis draws nothing, which also keeps ry / rx from dividing by
        // zero.
        if (rx > 0 && ry > 0) {
            context.translate(c.x, c.y);
            // Squashes a circle of radius rx into the ellipse: in 200 by 100 bounds, start (0.5,
            // 0.5) and end (1, 1) give rx 100, ry 50 and a y scale of 0.5.
            context.scaleBy(1, ry / rx);
            context.drawRadialGradient(gradient, {0, 0}, 0, {0, 0}, rx,
                                       gfx::GradientExtend{false, true});
        }
    }
    context.restore();
}

bool GradientLayer::looksSame(const Layer& other) const {
    const auto* o = dynamic_cast<const GradientLayer*>(&other);
    return o && o->g_ == g_ && Layer::looksSame(other);
}

}  // namespace layers
