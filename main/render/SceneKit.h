// What every scene of the fallback renderer shares: the canvas it draws on (top-left origin,
// y down, points), the process-wide cache for geometry and bitmaps that depend only on the
// canvas size, and the small drawing helpers the scenes are written in. Main thread only.
#pragma once

#include <any>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "main/model/RGB.h"
#include "platform/gfx/BitmapContext.h"

namespace tessaline {

// While one lives, the helpers below that can draw from kept pictures draw straight instead
// (a glow as its radial gradient clipped to its circle, drawKept's drawing onto the canvas):
// the picture the quicker drawing keeps close to, for tests and benchmarks to compare with.
// Main thread only; they nest.
class StraightDrawing {
  public:
    StraightDrawing();
    ~StraightDrawing();
    StraightDrawing(const StraightDrawing&) = delete;
    StraightDrawing& operator=(const StraightDrawing&) = delete;
    static bool on();
};

// One scene's drawing target: the context is already translated so that (0, 0) is the scene's
// top-left corner; w × h is its size in points and scale the pixels per point behind it.
struct SceneCanvas {
    gfx::BitmapContext& ctx;
    double w = 0;
    double h = 0;
    double scale = 1;
};

// Values that are expensive to build and depend only on what their key names. Nothing is ever
// evicted one by one: past the limit the whole store is dropped before the next insertion.
class SceneCache {
  public:
    static constexpr std::size_t kLimit = 400;

    static SceneCache& shared();

    // The value of type T under `key`, made with `make` (and stored) when missing or of
    // another type.
    template <class T>
    std::shared_ptr<T> get(const std::string& key,
                           const std::function<std::shared_ptr<T>()>& make) {
        if (auto found = store_.find(key); found != store_.end()) {
            if (auto* value = std::any_cast<std::shared_ptr<T>>(&found->second)) return *value;
        }
        std::shared_ptr<T> value = make();
        if (store_.size() > kLimit) store_.clear();
        store_[key] = value;
        return value;
    }
    std::size_t count() const { return store_.size(); }
    bool contains(const std::string& key) const { return store_.count(key) > 0; }

  private:
    std::unordered_map<std::string, std::any> store_;
};

// The colour at index i, the last colour past the end, black for an empty palette.
RGB pick(std::span<const RGB> palette, std::size_t i);
// c0 to c3: the first four slots, the last colour standing in for missing ones.
std::array<RGB, 4> slots(std::span<const RGB> palette);
// The palette a scene draws with: a single black colour stands in for an empty one.
std::vector<RGB> scenePalette(std::span<const RGB> palette);
// Everything but the first colour when there are two or more (bands, tails and blobs).
std::vector<RGB> tailPalette(std::span<const RGB> palette);

gfx::Path fullRect(gfx::Size size);
gfx::Path circlePath(gfx::Point center, double radius);
// A radial fade from `color` at `alpha` in the centre to clear at `radius`; nothing when the
// alpha is 0.01 or less or the radius is not positive. A glow up to 64 pixels in radius is
// painted through a kept picture of the fade at least four times finer, smoothly shrunk (within
// three levels of the gradient worked out per pixel), unless a StraightDrawing is alive.
void softGlow(gfx::BitmapContext& ctx, gfx::Point at, double radius, const gfx::Color& color,
              double alpha);
void disc(gfx::BitmapContext& ctx, gfx::Point at, double radius, const gfx::Color& color);

// Fills `path` with evenly spaced colours running from `start` to `end`.
void fillLinear(gfx::BitmapContext& ctx, const gfx::Path& path,
                const std::vector<gfx::Color>& colors, gfx::Point start, gfx::Point end);
// The whole w × h canvas, top to bottom / left to right.
void fillVertical(const SceneCanvas& c, const std::vector<gfx::Color>& colors);
void fillHorizontal(const SceneCanvas& c, const std::vector<gfx::Color>& colors);
std::vector<gfx::Color> colorsOf(std::initializer_list<RGB> colors);

// Draws `image` over `rect` with its first row at the canvas's top, also when the canvas is a
// y-up context flipped to run top-down (a layer's own drawing).
void drawUpright(gfx::BitmapContext& ctx, const gfx::Image& image, const gfx::Rect& rect);

// Where a rectangle of user space falls on a canvas's pixels: the whole pixels it reaches and
// where its top-left corner lies within the first of them. None when the canvas turns, skews,
// mirrors or stretches user space otherwise than by its scale: a picture made on these pixels
// would not land on the canvas's own.
struct PixelSpan {
    int x = 0;  // the first pixel column and row
    int y = 0;
    int width = 0;
    int height = 0;
    gfx::Point offset;  // the corner within the first pixel, in pixels (0 ≤ offset < 1)

    static std::optional<PixelSpan> of(const gfx::BitmapContext& ctx, const gfx::Rect& rect);
    // The user-space rectangle of exactly these pixels, from the rectangle's own corner.
    gfx::Rect bounds(double scale) const;
    // A key part naming the size and the corner's place within its pixel.
    std::string key(double scale) const;
};

// Draws through `draw` on a w × h canvas over `rect`, from a picture made once on the canvas's
// pixels for `key` (which names everything the drawing depends on besides the size, the scale
// and the corner's place within its pixel) and kept in the scene cache; straight onto the canvas
// where no such picture lands on its pixels. The picture is laid over what is there with the
// normal blend; the drawing must not depend on what is below it. Straight while a
// StraightDrawing is alive.
void drawKept(const SceneCanvas& c, const gfx::Rect& rect, const std::string& key,
              const std::function<void(const SceneCanvas&)>& draw);

// Draws through `draw` on a w × h canvas over `rect` and lays the result over the canvas
// through `clip` (in the rectangle's own coordinates, from its corner, and inside it). The
// drawing happens on a clear surface kept for the canvas's size and pixels, clipped to the whole
// pixels the rectangle reaches (so it need not clip itself), and is laid through `clip` once: where
// the clip covers pixels fully this is what drawing each part clipped on its own gives; on its
// partly covered outline the parts are blended first and the coverage applies once. Straight
// through the clip where no kept surface lands on the canvas's pixels.
void drawClippedOnce(const SceneCanvas& c, const gfx::Rect& rect, const gfx::Path& clip,
                     const std::function<void(const SceneCanvas&)>& draw);

// Draws through `draw` into a w × h canvas and lays its Gaussian blur (standard deviation
// `radius` points) at (x, y) of `ctx`, letting the blur spread past the frame.
void drawBlurred(gfx::BitmapContext& ctx, const gfx::Rect& frame, double radius, double scale,
                 double alpha, const std::function<void(const SceneCanvas&)>& draw);

// x minus x truncated towards zero (keeps the sign of x).
inline double frac(double x) {
    return x - std::trunc(x);
}
// Nearest integer, halves away from zero.
inline double nearest(double x) {
    return std::round(x);
}
inline int truncInt(double x) {
    if (!(std::abs(x) < 2e9)) return 0;
    return static_cast<int>(x);
}
// Integers from a time-derived value; large enough for any date, never undefined.
inline long long floorIndex(double x) {
    if (!(std::abs(x) < 9e18)) return 0;
    return static_cast<long long>(std::floor(x));
}

// The platform's standard red.
inline constexpr gfx::Color kSystemRed = gfx::Color::rgba(1, 0.23, 0.19);

}  // namespace tessaline
