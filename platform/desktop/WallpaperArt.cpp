/*
 * Paints a wallpaper from back to front: a vertical sky gradient and, for the landscape style, a
 * sun with its glow and three ridges of hills over it. Positions and heights are fractions of the
 * target rectangle, so the same scene fits any size. The image version runs the same drawing on a
 * bitmap of its own.
 */
#include "platform/desktop/WallpaperArt.h"

#include <cmath>

namespace desktop {

namespace {

// One layer of hills: a wavy ridge across the rectangle, filled down to its bottom.
gfx::Path ridge(const desk::Rect& r, double base, double amplitude, double phase, double waves) {
    // `base` and `amplitude` are fractions of the height. The sine weights add up to 1, so the
    // ridge stays within base ± amplitude: 0.36 and 0.05 keep it between 0.31 and 0.41.
    gfx::Path path;
    path.moveTo({r.minX(), r.minY()});
    constexpr int kSteps = 64;
    for (int i = 0; i <= kSteps; ++i) {
        double t = static_cast<double>(i) / kSteps;
        double y = base + amplitude * (0.6 * std::sin(t * waves * 2 * M_PI + phase) +
                                       0.4 * std::sin(t * waves * 5.1 * M_PI + 2 * phase));
        path.lineTo({r.minX() + t * r.width(), r.minY() + y * r.height()});
    }
    path.lineTo({r.maxX(), r.minY()});
    path.close();
    return path;
}

}  // namespace

void drawWallpaper(gfx::BitmapContext& context, const WallpaperSpec& spec, const desk::Rect& rect) {
    context.save();
    // The gradient paints as far as the clip reaches; without this it would cover the whole
    // context.
    context.clip(rect);
    auto sky =
        gfx::Gradient::evenlySpaced({spec.top, spec.top.mix(spec.bottom, 0.55), spec.bottom});
    context.drawLinearGradient(sky, {rect.midX(), rect.maxY()}, {rect.midX(), rect.minY()},
                               gfx::GradientExtend::both());
    if (spec.style == "landscape") {
        // A low sun with a soft glow.
        desk::Point sun{rect.minX() + rect.width() * 0.68, rect.minY() + rect.height() * 0.42};
        // Taken from the height alone, so the sun stays round in any rectangle. The glow reaches
        // four radii, 0.28 of the height.
        double radius = rect.height() * 0.07;
        gfx::Gradient glow{{{0, spec.bottom.mix(gfx::Color::white(), 0.6).withAlpha(0.8)},
                            {1, spec.bottom.withAlpha(0)}}};
        context.drawRadialGradient(glow, sun, 0, sun, radius * 4, gfx::GradientExtend::none());
        context.setFillColor(spec.bottom.mix(gfx::Color::white(), 0.75));
        context.fillEllipse({sun.x - radius, sun.y - radius, 2 * radius, 2 * radius});
        // Three ranges of hills, darker towards the front.
        const double bases[] = {0.36, 0.26, 0.14};
        const double amps[] = {0.05, 0.06, 0.045};
        // Far to near, so each nearer ridge covers the foot of the one behind. Shades run 0.25,
        // 0.45, 0.65, while phase and wave count change so that the outlines differ.
        for (int i = 0; i < 3; ++i) {
            double shade = 0.25 + 0.2 * i;
            // Made opaque so that the sun and farther hills do not show through.
            context.setFillColor(spec.top.mix(gfx::Color::black(), shade).withAlpha(1));
            context.fill(ridge(rect, bases[i], amps[i], 1.3 * i + 0.4, 1.5 + i * 0.7));
        }
    }
    context.restore();
}

gfx::ImageRef makeWallpaper(const WallpaperSpec& spec, int width, int height) {
    // The scale stays at its default, so one point is one pixel and the rectangle below fills the
    // image. A width or height of zero or less gives no context, hence a null image.
    auto context = gfx::BitmapContext::makePixels(width, height);
    if (!context) return nullptr;
    drawWallpaper(*context, spec, {0, 0, static_cast<double>(width), static_cast<double>(height)});
    return context->makeImage();
}

}  // namespace desktop
