#include "platform/gfx/BitmapContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/gfx/CairoSupport.h"

namespace gfx {

using detail::appendPath;
using detail::CairoPtr;
using detail::kMaxPixels;
using detail::paintLinearGradient;
using detail::paintMesh;
using detail::paintRadialGradient;
using detail::paintWithShadow;
using detail::PatternPtr;
using detail::PixelBox;
using detail::RadialEnds;
using detail::setColor;
using detail::ShadowPaint;
using detail::SurfacePtr;

namespace {

cairo_operator_t operatorFor(BlendMode mode) {
    switch (mode) {
        case BlendMode::Normal:
            return CAIRO_OPERATOR_OVER;
        case BlendMode::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen:
            return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Overlay:
            return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::Darken:
            return CAIRO_OPERATOR_DARKEN;
        case BlendMode::Lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::PlusLighter:
            return CAIRO_OPERATOR_ADD;
        case BlendMode::Copy:
            return CAIRO_OPERATOR_SOURCE;
        case BlendMode::Clear:
            return CAIRO_OPERATOR_CLEAR;
        case BlendMode::SourceIn:
            return CAIRO_OPERATOR_IN;
        case BlendMode::SourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case BlendMode::DestinationIn:
            return CAIRO_OPERATOR_DEST_IN;
        case BlendMode::DestinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
    }
    return CAIRO_OPERATOR_OVER;
}

// Cairo lets these two reach outside the shape (they clear the destination wherever the source
// is absent); fills keep them inside the shape by clipping to it first.
bool unbounded(BlendMode mode) {
    return mode == BlendMode::SourceIn || mode == BlendMode::DestinationIn;
}

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

AffineTransform fromCairo(const cairo_matrix_t& m) {
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

}  // namespace

struct BitmapContext::Impl {
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double alpha = 1;
        BlendMode blend = BlendMode::Normal;
        std::optional<Shadow> shadow;
        Interpolation interpolation = Interpolation::Medium;
    };

    SurfacePtr surface;
    CairoPtr cr;
    Size size;
    double scale = 1;
    PixelFormat format = PixelFormat::RGBA8Premultiplied;
    Origin origin = Origin::BottomLeft;
    int pw = 0;
    int ph = 0;
    AffineTransform base;  // base space (points) to device pixels
    State st;
    std::vector<State> saved;
    struct Layer {
        State outside;           // the state the layer is composited with
        std::size_t savedDepth;  // saves made before it; restores never cross it
    };
    std::vector<Layer> layers;

    // A drawing operation: paints into the given context at the given alpha, with its source
    // and operator already chosen by the caller. `bounds` is in user space; nullopt means "as
    // far as the clip reaches".
    using Draw = detail::CairoDraw;

    PixelBox deviceBox(std::optional<Rect> bounds) const {
        double x0, y0, x1, y1;
        if (bounds && !bounds->isNull()) {
            const Rect r = bounds->standardized();
            double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()};
            double ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
            x0 = y0 = INFINITY;
            x1 = y1 = -INFINITY;
            for (int i = 0; i < 4; ++i) {
                cairo_user_to_device(cr.get(), &xs[i], &ys[i]);
                x0 = std::min(x0, xs[i]);
                x1 = std::max(x1, xs[i]);
                y0 = std::min(y0, ys[i]);
                y1 = std::max(y1, ys[i]);
            }
        } else {
            x0 = 0;
            y0 = 0;
            x1 = pw;
            y1 = ph;
        }
        auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
        return {clampInt(std::floor(x0)) - 2, clampInt(std::floor(y0)) - 2,
                clampInt(std::ceil(x1)) + 2, clampInt(std::ceil(y1)) + 2};
    }

    void perform(const Draw& draw, std::optional<Rect> bounds) {
        cairo_t* c = cr.get();
        const bool withShadow = st.shadow && st.shadow->color.a > 0;
        if (!withShadow) {
            cairo_save(c);
            cairo_set_operator(c, operatorFor(st.blend));
            draw(c, st.alpha);
            cairo_restore(c);
            return;
        }
        const ShadowPaint paint{
            *st.shadow, scale, origin == Origin::BottomLeft, operatorFor(st.blend), st.alpha,
            pw,         ph};
        paintWithShadow(c, paint, deviceBox(bounds), draw);
    }

    std::optional<Rect> strokeBounds(const Path& path) const {
        const double w = cairo_get_line_width(cr.get());
        const double miter = cairo_get_line_join(cr.get()) == CAIRO_LINE_JOIN_MITER
                                 ? std::max(1.0, cairo_get_miter_limit(cr.get()))
                                 : 1.5;
        const double pad = w * miter;
        return path.boundingBox().insetBy(-pad, -pad);
    }
};

BitmapContext::BitmapContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
BitmapContext::~BitmapContext() = default;

std::unique_ptr<BitmapContext> BitmapContext::make(Size size, double scale, PixelFormat format,
                                                   Origin origin) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || !std::isfinite(scale) ||
        size.width <= 0 || size.height <= 0 || scale <= 0)
        return nullptr;
    const double w = std::ceil(size.width * scale - 1e-9);
    const double h = std::ceil(size.height * scale - 1e-9);
    if (w > 1e9 || h > 1e9 || w * h > static_cast<double>(kMaxPixels)) return nullptr;
    auto ctx = makePixels(static_cast<int>(w), static_cast<int>(h), scale, format, origin);
    if (ctx) {
        ctx->impl_->size = size;
        ctx->setTransform({});
    }
    return ctx;
}

std::unique_ptr<BitmapContext> BitmapContext::makePixels(int width, int height, double scale,
                                                         PixelFormat format, Origin origin) {
    if (width <= 0 || height <= 0 || !std::isfinite(scale) || scale <= 0 ||
        static_cast<long long>(width) * height > kMaxPixels)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(impl->surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    impl->cr.reset(cairo_create(impl->surface.get()));
    if (cairo_status(impl->cr.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    impl->pw = width;
    impl->ph = height;
    impl->scale = scale;
    impl->size = {width / scale, height / scale};
    impl->format = format;
    impl->origin = origin;
    impl->base = origin == Origin::BottomLeft
                     ? AffineTransform{scale, 0, 0, -scale, 0, static_cast<double>(height)}
                     : AffineTransform::scaling(scale, scale);
    if (format == PixelFormat::Grey8) {
        cairo_set_source_rgb(impl->cr.get(), 0, 0, 0);
        cairo_paint(impl->cr.get());
    }
    std::unique_ptr<BitmapContext> ctx(new BitmapContext(std::move(impl)));
    ctx->setTransform({});
    return ctx;
}

Size BitmapContext::size() const {
    return impl_->size;
}
double BitmapContext::scale() const {
    return impl_->scale;
}
int BitmapContext::pixelWidth() const {
    return impl_->pw;
}
int BitmapContext::pixelHeight() const {
    return impl_->ph;
}
PixelFormat BitmapContext::format() const {
    return impl_->format;
}
Origin BitmapContext::origin() const {
    return impl_->origin;
}
void BitmapContext::setOrigin(Origin origin) {
    impl_->origin = origin;
}

const std::uint8_t* BitmapContext::data() const {
    cairo_surface_flush(impl_->surface.get());
    return cairo_image_surface_get_data(impl_->surface.get());
}

std::uint8_t* BitmapContext::mutableData() {
    cairo_surface_flush(impl_->surface.get());
    return cairo_image_surface_get_data(impl_->surface.get());
}

void BitmapContext::markDirty() {
    cairo_surface_mark_dirty(impl_->surface.get());
}
int BitmapContext::bytesPerRow() const {
    return cairo_image_surface_get_stride(impl_->surface.get());
}

PixelRGBA8 BitmapContext::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= impl_->pw || y >= impl_->ph) return {};
    const std::uint8_t* p = data() + static_cast<std::ptrdiff_t>(y) * bytesPerRow() + x * 4;
    return {p[2], p[1], p[0], p[3]};
}

std::vector<std::uint8_t> BitmapContext::greyBytes() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(impl_->pw) * impl_->ph);
    for (int y = 0; y < impl_->ph; ++y) {
        for (int x = 0; x < impl_->pw; ++x) {
            const PixelRGBA8 p = pixel(x, y);
            const double luma = 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
            out[static_cast<std::size_t>(y) * impl_->pw + x] =
                static_cast<std::uint8_t>(std::clamp(std::lround(luma), 0L, 255L));
        }
    }
    return out;
}

ImageRef BitmapContext::makeImage() const {
    if (impl_->format == PixelFormat::RGBA8Premultiplied)
        return detail::imageFromSurface(impl_->surface.get());
    const std::vector<std::uint8_t> grey = greyBytes();
    std::vector<std::uint8_t> rgba(grey.size() * 4);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = grey[i];
        rgba[i * 4 + 3] = 255;
    }
    return Image::fromRGBA(impl_->pw, impl_->ph, rgba.data(), impl_->pw * 4, AlphaMode::Ignored);
}

void BitmapContext::save() {
    cairo_save(impl_->cr.get());
    impl_->saved.push_back(impl_->st);
}

void BitmapContext::restore() {
    // An unbalanced restore is a caller's slip; ignore it rather than corrupt Cairo's stack. A
    // restore may not cross an open transparency layer either.
    const std::size_t floor = impl_->layers.empty() ? 0 : impl_->layers.back().savedDepth;
    if (impl_->saved.size() <= floor) return;
    cairo_restore(impl_->cr.get());
    impl_->st = impl_->saved.back();
    impl_->saved.pop_back();
}

// Cairo puts a context into a permanent error state on a non-finite or singular transform, so
// such requests are ignored.
void BitmapContext::translate(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    cairo_translate(impl_->cr.get(), x, y);
}
void BitmapContext::scaleBy(double sx, double sy) {
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return;
    cairo_scale(impl_->cr.get(), sx, sy);
}
void BitmapContext::rotate(double radians) {
    if (!std::isfinite(radians)) return;
    cairo_rotate(impl_->cr.get(), radians);
}

namespace {
bool usable(const AffineTransform& t) {
    return t.isInvertible() && std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) &&
           std::isfinite(t.d) && std::isfinite(t.tx) && std::isfinite(t.ty) &&
           std::isfinite(t.a * t.d - t.b * t.c);
}
}  // namespace

void BitmapContext::concat(const AffineTransform& t) {
    if (!usable(t)) return;
    const cairo_matrix_t m = toCairo(t);
    cairo_transform(impl_->cr.get(), &m);
}

AffineTransform BitmapContext::transform() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr.get(), &m);
    return fromCairo(m).concat(impl_->base.inverted());
}

AffineTransform BitmapContext::deviceTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr.get(), &m);
    return fromCairo(m);
}

void BitmapContext::setTransform(const AffineTransform& t) {
    if (!usable(t)) return;
    const cairo_matrix_t m = toCairo(t.concat(impl_->base));
    cairo_set_matrix(impl_->cr.get(), &m);
}

void BitmapContext::clip(const Rect& r) {
    clip(Path::rect(r));
}

void BitmapContext::clip(const Path& path, FillRule rule) {
    cairo_t* c = impl_->cr.get();
    appendPath(c, path);
    cairo_set_fill_rule(
        c, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(c);
}

Rect BitmapContext::clipBoundingBox() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(impl_->cr.get(), &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void BitmapContext::setAntialias(bool on) {
    cairo_set_antialias(impl_->cr.get(), on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}
void BitmapContext::setAlpha(double alpha) {
    impl_->st.alpha = std::clamp(alpha, 0.0, 1.0);
}
void BitmapContext::setBlendMode(BlendMode mode) {
    impl_->st.blend = mode;
}
void BitmapContext::setShadow(const Shadow& shadow) {
    impl_->st.shadow = shadow;
}
void BitmapContext::clearShadow() {
    impl_->st.shadow.reset();
}
void BitmapContext::setInterpolation(Interpolation quality) {
    impl_->st.interpolation = quality;
}
void BitmapContext::setFillColor(const Color& c) {
    impl_->st.fill = c;
}
void BitmapContext::setStrokeColor(const Color& c) {
    impl_->st.stroke = c;
}
void BitmapContext::setLineWidth(double width) {
    if (!std::isfinite(width)) return;
    cairo_set_line_width(impl_->cr.get(), std::max(0.0, width));
}

void BitmapContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(impl_->cr.get(), cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                        : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                 : CAIRO_LINE_CAP_BUTT);
}

void BitmapContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(impl_->cr.get(), join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                         : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                   : CAIRO_LINE_JOIN_MITER);
}

void BitmapContext::setMiterLimit(double limit) {
    if (std::isfinite(limit)) cairo_set_miter_limit(impl_->cr.get(), limit);
}

void BitmapContext::setLineDash(double phase, const std::vector<double>& lengths) {
    // Cairo puts the context in an error state for negative or all-zero dashes; treat those as
    // "no dash" instead.
    bool usable = !lengths.empty();
    double total = 0;
    for (double v : lengths) {
        if (!(v >= 0) || !std::isfinite(v)) usable = false;
        total += v;
    }
    if (!usable || total <= 0 || !std::isfinite(total) || !std::isfinite(phase)) {
        cairo_set_dash(impl_->cr.get(), nullptr, 0, 0);
        return;
    }
    cairo_set_dash(impl_->cr.get(), lengths.data(), static_cast<int>(lengths.size()), phase);
}

void BitmapContext::beginTransparencyLayer() {
    impl_->layers.push_back({impl_->st, impl_->saved.size()});
    cairo_push_group(impl_->cr.get());
    impl_->st.alpha = 1;
    impl_->st.blend = BlendMode::Normal;
    impl_->st.shadow.reset();
}

void BitmapContext::endTransparencyLayer() {
    if (impl_->layers.empty()) return;
    // Saves left open inside the layer end with it.
    while (impl_->saved.size() > impl_->layers.back().savedDepth) {
        cairo_restore(impl_->cr.get());
        impl_->saved.pop_back();
    }
    PatternPtr group(cairo_pop_group(impl_->cr.get()));
    impl_->st = impl_->layers.back().outside;
    impl_->layers.pop_back();
    impl_->perform(
        [&](cairo_t* c, double alpha) {
            cairo_set_source(c, group.get());
            cairo_paint_with_alpha(c, alpha);
        },
        std::nullopt);
}

void BitmapContext::fill(const Path& path, FillRule rule) {
    const Color color = impl_->st.fill;
    const bool clipFirst = unbounded(impl_->st.blend);
    impl_->perform(
        [&](cairo_t* c, double alpha) {
            appendPath(c, path);
            cairo_set_fill_rule(
                c, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            setColor(c, color, alpha);
            if (clipFirst) {
                cairo_clip(c);
                cairo_paint(c);
            } else {
                cairo_fill(c);
            }
        },
        path.boundingBox());
}

void BitmapContext::stroke(const Path& path) {
    const Color color = impl_->st.stroke;
    impl_->perform(
        [&](cairo_t* c, double alpha) {
            appendPath(c, path);
            setColor(c, color, alpha);
            cairo_stroke(c);
        },
        impl_->strokeBounds(path));
}

void BitmapContext::fillRect(const Rect& r) {
    fill(Path::rect(r));
}
void BitmapContext::strokeRect(const Rect& r) {
    stroke(Path::rect(r));
}
void BitmapContext::fillEllipse(const Rect& r) {
    fill(Path::ellipse(r));
}

void BitmapContext::clearRect(const Rect& r) {
    cairo_t* c = impl_->cr.get();
    cairo_save(c);
    appendPath(c, Path::rect(r));
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_fill(c);
    cairo_restore(c);
}

void BitmapContext::paint(const Color& color) {
    impl_->perform(
        [&](cairo_t* c, double alpha) {
            setColor(c, color, alpha);
            cairo_paint(c);
        },
        std::nullopt);
}

void BitmapContext::drawLinearGradient(const Gradient& g, Point start, Point end,
                                       GradientExtend extend) {
    if (g.stops.empty() || (start.x == end.x && start.y == end.y)) return;
    impl_->perform(
        [&](cairo_t* c, double alpha) { paintLinearGradient(c, g, start, end, extend, alpha); },
        std::nullopt);
}

void BitmapContext::drawRadialGradient(const Gradient& g, Point startCenter, double startRadius,
                                       Point endCenter, double endRadius, GradientExtend extend) {
    if (g.stops.empty()) return;
    const RadialEnds ends{startCenter, std::max(0.0, startRadius), endCenter,
                          std::max(0.0, endRadius)};
    impl_->perform(
        [&](cairo_t* c, double alpha) { paintRadialGradient(c, g, ends, extend, alpha); },
        std::nullopt);
}

void BitmapContext::drawMeshGradient(const MeshGradient& mesh, double detail) {
    if (mesh.patches.empty()) return;
    Rect bounds = Rect::null();
    for (const CoonsPatch& p : mesh.patches)
        for (const Point& q : p.points) bounds = bounds.unionWith(Rect{q, {0, 0}});
    if (!(detail > 0) || !std::isfinite(detail)) detail = 1;
    detail = std::min(detail, 1.0);
    impl_->perform([&](cairo_t* c, double alpha) { paintMesh(c, mesh, bounds, detail, alpha); },
                   bounds);
}

namespace {

// Maps the image's pixel grid onto `rect`, row 0 at the visual top for either origin.
void placeImage(cairo_t* c, const Rect& rect, int width, int height, Origin origin) {
    const Rect r = rect.standardized();
    if (origin == Origin::BottomLeft) {
        cairo_translate(c, r.minX(), r.maxY());
        cairo_scale(c, r.width() / width, -r.height() / height);
    } else {
        cairo_translate(c, r.minX(), r.minY());
        cairo_scale(c, r.width() / width, r.height() / height);
    }
}

bool whole(double v) {
    return std::abs(v - std::round(v)) < 1e-6;
}

// Whether an image placed by the context's matrix may be painted with transparency around its
// pixels rather than as a rectangle filled with its padded edges: when the rectangle lies off the
// pixel grid or is turned, and one image pixel covers at most one device pixel along each axis.
// The filter then smooths the edges as the rectangle's coverage would (under a translation
// exactly so), and no coverage mask is made for the rectangle. Enlarged, the edges would blur
// over several pixels; on the grid, the filled rectangle is as cheap and keeps hard edges.
bool paintsUnpadded(cairo_t* c, int width, int height) {
    cairo_matrix_t m;
    cairo_get_matrix(c, &m);
    constexpr double kSlack = 1e-6;
    if (std::hypot(m.xx, m.yx) > 1 + kSlack || std::hypot(m.xy, m.yy) > 1 + kSlack) return false;
    if (m.xy != 0 || m.yx != 0) return true;
    return !(whole(m.x0) && whole(m.y0) && whole(m.x0 + m.xx * width) &&
             whole(m.y0 + m.yy * height));
}

// How a picture of width × height pixels is painted into `rect`: where it lies and how it is
// sampled and blended.
struct ImagePaint {
    Rect rect;
    int width = 0;
    int height = 0;
    Origin origin = Origin::BottomLeft;
    cairo_filter_t filter = CAIRO_FILTER_GOOD;
    bool clipFirst = false;
};

void paintSurface(cairo_t* c, double alpha, cairo_surface_t* source, const ImagePaint& how) {
    placeImage(c, how.rect, how.width, how.height, how.origin);
    cairo_set_source_surface(c, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c), how.filter);
    if (!how.clipFirst && how.filter != CAIRO_FILTER_NEAREST &&
        paintsUnpadded(c, how.width, how.height)) {
        cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_NONE);
        cairo_paint_with_alpha(c, alpha);
        cairo_set_source_rgba(c, 0, 0, 0, 0);
        return;
    }
    cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
    cairo_new_path(c);
    cairo_rectangle(c, 0, 0, how.width, how.height);
    if (alpha >= 1 && !how.clipFirst) {
        cairo_fill(c);
    } else {
        cairo_clip(c);
        cairo_paint_with_alpha(c, alpha);
    }
    // Drop the source before the surface goes away.
    cairo_set_source_rgba(c, 0, 0, 0, 0);
}

// Cairo takes no picture longer than 32767 pixels along a side: drawing one puts the context
// into its error state, as drawing one shrunk too far does (see kMaxShrink).
constexpr int kMaxCairoSide = 32767;
// Less than this many device pixels across, a picture covers too little of any pixel to show:
// it is left out (a nine-part picture's middle left a rounding error wide would otherwise be
// shrunk past the sampler and blank everything drawn after it).
constexpr double kLeastSpan = 1.0 / 1024;

// The device pixels a picture placed over `r` (user space) spans along its own two axes.
Size deviceSpan(cairo_t* c, const Rect& r) {
    cairo_matrix_t m;
    cairo_get_matrix(c, &m);
    return {std::hypot(m.xx, m.yx) * r.width(), std::hypot(m.xy, m.yy) * r.height()};
}

// Whether a picture of width × height pixels spanning `span` device pixels can be drawn at all,
// and whether the sampler can shrink it that far.
bool drawable(int width, int height, Size span) {
    return width <= kMaxCairoSide && height <= kMaxCairoSide && span.width >= kLeastSpan &&
           span.height >= kLeastSpan;
}
bool samplable(int width, int height, Size span) {
    return width <= span.width * detail::kMaxShrink && height <= span.height * detail::kMaxShrink;
}

// The picture to paint for `image` spanning `span` device pixels: the image itself, or a copy
// shrunk to the pixels it takes (kept in `copy`) when the sampler cannot shrink it that far;
// none when it would not show or cannot be drawn.
const Image* paintable(const Image& image, Size span, Interpolation quality, ImageRef& copy) {
    if (!drawable(image.width(), image.height(), span)) return nullptr;
    if (samplable(image.width(), image.height(), span)) return &image;
    const int cols = std::min(image.width(), static_cast<int>(std::ceil(span.width)));
    const int rows = std::min(image.height(), static_cast<int>(std::ceil(span.height)));
    copy = gfx::scale(image, cols, rows, quality);
    return copy.get();
}

}  // namespace

void BitmapContext::drawImage(const Image& picture, const Rect& rect) {
    const Rect r = rect.standardized();
    if (r.isEmpty() || !std::isfinite(r.width()) || !std::isfinite(r.height())) return;
    ImageRef copy;
    const Image* shown =
        paintable(picture, deviceSpan(impl_->cr.get(), r), impl_->st.interpolation, copy);
    if (!shown) return;
    const Image& image = *shown;
    const ImagePaint how{.rect = r,
                         .width = image.width(),
                         .height = image.height(),
                         .origin = impl_->origin,
                         .filter = detail::filterFor(impl_->st.interpolation),
                         .clipFirst = unbounded(impl_->st.blend)};
    SurfacePtr source = detail::wrapImage(image);
    impl_->perform([&](cairo_t* c, double alpha) { paintSurface(c, alpha, source.get(), how); }, r);
}

void BitmapContext::drawBitmap(const BitmapContext& source, const Rect& rect) {
    const Rect r = rect.standardized();
    if (r.isEmpty() || !std::isfinite(r.width()) || !std::isfinite(r.height())) return;
    // A grey context's pictures are grey; a context drawn into itself needs its pixels copied,
    // and so does one the sampler cannot shrink that far.
    const Size span = deviceSpan(impl_->cr.get(), r);
    if (!drawable(source.impl_->pw, source.impl_->ph, span)) return;
    if (&source == this || source.impl_->format != PixelFormat::RGBA8Premultiplied ||
        !samplable(source.impl_->pw, source.impl_->ph, span)) {
        if (ImageRef copy = source.makeImage()) drawImage(*copy, rect);
        return;
    }
    const ImagePaint how{.rect = r,
                         .width = source.impl_->pw,
                         .height = source.impl_->ph,
                         .origin = impl_->origin,
                         .filter = detail::filterFor(impl_->st.interpolation),
                         .clipFirst = unbounded(impl_->st.blend)};
    cairo_surface_t* surface = source.impl_->surface.get();
    cairo_surface_flush(surface);
    impl_->perform([&](cairo_t* c, double alpha) { paintSurface(c, alpha, surface, how); }, r);
}

void BitmapContext::drawImage(const Image& image, const Rect& rect, const PixelRect& source) {
    if (source.x == 0 && source.y == 0 && source.width == image.width() &&
        source.height == image.height()) {
        drawImage(image, rect);
        return;
    }
    // Cropping first keeps the filter from blending in pixels from outside the source.
    if (ImageRef part = crop(image, source)) drawImage(*part, rect);
}

void BitmapContext::fillMask(const Image& picture, const Rect& rect) {
    const Rect r = rect.standardized();
    if (r.isEmpty() || !std::isfinite(r.width()) || !std::isfinite(r.height())) return;
    ImageRef copy;
    const Image* shown =
        paintable(picture, deviceSpan(impl_->cr.get(), r), impl_->st.interpolation, copy);
    if (!shown) return;
    const Image& mask = *shown;
    const Origin origin = impl_->origin;
    const Color color = impl_->st.fill;
    const cairo_filter_t filter = detail::filterFor(impl_->st.interpolation);
    impl_->perform(
        [&](cairo_t* c, double alpha) {
            SurfacePtr source = detail::wrapImage(mask);
            cairo_new_path(c);
            cairo_rectangle(c, r.minX(), r.minY(), r.width(), r.height());
            cairo_clip(c);
            setColor(c, color, alpha);
            placeImage(c, r, mask.width(), mask.height(), origin);
            PatternPtr pattern(cairo_pattern_create_for_surface(source.get()));
            cairo_pattern_set_filter(pattern.get(), filter);
            cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
            cairo_mask(c, pattern.get());
        },
        r);
}

namespace detail {

void setColor(cairo_t* cr, const Color& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0, 1.0));
}

}  // namespace detail

}  // namespace gfx
