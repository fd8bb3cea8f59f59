// ShapeLayer: a layer that fills and strokes a path in its bounds space (banner planes, notch
// shapes, masks, decoration strokes). strokeStart and strokeEnd show part of the stroke, measured
// along the path's length.
#pragma once

#include <optional>
#include <vector>

#include "platform/layers/Layer.h"

namespace layers {

// ShapeLayer copies and compares this struct as a whole, so a field added here is picked up by
// clone and looksSame without further code.
struct ShapeProperties {
    gfx::Path path;
    std::optional<gfx::Color> fillColor = gfx::Color::black();  // none: no fill
    gfx::FillRule fillRule = gfx::FillRule::NonZero;
    std::optional<gfx::Color> strokeColor;  // none: no stroke
    // Zero or less draws no stroke.
    double lineWidth = 1;
    gfx::LineCap lineCap = gfx::LineCap::Butt;
    gfx::LineJoin lineJoin = gfx::LineJoin::Miter;
    double miterLimit = 10;
    // Empty means a solid line, and lineDashPhase is then not used.
    std::vector<double> lineDashPattern;
    double lineDashPhase = 0;
    // Both fractions are stored as given. trimmedPath clamps them to 0...1 at drawing time, and an
    // end at or before the start leaves no stroke.
    double strokeStart = 0;
    double strokeEnd = 1;

    friend bool operator==(const ShapeProperties&, const ShapeProperties&) = default;
};

class ShapeLayer : public Layer {
  public:
    ShapeLayer() = default;
    // Layer copies its own part under the key, so only the shape properties are added here.
    ShapeLayer(const ShapeLayer& other, CloneKey key) : Layer(other, key), s_(other.s_) {}

    const ShapeProperties& shape() const { return s_; }
    const gfx::Path& path() const { return s_.path; }
    // This and the other setters go through assign rather than storing into the field directly.
    // setValue takes the same route, and a new setter should too.
    void setPath(gfx::Path p) { assign(s_.path, std::move(p)); }
    std::optional<gfx::Color> fillColor() const { return s_.fillColor; }
    // Passing no colour turns the fill off, which setValue cannot do because it accepts only a
    // gfx::Color.
    void setFillColor(std::optional<gfx::Color> c) { assign(s_.fillColor, c); }
    gfx::FillRule fillRule() const { return s_.fillRule; }
    void setFillRule(gfx::FillRule r) { assign(s_.fillRule, r); }
    std::optional<gfx::Color> strokeColor() const { return s_.strokeColor; }
    void setStrokeColor(std::optional<gfx::Color> c) { assign(s_.strokeColor, c); }
    double lineWidth() const { return s_.lineWidth; }
    void setLineWidth(double w) { assign(s_.lineWidth, w); }
    gfx::LineCap lineCap() const { return s_.lineCap; }
    void setLineCap(gfx::LineCap c) { assign(s_.lineCap, c); }
    gfx::LineJoin lineJoin() const { return s_.lineJoin; }
    void setLineJoin(gfx::LineJoin j) { assign(s_.lineJoin, j); }
    double miterLimit() const { return s_.miterLimit; }
    void setMiterLimit(double m) { assign(s_.miterLimit, m); }
    const std::vector<double>& lineDashPattern() const { return s_.lineDashPattern; }
    void setLineDashPattern(std::vector<double> d) { assign(s_.lineDashPattern, std::move(d)); }
    double lineDashPhase() const { return s_.lineDashPhase; }
    void setLineDashPhase(double p) { assign(s_.lineDashPhase, p); }
    double strokeStart() const { return s_.strokeStart; }
    void setStrokeStart(double s) { assign(s_.strokeStart, s); }
    double strokeEnd() const { return s_.strokeEnd; }
    void setStrokeEnd(double e) { assign(s_.strokeEnd, e); }

    std::optional<AnimatedValue> value(std::string_view keyPath) const override;
    bool setValue(std::string_view keyPath, const AnimatedValue& v) override;
    void drawContent(gfx::BitmapContext& context, double localTime) const override;
    LayerRef clone() const override { return std::make_shared<ShapeLayer>(*this, CloneKey{}); }
    bool looksSame(const Layer& other) const override;
    // True even for an empty path; drawContent then returns without drawing.
    bool drawsContent() const override { return true; }
    // Reaches past the bounds where the path or its stroke does; with an empty path it is just the
    // bounds.
    gfx::Rect visualBounds() const override;

  private:
    ShapeProperties s_;
};

// The part of a path between two fractions of its length (curves flattened).
gfx::Path trimmedPath(const gfx::Path& path, double start, double end);

}  // namespace layers
