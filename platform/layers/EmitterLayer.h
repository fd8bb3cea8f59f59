// EmitterLayer: a particle emitter (snow, confetti, sparks, falling leaves). Particles are not
// simulated step by step: the state of every particle is a function of the emitter's seed and the
// time since the emitter started, so any frame can be drawn at any time and pictures repeat.
//
// Times are the emitter layer's local times. The emitter starts when it joins a tree (or when
// setStartTime says so); birth-rate changes after the start are remembered with their time, so
// particles born before a change keep living out their lives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/layers/Layer.h"

namespace layers {

// One kind of particle. Ranges widen a value to value ± range, drawn per particle.
struct EmitterCell {
    std::string name;
    bool enabled = true;
    gfx::ImageRef contents;
    double contentsScale = 1;  // image pixels per point
    double birthRate = 0;      // particles a second
    double lifetime = 0, lifetimeRange = 0;
    double velocity = 0, velocityRange = 0;
    // Direction of travel in radians, counter-clockwise from +x in the layer's y-up space
    // (−π/2 is straight down), spread evenly over a cone `emissionRange` wide.
    double emissionLongitude = 0, emissionRange = 0;
    double xAcceleration = 0, yAcceleration = 0;
    double spin = 0, spinRange = 0;  // radians a second
    double scale = 1, scaleRange = 0, scaleSpeed = 0;
    gfx::Color color = gfx::Color::white();  // multiplies the (usually white) image
    double redRange = 0, greenRange = 0, blueRange = 0, alphaRange = 0;
    double redSpeed = 0, greenSpeed = 0, blueSpeed = 0, alphaSpeed = 0;

    friend bool operator==(const EmitterCell&, const EmitterCell&) = default;
};

enum class EmitterShape { Point, Line, Rectangle };
// Where on the shape particles start; all modes start anywhere on the shape.
enum class EmitterMode { Points, Outline, Surface, Volume };
enum class EmitterRenderMode { Unordered, OldestFirst, OldestLast, BackToFront, Additive };

// One particle as it is at a moment.
struct Particle {
    std::size_t cell = 0;
    std::uint64_t serial = 0;  // birth order within its cell
    double birth = 0;          // seconds after the emitter's start
    gfx::Point position;
    double angle = 0;
    double scale = 1;
    gfx::Color color;
};

class EmitterLayer : public Layer {
  public:
    EmitterLayer() = default;
    EmitterLayer(const EmitterLayer& other, CloneKey key);

    gfx::Point emitterPosition() const { return position_; }
    void setEmitterPosition(gfx::Point p) { assign(position_, p); }
    gfx::Size emitterSize() const { return size_; }
    void setEmitterSize(gfx::Size s) { assign(size_, s); }
    EmitterShape emitterShape() const { return shape_; }
    void setEmitterShape(EmitterShape s) { assign(shape_, s); }
    EmitterMode emitterMode() const { return mode_; }
    void setEmitterMode(EmitterMode m) { assign(mode_, m); }
    EmitterRenderMode renderMode() const { return renderMode_; }
    void setRenderMode(EmitterRenderMode m) { assign(renderMode_, m); }
    std::uint32_t seed() const { return seed_; }
    void setSeed(std::uint32_t s) { assign(seed_, s); }
    const std::vector<EmitterCell>& cells() const { return cells_; }
    void setCells(std::vector<EmitterCell> cells) { assign(cells_, std::move(cells)); }
    double lifetime() const { return lifetime_; }
    void setLifetime(double multiplier) { assign(lifetime_, multiplier); }
    // The birth-rate multiplier now. Setting it after the start takes effect from now on.
    double birthRate() const { return rates_.back().rate; }
    void setBirthRate(double multiplier);

    // The start in the layer's local time; set when the emitter joins a tree unless given.
    std::optional<double> startTime() const { return start_; }
    void setStartTime(double localTime);

    // Every living particle at a local time, in birth order (oldest first).
    std::vector<Particle> particles(double localTime) const;

    void drawContent(gfx::BitmapContext& context, double localTime) const override;
    bool drawsContent() const override { return true; }
    gfx::Rect visualBounds() const override { return gfx::Rect::null(); }
    double nextChange(double localTime) const override;
    LayerRef clone() const override { return std::make_shared<EmitterLayer>(*this, CloneKey{}); }
    bool looksSame(const Layer&) const override { return false; }

  protected:
    void didMoveToSuperlayer() override;

  private:
    // The birth-rate multiplier from `from` seconds after the start on.
    struct RateChange {
        double from;
        double rate;
    };
    // Particles born by `t` seconds after the start, at `cellRate` a second before multipliers.
    double born(double t, double cellRate) const;
    // When particle number n (from 0) is born, or nothing when it never is.
    std::optional<double> birthOf(double n, double cellRate) const;

    gfx::Point position_;
    gfx::Size size_;
    EmitterShape shape_ = EmitterShape::Point;
    EmitterMode mode_ = EmitterMode::Volume;
    EmitterRenderMode renderMode_ = EmitterRenderMode::Unordered;
    std::uint32_t seed_ = 0;
    std::vector<EmitterCell> cells_;
    double lifetime_ = 1;
    std::vector<RateChange> rates_{{0, 1}};
    std::optional<double> start_;
};

}  // namespace layers
