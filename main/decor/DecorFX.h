// DecorFX: the drawing side of the decoration engine. Everything is painted once, at the
// screen's backing scale, into bitmaps that become layer contents; afterwards only layer
// animations run. It holds the size factor, the bitmap and layer painters, the path helpers,
// the stroke recipes (glowing tube, gradient tube, unlit glass, metal rod, lightning) with the
// bolt generator, and the animation helpers (one-shot, loop, running light, movement and sparks
// inside a rare event, crackling strip); the procedural decorations (neon, cables, plasma,
// scanner, pixels) register their builders here.
//
// Coordinates are points, y up; `scale` is pixels per point; colours are sRGB.
// Main thread only (the builder registry is plain process state).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/decor/DecorKit.h"
#include "main/decor/DecorPack.h"
#include "main/decor/SeededRandom.h"
#include "main/model/BarDecor.h"
#include "platform/base/Value.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/layers/Layer.h"

namespace tessaline::DecorFX {

// The size factor of a decoration hanging `hang` points deep: hang ÷ 31.5 within 0.45 … 1.2.
double k(double hang);

// A layer covering `rect` (pixel-aligned at `scale`), its contents painted once by `draw` in the
// parent's coordinates (y up, round caps and joins); added to `into` when given. A rectangle
// that is empty still gives a one-pixel layer.
layers::LayerRef paint(const gfx::Rect& rect, double scale, layers::Layer* into,
                       const std::function<void(gfx::BitmapContext&)>& draw);

// The toolkit's own colour record.
struct RGB {
    double r = 0, g = 0, b = 0;

    // From 0xRRGGBB.
    static constexpr RGB hex(std::uint32_t rgb) {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    }
    static constexpr RGB white() { return {1, 1, 1}; }
    static constexpr RGB black() { return {0, 0, 0}; }
    gfx::Color cg(double alpha = 1) const { return gfx::Color::rgba(r, g, b, alpha); }
    // self + (other − self) × t per component.
    RGB mix(const RGB& other, double t) const {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t};
    }
    friend bool operator==(const RGB&, const RGB&) = default;
};

using Draw = std::function<void(gfx::BitmapContext&)>;

// A new empty layer added to the parent.
layers::LayerRef group(layers::Layer& parent);
// The painting of `paint` without a layer: the image (none when no bitmap could be made) and
// the pixel-aligned frame it covers.
struct Bitmap {
    gfx::ImageRef image;
    gfx::Rect frame;
};
Bitmap bitmap(const gfx::Rect& rect, double scale, const Draw& draw);
// A layer whose contents are `frames` painted frames side by side, showing frame 0; `draw`
// paints frame i in the parent's coordinates, clipped to the rectangle.
layers::LayerRef paintStrip(const gfx::Rect& rect, int frames, double scale, layers::Layer& into,
                            const std::function<void(gfx::BitmapContext&, int frame)>& draw);
// A square image of at least 2 × 2 pixels painted around its centre (in points).
gfx::ImageRef sprite(double size, double scale,
                     const std::function<void(gfx::BitmapContext&, gfx::Point centre)>& draw);
// A layer of `size` points square showing the image, centred on `at`.
layers::LayerRef spriteLayer(gfx::ImageRef image, double size, gfx::Point at, double scale);
// A soft radial glow of the colour with a white-hot core of radius `core`.
gfx::ImageRef blob(const RGB& color, double size, double core, double scale);

// The polyline through the points (closed when asked); empty for no points.
gfx::Path polyPath(const std::vector<gfx::Point>& points, bool closed);
// The length of the polyline (0 for fewer than two points).
double length(const std::vector<gfx::Point>& points);

// ---- Stroke recipes (shadow blurs are in points here: the context is already scaled)
void tube(gfx::BitmapContext& c, const gfx::Path& path, const RGB& color, double w, double k,
          double scale, double glow = 1);
// A tube coloured along x through the stops, from rect's left edge to its right edge.
void gradientTube(gfx::BitmapContext& c, const gfx::Path& path, const std::vector<RGB>& stops,
                  const gfx::Rect& rect, double w, double k, double scale);
void glass(gfx::BitmapContext& c, const gfx::Path& path, const RGB& color, double w, double k);
void rod(gfx::BitmapContext& c, gfx::Point from, gfx::Point to, double k, double width = 0.8);
void drawBolt(gfx::BitmapContext& c, const std::vector<gfx::Point>& points, const RGB& glow,
              double k, double scale, double width = 1);
// A jagged lightning line of 33 points from a to b (seeded), bowed down by `sag` in the middle.
std::vector<gfx::Point> boltPoints(gfx::Point a, gfx::Point b, double jag, double sag,
                                   SeededRandom& rng);
// Where the point (u, v) of the sprite's frame (fractions, v from the top) lands when the
// sprite's anchor stands at `at`; none without two numbers.
std::optional<gfx::Point> spot(const DecorSprite& sprite, const std::vector<double>* p,
                               gfx::Point at, double k);
// A random element; none (and no draw) for an empty list.
template <class T>
std::optional<T> pick(const std::vector<T>& list, SeededRandom& rng) {
    if (list.empty()) return std::nullopt;
    const double count = static_cast<double>(list.size());
    const auto index = static_cast<std::size_t>(std::min(count - 1, rng.d(0, count)));
    return list[index];
}

// ---- Animation helpers
// Plays the points (t seconds from now, v) once, holding the first value before it starts.
// Nothing when there are no points or the last time is not above 0.
void once(layers::Layer& layer, const std::string& key, const std::string& path,
          const std::vector<std::pair<double, double>>& points, double now, bool additive);
// The values evenly spaced over `period`, for ever, `phase` seconds in.
void loop(layers::Layer& layer, const std::string& key, const std::string& path,
          const std::vector<double>& values, double period, double phase, double now,
          bool additive, bool discrete);
// The layer travels the path in `travel` seconds, fading in and out, then rests unseen for
// `wait` seconds, for ever.
void run(layers::Layer& layer, const gfx::Path& along, double travel, double wait, double phase,
         double now, const std::string& key = "run", bool rotate = false);
// A movement along the path `delay` seconds into a rare event, for the event's group.
layers::KeyframeAnimation pathOnce(const gfx::Path& path, double travel, double delay,
                                   const DecorKit::RareTiming& tm, bool rotate);
// Sparks bursting from `at` `delay` seconds into every event of `tm`, landing on `floorY`.
struct SparkSpec {
    gfx::Point at;
    int count = 0;
    gfx::ImageRef img;
    double size = 1;
    double k = 1;
    double scale = 1;
    DecorKit::RareTiming tm;
    double delay = 0;
    double floorY = 0;
    double spread = 1;
};
void sparks(layers::Layer& into, const SparkSpec& spec, SeededRandom& rng);
// A flash that swells and fades `delay` seconds into every event of `tm`.
struct FlashSpec {
    gfx::Point at;
    gfx::ImageRef img;
    double size = 1;
    double scale = 1;
    DecorKit::RareTiming tm;
    double delay = 0;
    double peak = 1;
    double len = 0.32;
};
void flash(layers::Layer& into, const FlashSpec& spec);
// Cycles the frames of a painted strip for ever.
void crackle(layers::Layer& layer, int frames, double fps, double phase, double now);

// The value when it is a number, else the fallback.
double num(const base::Value* value, double fallback);

// A procedural decoration: builds into `box` (x from 0 to W, T the y of the upper line, H the
// hang height), takes its layout from `rng`, starts every animation at `now`; false when it
// could not be built (the facade retries). The pack is the loaded, complete pack of its kind
// for neon, cables and plasma, and none for scanner and pixels.
using Builder = std::function<bool(const DecorPack* pack, layers::Layer& box, double W, double T,
                                   double H, double scale, SeededRandom& rng, double now)>;
void registerBuilder(BarDecor kind, Builder builder);
void unregisterBuilder(BarDecor kind);
// The builders the application ships (the decorations drawn in code); the registry starts
// with them.
std::vector<std::pair<BarDecor, Builder>> shippedBuilders();
// Tests: the registry holds the shipped builders only.
void resetBuildersForTesting();
// The registered builder of a kind, or null.
const Builder* builder(BarDecor kind);

}  // namespace tessaline::DecorFX
