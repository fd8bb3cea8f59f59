#include "main/render/SceneKit.h"

#include <algorithm>
#include <cstdio>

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

namespace {

int gStraight = 0;

// The fade of a glow `radius` pixels wide, as coverage (white), centred in a square with a clear
// pixel around it.
struct GlowPicture {
    gfx::ImageRef image;
};

std::shared_ptr<GlowPicture> glowPicture(int radius) {
    return SceneCache::shared().get<GlowPicture>("glow-" + std::to_string(radius), [&] {
        auto picture = std::make_shared<GlowPicture>();
        const int side = 2 * radius + 2;
        if (auto ctx = gfx::BitmapContext::makePixels(
                side, side, 1, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft)) {
            const gfx::Point centre{radius + 1.0, radius + 1.0};
            const gfx::Color white = gfx::Color::white();
            ctx->clip(circlePath(centre, radius));
            ctx->drawRadialGradient(gfx::Gradient{{{0, white}, {1, white.multipliedAlpha(0)}}},
                                    centre, 0, centre, radius);
            picture->image = ctx->makeImage();
        }
        return picture;
    });
}

}  // namespace

StraightDrawing::StraightDrawing() {
    ++gStraight;
}
StraightDrawing::~StraightDrawing() {
    --gStraight;
}
bool StraightDrawing::on() {
    return gStraight > 0;
}

void softGlow(gfx::BitmapContext& ctx, gfx::Point at, double radius, const gfx::Color& color,
              double alpha) {
    if (!(alpha > 0.01) || !(radius > 0)) return;
    // The picture's radius: at least 64 pixels and four times the glow's on the canvas, a power
    // of two up to 256 (three pictures of at most 1 MB); wider glows are drawn straight.
    const gfx::AffineTransform m = ctx.deviceTransform();
    const double pixels = radius * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    int kept = 64;
    while (kept < 4 * pixels && kept < 256) kept *= 2;
    const auto picture =
        StraightDrawing::on() || !(4 * pixels <= kept) ? nullptr : glowPicture(kept);
    if (!picture || !picture->image) {
        ctx.save();
        ctx.clip(circlePath(at, radius));
        const gfx::Gradient g{{{0, color.multipliedAlpha(alpha)}, {1, color.multipliedAlpha(0)}}};
        ctx.drawRadialGradient(g, at, 0, at, radius);
        ctx.restore();
        return;
    }
    const double reach = radius * (kept + 1) / kept;
    const gfx::Rect rect{at.x - reach, at.y - reach, 2 * reach, 2 * reach};
    ctx.save();
    ctx.setInterpolation(gfx::Interpolation::Low);
    if (color.r == 1 && color.g == 1 && color.b == 1) {
        // White: the picture itself, faded (Pixman's quickest road for a shrunk picture).
        ctx.setAlpha(color.a * alpha);
        ctx.drawImage(*picture->image, rect);
    } else {
        ctx.setFillColor(color.multipliedAlpha(alpha));
        ctx.fillMask(*picture->image, rect);
    }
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

namespace {

// Runs `place` with the context set so that a picture placed over `rect` shows its first row at
// the canvas's top. A picture lands with its first row at the top of the context's own
// orientation; a flipped user space would show it upside down, so it is flipped back about the
// rectangle.
void upright(gfx::BitmapContext& ctx, const gfx::Rect& rect, const std::function<void()>& place) {
    if (ctx.transform().d >= 0) {
        place();
        return;
    }
    ctx.save();
    ctx.translate(0, rect.minY() + rect.maxY());
    ctx.scaleBy(1, -1);
    place();
    ctx.restore();
}

// Kept surfaces past this many pixels a side are not worth keeping (and Cairo takes none).
constexpr int kMaxKeptSide = 32767;

// A surface kept from frame to frame for drawClippedOnce and drawBlurred.
struct KeptSurface {
    std::unique_ptr<gfx::BitmapContext> ctx;
    bool busy = false;  // drawn into now
};

// A picture kept for drawKept; none when it could not be made.
struct KeptPicture {
    gfx::ImageRef image;
};

// Clears every pixel of a kept context (whose transform is the identity between uses), also the
// last column and row a size of fractional pixels reaches only partly.
void clearAll(gfx::BitmapContext& ctx) {
    ctx.clearRect(
        {-1, -1, ctx.pixelWidth() / ctx.scale() + 2, ctx.pixelHeight() / ctx.scale() + 2});
}

// A context of exactly the span's pixels with user space placed as the canvas's.
std::unique_ptr<gfx::BitmapContext> spanContext(const PixelSpan& span, double scale) {
    return gfx::BitmapContext::makePixels(
        span.width, span.height, scale, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
}

}  // namespace

void drawUpright(gfx::BitmapContext& ctx, const gfx::Image& image, const gfx::Rect& rect) {
    upright(ctx, rect, [&] { ctx.drawImage(image, rect); });
}

std::optional<PixelSpan> PixelSpan::of(const gfx::BitmapContext& ctx, const gfx::Rect& rect) {
    const gfx::AffineTransform m = ctx.deviceTransform();
    const double s = ctx.scale();
    if (m.b != 0 || m.c != 0 || m.a != m.d || !(std::abs(m.a - s) <= 1e-9 * s)) return {};
    if (!(rect.size.width > 0) || !(rect.size.height > 0)) return {};
    const gfx::Point corner = m.apply(rect.origin);
    const double x = std::floor(corner.x + 1e-7);
    const double y = std::floor(corner.y + 1e-7);
    const gfx::Point offset{std::max(0.0, corner.x - x), std::max(0.0, corner.y - y)};
    const double w = std::ceil(offset.x + rect.size.width * s - 1e-7);
    const double h = std::ceil(offset.y + rect.size.height * s - 1e-7);
    if (!(std::abs(x) < 1e9) || !(std::abs(y) < 1e9) || !(w >= 1 && w <= kMaxKeptSide) ||
        !(h >= 1 && h <= kMaxKeptSide))
        return {};
    return PixelSpan{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                     static_cast<int>(h), offset};
}

gfx::Rect PixelSpan::bounds(double scale) const {
    return {-offset.x / scale, -offset.y / scale, width / scale, height / scale};
}

std::string PixelSpan::key(double scale) const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%dx%d@%.6g+%.6f,%.6f", width, height, scale, offset.x,
                  offset.y);
    return buffer;
}

void drawKept(const SceneCanvas& c, const gfx::Rect& rect, const std::string& key,
              const std::function<void(const SceneCanvas&)>& draw) {
    const double scale = c.ctx.scale();
    const std::optional<PixelSpan> span =
        StraightDrawing::on() ? std::nullopt : PixelSpan::of(c.ctx, rect);
    std::shared_ptr<KeptPicture> kept;
    if (span) {
        kept = SceneCache::shared().get<KeptPicture>(key + "-" + span->key(scale), [&] {
            auto box = std::make_shared<KeptPicture>();
            if (auto pic = spanContext(*span, scale)) {
                pic->translate(span->offset.x / scale, span->offset.y / scale);
                draw(SceneCanvas{*pic, rect.size.width, rect.size.height, c.scale});
                box->image = pic->makeImage();
            }
            return box;
        });
    }
    c.ctx.save();
    c.ctx.translate(rect.origin.x, rect.origin.y);
    if (kept && kept->image) {
        drawUpright(c.ctx, *kept->image, span->bounds(scale));
    } else {
        draw(SceneCanvas{c.ctx, rect.size.width, rect.size.height, c.scale});
    }
    c.ctx.restore();
}

void drawClippedOnce(const SceneCanvas& c, const gfx::Rect& rect, const gfx::Path& clip,
                     const std::function<void(const SceneCanvas&)>& draw) {
    // The kept surface spans the whole canvas, so that whatever a drawing lines up with the
    // canvas's pixels (a smooth field worked out on a coarser grid) lines up the same.
    const double scale = c.ctx.scale();
    const gfx::Rect whole{0, 0, c.w, c.h};
    const std::optional<PixelSpan> span = PixelSpan::of(c.ctx, whole);
    std::shared_ptr<KeptSurface> kept;
    if (span) {
        kept = SceneCache::shared().get<KeptSurface>("clipped-once-" + span->key(scale), [&] {
            return std::make_shared<KeptSurface>(KeptSurface{spanContext(*span, scale)});
        });
    }
    const SceneCanvas inner{c.ctx, rect.size.width, rect.size.height, c.scale};
    c.ctx.save();
    if (kept && kept->ctx) {
        gfx::BitmapContext& surface = *kept->ctx;
        clearAll(surface);
        surface.save();
        surface.translate(span->offset.x / scale + rect.origin.x,
                          span->offset.y / scale + rect.origin.y);
        // Whole pixels: a rectangle's partly covered edge under the clip's would count twice.
        if (const std::optional<PixelSpan> own = PixelSpan::of(surface, {{0, 0}, rect.size}))
            surface.clip(own->bounds(scale));
        draw(SceneCanvas{surface, inner.w, inner.h, inner.scale});
        surface.restore();
        c.ctx.translate(rect.origin.x, rect.origin.y);
        c.ctx.clip(clip);
        c.ctx.translate(-rect.origin.x, -rect.origin.y);
        const gfx::Rect bounds = span->bounds(scale);
        upright(c.ctx, bounds, [&] { c.ctx.drawBitmap(surface, bounds); });
    } else {
        c.ctx.translate(rect.origin.x, rect.origin.y);
        c.ctx.clip(clip);
        draw(inner);
    }
    c.ctx.restore();
}

void drawBlurred(gfx::BitmapContext& ctx, const gfx::Rect& frame, double radius, double scale,
                 double alpha, const std::function<void(const SceneCanvas&)>& draw) {
    if (!(frame.size.width > 0) || !(frame.size.height > 0)) return;
    const double margin = std::ceil(3 * std::max(radius, 0.0));
    // A wide blur holds no detail finer than a fraction of its radius, so it is worked out at
    // about two pixels per radius and stretched back smoothly.
    const double work = radius > 0 ? std::min(scale, std::max(0.25, 2 / radius)) : scale;
    const gfx::Size size{frame.size.width + 2 * margin, frame.size.height + 2 * margin};
    // The working surface is kept for its size and cleared for each use (one in use by a blur
    // drawn inside another of the same size is left alone).
    char key[96];
    std::snprintf(key, sizeof key, "blur-layer-%.6gx%.6g@%.6g", size.width, size.height, work);
    auto kept =
        SceneCache::shared().get<KeptSurface>(key, [] { return std::make_shared<KeptSurface>(); });
    const bool useKept = !kept->busy;
    std::unique_ptr<gfx::BitmapContext> own;
    if (useKept && !kept->ctx) {
        kept->ctx = gfx::BitmapContext::make(size, work, gfx::PixelFormat::RGBA8Premultiplied,
                                             gfx::Origin::TopLeft);
    } else if (!useKept) {
        own = gfx::BitmapContext::make(size, work, gfx::PixelFormat::RGBA8Premultiplied,
                                       gfx::Origin::TopLeft);
    }
    gfx::BitmapContext* layer = useKept ? kept->ctx.get() : own.get();
    if (!layer) return;
    if (useKept) {
        clearAll(*layer);
        kept->busy = true;
    }
    layer->save();
    layer->translate(margin, margin);
    draw(SceneCanvas{*layer, frame.size.width, frame.size.height, work});
    layer->restore();
    if (useKept) kept->busy = false;
    if (radius > 0) {
        gfx::blurARGB32(layer->mutableData(), layer->pixelWidth(), layer->pixelHeight(),
                        layer->bytesPerRow(), radius * work);
        layer->markDirty();
    }
    ctx.save();
    ctx.setAlpha(alpha);
    ctx.setInterpolation(gfx::Interpolation::Low);
    const gfx::Rect placed{frame.origin.x - margin, frame.origin.y - margin, size.width,
                           size.height};
    upright(ctx, placed, [&] { ctx.drawBitmap(*layer, placed); });
    ctx.restore();
}

}  // namespace tessaline
