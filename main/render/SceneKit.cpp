#include "main/render/SceneKit.h"

#include <algorithm>

#include "platform/gfx/Image.h"

namespace tessaline {

SceneCache& SceneCache::shared() {
    static SceneCache cache;
    return cache;
}

RGB pick(std::span<const RGB> palette, std::size_t i) {
    if (palette.empty()) return RGB::black;
    return palette[std::min(i, palette.size() - 1)];
}

std::array<RGB, 4> slots(std::span<const RGB> palette) {
    return {pick(palette, 0), pick(palette, 1), pick(palette, 2), pick(palette, 3)};
}

std::vector<RGB> scenePalette(std::span<const RGB> palette) {
    if (palette.empty()) return {RGB::black};
    return {palette.begin(), palette.end()};
}

std::vector<RGB> tailPalette(std::span<const RGB> palette) {
    if (palette.size() >= 2) return {palette.begin() + 1, palette.end()};
    return {palette.begin(), palette.end()};
}

gfx::Path fullRect(gfx::Size size) {
    return gfx::Path::rect({0, 0, size.width, size.height});
}

gfx::Path circlePath(gfx::Point center, double radius) {
    return gfx::Path::circle(center, radius);
}

void softGlow(gfx::BitmapContext& ctx, gfx::Point at, double radius, const gfx::Color& color,
              double alpha) {
    if (!(alpha > 0.01) || !(radius > 0)) return;
    ctx.save();
    ctx.clip(circlePath(at, radius));
    const gfx::Gradient g{{{0, color.multipliedAlpha(alpha)}, {1, color.multipliedAlpha(0)}}};
    ctx.drawRadialGradient(g, at, 0, at, radius);
    ctx.restore();
}

void disc(gfx::BitmapContext& ctx, gfx::Point at, double radius, const gfx::Color& color) {
    if (!(radius > 0)) return;
    ctx.setFillColor(color);
    ctx.fill(circlePath(at, radius));
}

void fillLinear(gfx::BitmapContext& ctx, const gfx::Path& path,
                const std::vector<gfx::Color>& colors, gfx::Point start, gfx::Point end) {
    ctx.save();
    ctx.clip(path);
    ctx.drawLinearGradient(gfx::Gradient::evenlySpaced(colors), start, end,
                           gfx::GradientExtend::both());
    ctx.restore();
}

void fillVertical(const SceneCanvas& c, const std::vector<gfx::Color>& colors) {
    fillLinear(c.ctx, fullRect({c.w, c.h}), colors, {0, 0}, {0, c.h});
}

void fillHorizontal(const SceneCanvas& c, const std::vector<gfx::Color>& colors) {
    fillLinear(c.ctx, fullRect({c.w, c.h}), colors, {0, 0}, {c.w, 0});
}

std::vector<gfx::Color> colorsOf(std::initializer_list<RGB> colors) {
    std::vector<gfx::Color> out;
    out.reserve(colors.size());
    for (const RGB& c : colors) out.push_back(c.color());
    return out;
}

void drawUpright(gfx::BitmapContext& ctx, const gfx::Image& image, const gfx::Rect& rect) {
    // An image lands with its first row at the top of the context's own orientation; a flipped
    // user space would show it upside down, so it is flipped back about the rectangle.
    if (ctx.transform().d >= 0) {
        ctx.drawImage(image, rect);
        return;
    }
    ctx.save();
    ctx.translate(0, rect.minY() + rect.maxY());
    ctx.scaleBy(1, -1);
    ctx.drawImage(image, rect);
    ctx.restore();
}

void drawBlurred(gfx::BitmapContext& ctx, const gfx::Rect& frame, double radius, double scale,
                 double alpha, const std::function<void(const SceneCanvas&)>& draw) {
    if (!(frame.size.width > 0) || !(frame.size.height > 0)) return;
    const double margin = std::ceil(3 * std::max(radius, 0.0));
    // A wide blur holds no detail finer than a fraction of its radius, so it is worked out at
    // about two pixels per radius and stretched back smoothly.
    const double work = radius > 0 ? std::min(scale, std::max(0.25, 2 / radius)) : scale;
    auto layer =
        gfx::BitmapContext::make({frame.size.width + 2 * margin, frame.size.height + 2 * margin},
                                 work, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    if (!layer) return;
    layer->translate(margin, margin);
    draw(SceneCanvas{*layer, frame.size.width, frame.size.height, work});
    gfx::ImageRef image = layer->makeImage();
    if (radius > 0) image = gfx::gaussianBlur(*image, radius * work);
    if (!image) return;
    ctx.save();
    ctx.setAlpha(alpha);
    ctx.setInterpolation(gfx::Interpolation::Low);
    drawUpright(ctx, *image,
                {frame.origin.x - margin, frame.origin.y - margin, frame.size.width + 2 * margin,
                 frame.size.height + 2 * margin});
    ctx.restore();
}

}  // namespace tessaline
