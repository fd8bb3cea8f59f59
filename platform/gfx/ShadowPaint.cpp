// Drop shadows of a bitmap context's drawing operations: the operation is drawn into a layer of
// its own, the layer's coverage is blurred into the shadow, and both are painted into the
// context. Called from BitmapContext on the context's thread.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/gfx/CairoSupport.h"

namespace gfx::detail {

namespace {

// Copies the settings that shape a stroke or fill from one Cairo context to another.
void copyDrawingSettings(cairo_t* from, cairo_t* to) {
    cairo_set_line_width(to, cairo_get_line_width(from));
    cairo_set_line_cap(to, cairo_get_line_cap(from));
    cairo_set_line_join(to, cairo_get_line_join(from));
    cairo_set_miter_limit(to, cairo_get_miter_limit(from));
    cairo_set_fill_rule(to, cairo_get_fill_rule(from));
    cairo_set_antialias(to, cairo_get_antialias(from));
    cairo_set_tolerance(to, cairo_get_tolerance(from));
    const int n = cairo_get_dash_count(from);
    std::vector<double> dashes(static_cast<std::size_t>(n));
    double offset = 0;
    if (n > 0) cairo_get_dash(from, dashes.data(), &offset);
    cairo_set_dash(to, dashes.data(), n, offset);
}

}  // namespace

void paintWithShadow(cairo_t* c, const ShadowPaint& paint, PixelBox box, const CairoDraw& draw) {
    const Shadow& sh = paint.shadow;
    const double scale = paint.scale;
    const double sigma = std::max(0.0, sh.blur) * 0.5 * scale;
    const double dx = sh.offset.width * scale;
    const double dy = (paint.yUp ? -sh.offset.height : sh.offset.height) * scale;
    const int spread = static_cast<int>(std::ceil(3 * sigma)) + 1;

    // The region of the shape that can reach the surface, itself or through its shadow.
    const PixelBox reach{static_cast<int>(std::floor(-std::fabs(dx))) - spread,
                         static_cast<int>(std::floor(-std::fabs(dy))) - spread,
                         paint.surfaceWidth + static_cast<int>(std::ceil(std::fabs(dx))) + spread,
                         paint.surfaceHeight + static_cast<int>(std::ceil(std::fabs(dy))) + spread};
    box = {std::max(box.x0, reach.x0), std::max(box.y0, reach.y0), std::min(box.x1, reach.x1),
           std::min(box.y1, reach.y1)};
    if (box.empty()) return;
    box = {box.x0 - spread, box.y0 - spread, box.x1 + spread, box.y1 + spread};
    if (static_cast<long long>(box.width()) * box.height() > kMaxPixels) return;

    SurfacePtr layer(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width(), box.height()));
    if (cairo_surface_status(layer.get()) != CAIRO_STATUS_SUCCESS) return;
    {
        CairoPtr lc(cairo_create(layer.get()));
        cairo_matrix_t m;
        cairo_get_matrix(c, &m);
        m.x0 -= box.x0;
        m.y0 -= box.y0;
        cairo_set_matrix(lc.get(), &m);
        copyDrawingSettings(c, lc.get());
        draw(lc.get(), 1.0);
    }
    cairo_surface_flush(layer.get());

    // The shadow is the layer's coverage, blurred, in the shadow colour.
    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, box.width(), box.height()));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return;
    {
        const unsigned char* src = cairo_image_surface_get_data(layer.get());
        const int srcStride = cairo_image_surface_get_stride(layer.get());
        unsigned char* dst = cairo_image_surface_get_data(mask.get());
        const int dstStride = cairo_image_surface_get_stride(mask.get());
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                dst[static_cast<std::ptrdiff_t>(y) * dstStride + x] =
                    src[static_cast<std::ptrdiff_t>(y) * srcStride + x * 4 + 3];
        blurAlphaPlane(dst, box.width(), box.height(), dstStride, sigma);
        cairo_surface_mark_dirty(mask.get());
    }
    cairo_save(c);
    cairo_identity_matrix(c);
    cairo_set_operator(c, paint.op);
    setColor(c, sh.color, paint.alpha);
    cairo_mask_surface(c, mask.get(), box.x0 + dx, box.y0 + dy);
    cairo_set_source_surface(c, layer.get(), box.x0, box.y0);
    cairo_paint_with_alpha(c, paint.alpha);
    cairo_restore(c);
}

}  // namespace gfx::detail
