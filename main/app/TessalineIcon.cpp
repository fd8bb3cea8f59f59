/*
 * Draws the mark from vector strokes at the asked scale, and collects those bundle icon files that
 * exist and decode. Neither function keeps state between calls.
 */
#include "main/app/TessalineIcon.h"

#include "platform/base/Bundle.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/gfx/Path.h"

namespace tessaline::TessalineIcon {

gfx::ImageRef menuBar(double scale) {
    auto ctx = gfx::BitmapContext::make({kMenuBarSize.width, kMenuBarSize.height}, scale);
    if (!ctx) return nullptr;
    ctx->setLineCap(gfx::LineCap::Round);
    gfx::Path arch;
    arch.moveTo({2.5, 6.6});
    // The control points lie at y 13.4, but the curve peaks at (6.6 + 3 × 13.4 + 3 × 13.4 + 6.6) /
    // 8 = 11.7.
    arch.curveTo({5.6, 13.4}, {12.4, 13.4}, {15.5, 6.6});
    ctx->setLineWidth(2.5);
    ctx->setStrokeColor(gfx::Color::black());
    ctx->stroke(arch);
    gfx::Path base;
    base.moveTo({4.0, 3.3});
    base.lineTo({14.0, 3.3});
    ctx->setLineWidth(1.3);
    ctx->setStrokeColor(gfx::Color::rgba(0, 0, 0, 0.55));
    ctx->stroke(base);
    return ctx->makeImage();
}

std::vector<gfx::ImageRef> application() {
    std::vector<gfx::ImageRef> out;
    for (const int pixels : kWindowIconSizes) {
        const auto file = base::Bundle::main().iconFile(pixels);
        if (!file) continue;
        // The outer check covers a failed read, the inner one a null image, so callers get no null
        // entries.
        if (auto image = gfx::readPNG(*file); image && *image) out.push_back(*image);
    }
    return out;
}

}  // namespace tessaline::TessalineIcon
