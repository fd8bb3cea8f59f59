// GradientLayer: a layer filled with a colour gradient over its bounds, axial or radial. Points
// are in unit coordinates of the bounds (y up); locations default to even spacing.
#pragma once

#include <vector>

#include "platform/layers/Layer.h"

namespace layers {

enum class GradientKind { Axial, Radial };

struct GradientProperties {
    std::vector<gfx::Color> colors;
    std::vector<double> locations;  // empty, or one per colour
    gfx::Point startPoint{0.5, 0};
    gfx::Point endPoint{0.5, 1};
    GradientKind kind = GradientKind::Axial;

    friend bool operator==(const GradientProperties&, const GradientProperties&) = default;
};

class GradientLayer : public Layer {
  public:
    GradientLayer() = default;
    GradientLayer(const GradientLayer& other, CloneKey key) : Layer(other, key), g_(other.g_) {}

    const GradientProperties& gradient() const { return g_; }
    const std::vector<gfx::Color>& colors() const { return g_.colors; }
    void setColors(std::vector<gfx::Color> c) { assign(g_.colors, std::move(c)); }
    const std::vector<double>& locations() const { return g_.locations; }
    void setLocations(std::vector<double> l) { assign(g_.locations, std::move(l)); }
    gfx::Point startPoint() const { return g_.startPoint; }
    void setStartPoint(gfx::Point p) { assign(g_.startPoint, p); }
    gfx::Point endPoint() const { return g_.endPoint; }
    void setEndPoint(gfx::Point p) { assign(g_.endPoint, p); }
    GradientKind kind() const { return g_.kind; }
    void setKind(GradientKind k) { assign(g_.kind, k); }

    // The stops drawn: the colours at their locations (evenly spaced when none match).
    gfx::Gradient stops() const;

    std::optional<AnimatedValue> value(std::string_view keyPath) const override;
    bool setValue(std::string_view keyPath, const AnimatedValue& v) override;
    void drawContent(gfx::BitmapContext& context, double localTime) const override;
    LayerRef clone() const override { return std::make_shared<GradientLayer>(*this, CloneKey{}); }
    bool looksSame(const Layer& other) const override;
    bool drawsContent() const override { return true; }

  private:
    GradientProperties g_;
};

}  // namespace layers
