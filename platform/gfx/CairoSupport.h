// Glue between gfx values and Cairo, private to platform/gfx's implementation files.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"

namespace gfx::detail {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// A read-only Cairo view of an image's pixels (no copy). Cairo never writes through it: it is
// only ever used as a source.
SurfacePtr wrapImage(const Image& image);
// Copies a Cairo ARGB32 surface into a new image.
ImageRef imageFromSurface(cairo_surface_t* surface);
cairo_filter_t filterFor(Interpolation quality);

// The most pixels a context or a working surface may have.
inline constexpr long long kMaxPixels = 1LL << 28;

// Pixman samples a picture through a 16.16 fixed-point map from device pixels to the picture's
// pixels: shrunk more than 32768 times along an axis, a picture cannot be sampled at all (Cairo
// then puts the whole context into its error state, in which nothing drawn afterwards shows),
// and some thousand times already its filters lose the colour. Pictures are shrunk at most this
// much in one go.
inline constexpr double kMaxShrink = 1024;

// Replaces the current path with `path` (CairoPath.cpp); a path with a non-finite point becomes
// empty, as Cairo would otherwise stop drawing altogether.
void appendPath(cairo_t* cr, const Path& path);

// Sets a solid source of `c` with its alpha multiplied by `alpha`.
void setColor(cairo_t* cr, const Color& c, double alpha);

// A drawing operation of a bitmap context: paints into the given Cairo context at the given
// alpha, with its source and operator already chosen by the caller.
using CairoDraw = std::function<void(cairo_t*, double alpha)>;

// A rectangle of device pixels (x1 and y1 excluded).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// How one drawing operation casts its shadow (ShadowPaint.cpp).
struct ShadowPaint {
    Shadow shadow;
    double scale = 1;  // device pixels per point
    bool yUp = true;   // the context's origin is bottom-left
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    double alpha = 1;      // the context's alpha
    int surfaceWidth = 0;  // the target surface, in pixels
    int surfaceHeight = 0;
};
// Draws `draw` with a drop shadow: the drawing goes into a layer over `box` (device pixels,
// where the drawing may reach), its coverage blurred in the shadow colour is painted at the
// shadow's offset, and the layer over it.
void paintWithShadow(cairo_t* c, const ShadowPaint& paint, PixelBox box, const CairoDraw& draw);

// Gradients (GradientPaint.cpp), painted over the whole clip at `alpha`.
void paintLinearGradient(cairo_t* c, const Gradient& g, Point start, Point end,
                         GradientExtend extend, double alpha);
struct RadialEnds {
    Point startCenter;
    double startRadius = 0;  // not negative
    Point endCenter;
    double endRadius = 0;  // not negative
};
void paintRadialGradient(cairo_t* c, const Gradient& g, const RadialEnds& ends,
                         GradientExtend extend, double alpha);
// A `detail` below 1 works the mesh out at that fraction of the device resolution inside
// `bounds` (user space) and stretches it back smoothly.
void paintMesh(cairo_t* c, const MeshGradient& mesh, const Rect& bounds, double detail,
               double alpha);

}  // namespace gfx::detail
