// Glue between gfx values and Cairo, private to platform/gfx's implementation files.
#pragma once

#include <cairo.h>

#include <memory>

#include "platform/gfx/Image.h"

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

}  // namespace gfx::detail
