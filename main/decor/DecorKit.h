// DecorKit: the helpers every decoration builder uses to put sprites on screen and animate them.
// A decoration is a layer tree built once that then lives on repeating animations only; these
// helpers make a sprite layer, play a strip, schedule rare events inside one repeating animation,
// swing layers (sway, pendulum, twinkle), derive sprite variants (rim, darkened copy, silhouette,
// glint star), shed sprites from an emitter, and lay strings out in sagging spans.
//
// `now` is the host layer's time taken once at the build; every begin time is expressed in it.
// Repeating animations repeat for ever. Event timing draws from a `Uniform` source (the system's
// generator in a build, a fixed one in tests); layouts that must repeat take a SeededRandom.
//
// Main thread only: `rimCache` is plain process-wide state.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/decor/DecorPack.h"
#include "main/decor/SeededRandom.h"
#include "main/model/BarGeometry.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/layers/EmitterLayer.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"

namespace tessaline::DecorKit {

using Range = BarGeometry::Range;

// A uniform draw over lo … hi, the upper end included.
using Uniform = std::function<double(double lo, double hi)>;
// The system's generator, different at every build.
const Uniform& systemUniform();

// When a rare event happens inside one repeating animation.
struct RareTiming {
    double period = 1;  // seconds of one cycle; the event happens once per period
    double start = 0;   // fraction of the cycle at which the event begins
    double end = 0;     // fraction at which it has ended (at most 0.999)
    double begin = 0;   // begin time of the animation: now minus a random part of a period
};

// ---- Sprites and strips
// A layer showing the sprite with its anchor at `at`, k times its size in points, showing the
// rest frame of a strip.
layers::LayerRef layer(const DecorSprite& sprite, gfx::Point at, double k, double scale);
// The contents rectangle of frame i of an n-frame strip.
gfx::Rect frameRect(int i, int n);
// Plays the strip for ever under "strip" (`fps` defaults to the sprite's; `phase` is a fraction
// of one run). A one-frame sprite is left alone.
void playStrip(layers::Layer& layer, const DecorSprite& sprite, std::optional<double> fps,
               double phase, double now);

// ---- Rare events
// Three draws: the period in `every` (at least 1.5 × length), the start in 0.05 … 0.85, and how
// far into a period the animation already is.
RareTiming rareTiming(Range every, double length, double now, const Uniform& draw);
// Makes the animation (and each animation of a group) one cycle of the event and adds it.
void apply(layers::Animation& animation, layers::Layer& layer, const std::string& key,
           const RareTiming& timing);
// Draws a timing, builds the event's animation from (period, start, end) and adds it.
using EventBuilder =
    std::function<std::shared_ptr<layers::Animation>(double period, double start, double end)>;
void rare(layers::Layer& layer, const std::string& key, Range every, double length,
          const EventBuilder& build, double now, const Uniform& draw);
// Key frames of one event inside a cycle: `base` until the event, the points (t seconds after
// it begins, v) during it, then back to `base` by the end of the cycle.
layers::KeyframeAnimation keyed(const std::string& path, double base,
                                const std::vector<std::pair<double, double>>& points,
                                double start, double period, bool additive);
// The strip played once per rare event under "once"; with `hideBetween` the sprite shows only
// while it plays. A one-frame sprite is left alone.
void rareStrip(layers::Layer& layer, const DecorSprite& sprite, Range every, double fps,
               bool hideBetween, double now, const Uniform& draw);

// ---- Swinging
struct SwayTerm {
    double deg = 0;
    double period = 1;
    double phase = 0;
};
// A sum-of-sines rotation (additive) over one loop, times the envelope when given.
void sway(layers::Layer& layer, const std::vector<SwayTerm>& terms, double loop,
          const std::function<double(double)>& envelope, const std::string& key, double now);
// The swing period of a pendant on a thread of that many points: 2.2 … 6 seconds.
double pendulumPeriod(double threadPt);
// A hanging object swinging in a breeze that travels along the bar at `breezeSpeed` pt/s.
void pendulum(layers::Layer& layer, double threadPt, double maxDeg, double x, double breezeSpeed,
              double now, const Uniform& draw);
// A repeating dip of opacity, as a wave along the bar or (sparkle) at random moments.
void twinkle(layers::Layer& layer, double x, double period, double waveSpeed, double minOpacity,
             bool sparkle, double now, const Uniform& draw);

// ---- Sprite variants (cached by the caller's key, whatever the variant)
std::map<std::string, DecorSprite>& rimCache();
// The strip replaced by a dark outline `px` pixels wide around its solid shapes. None for an
// empty strip or one of 400,000 pixels or more.
std::optional<DecorSprite> rimmed(const DecorSprite& sprite, const std::string& key, int px,
                                  double alpha = 0.8);
// The first frame darkened by `amount`.
std::optional<DecorSprite> dimmed(const DecorSprite& sprite, const std::string& key,
                                  double amount);
// The first frame in one flat colour.
std::optional<DecorSprite> silhouette(const DecorSprite& sprite, const std::string& key,
                                      const gfx::Color& color);
// A small four-pointed glint drawn in code, cached under "glint.star".
std::optional<DecorSprite> glintStar();

// An emitter shedding the sprite downwards from a line along the top of the decoration.
struct EmitterSpec {
    double pxPerPt = 3;
    double width = 0;
    double top = 0;
    double k = 1;
    double perThousandPt = 1;
    double lifetime = 1;
    double speed = 0;
    double gravity = 0;
    double spinDeg = 0;
    double scaleRange = 0.25;
};
std::shared_ptr<layers::EmitterLayer> emitter(const DecorSprite& sprite, const EmitterSpec& spec);

// ---- Layout of hanging strings
struct Span {
    double x0 = 0, x1 = 0, sag = 0;
    friend bool operator==(const Span&, const Span&) = default;
};
// Spans covering 0 … width without gaps (seeded). Each advances at least 1 pt, and there are
// never more than maxSpans of them, whatever the ranges.
inline constexpr int maxSpans = 4096;
std::vector<Span> spans(double width, Range span, Range sag, double k, SeededRandom& rng);
// A point of the span's parabola at x, hanging from `top`, and the string's slope there.
struct SpanPoint {
    gfx::Point point;
    double angle = 0;
};
SpanPoint point(const Span& span, double x, double top);

}  // namespace tessaline::DecorKit
